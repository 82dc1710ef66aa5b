/*
 * Checks the KWUtils helpers for durations, text filters, Unix time, digests, number grouping,
 * device queries and block numbers, mostly through tables of inputs and expected results. Loops
 * use EXPECT and stream the input in most cases, so one bad case is named and the rest still run.
 * Two tests depend on their surroundings and set them up first: the Unix time test fixes a time
 * zone, and the device test creates its own services.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "core/KWUtils.h"
#include "core/StringExtension.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/testing/TestServices.h"

using platform::DateTime;
using platform::DateTimeKind;

// A unit is kept up to and including its limit, counted in whole minutes: 3659 s is 60 minutes and
// gives "60m", 3660 s is 61 and gives "1h 1m". In the same way 1440 minutes give "24h" and 1441
// give "1d", because minutes are dropped once days are shown. Zero still counts as running; only
// negative values are done.
TEST(KWUtils, SecondsToString) {
    const std::pair<int, const char*> cases[] = {
        {-1, "DONE!"},  {0, "< 1m"},          {59, "< 1m"},    {60, "1m"},       {3599, "59m"},
        {3600, "60m"},  {3659, "60m"},        {3660, "1h 1m"}, {7200, "2h"},     {86399, "23h 59m"},
        {86400, "24h"}, {86459, "24h"},       {86460, "1d"},   {90000, "1d 1h"}, {172800, "2d"},
        {176399, "2d"}, {INT32_MIN, "DONE!"},
    };
    for (const auto& [s, text] : cases) EXPECT_EQ(KWUtils::secondsToString(s), text) << s;
}

TEST(KWUtils, FilterString) {
    using F = KWStringFilterType;
    struct Case {
        const char* in;
        F type;
        const char* out;
    };
    // GroupStr and AlphaNumeric keep case and spaces but drop punctuation. BlockSafe drops the
    // apostrophe, comma, full stop, bar and square brackets, the brackets being what marks the
    // tags in a block. Type 9 leaves nothing, even of plain letters.
    const Case cases[] = {
        {"a,b|[c]", F::None, "a,b|[c]"},
        // Lower case is upper-cased first, so a typed o becomes the digit 0; vowels, spaces, punctuation go.
        {"bo7 a-e,i u!", F::FriendStr, "B07"},
        {"xyz0189", F::FriendStr, "XYZ0189"},
        {"Hi, there! 42", F::GroupStr, "Hi there 42"},
        {"Hi, there! 42", F::AlphaNumeric, "Hi there 42"},
        {"z\xC3\xBCrich 9", F::AlphaNumeric, "z\xC3\xBCrich 9"},
        {"o'neil, [x]|y. *&()!?@#$%-+\"=:;<>", F::BlockSafe, "ONEIL XY *&()!?@#$%-+\"=:;<>"},
        // Accented letters stay and are upper-cased.
        {"\xC3\xA9t\xC3\xA9", F::BlockSafe, "\xC3\x89T\xC3\x89"},
        {"abc", F(9), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(KWUtils::filterString(c.in, c.type), c.out) << c.in;
}

// Letters, digits, hyphen, space, newline and even backspace stay. The second argument is returned
// only when nothing is left, which includes empty input.
TEST(KWUtils, CleanString) {
    EXPECT_EQ(KWUtils::cleanString("Ab-1 x\n\b!,.", "EMPTY"), "Ab-1 x\n\b");
    EXPECT_EQ(KWUtils::cleanString("!!,[]", "EMPTY"), "EMPTY");
    EXPECT_EQ(KWUtils::cleanString("", "-"), "-");
}

TEST(KWUtils, UnixTime) {
    // A fixed rule, UTC+1 in winter and UTC+2 in summer, keeps the expected values independent of
    // the machine's own zone.
    platform::testing::ScopedTimeZone tz("CET-1CEST,M3.5.0,M10.5.0/3");
    // A tick is 100 ns, so the 15'000'000 ticks used below are 1.5 s.
    const DateTime epochUtc(DateTime::UnixEpochTicks, DateTimeKind::Utc);
    // 1.5 s before the epoch: the fraction is cut toward zero.
    EXPECT_EQ(KWUtils::ToUnixTimespan(epochUtc.AddTicks(-15'000'000)), -1);
    EXPECT_EQ(KWUtils::ToUnixTimespan(epochUtc.AddTicks(15'000'000)), 1);
    // A local time is converted with the zone's rules (CEST is UTC+2 in July).
    const DateTime localSummer = DateTime::FromParts(2024, 7, 1, 14, 0, 0, DateTimeKind::Local);
    // 14:00 at UTC+2 is 12:00 UTC, which is this number of seconds.
    EXPECT_EQ(KWUtils::ToUnixTimespan(localSummer), 1719835200);

    // The extra 0.0004 s is less than a millisecond and disappears, so the ticks match localSummer
    // exactly.
    const DateTime back = KWUtils::ConvertFromUnixTimestamp(1719835200.0004);
    EXPECT_EQ(back.kind, DateTimeKind::Local);
    EXPECT_EQ(back.Hour(), 14);
    EXPECT_EQ(back.ticks, localSummer.ticks);
    // Milliseconds survive; finer fractions do not.
    EXPECT_EQ(KWUtils::ConvertFromUnixTimestamp(1719835200.25).ticks - localSummer.ticks, 2'500'000);
    // A local time written and read back keeps its whole seconds.
    const DateTime withFraction = localSummer.AddTicks(27'000'000 + 1234);
    // The fraction makes 2.7001234 s; writing cuts it to 2 s, so 20'000'000 ticks come back.
    EXPECT_EQ(KWUtils::ConvertFromUnixTimestamp(double(KWUtils::ToUnixTimespan(withFraction))).ticks,
              localSummer.AddTicks(20'000'000).ticks);
}

TEST(KWUtils, DigestAndNumbers) {
    EXPECT_EQ(KWUtils::CalculateMD5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(KWUtils::CalculateMD5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(KWUtils::CalculateMD5Hash("\xC3\xA9"), "66ddcd97cfdeabb2f6fb8a999b4bc76f");
    // INT64_MIN has no positive counterpart in int64_t, so grouping must not rely on negating the
    // number first.
    const std::pair<int64_t, const char*> numbers[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1500, "1,500"},
        {-1234567, "-1,234,567"},
        {INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& [n, text] : numbers) EXPECT_EQ(KWUtils::NumberWithCommas(n), text);
}

TEST(KWUtils, DeviceQueries) {
    platform::testing::TestServices services;
    // Lower-case "ro" is matched too, and a region without an age of its own, or none at all, gets
    // "13".
    const std::pair<const char*, const char*> ages[] = {{"DE", "16"}, {"ro", "16"}, {"FR", "15"},
                                                        {"LT", "14"}, {"US", "13"}, {"", "13"}};
    for (const auto& [region, age] : ages) {
        services.device.regionCode = region;
        EXPECT_EQ(KWUtils::consentAgeForCountry(), age) << region;
    }
    services.device.notch = true;
    EXPECT_TRUE(KWUtils::hasNotch());
    EXPECT_EQ(KWUtils::playerID(), services.device.id);
}

// Only a string value is returned. A number, a flag, null, a list, an object and a missing key all
// give the default, without conversion to text.
TEST(KWUtils, DictionaryItem) {
    const auto dict = nlohmann::json::parse(R"({"name":"Ann","n":3,"f":true,"z":null,"l":[1],"m":{}})");
    EXPECT_EQ(KWUtils::DictionaryItem(dict, "name", "d"), "Ann");
    for (const char* key : {"n", "f", "z", "l", "m", "missing"})
        EXPECT_EQ(KWUtils::DictionaryItem(dict, key, "d"), "d");
}

TEST(KWUtils, EveryNumberWrittenIntoABlockReadsBackStrictly) {
    // The values include the smallest and the largest positive double, which need hundreds of
    // digits when written without an exponent.
    for (const double v : {1.7e9, 1e20, 0.1, -2.5, 5e-324, 1.7976931348623157e308, 0.0}) {
        const std::string block = KWUtils::blockStr("v", v);
        // The tag is "v", so an e in the block could only come from an exponent.
        EXPECT_EQ(block.find('e'), std::string::npos) << block;
        const auto back = StringExtension::StrictDouble(StringExtension::GetBlock(block, "v").value());
        ASSERT_TRUE(back) << block;
        EXPECT_EQ(*back, v) << block;
    }
    const std::string f = KWUtils::blockStr("f", 3.4e38f);
    EXPECT_EQ(StringExtension::StrictFloat(StringExtension::GetBlock(f, "f").value()), 3.4e38f) << f;
}

TEST(KWUtils, SavedTimesOutsideTheCalendarAreRefused) {
    EXPECT_TRUE(KWUtils::DateFromSavedSeconds(1.7e9));
    // One day after 0001-01-01, which is room enough for the shift to local time.
    EXPECT_TRUE(KWUtils::DateFromSavedSeconds(-62135510400.0));
    EXPECT_FALSE(KWUtils::DateFromSavedSeconds(-62135596800.0))
        << "0001-01-01 leaves no room for a time zone";
    EXPECT_FALSE(KWUtils::DateFromSavedSeconds(1e20));
    // NaN compares false with every bound, so a check that only looks for values too low or too
    // high would let it through.
    EXPECT_FALSE(KWUtils::DateFromSavedSeconds(std::nan("")));
    // The lower bound is inclusive: 0 passes and -1 does not.
    EXPECT_TRUE(KWUtils::SavedTicksInRange(0));
    EXPECT_FALSE(KWUtils::SavedTicksInRange(-1));
    EXPECT_FALSE(KWUtils::SavedTicksInRange(INT64_MAX));
}
