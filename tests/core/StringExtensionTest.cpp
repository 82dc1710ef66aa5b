#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstring>
#include <memory>
#include <random>

#include "core/KWUtils.h"
#include "core/StringExtension.h"

using SE = StringExtension;

TEST(TaggedBlock, WriterForms) {
    EXPECT_EQ(KWUtils::blockStr("k", std::optional<std::string>()), "[k][k]");
    EXPECT_EQ(KWUtils::blockStr("k", ""), "[k][k]");
    EXPECT_EQ(KWUtils::blockStr("x", int64_t(-9000000000)), "[x]-9000000000[x]");
    EXPECT_EQ(KWUtils::blockStr("c", 1500), "[c]1500[c]");
    EXPECT_EQ(KWUtils::blockStr("n", std::string("a b")), "[n]a b[n]");
    EXPECT_EQ(KWUtils::blockStr("v", 0.1), "[v]0.1[v]");
    EXPECT_EQ(KWUtils::blockStr("t", KWUtils::blockStr("id", 3)), "[t][id]3[id][t]");
}

TEST(TaggedBlock, ReaderFindsTheFirstTwoMarkers) {
    struct Case {
        const char* text;
        const char* key;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"[k][k]", "k", ""},
        {"[k]5", "k", std::nullopt},
        {"[k]1[k][k]2[k]", "k", "1"},
        {"[lic10]Asia[lic10]", "lic1", std::nullopt},
        {"[lic10]Asia[lic10][lic1]Europe[lic1]", "lic1", "Europe"},
        {"[t0][c]7[c][t0][c]3[c]", "c", "7"},  // nested or not, the first pair wins
        {"no markers", "k", std::nullopt},
        {"[K]1[K]", "k", std::nullopt},  // keys are case-sensitive
        {"", "k", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SE::GetBlock(c.text, c.key), c.value) << c.text << " / " << c.key;
        EXPECT_EQ(SE::HasBlock(c.text, c.key), c.value.has_value()) << c.text;
    }
}

// The one-pass index answers every key of every text exactly as the search of the whole text does:
// odd texts by hand, then random ones from an alphabet dense in brackets.
TEST(TaggedBlock, IndexedReaderAgreesWithTheSearch) {
    const std::vector<std::string> texts = {
        "[k][k]",
        "[k]5",
        "[k]1[k][k]2[k]",
        "[lic10]Asia[lic10][lic1]Europe[lic1]",
        "[t0][c]7[c][t0][c]3[c]",
        "[[k]]1[[k]]",
        "[k[k]x[k]]",
        "[]e[]",
        "[]",
        "]k[k]x[k][",
        "[a][b][a][b]",
        "[a]1[a]2[a]3[a]",
        "[x][x][x]",
        "[c][c0]1[c0][c]",
        "[k]]]][k]",
        "[[[",
        "]]]",
        "[a b]v[a b]",
        "[k]\n\0[k]",
        std::string("[k]z\0y[k]", 10),
        "[abcdefgh]1[abcdefgh][abcdefghi]2[abcdefghi][abcdefghij]3[abcdefghij][abcdefgi]4[abcdefgi]",
    };
    const std::vector<std::string> keys = {
        "k",       "",         "a",         "b",          "c",        "c0",     "x", "lic1",
        "lic10",   "t0",       "[k",        "k]",         "a b",      "[",      "]", "[k]",
        "missing", "abcdefgh", "abcdefghi", "abcdefghij", "abcdefgi", "abcdefg"};
    auto agreeOn = [&](const std::string& text, const std::string& key) {
        const BlockIndex index(text);
        const auto viaIndex = index.Get(key);
        const auto viaSearch = SE::GetBlock(text, key);
        ASSERT_EQ(viaIndex.has_value(), viaSearch.has_value()) << text << " / " << key;
        if (viaIndex) {
            EXPECT_EQ(std::string(*viaIndex), *viaSearch) << text << " / " << key;
            // A view into the indexed text, not a copy.
            EXPECT_TRUE(viaIndex->data() >= text.data() && viaIndex->data() <= text.data() + text.size());
        }
        EXPECT_EQ(index.Has(key), SE::HasBlock(text, key));
        int32_t a = -7, b = -7;
        EXPECT_EQ(SE::ReadOptionalInt32(index, key, a), SE::ReadOptionalInt32(text, key, b));
        EXPECT_EQ(a, b);
        EXPECT_EQ(SE::ReadRequiredInt32(index, key, a), SE::ReadRequiredInt32(text, key, b));
        EXPECT_EQ(SE::LenientBlockInt32(index, key), SE::LenientBlockInt32(text, key));
    };
    // Short texts are searched, long ones indexed: each text is tried both ways, made long by a tail
    // without brackets, which changes no answer.
    auto agree = [&](const std::string& text, const std::string& key) {
        agreeOn(text, key);
        agreeOn(text + std::string(BlockIndex::SearchBelow, '.'), key);
    };
    for (const auto& text : texts)
        for (const auto& key : keys) agree(text, key);
    // Markers at the very end of an indexed text, in a buffer of exactly its size: keys are read
    // within the text, never past it.
    for (const std::string tailText : {"[k]1[k]", "[abcdefghij]2[abcdefghij]", "[ab]3[ab]", "[a]"}) {
        const std::string whole = std::string(BlockIndex::SearchBelow, '.') + tailText;
        const auto exact = std::make_unique<char[]>(whole.size());
        std::memcpy(exact.get(), whole.data(), whole.size());
        const BlockIndex index(std::string_view(exact.get(), whole.size()));
        for (const char* key : {"k", "abcdefghij", "ab", "a"}) {
            const auto got = index.Get(key);
            const auto want = SE::GetBlock(whole, key);
            ASSERT_EQ(got.has_value(), want.has_value()) << tailText << " / " << key;
            if (got) {
                EXPECT_EQ(std::string(*got), *want);
            }
        }
    }

    std::mt19937 rng(42);
    const char alphabet[] = "[]ab1-";
    for (int n = 0; n < 3000; ++n) {
        std::string text(rng() % 24, ' ');
        for (char& ch : text) ch = alphabet[rng() % 6];
        for (const char* key : {"a", "b", "ab", "1", "", "a1", "b]"}) agree(text, key);
    }
}

// A block at any depth read through the index of the whole text is what the search of each level's
// own copied text finds: every key path of odd texts, random texts dense in brackets, and nested
// records with a character dropped or doubled somewhere.
TEST(TaggedBlock, NestedReadsThroughOneIndexAgreeWithSearchingEachLevel) {
    const std::vector<std::string> keys = {"a", "b", "ab", "1", "", "a1", "b]"};
    // The reference: each level copied out and searched again.
    auto searched = [](std::string text, const std::vector<std::string>& path) -> std::optional<std::string> {
        for (const auto& key : path) {
            auto next = SE::GetBlock(text, key);
            if (!next) return std::nullopt;
            text = *next;
        }
        return text;
    };
    std::vector<std::string> lookupOrder;
    for (int round = 0; round < 2; ++round)
        for (const auto& k : keys) lookupOrder.push_back(k);
    for (const char* k : {"b", "b", "a", "1", "ab", "a", "missing", "1"}) lookupOrder.push_back(k);
    auto agree = [&](const std::string& text) {
        for (const std::string& tail : {std::string(), std::string(BlockIndex::SearchBelow, '.')}) {
            const std::string whole = text + tail;
            const BlockIndex index(whole);
            for (const auto& k1 : keys)
                for (const auto& k2 : keys)
                    for (const auto& k3 : {std::string("a"), std::string("b"), std::string("1")}) {
                        const std::vector<std::string> path = {k1, k2, k3};
                        std::optional<Block> viaIndex = Block(index);
                        for (size_t depth = 0; depth < path.size(); ++depth) {
                            viaIndex = viaIndex->Get(path[depth]);
                            // The tail lies outside every nested block; only the whole text has it.
                            auto expected = searched(whole, {path.begin(), path.begin() + long(depth) + 1});
                            ASSERT_EQ(viaIndex.has_value(), expected.has_value())
                                << text << " depth " << depth;
                            if (!viaIndex) break;
                            ASSERT_EQ(viaIndex->str(), *expected) << text << " depth " << depth;
                            int32_t a = -7, b = -7;
                            EXPECT_EQ(SE::ReadOptionalInt32(*viaIndex, "1", a),
                                      SE::ReadOptionalInt32(*expected, "1", b));
                            EXPECT_EQ(a, b);
                            // One block asked for many keys in turn, in and out of the order they stand in.
                            for (const auto& key : lookupOrder) {
                                const auto got = viaIndex->Get(key);
                                const auto want = SE::GetBlock(*expected, key);
                                ASSERT_EQ(got.has_value(), want.has_value()) << text << " / " << key;
                                if (got) {
                                    ASSERT_EQ(got->str(), *want) << text << " / " << key;
                                }
                            }
                        }
                    }
        }
    };
    for (const char* text : {"[a][b][1]5[1][b][a]", "[a][a][b]x[b]", "[a][b][a][b]", "[a]1[b][a]2[b]",
                             "[a][b]1[a][b]", "[ab][a][b][1]2[1][b][a][ab]", "[b][a]q[a][b][a][1]3[1][a]"})
        agree(text);
    std::mt19937 rng(7);
    const char alphabet[] = "[]ab1-";
    for (int n = 0; n < 200; ++n) {
        std::string text(rng() % 40, ' ');
        for (char& ch : text) ch = alphabet[rng() % 6];
        agree(text);
    }
    // Records like the save's: a list of entries holding fields, long enough that blocks inside blocks
    // hold dozens of markers, then damaged at one place.
    for (int n = 0; n < 200; ++n) {
        std::string text;
        for (int e = 0, entries = int(rng() % 24) + 1; e < entries; ++e) {
            std::string entry;
            for (const char* field : {"1", "b"})
                if (rng() % 3) entry += KWUtils::blockStr(field, int(rng() % 20));
            text += KWUtils::blockStr(rng() % 2 ? "a" : "ab", KWUtils::blockStr("b", entry));
        }
        // Wrapped after entries of the same keys, which a block's own lookups must not see.
        if (rng() % 2) text = "[a][b]2[b][a][a][b][b][a]" + KWUtils::blockStr("ab", text) + "[a][1]1[1][a]";
        const size_t at = rng() % (text.size() + 1);
        if (rng() % 2)
            text.erase(at, 1);
        else
            text.insert(at, 1, text.empty() ? '[' : text[at % text.size()]);
        agree(text);
    }
}

TEST(Numbers, StrictAndLenient) {
    struct Case {
        const char* text;
        std::optional<int32_t> i32;
        std::optional<int64_t> i64;
    };
    const Case cases[] = {
        {"42", 42, 42},
        {"  -7 \n", -7, -7},
        {"+3", 3, 3},
        {"2147483647", INT32_MAX, INT32_MAX},
        {"2147483648", std::nullopt, 2147483648LL},
        {"-2147483648", INT32_MIN, INT32_MIN},
        {"9223372036854775808", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {" ", std::nullopt, std::nullopt},
        {"1.5", std::nullopt, std::nullopt},
        {"1,000", std::nullopt, std::nullopt},
        {"12a", std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt},
        {"--1", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        // Around the short-number reader: a sign alone, leading zeros, nine and ten digits.
        {"-", std::nullopt, std::nullopt},
        {"-0", 0, 0},
        {"007", 7, 7},
        {"5-", std::nullopt, std::nullopt},
        {"999999999", 999999999, 999999999},
        {"-999999999", -999999999, -999999999},
        {"9999999999", std::nullopt, 9999999999LL},
        {"1 ", 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SE::StrictInt32(c.text), c.i32) << '"' << c.text << '"';
        EXPECT_EQ(SE::StrictInt64(c.text), c.i64) << '"' << c.text << '"';
        EXPECT_EQ(SE::LenientInt32(c.text), c.i32.value_or(0)) << '"' << c.text << '"';
    }
}

TEST(Numbers, DecimalsUseTheFullStopWhateverTheLocale) {
    // A locale with a decimal comma must not change how tables read.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    struct Restore {
        std::string saved;
        ~Restore() { std::setlocale(LC_NUMERIC, saved.c_str()); }
    } restore{old ? old : "C"};
    // The install step provides this locale; without it the test would prove nothing.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr)
        << "de_DE.UTF-8 missing: run scripts/install-deps.sh";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(SE::StrictFloat("1024.5"), 1024.5f);
    EXPECT_EQ(SE::StrictDouble(" -0.25 "), -0.25);
    EXPECT_EQ(SE::StrictFloat("1024,5"), std::nullopt);
    EXPECT_EQ(SE::StrictFloat("nan"), std::nullopt);
    EXPECT_EQ(SE::StrictFloat(""), std::nullopt);
    EXPECT_EQ(SE::LenientFloat("abc"), 0.0f);
}

TEST(Numbers, BlockFieldReaders) {
    const std::string block = "[a]5[a][bad]x[bad][big]99999999999[big]";
    int32_t v = -1;
    EXPECT_TRUE(SE::ReadRequiredInt32(block, "a", v));
    EXPECT_EQ(v, 5);
    EXPECT_FALSE(SE::ReadRequiredInt32(block, "missing", v));
    EXPECT_FALSE(SE::ReadRequiredInt32(block, "bad", v));
    EXPECT_FALSE(SE::ReadRequiredInt32(block, "big", v));
    v = -1;
    EXPECT_TRUE(SE::ReadOptionalInt32(block, "missing", v));
    EXPECT_EQ(v, -1);
    EXPECT_FALSE(SE::ReadOptionalInt32(block, "bad", v));
    int64_t w = 0;
    EXPECT_TRUE(SE::ReadOptionalInt64(block, "big", w));
    EXPECT_EQ(w, 99999999999LL);
    EXPECT_EQ(SE::LenientBlockInt32(block, "bad"), 0);
    EXPECT_EQ(SE::LenientBlockInt32(block, "missing"), 0);
}

TEST(TaggedBlock, SeparatorsAreUnsafe) {
    EXPECT_TRUE(SE::IsBlockSafe("ABC-123 x@y.z"));
    for (const char* bad : {"a[b", "a]b", "a,b", "a|b"}) EXPECT_FALSE(SE::IsBlockSafe(bad)) << bad;
}
