/*
 * Converts one day's figures to and from a block, with the date stored as a number of seconds and
 * the counts as integers.
 */
#include "core/model/RVDailyStat.h"

#include "core/BlockWriter.h"
#include "core/KWUtils.h"
#include "core/StringExtension.h"

std::optional<RVDailyStat> RVDailyStat::FromBlock(const Block& block) {
    RVDailyStat stat;
    // Without "d" the block still reads and keeps the default date, but a "d" that gives no date
    // rejects the whole block. The counts below are read leniently and reject nothing.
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
    return BlockText([&](BlockWriter& out) { WriteBlock(out); });
}

void RVDailyStat::WriteBlock(BlockWriter& out) const {
    out.field("d", KWUtils::SavedSeconds(day));
    out.field("r", revenue);
    out.field("m", miles);
    out.field("c", cars);
}
