/*
 * Pins down the edge cases of JSON reading and writing, address escaping, Unicode text and random
 * ranges. Bad input is expected to come back as a status, a null value or a replacement character,
 * not as an exception. The JSON tests parse a text, or build a value and parse its dump, and then
 * read it through results that carry a status beside the value.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/Json.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/Web.h"

using platform::Json;
using platform::JsonStatus;

TEST(Json, ParseFailsWithoutThrowing) {
    // Covers empty and cut-off text, a member without a value, half a literal, a bracket too many
    // after a complete object, and a byte that is never valid UTF-8.
    for (const char* bad : {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1}}", "\"\xff\""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Json::parse(bad).has_value());
    }
    EXPECT_TRUE(Json::parse(" {} ").has_value());
    // Nesting this deep must neither be refused nor exhaust the stack.
    EXPECT_TRUE(Json::parse(std::string(20000, '[') + std::string(20000, ']')).has_value());
}

TEST(Json, TextMembersReadInPlaceUntilOneOfAnotherType) {
    auto doc = Json::parse(R"({"a":"x","n":5,"c":"y"})");
    ASSERT_TRUE(doc);
    std::string a = "old", missing = "old", c = "old";
    // A null result means no member had another type. A missing member is no error, but its target
    // is cleared: "old" becomes empty.
    EXPECT_EQ(doc->getStrings({{"a", &a}, {"missing", &missing}, {"c", &c}}), nullptr);
    EXPECT_EQ(a, "x");
    EXPECT_EQ(missing, "");
    EXPECT_EQ(c, "y");

    std::string n, after = "untouched";
    // Set back so that the "x" below shows that members before the wrong one were still read.
    a = "old";
    const char* wrong = doc->getStrings({{"a", &a}, {"n", &n}, {"c", &after}});
    ASSERT_NE(wrong, nullptr);
    EXPECT_STREQ(wrong, "n");
    EXPECT_EQ(a, "x");
    EXPECT_EQ(after, "untouched");  // reading stops at the first of another type
}

TEST(Json, TypedReadsTellAbsentEmptyAndWrongType) {
    auto doc =
        Json::parse(R"({"s":"","t":"x","n":5,"f":2.5,"big":1e300,"b":true,"z":null,"o":{"k":[1,"two"]}})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->getString("s").status, JsonStatus::Ok);
    EXPECT_EQ(doc->getString("s").value, "");
    EXPECT_EQ(doc->getString("missing").status, JsonStatus::Absent);
    EXPECT_EQ(doc->getString("n").status, JsonStatus::WrongType);
    // A null member is present, so it counts as the wrong type and not as absent.
    EXPECT_EQ(doc->getString("z").status, JsonStatus::WrongType);
    EXPECT_EQ(doc->getInt("n").value, 5);
    EXPECT_EQ(doc->getInt("t").status, JsonStatus::WrongType);
    // Nothing is rounded or clamped: 2.5 has a fraction and 1e300 does not fit an int. The other
    // way round, 5 reads as the number 5.0.
    EXPECT_EQ(doc->getInt("f").status, JsonStatus::WrongType);
    EXPECT_EQ(doc->getInt("big").status, JsonStatus::WrongType);
    EXPECT_DOUBLE_EQ(doc->getNumber("f").value, 2.5);
    EXPECT_DOUBLE_EQ(doc->getNumber("n").value, 5.0);
    EXPECT_TRUE(doc->getBool("b").value);
    EXPECT_EQ(doc->getBool("n").status, JsonStatus::WrongType);
    EXPECT_EQ(doc->getObject("t").status, JsonStatus::WrongType);
    auto list = (*doc)["o"].getArray("k");
    ASSERT_TRUE(list.ok());
    EXPECT_EQ(list.value.size(), 2u);
    EXPECT_EQ(list.value[0].asInt().value, 1);
    EXPECT_EQ(list.value[1].asString().value, "two");
    // An index past the end, or a key looked up in text, gives null, so lookups can be chained
    // without checks between them.
    EXPECT_TRUE(list.value[7].isNull());
    EXPECT_TRUE((*doc)["t"]["deeper"]["still"].isNull());
    EXPECT_EQ(doc->getString("x").valueOr("def"), "def");
    EXPECT_EQ(doc->keys().size(), 8u);
    // A string array read as an object member does not throw either.
    EXPECT_EQ(list.value.getString("a").status, JsonStatus::Absent);
}

TEST(Json, BuildsAndDumps) {
    Json o = Json::object();
    o.set("name", Json::fromString("Z\xC3\xBCrich"));
    o.set("n", Json::fromInt(3));
    Json a;
    // A default value turns into an array with the first push.
    a.push(Json::fromBool(false));
    o.set("a", a);
    const auto back = Json::parse(o.dump());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getString("name").value, "Z\xC3\xBCrich");
    EXPECT_EQ(back->getInt("n").value, 3);
    EXPECT_FALSE((*back)["a"][0].asBool().value);
    // A failed read could also leave false as the value; only the status shows that a real false
    // was stored.
    EXPECT_TRUE((*back)["a"][0].asBool().ok());
    Json bad = Json::fromString("\xff");
    EXPECT_FALSE(bad.dump().empty());  // invalid UTF-8 is replaced, not thrown over
}

TEST(WebEscaping, WholeUriAndSegment) {
    EXPECT_EQ(platform::escapeUri("http://h.example/a b/c?d=e&f=g#h"), "http://h.example/a%20b/c?d=e&f=g#h");
    EXPECT_EQ(platform::escapeUri("http://h/Z\xC3\xBCrich/\"<>{}|\\^`"),
              "http://h/Z%C3%BCrich/%22%3C%3E%7B%7D%7C%5C%5E%60");
    // An escape already there stays as it is, while a bare percent sign becomes %25, so an escaped
    // address is not escaped twice.
    EXPECT_EQ(platform::escapeUri("http://h/100%25/50%"), "http://h/100%25/50%25");
    // Unlike the whole-address form, this also escapes the separators, so the text cannot split
    // into further path or query parts.
    EXPECT_EQ(platform::escapeSegment("a/b?c#d e&f=g.h-i_j~k"), "a%2Fb%3Fc%23d%20e%26f%3Dg.h-i_j~k");
    EXPECT_EQ(platform::escapeSegment("\xC3\xA9%"), "%C3%A9%25");
    // Dot segments would be taken out of the path.
    EXPECT_EQ(platform::escapeSegment(".."), "%2E%2E");
    EXPECT_EQ(platform::escapeSegment("."), "%2E");
    EXPECT_EQ(platform::escapeSegment("..."), "...");
    // Pairs keep their order, a space becomes %20 and not a plus, and an empty value keeps its
    // equals sign.
    EXPECT_EQ(platform::formEncode({{"a b", "1&2"}, {"c", ""}}), "a%20b=1%262&c=");
}

TEST(Text, CategoriesAndUpperCase) {
    EXPECT_TRUE(platform::isLetter(U'a'));
    EXPECT_TRUE(platform::isLetter(U'\u00E9'));
    EXPECT_TRUE(platform::isLetter(U'\u4E2D'));
    EXPECT_FALSE(platform::isLetter(U'1'));
    EXPECT_FALSE(platform::isLetter(U','));
    EXPECT_TRUE(platform::isDigit(U'7'));
    EXPECT_TRUE(platform::isDigit(U'\u0663'));  // Arabic-Indic three
    EXPECT_FALSE(platform::isDigit(U'x'));
    // One past the last Unicode code point, which must answer no.
    EXPECT_FALSE(platform::isLetter(char32_t(0x110000)));
    EXPECT_EQ(platform::toUpper("hello Z\xC3\xBCrich 1,2"), "HELLO Z\xC3\x9CRICH 1,2");
    // Four bytes give three code points: the letter a, a two-byte letter, and U+FFFD for the stray
    // byte.
    const auto cps = platform::utf8Decode("a\xC3\xA9\xff");
    ASSERT_EQ(cps.size(), 3u);
    EXPECT_EQ(cps[1], U'\u00E9');
    EXPECT_EQ(cps[2], char32_t(0xFFFD));
    EXPECT_EQ(platform::utf8Encode(std::vector<char32_t>{U'a', U'\u20AC'}), "a\xE2\x82\xAC");
}

TEST(Random, RangesHoldAndVary) {
    std::set<int> seen;
    // With four possible values, 2000 draws miss one of them with a chance of practically zero.
    for (int i = 0; i < 2000; ++i) {
        const int v = platform::randomRange(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        seen.insert(v);
        const double f = platform::randomFraction();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
    }
    EXPECT_EQ(seen.size(), 4u);
    // An empty or reversed range gives its lower bound.
    EXPECT_EQ(platform::randomRange(5, 5), 5);
    EXPECT_EQ(platform::randomRange(5, 2), 5);
    // The widest range from zero must not overflow into a negative result.
    const int big = platform::randomRange(0, 2147483647);
    EXPECT_GE(big, 0);
}
