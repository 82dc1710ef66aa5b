/*
 * Compares two jobs by distance from the station's city, then by fare or by destination name, and
 * returns at the first difference. The result is negative when the first job belongs earlier, so
 * larger distances and fares give -1.
 */
#include "core/RVJobDistCompare.h"

#include <cctype>
#include <string>

#include "core/RVUtils.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVJobInfo.h"

int RVJobDistCompare::CompareNames(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // A name that is the start of the other comes first: "York" before "Yorkton".
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        // Same letter in another case: lower case first.
        return std::islower(static_cast<unsigned char>(a[i])) ? -1 : 1;
    }
    return 0;
}

int RVJobDistCompare::Compare(const RVJobInfo& a, const RVJobInfo& b) const {
    const int from = inCity ? inCity->cityID : 0;
    const int da = RVUtils::cityDistance(from, a.endCityID);
    const int db = RVUtils::cityDistance(from, b.endCityID);
    if (da != db) return da > db ? -1 : 1;
    // Fares matter only between jobs to the same city. Different cities at equal distance skip the
    // fare and go by name, where an unknown city counts as an empty name and so comes first.
    if (a.endCityID == b.endCityID) {
        const int fa = RVUtils::tripFare(a.startCityID, a.endCityID);
        const int fb = RVUtils::tripFare(b.startCityID, b.endCityID);
        if (fa == fb) return 0;
        return fa > fb ? -1 : 1;
    }
    const auto ca = RVCities::cityWithID(a.endCityID);
    const auto cb = RVCities::cityWithID(b.endCityID);
    return CompareNames(ca ? ca->name : std::string(), cb ? cb->name : std::string());
}
