/*
 * Collects lifetime totals and per-day activity in a single shared object, and saves and restores
 * both. The daily adders all go through addToday, which finds or creates the record of the current
 * day; the lifetime totals are set separately, so a caller that wants both must update both.
 * Loading parses into a Saved value first and adopts it only when the whole block was readable.
 */
#include "core/model/RVStats.h"

#include <algorithm>

#include "core/BlockWriter.h"
#include "core/KWUtils.h"
#include "core/StringExtension.h"

RVStats& RVStats::instance() {
    static RVStats stats;
    return stats;
}

std::vector<RVDailyStat>& RVStats::daily() { return instance()._daily; }
int32_t RVStats::dailyCount() {
    // Caps what is saved, not what is kept: with 50 days in memory this gives 41, and WriteBlock
    // writes the first 41 records.
    return static_cast<int32_t>(std::min<size_t>(instance()._daily.size(), _maxDays));
}

int64_t RVStats::miles() { return instance()._miles; }
void RVStats::setMiles(int64_t v) { instance()._miles = v; }
int32_t RVStats::cars() { return instance()._cars; }
void RVStats::setCars(int32_t v) { instance()._cars = v; }
int32_t RVStats::crates() { return instance()._crates; }
void RVStats::setCrates(int32_t v) { instance()._crates = v; }
int32_t RVStats::bux() { return instance()._bux; }
void RVStats::setBux(int32_t v) { instance()._bux = v; }
int32_t RVStats::events() { return instance()._events; }
void RVStats::setEvents(int32_t v) { instance()._events = v; }

void RVStats::addToday(Field field, int32_t amount) {
    const platform::DateTime today = platform::DateTime::Today();
    auto add = [&](RVDailyStat& stat) {
        switch (field) {
            case Field::Revenue:
                stat.revenue += amount;
                break;
            case Field::Miles:
                stat.miles += amount;
                break;
            case Field::Cars:
                stat.cars += amount;
                break;
        }
    };
    bool matched = false;
    for (RVDailyStat& stat : instance()._daily) {
        if (stat.day == today) {
            add(stat);
            matched = true;
        }
    }
    if (!matched) {
        RVDailyStat stat(today);
        add(stat);
        auto& list = instance()._daily;
        // A new day goes to the front. WriteBlock saves from the front up to dailyCount, so this
        // order is what makes the oldest days the ones left out.
        list.insert(list.begin(), stat);
    }
}

void RVStats::addDailyRev(int32_t rev) { addToday(Field::Revenue, rev); }
void RVStats::addDailyMiles(int32_t m) { addToday(Field::Miles, m); }
void RVStats::addDailyCars(int32_t c) { addToday(Field::Cars, c); }

std::string RVStats::ToBlock() {
    return BlockText([&](BlockWriter& out) { WriteBlock(out); });
}

void RVStats::WriteBlock(BlockWriter& out) {
    const RVStats& s = instance();
    const int32_t n = dailyCount();
    out.field("dscount", n);
    for (int32_t i = 0; i < n; ++i) {
        out.open("ds", i);
        s._daily[i].WriteBlock(out);
        out.close("ds", i);
    }
    out.field("tm", s._miles);
    out.field("tc", s._cars);
    out.field("tcr", s._crates);
    out.field("tb", s._bux);
    out.field("te", s._events);
}

std::optional<RVStats::Saved> RVStats::Parse(const Block& blocks) {
    Saved saved;
    if (const auto count = blocks.Get("dscount")) {
        const auto n = StringExtension::StrictInt32(count->text());
        // The daily part is strict: an unreadable count, a missing record or a malformed one
        // rejects the whole block. A block with no "dscount" at all is accepted with no days.
        if (!n) return std::nullopt;
        for (int32_t i = 0; i < *n; ++i) {
            const auto text = blocks.Get("ds" + std::to_string(i));
            if (!text) return std::nullopt;
            auto stat = RVDailyStat::FromBlock(*text);
            if (!stat) return std::nullopt;
            saved.daily.push_back(*stat);
        }
    }
    // The totals are lenient, and each is set only when its key is present, so that Adopt can tell
    // an absent total from a stored 0.
    if (const auto v = blocks.Get("tm")) saved.miles = StringExtension::LenientInt64(v->text());
    if (const auto v = blocks.Get("tc")) saved.cars = StringExtension::LenientInt32(v->text());
    if (const auto v = blocks.Get("tcr")) saved.crates = StringExtension::LenientInt32(v->text());
    if (const auto v = blocks.Get("tb")) saved.bux = StringExtension::LenientInt32(v->text());
    if (const auto v = blocks.Get("te")) saved.events = StringExtension::LenientInt32(v->text());
    return saved;
}

void RVStats::Adopt(const Saved& saved) {
    RVStats& s = instance();
    // Unlike the totals, the daily list is replaced even when the block held no days, which clears
    // the live records.
    s._daily = saved.daily;
    if (saved.miles) s._miles = *saved.miles;
    if (saved.cars) s._cars = *saved.cars;
    if (saved.crates) s._crates = *saved.crates;
    if (saved.bux) s._bux = *saved.bux;
    if (saved.events) s._events = *saved.events;
}

bool RVStats::FromBlock(const Block& block) {
    const auto saved = Parse(block);
    if (!saved) return false;
    Adopt(*saved);
    return true;
}
