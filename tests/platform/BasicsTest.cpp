/*
 * Checks the platform layer's basics: digests, random bytes, resource lookup, PNG coding, and the
 * fakes that other tests run on. Lookups run against a temporary folder filled by the test itself.
 * Pictures mostly go through the encoder and back through the decoder, while hand-built or altered
 * byte streams cover what the encoder does not produce. The service fakes are installed globally
 * for the life of one object, so their scopes have to nest.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/Digest.h"
#include "platform/FileResources.h"
#include "platform/Image.h"
#include "platform/testing/TestServices.h"

namespace fs = std::filesystem;
using platform::FileResources;

namespace {

// A throw-away folder under the build tree, removed at the end of the test.
struct TempDir {
    fs::path path;
    // The process id keeps test programs running at the same time out of each other's folders. Ids
    // are reused, so anything left under the same name is removed first; remove_all accepts a path
    // that does not exist.
    explicit TempDir(const std::string& name)
        : path(fs::path(RV_BINARY_DIR) / "tmp" / (name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    void write(const std::string& rel, const std::string& data) const {
        // An ofstream does not create folders, so the parents of rel have to exist before it opens
        // the file.
        fs::create_directories((path / rel).parent_path());
        std::ofstream(path / rel, std::ios::binary) << data;
    }
};

}  // namespace

TEST(Digest, Md5OfUtf8TextAsLowerHex) {
    EXPECT_EQ(platform::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(platform::md5Hex("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(platform::md5Hex("Z\xC3\xBCrich,|[]"), "984db3a1de4978b070d20f9dbccd7d00");
    // The explicit length matters: built from the literal alone, the string would end at the zero
    // byte and only "a" would be hashed.
    EXPECT_EQ(platform::md5Hex(std::string("a\0b\xff", 4)), "0dd4df5b5be53b9566c53387ec9a7bac");
    EXPECT_EQ(
        platform::md5Hex("1234567890123456789012345678901234567890123456789012345678901234567890123456789"
                         "0"),
        "57edf4a22be3c955ac49da2e2107b67a");
    // Lengths either side of where the length no longer fits the last block, and of whole blocks.
    const std::pair<size_t, const char*> runs[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},  {56, "3b0c8ac703f828b04c6c197006d17218"},
        {63, "b06521f39153d618550606be297466d5"},  {64, "014842d480b571495a4a0363793f7367"},
        {65, "c743a45e0d2e6a95cb859adae0248435"},  {119, "8a7bd0732ed6a28ce75f6dabc90e1613"},
        {120, "5f61c0ccad4cac44c75ff505e1f1e537"}, {1000, "cabe45dcc9ae5b66ba86600cca6b8ba8"}};
    // MD5 appends one marker byte and eight length bytes to the message. 55 + 9 = 64 just fills a
    // block, while 56 spills into a second; in the same way 119 + 9 = 128 fills two blocks and 120
    // needs a third.
    for (const auto& [length, digest] : runs)
        EXPECT_EQ(platform::md5Hex(std::string(length, 'a')), digest) << length;
}

TEST(Digest, SecureRandomBytes) {
    const auto a = platform::secureRandomBytes(32);
    const auto b = platform::secureRandomBytes(32);
    ASSERT_EQ(a.size(), 32u);
    // Two equal draws of 32 random bytes are so unlikely that a match would mean the source
    // repeats itself.
    EXPECT_NE(a, b);
    EXPECT_TRUE(platform::secureRandomBytes(0).empty());
}

TEST(FileResources, MapsResourcePathsToFiles) {
    TempDir dir("resources");
    dir.write("Text/cities.txt", "name,x\nParis,1\n");
    dir.write("Text/cities.json", "{}");
    dir.write("Atlases/game.json", "{\"frames\":{}}");
    dir.write("Atlases/game.png", "PNGDATA");
    dir.write("Atlases/silkscreen.fnt", "info face=x");
    dir.write("Audio/coins.wav", "RIFF");
    dir.write("Audio/music1.ogg", "OggS");
    dir.write("Images/raw.bin", "raw");
    dir.write("secret.txt", "outside");
    // The same folder as dir.path, spelled with a detour, so a root containing ".." must still
    // serve the files below it.
    FileResources res(dir.path / "Text" / "..");

    EXPECT_EQ(res.text("Text/cities"), "name,x\nParis,1\n");  // .txt wins over .json
    EXPECT_EQ(res.text("Atlases/game"), "{\"frames\":{}}");
    EXPECT_EQ(res.text("Atlases/silkscreen"), "info face=x");
    const std::vector<uint8_t> png = {'P', 'N', 'G', 'D', 'A', 'T', 'A'};
    // The same path gave the JSON to text() above and gives the picture to bytes() here: each call
    // tries its own set of extensions.
    EXPECT_EQ(res.bytes("Atlases/game"), png);
    EXPECT_EQ(res.bytes("Audio/coins")->size(), 4u);
    EXPECT_EQ(res.bytes("Audio/music1")->size(), 4u);
    EXPECT_EQ(res.bytes("Images/raw.bin")->size(), 3u);
    EXPECT_FALSE(res.text("Audio/coins").has_value());
    EXPECT_FALSE(res.text("Text/missing").has_value());
    EXPECT_FALSE(res.bytes("Text").has_value());  // a folder is not a file

    // With Text as the root, secret.txt really exists one level up, so "../secret" is refused for
    // leaving the root and not for want of a file. An absolute path matters as well, since joining
    // one to a std::filesystem path replaces the root altogether.
    FileResources inner(dir.path / "Text");
    for (const char* bad : {"../secret", "/etc/passwd", "a/../../secret", "", "..\\secret"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(inner.text(bad).has_value());
        EXPECT_FALSE(inner.bytes(bad).has_value());
    }
}

TEST(Png, EncodesAndDecodes) {
    const std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 0, 255, 128};
    const auto bytes = platform::encodePng({2, 1, pixels});
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    auto img = platform::decodePng(bytes);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->width, 2);
    EXPECT_EQ(img->height, 1);
    EXPECT_EQ(img->rgba, pixels);
    // With true the alpha is not stored, so the second pixel's 128 comes back as 255.
    const auto rgb = platform::decodePng(platform::encodePng({2, 1, pixels}, true));
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->rgba, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
    // A 2 x 2 picture needs 2 * 2 * 4 = 16 bytes and pixels holds 8; the encoder answers with an
    // empty result.
    EXPECT_TRUE(platform::encodePng({2, 2, pixels}).empty());  // too few pixels for the size
    EXPECT_FALSE(platform::decodePng({1, 2, 3}).has_value());
    EXPECT_FALSE(platform::decodePng({}).has_value());
}

// Pictures of other kinds come out as 8-bit RGBA too, whatever blocks the decoder needs on the way:
// 16-bit grey with alpha takes a block of the picture's own size before its last step.
TEST(Png, DecodesOtherKindsToEightBitRgba) {
    // Appends one PNG chunk: length, type, data, checksum. The length is big-endian and counts the
    // data alone, so the 13 bytes of IHDR are written as 0, 0, 0, 13.
    const auto chunk = [](std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(uint8_t(data.size() >> shift));
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        png.insert(png.end(), 4, 0);  // the checksum, which the decoder does not read
    };
    // Wraps rows as a picture 2 wide and 1 high. Each row must begin with its filter byte, 0 for
    // none, so two pixels of four bytes each make 9 bytes.
    const auto png = [&](uint8_t depth, uint8_t kind, const std::vector<uint8_t>& rows) {
        std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
        chunk(out, "IHDR", {0, 0, 0, 2, 0, 0, 0, 1, depth, kind, 0, 0, 0});
        chunk(out, "IDAT", platform::zlibCompress(rows));
        chunk(out, "IEND", {});
        return out;
    };
    // Two pixels of 16-bit grey and alpha: (0xABCD, opaque) and (0x1234, half).
    const auto greyAlpha16 =
        platform::decodePng(png(16, 4, {0, 0xAB, 0xCD, 0xFF, 0xFF, 0x12, 0x34, 0x80, 0x00}));
    ASSERT_TRUE(greyAlpha16);
    // Only the high byte of each 16-bit sample is kept: 0xABCD becomes 0xAB, repeated for red,
    // green and blue, and alpha 0x8000 becomes 0x80.
    EXPECT_EQ(greyAlpha16->rgba, (std::vector<uint8_t>{0xAB, 0xAB, 0xAB, 0xFF, 0x12, 0x12, 0x12, 0x80}));
    // And 8-bit grey, straight into the picture.
    const auto grey8 = platform::decodePng(png(8, 0, {0, 7, 250}));
    ASSERT_TRUE(grey8);
    EXPECT_EQ(grey8->rgba, (std::vector<uint8_t>{7, 7, 7, 255, 250, 250, 250, 255}));
}

TEST(Png, DamagedLengthsAndHugePicturesAreRefused) {
    // A chunk claiming more bytes than the file holds, as the fuzzer found it.
    std::ifstream in(std::string(RAILVANE_SOURCE_DIR) + "/fuzz/corpus/png/chunk-longer-than-file.png",
                     std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> damaged((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as no bytes, which the decoder also refuses, so the next
    // check would pass without testing the damage.
    ASSERT_FALSE(damaged.empty());
    EXPECT_FALSE(platform::decodePng(damaged).has_value());

    const auto line = [](int w, int h) {
        return platform::encodePng({w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 200)});
    };
    // The limit is per side and includes 8192. A picture of 8193 x 1 has only 32,772 bytes of
    // pixels, so its total size is not the reason it is refused.
    EXPECT_TRUE(platform::decodePng(line(8192, 1)).has_value());
    EXPECT_FALSE(platform::decodePng(line(8193, 1)).has_value());
    EXPECT_FALSE(platform::decodePng(line(1, 8193)).has_value());
    // An empty data chunk ahead of the real one adds nothing.
    const auto plain = line(4, 4);
    auto padded = plain;
    const uint8_t emptyData[12] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xaf, 0x06, 0x1e};
    // 33 is the 8-byte signature plus the IHDR chunk: 4 for the length, 4 for the type, 13 of data
    // and 4 for the checksum.
    padded.insert(padded.begin() + 33, emptyData, emptyData + 12);  // after the signature and header
    const auto a = platform::decodePng(plain), b = platform::decodePng(padded);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->rgba, a->rgba);
    // Cut short: the end chunk is missing.
    auto cut = line(4, 4);
    // An IEND chunk carries no data and so takes 12 bytes. All the pixel data is still there, but
    // the picture is refused without its end.
    cut.resize(cut.size() - 12);
    EXPECT_FALSE(platform::decodePng(cut).has_value());
}

TEST(TestServices, InstallsFakesAndRestoresThePreviousServices) {
    platform::Services& s = platform::services();
    // A copy, since s refers to the global services that the fakes are about to replace.
    const platform::Services before = s;
    {
        platform::testing::TestServices outer;
        EXPECT_EQ(s.clock, &outer.clock);
        {
            platform::testing::TestServices inner(fs::path(RV_TEST_DIR));
            EXPECT_EQ(s.prefs, &inner.prefs);
            EXPECT_EQ(s.audio, &inner.audio);
            EXPECT_EQ(inner.resources.root(), fs::path(RV_TEST_DIR));
        }
        // The inner object puts back what it found, the outer's fakes, not the services from
        // before both. Destroyed in another order, they would leave pointers to an object already
        // gone.
        EXPECT_EQ(s.clock, &outer.clock);
        EXPECT_EQ(s.resources, &outer.resources);
    }
    EXPECT_EQ(s.clock, before.clock);
    EXPECT_EQ(s.prefs, before.prefs);
}

TEST(MemoryPreferences, TypedValues) {
    platform::testing::MemoryPreferences p;
    p.setInt("a", 7);
    p.setFloat("f", 0.1f);
    p.setString("s", "x,|[]\xC3\xA9");
    EXPECT_TRUE(p.hasKey("a"));
    EXPECT_EQ(p.getInt("a"), 7);
    // Compared exactly: the float has to come back as the same value, not one rounded on the way.
    EXPECT_EQ(p.getFloat("f"), 0.1f);
    EXPECT_EQ(p.getString("s"), "x,|[]\xC3\xA9");
    EXPECT_EQ(p.getInt("s", -1), -1);  // another type reads as the default
    EXPECT_EQ(p.getString("a", "d"), "d");
    EXPECT_EQ(p.getInt("missing", 3), 3);
    p.deleteKey("a");
    EXPECT_FALSE(p.hasKey("a"));
}

TEST(FakeAudio, KeepsTheMixerState) {
    platform::testing::FakeAudio a;
    a.playLoop("Audio/roll", 0.5f, 1.0f);
    a.setLoopPitch(1.5f);
    a.playEffect("Audio/coins", 1.0f);
    a.playMusic("Audio/music1", 0.8f);
    EXPECT_TRUE(a.isLoopPlaying());
    EXPECT_FLOAT_EQ(a.loopPitch(), 1.5f);
    EXPECT_EQ(a.effects(), std::vector<std::string>{"Audio/coins"});
    EXPECT_TRUE(a.isMusicPlaying());
    // The fake's music ends when the test says so, with no waiting for a track to play out.
    a.finishMusic();
    EXPECT_FALSE(a.isMusicPlaying());
    a.stopLoop();
    EXPECT_FALSE(a.isLoopPlaying());
    // Six actions and several queries were made but five calls are on record, so the list does not
    // hold everything asked of the fake.
    EXPECT_EQ(a.calls().size(), 5u);
}
