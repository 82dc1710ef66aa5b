// Writes the seed inputs of the fuzz targets (fuzz/corpus/<target>/seed-*) from the game's own readers,
// writers and assets: fuzzseeds [REPO_DIR]. Files of other names in a corpus folder are kept.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/RVPlayer.h"
#include "game/RVGame.h"
#include "platform/Image.h"
#include "platform/testing/HeadlessHost.h"
#include "platform/testing/TestServices.h"

namespace fs = std::filesystem;

namespace {

// Set at the top of main before any asset is read or seed written, since asset() and put() both
// build their paths on it.
fs::path gRoot;
int gWritten = 0;

// Writes one seed, replacing the one an earlier run left under that name. Binary mode keeps line
// ends and zero bytes exactly as given. The stream is a temporary, so the file is closed by the
// end of that statement.
void put(const std::string& target, const std::string& name, const std::string& bytes) {
    const fs::path dir = gRoot / "fuzz" / "corpus" / target;
    fs::create_directories(dir);
    std::ofstream(dir / ("seed-" + name), std::ios::binary | std::ios::trunc) << bytes;
    ++gWritten;
}

// Reads the whole file byte for byte. A file that cannot be opened gives an empty string, not an
// error.
std::string asset(const std::string& rel) {
    std::ifstream in(gRoot / "assets" / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string bytesText(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// Builds a PCM WAV file in memory at 8000 Hz. For wav(1, 16, 40) a block is 2 bytes and the data
// 80, so the RIFF size is 116 and the file 124 bytes long.
std::string wav(int channels, int bits, int frames) {
    std::string d;
    // WAV numbers are little-endian, lowest byte first: 8000 is 0x1F40 and goes out as 40 1F 00
    // 00.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) d.push_back(char(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        d.push_back(char(v));
        d.push_back(char(v >> 8));
    };
    const uint32_t block = uint32_t(channels * bits / 8), data = block * uint32_t(frames);
    d += "RIFF";
    // The 36 counts what lies between this size field and the samples: 4 bytes for "WAVE", 24 for
    // the format chunk and 8 for the data chunk's header.
    u32(36 + data);
    d += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(uint16_t(channels));
    u32(8000);
    u32(8000 * block);
    u16(uint16_t(block));
    u16(uint16_t(bits));
    d += "data";
    u32(data);
    // One sine step goes into each byte, not each sample; at 16 bits two neighbouring steps form
    // the low and high byte of one sample.
    for (uint32_t i = 0; i < data; ++i) d.push_back(char(std::lround(60 * std::sin(i * 0.3))));
    return d;
}

// A short Vorbis tone, encoded as the sound tool encodes the music.
std::string ogg(int channels, int frames) {
    std::string out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, 8000, 0.1f) != 0) return out;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // A fixed serial number keeps this field of the pages the same from run to run.
    ogg_stream_init(&os, 1);
    ogg_packet h0, h1, h2;
    // The identification, comment and setup headers must be the first three packets, in this
    // order, or a decoder cannot start.
    vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
    ogg_stream_packetin(&os, &h0);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    ogg_page og;
    // The page points into memory the stream owns and reuses, so its bytes are copied out at once.
    // Flushing right after the headers ends their page early, because Vorbis audio has to begin on
    // a fresh one.
    auto emit = [&] {
        out.append(reinterpret_cast<const char*>(og.header), size_t(og.header_len));
        out.append(reinterpret_cast<const char*>(og.body), size_t(og.body_len));
    };
    while (ogg_stream_flush(&os, &og)) emit();
    float** buf = vorbis_analysis_buffer(&vd, frames);
    // Each channel gets its own pitch: steps of 0.05 radians are about 64 Hz at 8000 Hz, and the
    // second channel runs at twice that.
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i) buf[c][i] = 0.3f * std::sin(float(i) * 0.05f * float(c + 1));
    vorbis_analysis_wrote(&vd, frames);
    // Zero frames mark the end of the input; without it the encoder would hold back the last
    // blocks and never flag the final packet.
    vorbis_analysis_wrote(&vd, 0);
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
        // No packet is asked for here: the block goes through the bitrate manager, which hands the
        // packets out in the loop below.
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        ogg_packet op;
        while (vorbis_bitrate_flushpacket(&vd, &op)) {
            // Pageout gives a page only once enough has gathered, so a short tone may still sit in
            // the stream here; the flush after the loops writes the rest.
            ogg_stream_packetin(&os, &op);
            while (ogg_stream_pageout(&os, &og)) emit();
        }
    }
    while (ogg_stream_flush(&os, &og)) emit();
    // Cleared in reverse order of set-up; the info goes last because the encoder state refers to
    // it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// The first lines of a text, so a seed stays small.
std::string head(const std::string& text, int lines) {
    // Moves from one line end to the next: for "a\nb\nc\n" and 2 lines it stops at 1, then 3, and
    // the first 4 characters are returned. A text with fewer line ends comes back whole.
    size_t at = 0;
    for (int i = 0; i < lines && at != std::string::npos; ++i) at = text.find('\n', at + 1);
    return at == std::string::npos ? text : text.substr(0, at + 1);
}

// Does nothing on every callback; it gives the headless host an app to start while main works on
// RVGame directly.
struct NullApp : platform::HostApp {
    void start() override {}
    void frame() override {}
    void pause(bool) override {}
    void focus(bool) override {}
};

}  // namespace

int main(int argc, char** argv) {
    gRoot = argc > 1 ? fs::path(argv[1]) : fs::path(RAILVANE_SOURCE_DIR);
    // Tested before anything is written, because a wrong folder would otherwise just yield empty
    // assets and seeds without content.
    if (!fs::exists(gRoot / "assets" / "Text" / "defblock.txt")) {
        std::fprintf(stderr, "fuzzseeds: no game assets under %s\n", gRoot.c_str());
        return 1;
    }

    // Save blocks: the new game as the game writes it back, and one with a second train bought.
    const std::string newGame = asset("Text/defblock.txt");
    {
        // Locals of this scope are destroyed in reverse order, so the game goes before the host,
        // and the host before the services whose clock it was given.
        platform::testing::TestServices services(gRoot / "assets");
        platform::testing::HeadlessHost host(services.clock, 320, 200);
        NullApp app;
        host.start(app);
        RVGame game;
        if (!game.LoadModel(newGame)) {
            std::fprintf(stderr, "fuzzseeds: the new-game block does not read\n");
            return 1;
        }
        // Has to come before the setters below: they change the shared player state that
        // ToBlockStr writes out.
        put("save_block", "new-game", RVPlayer::ToBlockStr());
        // The second block differs by player id, salt, coins and bux. The id p42 returns below as
        // the player of the details reply and the receiver of the item gifts.
        RVPlayer::setPlayerID(std::string("p42"));
        RVPlayer::setPlayerSalt(std::string("ps9"));
        RVPlayer::setCoins(123456);
        RVPlayer::setBux(77);
        put("save_block", "identity", RVPlayer::ToBlockStr());
    }
    // The asset text as it stands, whereas the save_block seeds went through the game's reader and
    // writer.
    put("new_game", "defblock", newGame);

    const char* tables[] = {"cities", "tracks", "sceneries", "engines",
                            "cars",   "events", "breakdown", "costumes"};
    // The table's index goes in front as a raw byte, 3 for engines, so reordering the list changes
    // the seeds. The count of 8 must follow the list.
    for (int i = 0; i < 8; ++i)
        put("tables", tables[i],
            std::string(1, char(i)) + head(asset(std::string("Text/") + tables[i] + ".txt"), 40));

    // A small atlas and a font on its page, both as the game's art tool lays them out.
    put("atlas", "two-frames",
        R"({"frames":{"a":{"frame":{"x":0,"y":0,"w":16,"h":16},"rotated":false,"trimmed":false},)"
        R"("b":{"frame":{"x":16,"y":0,"w":8,"h":24},"rotated":true,"trimmed":true,)"
        R"("spriteSourceSize":{"x":1,"y":2,"w":8,"h":24},"sourceSize":{"w":10,"h":28}}},"meta":{"size":{"w":64,"h":32}}})");
    // Kerning lines are added separately, as the first 40 lines need not reach them. The line
    // break and the space in the search text keep it to lines that start with that exact word.
    // Each piece runs from after one line break through the next: with breaks at 100 and 130 it
    // takes 30 characters, 101 to 130. The size is tested before adding, so the last line may pass
    // 400.
    const std::string fnt = asset("Atlases/silkscreen.fnt");
    std::string kerning;
    for (size_t at = fnt.find("\nkerning "); at != std::string::npos && kerning.size() < 400;
         at = fnt.find("\nkerning ", at + 1))
        kerning += fnt.substr(at + 1, fnt.find('\n', at + 1) - at);
    put("font", "silkscreen", head(fnt, 40) + kerning);

    // Six pixels of four bytes; the values climb by 11 from 0 to 253, so none wraps and alpha
    // varies as well.
    platform::Image img{3, 2, {}};
    for (int i = 0; i < 3 * 2 * 4; ++i) img.rgba.push_back(uint8_t(i * 11));
    put("png", "rgba", bytesText(platform::encodePng(img)));
    put("png", "rgb", bytesText(platform::encodePng(img, true)));

    // Both WAV seeds have 2-byte blocks and the same 80 data bytes; they differ in the header's
    // channel and bit fields.
    put("audio", "mono16.wav", wav(1, 16, 40));
    put("audio", "stereo8.wav", wav(2, 8, 40));
    // 400 frames at 8000 Hz last a twentieth of a second.
    put("audio", "mono.ogg", ogg(1, 400));
    put("audio", "stereo.ogg", ogg(2, 400));

    // Three link shapes: register straight after the scheme, register twice further along the
    // path, and no register at all.
    put("deep_link", "register", "railvane://register/AB12");
    put("deep_link", "deep", "railvane://x/register/111/register/222");
    put("deep_link", "other", "railvane://open/station");

    // Replies: the first byte picks the request; "SIGN" is signed by the target with the test salts.
    put("sync_reply", "player-id", std::string(1, '\0') + R"({"player_id":"p7","player_ss":"s7"})");
    put("sync_reply", "version", std::string(1, '\1') + R"({"success":"Found","id":9,"h":"SIGN"})");
    {
        // The save text becomes a JSON string: quotes and backslashes gain a backslash, a line
        // break turns into a backslash and an n, and carriage returns are dropped. A, quote, B,
        // line break grows from 4 characters to 6.
        std::string block = newGame;
        std::string escaped;
        for (char c : block) {
            if (c == '"' || c == '\\') escaped += '\\';
            if (c == '\n') {
                escaped += "\\n";
                continue;
            }
            if (c == '\r') continue;
            escaped += c;
        }
        put("sync_reply", "pull",
            std::string(1, '\2') + R"({"success":"Found","id":9,"data":")" + escaped + R"(","h":"SIGN"})");
    }
    // The selector byte is built as a one-character string, because a zero byte inside a plain
    // literal would end the text there.
    put("registration_reply", "email", std::string(1, '\0') + R"({"success":"NewDevice"})");
    put("registration_reply", "code",
        std::string(1, '\1') +
            R"({"success":"NewDevice","player_id":"p8","player_ss":"s8","player_email":"a@b.c"})");
    put("registration_reply", "details",
        std::string(1, '\2') +
            R"({"success":"1","player":{"player_id":"p42","registered":"0","email":"a@b.c",)"
            R"("blacklisted":"0","saveVersion":"3","h":"SIGN"}})");
    // No selector byte here: the seed is the bare reply, with two gifts that are each signed on
    // their own.
    put("items_reply", "gifts",
        R"({"success":"Found","gifts":[{"gift_id":"g1","gift_to":"p42","gift_from":"1","gift_type":"Gift",)"
        R"("item_type":"Gift","gift_str":"bux:5","h":"SIGN"},{"gift_id":"g2","gift_to":"p42","gift_from":"1",)"
        R"("gift_type":"Gift","item_type":"Gift","gift_str":"part:2","h":"SIGN"}]})");
    // The selector runs from 0 to 2 again: a gift id, a list of gifts, and the answer to a sent
    // one.
    put("gift_reply", "gift-id", std::string(1, '\0') + R"({"player_id":"g9"})");
    put("gift_reply", "gifts",
        std::string(1, '\1') +
            R"({"gifts":[{"from_id":"Q7","from":"someone","type":"part","gift_string":"2",)"
            R"("quantity":"3","hash":"SIGN"},{"from_id":"Q9","from":"Zed","type":"coins",)"
            R"("gift_string":"25","quantity":"1","hash":"SIGN"}]})");
    put("gift_reply", "sent", std::string(1, '\2') + R"({"response":"ok"})");

    std::printf("fuzzseeds: %d seeds written\n", gWritten);
    return 0;
}
