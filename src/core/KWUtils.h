#pragma once
#include <charconv>
#include <climits>
#include <concepts>
#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DateTime.h"
#include "platform/scene/Geometry.h"

namespace platform {
class Node;
class Sprite;
}  // namespace platform

// A sprite's rectangle in stage coordinates, for tutorial pointers and touch areas.
class SpriteExtension {
public:
    static platform::Rect GlobalRect(const platform::Sprite& sprite);
};

enum class KWStringFilterType : int {
    None = 0,
    FriendStr = 1,
    GroupStr = 2,
    AlphaNumeric = 3,
    BlockSafe = 4
};

// The maker's small shared toolbox: save-field writer, digest, time and duration texts, input filters.
class KWUtils {
public:
    // Friend-code alphabet: digits, then the upper-case consonants.
    static const std::string KWCodeChars;
    // Punctuation allowed in names besides letters, digits and white space. None of the save
    // text's separators (",", "|", "[", "]") is among them.
    static const std::string BlockBonusChars;

    // One tagged field: "[key]value[key]"; none writes the empty value.
    static std::string blockStr(std::string_view key, std::string_view value);
    static std::string blockStr(std::string_view key, const char* value) {
        return blockStr(key, std::string_view(value ? value : ""));
    }
    static std::string blockStr(std::string_view key, const std::string& value) {
        return blockStr(key, std::string_view(value));
    }
    static std::string blockStr(std::string_view key, const std::optional<std::string>& value) {
        return blockStr(key, value ? std::string_view(*value) : std::string_view());
    }
    template <std::integral T>
    requires(!std::same_as<T, bool>) static std::string blockStr(std::string_view key, T value) {
        char buf[24];
        const auto res = std::to_chars(buf, buf + sizeof buf, value);
        return blockStr(key, std::string_view(buf, size_t(res.ptr - buf)));
    }
    // Shortest text that reads back to the same value, '.' as the decimal point.
    static std::string blockStr(std::string_view key, double value);
    static std::string blockStr(std::string_view key, float value);

    static std::string CalculateMD5Hash(const std::string& input);

    // Seconds since 1970-01-01 UTC, cut toward zero; a local date is converted with the time-zone rules.
    static int64_t ToUnixTimespan(const platform::DateTime& date);
    // 1970-01-01 UTC plus the seconds (to the millisecond), as local time.
    static platform::DateTime ConvertFromUnixTimestamp(double timestamp);
    // The same for a time read from a save: none when it lies outside the calendar (0001-01-02 to
    // 9999-12-30, a day inside either end so that no time-zone shift leaves it).
    static std::optional<platform::DateTime> DateFromSavedSeconds(double timestamp);
    // A UTC tick count read from a save: 0 (never set) or a tick inside the same calendar.
    static bool SavedTicksInRange(int64_t ticks);
    // What a save holds for a date and for a UTC tick count: held inside that calendar, so that a local
    // midnight at its first day, a time reached after the clock passed its last day, or a timer set ahead
    // from there is never written as what the reader refuses.
    static int64_t SavedSeconds(const platform::DateTime& date);
    static int64_t SavedTicks(int64_t ticks);

    static std::string secondsToString(int64_t seconds);
    // A duration in whole seconds, truncated; held inside 64 bits whatever the clock says (NaN gives 0).
    static int64_t wholeSeconds(double seconds);

    static std::string filterString(const std::string& str, KWStringFilterType filterType);
    static std::string cleanString(const std::string& stringToClean, const std::string& emptyString);
    // Whether a character typed on a hardware keyboard may enter a text: printable ASCII that is no
    // separator of the save text.
    static bool typedCharAllowed(char c) {
        const auto code = static_cast<unsigned char>(c);
        return code >= 32 && code <= 126 && c != ',' && c != '|' && c != '[' && c != ']';
    }

    // Breaks the message at spaces so that no line of the pixel font is wider than width - padding.
    static std::string wrapString(const std::string& message, float width, float padding, float scale);
    // Stage position: the positions of the node and its containers added up (no scale or rotation).
    static platform::Vec2 globalPostion(const platform::Node& node);

    static bool hasNotch();
    static std::string consentAgeForCountry();
    // Age text for a two-letter region code (upper case); "13" for anything unknown.
    static std::string consentAgeForRegion(const std::string& region);
    static std::string DictionaryItem(const nlohmann::json& dict, const std::string& key,
                                      const std::string& defaultStr);
    static std::string playerID();

    // Player-facing number: thousands separators, no decimals ("1,500").
    static std::string NumberWithCommas(int64_t value);
    // a + b, held at the 32-bit limits instead of wrapping: counters stop at their largest value.
    static int32_t SaturatingAdd(int32_t a, int32_t b) {
        const int64_t s = int64_t(a) + int64_t(b);
        return int32_t(s > INT32_MAX ? INT32_MAX : s < INT32_MIN ? INT32_MIN : s);
    }

    template <typename T>
    static void Log(const T&) {}
};
