#include "core/model/RVDailyStat.h"

#include "core/KWUtils.h"
#include "core/StringExtension.h"

std::optional<RVDailyStat> RVDailyStat::FromBlock(const Block& block) {
    RVDailyStat stat;
    if (const auto d = block.Get("d")) {
        const auto seconds = StringExtension::StrictDouble(d->text());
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
