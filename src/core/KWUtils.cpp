/*
 * Collects helpers that keep no changing state of their own: save fields, durations and dates,
 * text filters, device queries and layout measurements. Dates going into a save are clamped by
 * SavedSeconds and SavedTicks to the limits that DateFromSavedSeconds and SavedTicksInRange test
 * on reading, so both sides must change together. The text filters decode UTF-8 into code points,
 * keep the permitted ones and encode the result again. Device queries fall back to a fixed answer
 * when no device service is present.
 */
#include "core/KWUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/BlockWriter.h"
#include "core/StringExtension.h"
#include "platform/Device.h"
#include "platform/Digest.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

const std::string KWUtils::KWCodeChars = "0123456789BCDFGHJKLMNPQRSTVWXYZ";
const std::string KWUtils::BlockBonusChars = "*&()!?@#$%-+\"=:;<>";

std::string KWUtils::blockStr(std::string_view key, std::string_view value) {
    std::string out;
    // Room for the key twice, the value and four brackets: "awd3" with "100" takes 8 + 3 + 4 = 15
    // characters, "[awd3]100[awd3]".
    out.reserve(key.size() * 2 + value.size() + 4);
    out += '[';
    out += key;
    out += ']';
    out += value;
    out += '[';
    out += key;
    out += ']';
    return out;
}

// The save writer's own number text, so a field reads the same whichever way it was written.
std::string KWUtils::blockStr(std::string_view key, double value) {
    return BlockText([&](BlockWriter& out) { out.field(key, value); });
}

std::string KWUtils::blockStr(std::string_view key, float value) {
    return BlockText([&](BlockWriter& out) { out.field(key, value); });
}

std::string KWUtils::CalculateMD5Hash(const std::string& input) { return platform::md5Hex(input); }

// Shows at most two units and drops the smaller one when it is zero. Zero seconds still reads "<
// 1m"; only a negative value counts as done.
std::string KWUtils::secondsToString(int64_t seconds) {
    if (seconds < 0) return "DONE!";
    if (seconds < 60) return "< 1m";
    // The limit lies a minute past the hour, so 3600 to 3659 reads "60m" and 3660 is the first to
    // read "1h 1m".
    if (seconds < 3660) return std::to_string(seconds / 60) + "m";
    // The same extra minute applies at a full day: 86400 gives "24h", and 86460 moves on to "1d".
    if (seconds < 86460) {
        const int64_t minutes = seconds / 60;
        const int64_t hours = seconds / 3600;
        if (minutes % 60 == 0) return std::to_string(hours) + "h";
        return std::to_string(hours) + "h " + std::to_string(minutes % 60) + "m";
    }
    const int64_t hours = seconds / 3600;
    const int64_t days = seconds / 86400;
    // Leftover minutes are cut, not rounded: 93599 seconds, one short of 26 hours, reads "1d 1h".
    if (hours % 24 == 0) return std::to_string(days) + "d";
    return std::to_string(days) + "d " + std::to_string(hours % 24) + "h";
}

int64_t KWUtils::wholeSeconds(double seconds) {
    // NaN fails every comparison, so it would slip past both limits into the cast. Casting a
    // double that does not fit into int64_t is undefined behaviour, which is why the limits sit
    // just inside the 64-bit range of about 9.22e18.
    if (std::isnan(seconds)) return 0;
    if (seconds >= 9.2e18) return INT64_MAX;
    if (seconds <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(seconds);
}

std::string KWUtils::consentAgeForRegion(const std::string& region) {
    static const std::map<std::string, std::string> ages = {
        {"PL", "16"}, {"DE", "16"}, {"NL", "16"}, {"IE", "16"}, {"SK", "16"}, {"SI", "16"}, {"HU", "16"},
        {"HR", "16"}, {"LU", "16"}, {"RO", "16"}, {"GR", "15"}, {"CZ", "15"}, {"FR", "15"}, {"BG", "14"},
        {"ES", "14"}, {"AT", "14"}, {"IT", "14"}, {"CY", "14"}, {"LT", "14"}};
    const auto it = ages.find(region);
    return it == ages.end() ? "13" : it->second;
}

std::string KWUtils::DictionaryItem(const nlohmann::json& dict, const std::string& key,
                                    const std::string& defaultStr) {
    if (!dict.is_object()) return defaultStr;
    const auto it = dict.find(key);
    // Values are not converted: a number or null under the key gives the default, as a missing key
    // does.
    if (it == dict.end() || !it->is_string()) return defaultStr;
    return it->get<std::string>();
}

std::string KWUtils::NumberWithCommas(int64_t value) {
    const bool negative = value < 0;
    // Through unsigned so that the most negative value does not overflow.
    uint64_t mag = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    std::string digits = std::to_string(mag);
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: 1234567 gets
        // one with six left and one with three left, giving "1,234,567". The i > 0 test keeps
        // "123" from starting with a comma.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

int64_t KWUtils::ToUnixTimespan(const platform::DateTime& date) {
    const int64_t utc = date.kind == platform::DateTimeKind::Utc ? date.ticks : date.ToUniversal().ticks;
    // Integer division cuts toward zero, as the fraction must be.
    return (utc - platform::DateTime::UnixEpochTicks) / platform::DateTime::TicksPerSecond;
}

platform::DateTime KWUtils::ConvertFromUnixTimestamp(double timestamp) {
    const double ms = std::round(timestamp * 1000.0);
    // One millisecond is 10,000 ticks, so 1.2346 seconds rounds to 1235 ms and adds 12,350,000
    // ticks. The cast needs a finite timestamp of sensible size; DateFromSavedSeconds checks the
    // range before calling.
    const int64_t ticks = platform::DateTime::UnixEpochTicks + int64_t(ms) * 10'000;
    return platform::DateTime(ticks, platform::DateTimeKind::Utc).ToLocal();
}

namespace {
// The range of dates a save may hold: the one the game's clock is held to.
using platform::DateTime;
constexpr double kFirstSavedSecond = double(DateTime::FirstGameSecond);
constexpr double kLastSavedSecond = double(DateTime::LastGameSecond);
constexpr int64_t kLastSavedTick =
    DateTime::UnixEpochTicks + DateTime::LastGameSecond * DateTime::TicksPerSecond;
}  // namespace

std::optional<platform::DateTime> KWUtils::DateFromSavedSeconds(double timestamp) {
    // The negated test also refuses NaN.
    if (!(timestamp >= kFirstSavedSecond && timestamp <= kLastSavedSecond)) return std::nullopt;
    return ConvertFromUnixTimestamp(timestamp);
}

bool KWUtils::SavedTicksInRange(int64_t ticks) { return ticks >= 0 && ticks <= kLastSavedTick; }

int64_t KWUtils::SavedSeconds(const platform::DateTime& date) {
    // The clamp follows the conversion to UTC, because a local date near either end can cross the
    // limit when its offset is applied.
    return std::clamp(ToUnixTimespan(date), DateTime::FirstGameSecond, DateTime::LastGameSecond);
}

// The explicit int64_t lets the plain 0 and the 64-bit limit share one type, which std::clamp
// cannot deduce from mixed arguments.
int64_t KWUtils::SavedTicks(int64_t ticks) { return std::clamp<int64_t>(ticks, 0, kLastSavedTick); }

namespace {
// The Unicode white-space characters, line breaks included.
bool isWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool isLetterOrDigit(char32_t c) { return platform::isLetter(c) || platform::isDigit(c); }

// The cast to char keeps only the low byte, so without the ASCII test U+0130 would become 0x30 and
// pass as the digit 0.
bool inSet(char32_t c, const std::string& set) { return c < 0x80 && set.find(char(c)) != std::string::npos; }
}  // namespace

std::string KWUtils::filterString(const std::string& str, KWStringFilterType filterType) {
    std::vector<char32_t> out;
    switch (filterType) {
        case KWStringFilterType::None:
            return str;
        case KWStringFilterType::GroupStr:
        case KWStringFilterType::AlphaNumeric:
            for (char32_t c : platform::utf8Decode(str))
                if (isLetterOrDigit(c) || isWhiteSpace(c)) out.push_back(c);
            break;
        case KWStringFilterType::BlockSafe:
            // Upper-cases first, then drops whatever is not permitted: "Tom's [Line], #1!" becomes
            // "TOMS LINE #1!".
            for (char32_t c : platform::utf8Decode(platform::toUpper(str)))
                if (inSet(c, BlockBonusChars) || isLetterOrDigit(c) || isWhiteSpace(c)) out.push_back(c);
            break;
        case KWStringFilterType::FriendStr:
            for (char32_t c : platform::utf8Decode(platform::toUpper(str))) {
                // The code alphabet has a zero but no letter O, so a typed O is read as zero
                // instead of being dropped. "bo-2x" becomes "B02X".
                if (c == U'O') c = U'0';
                if (inSet(c, KWCodeChars)) out.push_back(c);
            }
            break;
        default:
            return {};
    }
    return platform::utf8Encode(out);
}

std::string KWUtils::cleanString(const std::string& stringToClean, const std::string& emptyString) {
    std::vector<char32_t> out;
    for (char32_t c : platform::utf8Decode(stringToClean))
        if (isLetterOrDigit(c) || c == U'-' || isWhiteSpace(c) || c == 0x08) out.push_back(c);
    // The replacement is used only when no character survives; a text of spaces alone is returned
    // as it is.
    if (out.empty()) return emptyString;
    return platform::utf8Encode(out);
}

bool KWUtils::hasNotch() {
    auto* device = platform::services().device;
    return device && device->hasNotch();
}

std::string KWUtils::consentAgeForCountry() {
    auto* device = platform::services().device;
    if (!device) return "13";
    // The age table's keys are upper case and its lookup is exact, so the region is converted
    // first.
    return consentAgeForRegion(platform::toUpper(device->region()));
}

std::string KWUtils::playerID() {
    auto* device = platform::services().device;
    return device ? device->deviceId() : std::string();
}

std::string KWUtils::wrapString(const std::string& message, float width, float padding, float scale) {
    const auto words = StringExtension::Split(message, " ");
    if (words.size() <= 1) return message;
    platform::Label label("silkscreen", words[0]);
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string before = label.text();
        label.setText(before + " " + words[i]);
        // Each word is tried on the current line, and its space turns into a line break if the
        // measured text is too wide. With width 200, padding 20 and scale 2, a measured width of
        // 90 still fits and 91 breaks. Words are not split, so a single long word can exceed the
        // limit.
        if (label.textWidth() * scale > width - padding) label.setText(before + "\n" + words[i]);
    }
    return label.text();
}

platform::Vec2 KWUtils::globalPostion(const platform::Node& node) {
    platform::Vec2 pos = node.position();
    for (const platform::Node* up = node.parent(); up; up = up->parent()) pos = pos + up->position();
    return pos;
}

platform::Rect SpriteExtension::GlobalRect(const platform::Sprite& sprite) {
    const float texW = sprite.contentWidth();
    const float texH = sprite.contentHeight();
    const platform::Vec2 g = KWUtils::globalPostion(sprite);
    const float w = sprite.width();
    const float h = sprite.height();
    float x = g.x - w / 2;
    float y = g.y - h / 2;
    // The start values assume a centred sprite. With the anchor at the right edge the sprite
    // reaches left by its full width: at position 100 and width 40, x goes from 80 to 60.
    if (sprite.anchorX() == 1.0f) x -= w / 2;
    // A sprite hanging from its top edge (the train switcher's arrows) reaches down from its position.
    if (sprite.anchorY() == 1.0f) y -= h / 2;
    return {x, y, texW, texH};
}
