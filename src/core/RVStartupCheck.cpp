/*
 * Walks six text tables row by row and returns the first fault with its path and line, or nothing
 * when all pass. One shared walker does the reading and skips the header and blank rows, while a
 * check passed in for each table judges a single row. The order matters: the city check collects
 * the ids that the track check then looks up.
 */
#include "core/RVStartupCheck.h"

#include <functional>
#include <set>

#include "core/StringExtension.h"
#include "core/model/RVCity.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVJobInfo.h"
#include "core/model/RVScenery.h"
#include "core/model/RVTrack.h"
#include "platform/Resources.h"
#include "platform/Services.h"

std::string RVStartupProblem::message() const {
    return line > 0 ? resource + " line " + std::to_string(line) + ": " + what : resource + ": " + what;
}

namespace {

using RowCheck = std::function<std::optional<std::string>(const std::string& row)>;

// Every row after the header must pass; blank lines (a final line feed) are no rows.
std::optional<RVStartupProblem> checkTable(const char* path, const RowCheck& check) {
    // A missing resource service is reported like an unreadable file instead of being
    // dereferenced.
    auto* res = platform::services().resources;
    const auto text = res ? res->text(path) : std::nullopt;
    if (!text) return RVStartupProblem{path, 0, "is missing or cannot be read"};
    const auto lines = StringExtension::Split(*text, "\n");
    int rows = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (StringExtension::Trim(lines[i]).empty()) continue;
        ++rows;
        if (auto fault = check(lines[i])) return RVStartupProblem{path, int(i) + 1, *fault};
    }
    // A table with a header and nothing but blank lines after it is a fault too.
    if (rows == 0) return RVStartupProblem{path, 0, "holds no rows"};
    return std::nullopt;
}

std::optional<std::string> plain(bool ok) {
    return ok ? std::nullopt : std::optional<std::string>("the row does not read");
}

}  // namespace

std::optional<RVStartupProblem> RVStartupCheck::CheckTables() {
    // Filled by the city check through its reference capture, and complete by the time the track
    // check reads it.
    std::set<int> cityIDs;
    if (auto p = checkTable("Text/cities", [&](const std::string& row) -> std::optional<std::string> {
            const auto city = RVCity::FromRow(row);
            if (!city) return "the row does not read";
            if (!cityIDs.insert(city->cityID).second) return "the city id is used twice";
            return std::nullopt;
        }))
        return p;
    if (auto p = checkTable("Text/tracks", [&](const std::string& row) -> std::optional<std::string> {
            const auto track = RVTrack::FromRow(row);
            if (!track) return "the row does not read";
            // A track row can parse and still point at an unknown city, so both ends are looked
            // up.
            if (!cityIDs.count(track->cityAID) || !cityIDs.count(track->cityBID))
                return "the track names a city the city table does not hold";
            return std::nullopt;
        }))
        return p;
    if (auto p = checkTable("Text/sceneries", [](const std::string& row) { return plain(RVScenery::FromRow(row) != nullptr); }))
        return p;
    if (auto p = checkTable("Text/engines", [](const std::string& row) -> std::optional<std::string> {
            if (!RVEngineInfo::RowReads(row)) return "the row does not read, or its speed is not above 0";
            return std::nullopt;
        }))
        return p;
    if (auto p = checkTable("Text/cars", [](const std::string& row) -> std::optional<std::string> {
            if (!RVJobInfo::CarRowReads(row)) return "the row does not read, or its value modifier is missing";
            return std::nullopt;
        }))
        return p;
    // Costume rows are checked by shape alone: at least four columns and a first column that is
    // not blank. What the other columns hold is not examined.
    if (auto p = checkTable("Text/costumes", [](const std::string& row) {
            const auto cols = StringExtension::Split(row, ",");
            return plain(cols.size() >= 4 && !StringExtension::Trim(cols[0]).empty());
        }))
        return p;
    return std::nullopt;
}
