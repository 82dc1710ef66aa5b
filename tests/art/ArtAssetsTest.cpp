// The committed art is exactly what the generator draws, and it holds every element the
// game looks up by name, at the sizes the layout code relies on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace fs = std::filesystem;

namespace {

// Rooted at the source tree through a compile-time path, so the tests read the committed files
// whatever directory they are run from.
const fs::path kAssets = fs::path(RAILVANE_SOURCE_DIR) / "assets";

// Binary mode keeps the bytes unchanged, which the byte-for-byte comparison needs. A file that
// can't be opened reads as an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A rectangle in page pixels with y growing downward; x + w and y + h are the first column and row
// past it.
struct Rect {
    int x, y, w, h;
};

// rects and atlasOf are filled together and share the same keys. A name found in a second atlas
// goes into duplicates, and both maps then describe the later atlas.
struct Frames {
    std::map<std::string, Rect> rects;
    std::map<std::string, std::string> atlasOf;
    std::vector<std::string> duplicates;
};

// Both atlas descriptions are parsed once, on the first call, and the returned reference stays
// valid for the rest of the run.
const Frames& frames() {
    static const Frames f = [] {
        Frames out;
        for (const char* atlas : {"game", "backgrounds"}) {
            // The false argument turns parse exceptions off: bad or empty text gives a discarded
            // value, which the next line skips. A broken atlas thus shows up as missing names
            // instead of ending the run here.
            auto j = nlohmann::json::parse(slurp(kAssets / "Atlases" / (std::string(atlas) + ".json")),
                                           nullptr, false);
            if (j.is_discarded() || !j.contains("frames")) continue;
            for (auto& [name, v] : j["frames"].items()) {
                auto& fr = v["frame"];
                // This must come before the assignment below, because operator[] creates the entry
                // and every name would then look like a duplicate.
                if (out.rects.count(name)) out.duplicates.push_back(name);
                out.rects[name] = {fr["x"].get<int>(), fr["y"].get<int>(), fr["w"].get<int>(),
                                   fr["h"].get<int>()};
                out.atlasOf[name] = atlas;
            }
        }
        return out;
    }();
    return f;
}

// Pads with zeros to at least the given number of digits: num(7, 3) is "007", and num(123, 2)
// stays "123". The buffer holds any int at the widths of 2 and 3 used here.
std::string num(int v, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", digits, v);
    return buf;
}

// Every name the game builds, fixed or from the agreed id ranges of the data tables.
std::vector<std::string> expectedElements() {
    // clang-format off
    std::vector<std::string> n = {
        "white_pixel", "KW_dialog_sliced", "menu_bar", "title_bar", "station_focus_bottom_bg",
        "station_focus_cityname_bg", "train_focus_top_bg", "fuelbar", "level_slice", "progbar_slice", "progbar_bg",
        "car_focus_stats_bg", "badge", "job_list_item", "job_list_item2", "job_list_item3", "passenger_list_item",
        "mapbar", "jobinfo", "chart",
        "KW_dialog_button", "menu_close", "menu_button", "map_button", "freebux", "note_ad_badge",
        "station_focus_jobs_button", "station_focus_station_button", "station_focus_traininfo_button",
        "train_focus_top_button_left", "train_focus_top_button_right", "trainlist_button", "trainlist_button2",
        "level_button", "depart_button", "undo_button", "map_zoomin", "train_boost", "sell_button", "info_button",
        "scrap_button", "craft_button", "gift_button", "craft_button_on", "craft_button_off", "crate_button",
        "crate_count", "controller",
        "coin", "bux", "bux_single", "crate", "crate_small", "specialcrate_small", "cratefly", "jobcar_crate",
        "event_crate", "fullfuel", "tips", "trophy", "layover", "list_broken", "list_fueling", "list_fueled",
        "list_enroute", "arrow",
        "menu_options", "menu_newrr", "menu_licenses", "menu_stats", "menu_events", "menu_lost", "menu_craft",
        "menu_bank", "menu_awards", "menu_guide", "menu_moregames2",
        "citydot", "missiondot", "map_train", "confetti", "splinter", "smoke_particle", "smoke_steam", "smoke_diesel",
        "silkscreen", "car_wheels", "station_tracks",
        "dotling-head", "dotling-hair0", "dotling-hair1", "dotling-shoes0", "dotling-shoes1", "dotling-pants",
        "dotling-shirt", "dotling-eyes", "dotling-mouth", "dotling-tie", "dotling-earrings", "dotling-mhat0"};
    // clang-format on
    for (const char* region : {"NorthAmerica", "Europe", "Asia", "SouthAmerica", "Africa", "Oceania"}) {
        n.push_back(std::string("license_") + region);
        n.push_back(std::string("license_") + region + "_locked");
    }
    // Numbers start at 0 and are not padded: a count of 17 for "dotling-bhat" adds dotling-bhat0
    // to dotling-bhat16.
    auto series = [&](const std::string& prefix, int count) {
        for (int i = 0; i < count; ++i) n.push_back(prefix + std::to_string(i));
    };
    series("dotling-glasses", 3);
    series("dotling-hacc", 3);
    series("dotling-fhat", 2);
    series("dotling-bhat", 17);
    // Engines count from 1 and are padded to three digits, each with an "_f" partner: engine_001
    // and engine_001_f up to engine_040 and engine_040_f. The data table test builds its names the
    // same way, so the two must change together.
    for (int e = 1; e <= 40; ++e) {
        n.push_back("engine_" + num(e, 3));
        n.push_back("engine_" + num(e, 3) + "_f");
    }
    for (const char* c :
         {"coach", "sleeper", "diner", "observation", "boxcar", "tanker", "hopper", "logs", "steel",
          "livestock", "reefer", "gondola", "autorack", "container", "mail", "coal", "grain", "crate"})
        n.push_back(std::string("car_") + c);
    // The "costumes/" prefix is part of the element's name, and the costume checks further down
    // select elements by it.
    for (const char* c : {"santa", "pirate", "cowboy", "chef", "astronaut", "knight", "wizard", "diver",
                          "firefighter", "doctor", "clown", "viking", "ninja", "robot", "bear", "farmer"})
        n.push_back(std::string("costumes/") + c);
    for (int s = 1; s <= 12; ++s) n.push_back("station_" + num(s, 3));
    // Scenery ids are padded to two digits but flyby numbers are not: scenery 1 needs 01_tracks
    // and 01_flyby_0 to 01_flyby_2.
    for (int s = 1; s <= 14; ++s) {
        n.push_back(num(s, 2) + "_tracks");
        for (int i = 0; i < 3; ++i) n.push_back(num(s, 2) + "_flyby_" + std::to_string(i));
    }
    return n;
}

// A decoded picture, four bytes per pixel, row by row from the top. A width of 0 means that
// loading failed, and callers check it before they read pixels.
struct Png {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    // The fourth byte of a pixel is its alpha: in a page 256 wide, pixel (2, 1) is at (256 + 2) *
    // 4 + 3 = 1035. There is no range check, so x and y must lie inside the picture.
    unsigned alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * w + x) * 4 + 3]; }
};

Png loadPng(const fs::path& p) {
    Png out;
    std::ifstream in(p, std::ios::binary);
    // The extra parentheses around the first iterator are needed; without them the line would
    // declare a function instead of a vector.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (auto img = platform::decodePng(bytes)) {
        out.w = img->width;
        out.h = img->height;
        out.rgba = std::move(img->rgba);
    }
    return out;
}

// Each page is decoded once and kept, since the checks read it for many elements. Adding to a
// std::map does not move its entries, so references handed out earlier stay valid.
const Png& page(const std::string& atlas) {
    static std::map<std::string, Png> cache;
    auto it = cache.find(atlas);
    if (it == cache.end()) it = cache.emplace(atlas, loadPng(kAssets / "Atlases" / (atlas + ".png"))).first;
    return it->second;
}

// Rows of an element that hold no opaque pixel, counted from its top or its bottom.
int clearRows(const std::string& name, bool fromTop) {
    // An unknown name makes at() throw, which fails the calling test. Callers that want a clearer
    // message check the name first.
    const Rect& r = frames().rects.at(name);
    const Png& p = page(frames().atlasOf.at(name));
    int rows = 0;
    for (int k = 0; k < r.h; ++k, ++rows) {
        // For an element at y 10 with height 20, the scan runs 10, 11, 12 from the top, or 29, 28,
        // 27 from the bottom. It stops at the first pixel whose alpha is not 0, so a faint pixel
        // ends the count too. A wholly clear element returns its full height.
        int y = fromTop ? r.y + k : r.y + r.h - 1 - k;
        for (int x = r.x; x < r.x + r.w; ++x)
            if (p.alpha(x, y)) return rows;
    }
    return rows;
}

// Names are kept relative to the root, such as "Atlases/game.json", so the sets from two different
// roots can be compared directly. Subfolders are not entered.
std::set<std::string> filesUnder(const fs::path& root) {
    std::set<std::string> out;
    for (const char* sub : {"Atlases", "Images"}) {
        // Iterating over a folder that does not exist would throw; skipping it makes its files
        // show up as a difference between the sets.
        if (!fs::exists(root / sub)) continue;
        for (auto& e : fs::directory_iterator(root / sub))
            if (e.is_regular_file()) out.insert(std::string(sub) + "/" + e.path().filename().string());
    }
    out.erase("Images/mapbig.png");  // drawn by the world map tool
    return out;
}

}  // namespace

TEST(ArtAssets, RegeneratedOutputMatchesCommittedFilesByteForByte) {
    // The process id keeps test runs going on at the same time out of each other's folder. Ids get
    // reused, so whatever an earlier run left there is removed first.
    fs::path tmp = fs::temp_directory_path() / ("artgen-test-" + std::to_string(::getpid()));
    fs::remove_all(tmp);
    // The quotes keep paths with spaces in one piece. The sheet goes to the top of the temporary
    // folder, outside the two subfolders that filesUnder() lists, so it never counts as generated
    // art.
    std::string cmd = std::string("\"") + RV_BINARY_DIR + "/tools/artgen\" --out \"" + tmp.string() +
                      "\" --sheet \"" + (tmp / "sheet.png").string() + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    auto made = filesUnder(tmp), committed = filesUnder(kAssets);
    EXPECT_EQ(made, committed) << "the generator's file set differs from assets/";
    // Comparing inside EXPECT_TRUE keeps whole binary files out of the failure message, which
    // EXPECT_EQ would print. A file that is not committed compares with an empty string.
    for (auto& f : made)
        EXPECT_TRUE(slurp(tmp / f) == slurp(kAssets / f)) << f << " differs: rerun tools/artgen";
    fs::remove_all(tmp);
}

TEST(ArtAssets, EveryNamedElementExistsOnceAcrossBothAtlases) {
    const auto& f = frames();
    // Stops here when nothing could be read, since the list below would otherwise name every
    // element.
    ASSERT_FALSE(f.rects.empty()) << "atlases missing or unreadable";
    std::vector<std::string> missing;
    for (auto& name : expectedElements())
        if (!f.rects.count(name)) missing.push_back(name);
    EXPECT_TRUE(missing.empty()) << "missing: " << ::testing::PrintToString(missing);
    EXPECT_TRUE(f.duplicates.empty()) << "in both atlases: " << ::testing::PrintToString(f.duplicates);
    // One particle system mixes these two, and a system draws from a single atlas.
    EXPECT_EQ(f.atlasOf.at("coin"), f.atlasOf.at("bux_single"));
}

TEST(ArtAssets, ElementsStayInsideTheirPageAndNeverTouch) {
    std::map<std::string, std::vector<std::pair<std::string, Rect>>> byAtlas;
    // Grouped by atlas, because elements on different pages may share coordinates without
    // touching.
    for (auto& [name, r] : frames().rects) byAtlas[frames().atlasOf.at(name)].emplace_back(name, r);
    for (auto& [atlas, list] : byAtlas) {
        const Png& p = page(atlas);
        ASSERT_GT(p.w, 0) << atlas;
        for (size_t i = 0; i < list.size(); ++i) {
            auto& [n, a] = list[i];
            // Keeps a margin of one texel on all four sides: on a page 256 wide, an element 20
            // wide may have x from 1 to 235, which leaves columns 0 and 255 free.
            EXPECT_TRUE(a.x >= 1 && a.y >= 1 && a.x + a.w < p.w && a.y + a.h < p.h)
                << n << " at the page edge";
            // Starting at i + 1 compares each pair once and never an element with itself.
            for (size_t j = i + 1; j < list.size(); ++j) {
                // A gap in one direction is enough. An element at x 1 with width 10 covers columns
                // 1 to 10, so a neighbour to its right must start at 12 or later, unless the two
                // are apart vertically.
                auto& b = list[j].second;
                // One clear texel at least between neighbours, so nearest sampling never bleeds.
                bool apart = a.x + a.w + 1 <= b.x || b.x + b.w + 1 <= a.x || a.y + a.h + 1 <= b.y ||
                             b.y + b.h + 1 <= a.y;
                EXPECT_TRUE(apart) << n << " touches " << list[j].first;
            }
        }
    }
}

TEST(ArtAssets, SizesTheLayoutCodeDependsOn) {
    struct Case {
        const char* name;
        int w, h;  // 0 = free
        int minW;  // sliced sources must be wider than their two caps
    };
    const Case cases[] = {
        {"KW_dialog_sliced", 0, 117, 12},
        {"menu_bar", 0, 14, 5},
        {"title_bar", 0, 14, 3},
        {"station_focus_bottom_bg", 0, 28, 7},
        {"station_focus_cityname_bg", 0, 13, 25},
        {"train_focus_top_bg", 0, 24, 71},
        {"fuelbar", 0, 4, 3},
        {"progbar_slice", 0, 6, 3},
        {"progbar_bg", 0, 8, 5},
        {"car_focus_stats_bg", 0, 35, 7},
        {"badge", 20, 10, 0},
        {"level_slice", 0, 3, 0},
        {"confetti", 0, 0, 0},
    };
    const auto& f = frames().rects;
    for (auto& c : cases) {
        ASSERT_TRUE(f.count(c.name)) << c.name;
        const Rect& r = f.at(c.name);
        if (c.w) {
            EXPECT_EQ(r.w, c.w) << c.name;
        }
        if (c.h) {
            EXPECT_EQ(r.h, c.h) << c.name;
        }
        // minW is itself the smallest width that passes, and 0 accepts any width.
        EXPECT_GE(r.w, c.minW) << c.name;
    }
    EXPECT_EQ(f.at("confetti").w, f.at("confetti").h) << "also the square colour swatch";
    // Passengers stroll between 15 - width and -15, so the chassis must be wider than 30.
    EXPECT_GT(f.at("car_wheels").w, 30);
    for (int e = 1; e <= 40; ++e)
        for (const char* suffix : {"", "_f"}) {
            auto name = "engine_" + num(e, 3) + suffix;
            // The drag band and the job bubble assume trains at most 64 tall.
            EXPECT_LE(f.at(name).h, 64) << name;
        }
    // The train stands 23 above the bottom of the station strip.
    EXPECT_GT(f.at("station_tracks").h, 23);
}

TEST(ArtAssets, HatsAndCostumesStandOnTheGround) {
    // Both are anchored at their bottom edge at ground level: a hat is drawn at head height
    // on a figure-tall canvas, a costume reaches the ground.
    const auto& f = frames().rects;
    // Counted in rows from the bottom of the canvas: with 12 the lowest drawn pixel of a hat is in
    // the 13th row or higher.
    const int headAboveGround = 12;
    std::vector<std::string> hats = {"dotling-mhat0", "dotling-fhat0", "dotling-fhat1"};
    for (int i = 0; i < 17; ++i) hats.push_back("dotling-bhat" + std::to_string(i));
    for (auto& h : hats) {
        ASSERT_TRUE(f.count(h)) << h;
        EXPECT_GE(clearRows(h, false), headAboveGround) << h << " floats below the head";
    }
    // This walks what the atlases really hold, not the expected names, so a newly drawn costume is
    // checked without being listed here.
    for (auto& [name, r] : f)
        if (name.rfind("costumes/", 0) == 0) {
            EXPECT_GE(r.h, 20) << name;
            // Up to 7 clear rows pass. A costume without any drawn pixel fails as well, because
            // its count is its whole height, which is at least 20 if the line above holds.
            EXPECT_LT(clearRows(name, false), 8) << name << " does not reach the feet";
        }
}

TEST(ArtAssets, SceneryImagesHaveTheirSizesAndTransparency) {
    for (int s = 1; s <= 14; ++s) {
        auto id = num(s, 2);
        Png bg = loadPng(kAssets / "Images" / (id + "_background.png"));
        Png strip = loadPng(kAssets / "Images" / (id + "_strip.png"));
        // These sizes are asserted, not just expected, because the loops below rely on a loaded
        // picture; one that failed to load has width 0 and stops the test here.
        ASSERT_EQ(bg.w, 256) << id;
        ASSERT_EQ(bg.h, 256) << id;
        ASSERT_EQ(strip.w, 1024) << id;
        ASSERT_EQ(strip.h, 128) << id;
        // The results are gathered in flags so that a bad picture gives one message, not one for
        // each of its 65,536 pixels.
        bool bgOpaque = true, stripTopClear = true;
        for (int y = 0; y < bg.h; ++y)
            for (int x = 0; x < bg.w; ++x) bgOpaque = bgOpaque && bg.alpha(x, y) == 255;
        // Only the topmost row of the strip has to be clear.
        for (int x = 0; x < strip.w; ++x) stripTopClear = stripTopClear && strip.alpha(x, 0) == 0;
        EXPECT_TRUE(bgOpaque) << id << " background has holes";
        EXPECT_TRUE(stripTopClear) << id << " strip hides the far background";
    }
    for (const char* line : {"line1", "line2"})
        EXPECT_GT(loadPng(kAssets / "Images" / (std::string(line) + ".png")).w, 0);
    // Station buildings leave the sky clear for the scenery behind them.
    for (int s = 1; s <= 12; ++s) EXPECT_GT(clearRows("station_" + num(s, 3), true), 0) << s;
}

namespace {

// A plain split at commas, without support for quoted fields. An empty field at the very end of a
// line is not added, and a missing file gives no rows, so callers check a row's size before they
// index it.
std::vector<std::vector<std::string>> tableRows(const std::string& name) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream f(kAssets / "Text" / (name + ".txt"));
    std::string line;
    bool header = true;
    while (std::getline(f, line)) {
        // The header test comes before the test for empty lines, so the first line is dropped
        // whatever it holds.
        if (header) {
            header = false;
            continue;
        }
        if (line.empty()) continue;
        std::vector<std::string> cols;
        std::stringstream ss(line);
        std::string c;
        while (std::getline(ss, c, ',')) cols.push_back(c);
        rows.push_back(cols);
    }
    return rows;
}

// Also removes the carriage return that a file with Windows line ends leaves on the last column.
// For "  ab\\r", b is 2 and e is 3, so two characters remain; a blank string gives an empty one.
std::string trimmed(std::string s) {
    auto b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

}  // namespace

// The world tables name pictures by id and by name; each must be drawn. Skipped until the
// tables exist.
TEST(ArtAssets, DataTablesNameOnlyDrawnPictures) {
    if (!fs::exists(kAssets / "Text" / "engines.txt")) GTEST_SKIP() << "the world tables are not there yet";
    const auto& f = frames().rects;
    std::vector<std::string> missing;
    // Records where a name came from, so the one message at the end shows which table to look at.
    auto need = [&](const std::string& n, const std::string& where) {
        if (!f.count(n)) missing.push_back(n + " (" + where + ")");
    };
    for (auto& r : tableRows("engines")) {
        // The smoke column may be empty, which asks for no picture.
        if (r.size() > 7 && !trimmed(r[7]).empty()) need(trimmed(r[7]), "engines smoke");
        if (r.size() > 12) {
            int img = std::atoi(r[12].c_str());
            need("engine_" + num(img, 3), "engines picture");
            need("engine_" + num(img, 3) + "_f", "engines fuel car");
        }
    }
    for (auto& r : tableRows("cars"))
        if (r.size() > 3) need(r[3], "cars picture");
    for (auto& r : tableRows("costumes"))
        if (r.size() > 1) need("costumes/" + r[1], "costumes");
    for (auto& r : tableRows("sceneries")) {
        if (r.empty()) continue;
        auto id = num(std::atoi(r[0].c_str()), 2);
        need(id + "_tracks", "sceneries");
        // The column holds a count: 3 in the row of scenery 2 asks for 02_flyby_0 to 02_flyby_2. A
        // row without that column asks for none.
        int flybys = r.size() > 4 ? std::atoi(r[4].c_str()) : 0;
        for (int i = 0; i < flybys; ++i) need(id + "_flyby_" + std::to_string(i), "sceneries");
        // These two are files of their own, not atlas elements, so they are looked up on disk.
        for (const char* img : {"_background.png", "_strip.png"})
            if (!fs::exists(kAssets / "Images" / (id + img))) missing.push_back("Images/" + id + img);
    }
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST(ArtAssets, FontCoversPrintableAsciiInsideItsElement) {
    std::ifstream f(kAssets / "Atlases" / "silkscreen.fnt");
    ASSERT_TRUE(f) << "silkscreen.fnt missing";
    const Rect page = frames().rects.at("silkscreen");
    std::set<int> ids;
    int lineHeight = 0;
    std::string line;
    // The leading space makes only a whole key match, not the end of a longer one. In "char id=65
    // x=10" the key x is found at 10, and 10 + 1 + 2 = 13 is where its number starts. A missing
    // key gives -1.
    auto field = [](const std::string& l, const std::string& key) {
        auto p = l.find(" " + key + "=");
        return p == std::string::npos ? -1 : std::atoi(l.c_str() + p + key.size() + 2);
    };
    while (std::getline(f, line)) {
        if (line.rfind("common ", 0) == 0) lineHeight = field(line, "lineHeight");
        // The space after "char" matters: it leaves out lines such as "chars count=95".
        if (line.rfind("char ", 0) != 0) continue;
        int id = field(line, "id"), x = field(line, "x"), y = field(line, "y");
        int w = field(line, "width"), h = field(line, "height");
        ids.insert(id);
        // Glyph positions are relative to the font's element, not to the atlas page it sits on. A
        // missing x or y reads as -1 and fails here too.
        EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= page.w && y + h <= page.h)
            << "glyph " << id << " leaves the page";
        // The game lowers every advance by 1 at load; a glyph still needs one clear column after it.
        if (id != ' ' && w > 0) {
            // A glyph 5 wide needs an advance of at least 7: lowered to 6, it leaves one clear
            // column. The space draws nothing, so it is exempt.
            EXPECT_GE(field(line, "xadvance"), w + 2) << "glyph " << id << " would touch its neighbour";
        }
    }
    // The height stays 0 if there is no "common" line, and becomes -1 if that line lacks the
    // field; both fail here.
    EXPECT_GT(lineHeight, 0);
    EXPECT_LE(lineHeight, 8);
    for (int c = 32; c <= 126; ++c) EXPECT_TRUE(ids.count(c)) << "no glyph for " << c;
    EXPECT_TRUE(ids.count(0xFFFD)) << "no fallback glyph";
    // Typed names keep their letters, upper-cased: a sample of Latin-1 and Latin Extended-A
    // capitals, and the spaces culture-formatted numbers use.
    for (int c :
         {0xC0, 0xC7, 0xC9, 0xD1, 0xD6, 0xD8, 0xDC, 0x104, 0x10C, 0x141, 0x150, 0x160, 0x17D, 0xA0, 0x202F})
        EXPECT_TRUE(ids.count(c)) << "no glyph for U+" << std::hex << c;
}
