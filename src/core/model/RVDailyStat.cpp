#include "core/model/RVDailyStat.h"

#include "core/KWUtils.h"
#include "core/StringExtension.h"

std::optional<RVDailyStat> RVDailyStat::FromBlock(const std::string& block) {
    RVDailyStat stat;
    if (const auto d = StringExtension::GetBlock(block, "d")) {
        const auto seconds = StringExtension::StrictDouble(*d);
        const auto day = seconds ? KWUtils::DateFromSavedSeconds(*seconds) : std::nullopt;
        if (!day) return std::nullopt;
        stat.day = *day;
    }
    stat.revenue = StringExtension::LenientBlockInt32(block, "r");
    stat.miles = StringExtension::LenientBlockInt32(block, "m");
    stat.cars = StringExtension::LenientBlockInt32(block, "c");
    return stat;
}

std::string RVDailyStat::ToBlock() const {
    std::string out;
    out += KWUtils::blockStr("d", KWUtils::ToUnixTimespan(day));
    out += KWUtils::blockStr("r", revenue);
    out += KWUtils::blockStr("m", miles);
    out += KWUtils::blockStr("c", cars);
    return out;
}
