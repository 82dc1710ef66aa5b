#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/StringExtension.h"
#include "core/model/RVDailyStat.h"

class BlockWriter;

// Lifetime totals and one record per local day with activity, newest first.
class RVStats {
public:
    static constexpr int _maxDays = 41;

    static std::vector<RVDailyStat>& daily();
    static int32_t dailyCount();

    static int64_t miles();
    static void setMiles(int64_t v);
    static int32_t cars();
    static void setCars(int32_t v);
    static int32_t crates();
    static void setCrates(int32_t v);
    static int32_t bux();
    static void setBux(int32_t v);
    static int32_t events();
    static void setEvents(int32_t v);

    static void addDailyRev(int32_t rev);
    static void addDailyMiles(int32_t miles);
    static void addDailyCars(int32_t cars);

    // A statistics block as read; totals that were absent stay none and keep the live value on adopt.
    struct Saved {
        std::vector<RVDailyStat> daily;
        std::optional<int64_t> miles;
        std::optional<int32_t> cars, crates, bux, events;
    };
    static std::string ToBlock();
    static void WriteBlock(BlockWriter& out);
    static std::optional<Saved> Parse(const Block& block);
    static void Adopt(const Saved& saved);
    static bool FromBlock(const Block& block);

private:
    std::vector<RVDailyStat> _daily;
    int64_t _miles = 0;
    int32_t _cars = 0;
    int32_t _crates = 0;
    int32_t _bux = 0;
    int32_t _events = 0;

    static RVStats& instance();
    enum class Field { Revenue, Miles, Cars };
    static void addToday(Field field, int32_t amount);
};
