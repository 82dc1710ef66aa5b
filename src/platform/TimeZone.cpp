#include "platform/TimeZone.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "platform/CivilDate.h"

namespace platform {

namespace {

constexpr int64_t SecondsPerDay = 86'400;

using civil::daysFromCivil;
using civil::floorDiv;
using civil::isLeap;

// One date of a daylight-saving rule: "Jn" (1..365, no Feb 29), "n" (0..365) or "Mm.w.d".
struct RuleDate {
    enum Kind { JulianNoLeap, JulianZero, MonthWeekDay } kind = MonthWeekDay;
    int day = 0;  // J forms: the day number; M form: the weekday 0..6
    int month = 0;
    int week = 0;
    int64_t secondsOfDay = 2 * 3600;

    // The instant the change happens in the given year, for a wall clock at utcOffset.
    // The C library counts the days of every year up to 1970 from 1970-01-01, so a rule string puts
    // the changes of those years in 1970; kept so dates read the same as they always have.
    int64_t changeIn(int64_t year, int64_t utcOffset) const {
        const int64_t jan1 = daysFromCivil(year, 1, 1);
        int64_t days = year > 1970 ? jan1 : 0;
        switch (kind) {
            case JulianNoLeap:
                days += day - 1 + (day >= 60 && isLeap(year) ? 1 : 0);
                break;
            case JulianZero:
                days += day;
                break;
            case MonthWeekDay: {
                static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
                const int64_t first = daysFromCivil(year, month, 1);
                const int inMonth = monthDays[month - 1] + (month == 2 && isLeap(year) ? 1 : 0);
                const int dow = int(((first % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
                int d = day - dow;
                if (d < 0) d += 7;
                for (int i = 1; i < week; ++i) {
                    if (d + 7 >= inMonth) break;
                    d += 7;
                }
                days += first - jan1 + d;
                break;
            }
        }
        return days * SecondsPerDay - utcOffset + secondsOfDay;
    }
};

struct Rule {
    int64_t stdOffset = 0;
    int64_t dstOffset = 0;
    bool hasDst = false;
    RuleDate start, end;

    TimeZone::Offset at(int64_t t) const {
        if (!hasDst) return {stdOffset, false};
        const int64_t year =
            civil::civilFromDays(floorDiv(t, SecondsPerDay)).year;  // the rule year is the UTC year
        const int64_t s = start.changeIn(year, stdOffset);
        const int64_t e = end.changeIn(year, dstOffset);
        const bool dst = s > e ? (t < e || t >= s) : (t >= s && t < e);
        return dst ? TimeZone::Offset{dstOffset, true} : TimeZone::Offset{stdOffset, false};
    }
};

// A small cursor over a rule string; each reader moves it only on success.
struct RuleParser {
    std::string_view s;
    size_t p = 0;

    char peek() const { return p < s.size() ? s[p] : '\0'; }
    bool atEnd() const { return p >= s.size(); }

    bool name() {
        if (peek() == '<') {
            size_t q = p + 1;
            while (q < s.size() &&
                   (std::isalnum(static_cast<unsigned char>(s[q])) || s[q] == '+' || s[q] == '-'))
                ++q;
            if (q >= s.size() || s[q] != '>' || q - (p + 1) < 3) return false;
            p = q + 1;
            return true;
        }
        size_t q = p;
        while (q < s.size() && std::isalpha(static_cast<unsigned char>(s[q]))) ++q;
        if (q - p < 3) return false;
        p = q;
        return true;
    }

    // Up to three ':'-separated numbers; how many were read.
    int clock(int (&parts)[3]) {
        int n = 0;
        size_t q = p;
        while (n < 3) {
            if (n > 0) {
                if (q >= s.size() || s[q] != ':') break;
                if (q + 1 >= s.size() || !std::isdigit(static_cast<unsigned char>(s[q + 1]))) break;
                ++q;
            }
            if (q >= s.size() || !std::isdigit(static_cast<unsigned char>(s[q]))) break;
            long v = 0;
            while (q < s.size() && std::isdigit(static_cast<unsigned char>(s[q]))) {
                v = v * 10 + (s[q] - '0');
                if (v > 65535) return 0;
                ++q;
            }
            parts[n++] = int(v);
        }
        if (n > 0) p = q;
        return n;
    }

    // "[+-]hh[:mm[:ss]]" as seconds east of UTC (the string counts west).
    bool offset(int64_t& out) {
        const size_t save = p;
        int sign = -1;
        if (peek() == '+' || peek() == '-') sign = s[p++] == '-' ? 1 : -1;
        int parts[3] = {0, 0, 0};
        if (clock(parts) == 0) {
            p = save;
            return false;
        }
        out = sign *
              (int64_t(std::min(parts[0], 24)) * 3600 + std::min(parts[1], 59) * 60 + std::min(parts[2], 59));
        return true;
    }

    bool date(RuleDate& r) {
        if (peek() == ',') ++p;
        if (peek() == 'J' || std::isdigit(static_cast<unsigned char>(peek()))) {
            r.kind = peek() == 'J' ? RuleDate::JulianNoLeap : RuleDate::JulianZero;
            if (r.kind == RuleDate::JulianNoLeap) ++p;
            if (!std::isdigit(static_cast<unsigned char>(peek()))) return false;
            long v = 0;
            while (std::isdigit(static_cast<unsigned char>(peek()))) {
                v = v * 10 + (s[p++] - '0');
                if (v > 365) return false;
            }
            if (r.kind == RuleDate::JulianNoLeap && v == 0) return false;
            r.day = int(v);
        } else if (peek() == 'M') {
            ++p;
            int vals[3];
            for (int i = 0; i < 3; ++i) {
                if (i > 0) {
                    if (peek() != '.') return false;
                    ++p;
                }
                if (!std::isdigit(static_cast<unsigned char>(peek()))) return false;
                long v = 0;
                while (std::isdigit(static_cast<unsigned char>(peek()))) {
                    v = v * 10 + (s[p++] - '0');
                    if (v > 99) return false;
                }
                vals[i] = int(v);
            }
            if (vals[0] < 1 || vals[0] > 12 || vals[1] < 1 || vals[1] > 5 || vals[2] > 6) return false;
            r.kind = RuleDate::MonthWeekDay;
            r.month = vals[0];
            r.week = vals[1];
            r.day = vals[2];
        } else {
            return false;  // a rule with DST but no dates: left to the C library, which has defaults
        }
        if (peek() == '/') {
            ++p;
            if (atEnd()) return false;
            const bool negative = peek() == '-';
            if (negative) ++p;
            int parts[3] = {2, 0, 0};
            clock(parts);
            r.secondsOfDay = (negative ? -1 : 1) * (int64_t(parts[0]) * 3600 + parts[1] * 60 + parts[2]);
        } else if (!atEnd() && peek() != ',') {
            return false;
        }
        return true;
    }
};

std::optional<Rule> parseRule(std::string_view text) {
    RuleParser in{text};
    Rule r;
    if (!in.name() || !in.offset(r.stdOffset)) return std::nullopt;
    r.dstOffset = r.stdOffset;
    if (in.atEnd()) return r;
    if (!in.name()) return std::nullopt;
    if (!in.offset(r.dstOffset)) r.dstOffset = r.stdOffset + 3600;
    r.hasDst = true;
    if (in.atEnd() || !in.date(r.start) || !in.date(r.end) || !in.atEnd()) return std::nullopt;
    return r;
}

int64_t bigEndian(const unsigned char* p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    if (bytes == 4) return int32_t(uint32_t(v));
    return int64_t(v);
}

}  // namespace

struct TimeZone::Impl {
    // Zone file data: the changes and what follows each; before the first, the first standard type.
    std::vector<int64_t> changes;
    std::vector<Offset> after;
    Offset beforeFirst;
    Offset last;
    std::optional<Rule> tail;  // after the last change (or alone, for a rule string)
    bool fromFile = false;

    Offset at(int64_t t) const {
        if (!fromFile) return tail->at(t);
        if (changes.empty() || t < changes.front()) return beforeFirst;
        if (t >= changes.back()) return tail ? tail->at(t) : last;
        const auto it = std::upper_bound(changes.begin(), changes.end(), t);
        return after[size_t(it - changes.begin()) - 1];
    }
};

TimeZone::TimeZone(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
TimeZone::~TimeZone() = default;

TimeZone::Offset TimeZone::OffsetAt(int64_t unixSeconds) const { return _impl->at(unixSeconds); }

int64_t TimeZone::LocalToUtc(int64_t local) const {
    // Offsets in force a little more than a day either side: any change near this wall time lies between.
    const Offset before = OffsetAt(local - 2 * SecondsPerDay);
    const Offset afterChange = OffsetAt(local + 2 * SecondsPerDay);
    std::optional<int64_t> standard, daylight;
    for (const Offset& o : {before, afterChange}) {
        const int64_t t = local - o.utcOffset;
        const Offset actual = OffsetAt(t);
        if (actual.utcOffset != o.utcOffset) continue;
        // Of two readings of one kind (a change of offset that is not a change of season), the later.
        (actual.isDst ? daylight : standard) = t;
    }
    if (standard) return *standard;
    if (daylight) return *daylight;
    return local - before.utcOffset;
}

std::shared_ptr<const TimeZone> TimeZone::FromRule(std::string_view text) {
    auto rule = parseRule(text);
    if (!rule) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->tail = *rule;
    return std::make_shared<const TimeZone>(std::move(impl));
}

std::shared_ptr<const TimeZone> TimeZone::FromZoneFileData(std::string_view data) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    constexpr size_t HeaderSize = 44;
    auto header = [&](size_t at, int64_t counts[6]) {
        if (data.size() < at + HeaderSize || std::memcmp(bytes + at, "TZif", 4) != 0) return false;
        for (int i = 0; i < 6; ++i) counts[i] = bigEndian(bytes + at + 20 + 4 * i, 4);
        for (int i = 0; i < 6; ++i)
            if (counts[i] < 0 || counts[i] > 1'000'000) return false;
        return true;
    };
    int64_t c[6];  // isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt
    if (!header(0, c) || bytes[4] < '2') return nullptr;  // only the 64-bit form is read
    const size_t v1 = size_t(c[3] * 5 + c[4] * 6 + c[5] + c[2] * 8 + c[1] + c[0]);
    const size_t at = HeaderSize + v1;
    if (!header(at, c)) return nullptr;
    const int64_t isut = c[0], isstd = c[1], leaps = c[2], count = c[3], types = c[4], chars = c[5];
    if (leaps != 0 || types == 0) return nullptr;  // leap-second zones are left to the C library
    size_t p = at + HeaderSize;
    const size_t body = size_t(count * 9 + types * 6 + chars + isstd + isut);
    if (data.size() < p + body) return nullptr;

    auto impl = std::make_unique<Impl>();
    impl->fromFile = true;
    std::vector<Offset> typeList;
    for (int64_t i = 0; i < count; ++i) impl->changes.push_back(bigEndian(bytes + p + 8 * i, 8));
    const size_t idx = p + size_t(count) * 8;
    const size_t typeAt = idx + size_t(count);
    for (int64_t i = 0; i < types; ++i) {
        const unsigned char* t = bytes + typeAt + 6 * i;
        typeList.push_back({bigEndian(t, 4), t[4] != 0});
    }
    for (int64_t i = 0; i < count; ++i) {
        const unsigned k = bytes[idx + i];
        if (k >= typeList.size()) return nullptr;
        impl->after.push_back(typeList[k]);
    }
    if (!std::is_sorted(impl->changes.begin(), impl->changes.end())) return nullptr;
    size_t first = 0;
    while (first < typeList.size() && typeList[first].isDst) ++first;
    impl->beforeFirst = typeList[first < typeList.size() ? first : 0];
    impl->last = impl->after.empty() ? impl->beforeFirst : impl->after.back();

    // The footer: "\n<rule>\n", the rule for times after the last change (empty: keep the last type).
    p += body;
    if (p < data.size() && data[p] == '\n') {
        const size_t end = data.find('\n', p + 1);
        if (end == std::string_view::npos) return nullptr;
        const std::string_view footer = data.substr(p + 1, end - p - 1);
        if (!footer.empty()) {
            impl->tail = parseRule(footer);
            if (!impl->tail) return nullptr;
        }
    }
    return std::make_shared<const TimeZone>(std::move(impl));
}

std::shared_ptr<const TimeZone> TimeZone::FromTzValue(const char* tz) {
    // As the C library does: unset means the system zone, empty means UTC, a leading ':' is dropped.
    std::string name = tz ? tz : "/etc/localtime";
    if (tz && name.empty()) name = "Universal";
    if (!name.empty() && name.front() == ':') name.erase(0, 1);
    if (!name.empty()) {
        std::string path = name;
        if (name.front() != '/') {
            const char* dir = std::getenv("TZDIR");
            path = std::string(dir && *dir ? dir : "/usr/share/zoneinfo") + "/" + name;
        }
        std::ifstream in(path, std::ios::binary);
        if (in) {
            const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            return FromZoneFileData(data);
        }
    }
    return tz ? FromRule(name) : nullptr;
}

std::shared_ptr<const TimeZone> TimeZone::Current() {
    static std::mutex mutex;
    static bool loaded = false;
    static std::optional<std::string> loadedFor;
    static std::shared_ptr<const TimeZone> zone;
    const std::lock_guard lock(mutex);
    const char* tz = std::getenv("TZ");
    const bool same = loaded && (tz ? loadedFor && *loadedFor == tz : !loadedFor);
    if (!same) {
        zone = FromTzValue(tz);
        loadedFor = tz ? std::optional<std::string>(tz) : std::nullopt;
        loaded = true;
    }
    return zone;
}

}  // namespace platform
