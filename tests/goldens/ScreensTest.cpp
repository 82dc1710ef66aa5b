// Every screen of the game drawn headless at three window sizes and compared pixel for pixel with a
// stored picture, plus checks that need no stored picture: no text label or button off the screen, no
// icon covering the digits of the number beside it, nothing drawn blank, the same picture when nothing
// is left out of the frame.
//
// The software drawing is deterministic (fixed clock, seeded crowds, same frame count), so any change
// in a picture is a change in the game. After changing a picture on purpose, regenerate and look at the
// changed PNGs before committing them:
//   RV_REGENERATE_GOLDEN=1 build/asan/test_goldens
// A picture that differs is left in the build folder as goldens/<name>_actual.png.
//
// Pictures whose every 4x4 (or 2x2) block of pixels is one colour are stored at a quarter (half) of the
// size and compared after blowing them up again, so a stored file stays small.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include "core/KWUtils.h"
#include "core/model/RVFriend.h"
#include "core/model/RVParts.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "core/model/RVYard.h"
#include "core/model/RVYardType.h"
#include "menus/RVCraftMenu.h"
#include "menus/RVCraftMenuItem.h"
#include "menus/RVFriendList.h"
#include "menus/RVLostFound.h"
#include "menus/RVMainMenu.h"
#include "platform/Image.h"
#include "platform/Random.h"
#include "platform/scene/RenderList.h"
#include "platform/scene/SdlSceneRenderer.h"
#include "platform/scene/SoftwareRasterizer.h"
#include "platform/testing/ScopedTimeZone.h"
#include "screens/RVStationPage.h"
#include "screens/RVTrainSwitcher.h"
#include "support/GameFixture.h"
#include "support/Placement.h"
#include "ui/RVList.h"
#include "ui/RVListItem.h"
#include "ui/RVMenuContainer.h"
#include "ui/RVTutorialItem.h"
#include "views/KWDotling.h"
#include "views/RVHudPage.h"
#include "views/RVMapPage.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGoldens = fs::path(RV_TEST_DIR) / "pictures";

bool regenerating() {
    const char* v = std::getenv("RV_REGENERATE_GOLDEN");
    return v && *v && std::string(v) != "0";
}

std::optional<std::vector<uint8_t>> readFile(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

bool blocksUniform(const platform::Image& img, int f) {
    if (img.width % f || img.height % f) return false;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const size_t a = (size_t(y) * img.width + x) * 4,
                         b = (size_t(y / f * f) * img.width + x / f * f) * 4;
            if (std::memcmp(&img.rgba[a], &img.rgba[b], 4) != 0) return false;
        }
    return true;
}

platform::Image shrink(const platform::Image& img, int f) {
    platform::Image out;
    out.width = img.width / f;
    out.height = img.height / f;
    out.rgba.resize(size_t(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            std::memcpy(&out.rgba[(size_t(y) * out.width + x) * 4],
                        &img.rgba[(size_t(y * f) * img.width + x * f) * 4], 4);
    return out;
}

// Pixels of the drawn picture that differ from the stored one (blown up by its size factor); -1 when the
// stored picture's size does not fit.
long differingPixels(const platform::Image& drawn, const platform::Image& stored) {
    if (stored.width <= 0 || drawn.width % stored.width) return -1;
    const int f = drawn.width / stored.width;
    if (stored.height * f != drawn.height) return -1;
    long n = 0;
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x)
            if (std::memcmp(&drawn.rgba[(size_t(y) * drawn.width + x) * 4],
                            &stored.rgba[(size_t(y / f) * stored.width + x / f) * 4], 4) != 0)
                ++n;
    return n;
}

// A PNG of palette indices when the picture has at most 256 colours (pixel art mostly does), which
// keeps a stored picture a fraction of the RGBA size; the RGBA encoding otherwise.
uint32_t crc32(const uint8_t* p, size_t n, uint32_t c = 0xFFFFFFFFu) {
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c;
}

std::vector<uint8_t> encodeSmallPng(const platform::Image& img) {
    std::map<uint32_t, uint8_t> index;
    std::vector<uint32_t> palette;
    std::vector<uint8_t> raw;
    raw.reserve(size_t(img.width + 1) * img.height);
    for (int y = 0; y < img.height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* px = &img.rgba[(size_t(y) * img.width + x) * 4];
            const uint32_t c = uint32_t(px[0]) << 24 | uint32_t(px[1]) << 16 | uint32_t(px[2]) << 8 | px[3];
            auto it = index.find(c);
            if (it == index.end()) {
                if (palette.size() == 256) return platform::encodePng(img, false, 9);
                it = index.emplace(c, uint8_t(palette.size())).first;
                palette.push_back(c);
            }
            raw.push_back(it->second);
        }
    }
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        const uint32_t n = uint32_t(data.size());
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(n >> s));
        const size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        const uint32_t c = crc32(&out[start], out.size() - start) ^ 0xFFFFFFFFu;
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(c >> s));
    };
    std::vector<uint8_t> ihdr;
    for (uint32_t v : {uint32_t(img.width), uint32_t(img.height)})
        for (int s = 24; s >= 0; s -= 8) ihdr.push_back(uint8_t(v >> s));
    ihdr.insert(ihdr.end(), {8, 3, 0, 0, 0});  // 8-bit palette indices
    chunk("IHDR", ihdr);
    std::vector<uint8_t> plte, trns;
    for (uint32_t c : palette) {
        plte.insert(plte.end(), {uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8)});
        trns.push_back(uint8_t(c));
    }
    chunk("PLTE", plte);
    chunk("tRNS", trns);
    chunk("IDAT", platform::zlibCompress(raw, 9));
    chunk("IEND", {});
    return out;
}

struct Size {
    int w, h;
};

}  // namespace

// The crowds' unseeded source starts from one seed before the game is built, and local time (the daily
// event's time left) is read in one zone whatever the machine's.
struct SeededCrowds {
    platform::testing::ScopedTimeZone zone{"UTC"};
    SeededCrowds() { platform::reseedRandom(19); }
};

// A level-5 railroad (so that every cell of the main menu opens its screen) with the tutorial done, walked
// through every screen. Each screen is opened on a window of `built` and shown on one of `shown`: the
// same size for the stored pictures, another one for a window that changes size while the screen is up,
// which must end in exactly the picture of a start at the size it ends at.
class ScreenWalk : private SeededCrowds, public GameFixture {
protected:
    void begin(Size built, Size shown) {
        _built = built;
        _shown = shown;
        TouchScreenKeyboard::handheldOverride = false;
        start(block(5, 42), true, built.w, built.h);
        resizeTo(shown);
        host->setDrawing(false);
        step(30);
        drainDialogs();
    }

    void resizeTo(Size s) {
        if (host->pixelWidth() != s.w || host->pixelHeight() != s.h) host->resize(s.w, s.h);
    }

    // Opens a screen on the window it is built at; the window then takes the size it is shown at.
    void open(const std::function<void()>& opening) {
        resizeTo(_built);
        opening();
        resizeTo(_shown);
    }

    void drainDialogs() {
        for (int i = 0; i < 20 && dialog(); ++i) {
            dialog()->button1Clicked(nullptr);
            step(12);
        }
    }

    static std::string sizeName(Size s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }
    std::string suffix() const { return "_" + sizeName(_shown); }
    bool resized() const { return _built.w != _shown.w || _built.h != _shown.h; }

    // Lets every pop-in, fade and slide finish; only the last frame is drawn.
    void settle() {
        host->setDrawing(false);
        step(44);
        host->setDrawing(true);
        step(1);
    }

    Size _built{}, _shown{};

    // The checks that need no stored picture, then the comparison with the stored one.
    void check(const std::string& name) {
        SCOPED_TRACE(name);
        settle();
        const auto& screen = scene->screen();
        const float hw = screen.halfWidth(), hh = screen.halfHeight();
        // Rows of a scrolling list may lie below the screen; walking Dotlings come and go.
        // The map's own content pans under the screen's edges.
        // (The job picker has a map of its own.)
        const auto skip = [](platform::Node& n) {
            if (dynamic_cast<RVListItem*>(&n) || dynamic_cast<KWDotling*>(&n)) return true;
            const auto* map = dynamic_cast<RVMapPage*>(n.parent());
            return map && &n == map->_mapContain.get();
        };
        for (const auto& stage : scene->stages()) {
            const auto off = placement::offScreen(*stage, hw, hh, false, skip);
            EXPECT_TRUE(off.empty()) << "off the screen:\n" << placement::describe(off);
            checkIconsBesideNumbers(*stage, skip);
        }

        auto shot = host->screenshot();
        ASSERT_TRUE(shot);
        std::set<uint32_t> colours;
        for (size_t i = 0; i < shot->rgba.size() && colours.size() < 8; i += 4)
            colours.insert(uint32_t(shot->rgba[i]) << 16 | uint32_t(shot->rgba[i + 1]) << 8 |
                           shot->rgba[i + 2]);
        EXPECT_GE(colours.size(), 8u) << "the screen is (nearly) blank";

        // What the frame leaves out (off the window, under an opaque cover) changes no pixel.
        platform::RenderList whole;
        whole.reset(screen.viewMatrix());
        for (const auto& stage : scene->stages()) stage->renderTree(whole, platform::Matrix{}, 1);
        platform::Image everything;
        everything.width = screen.pixelWidth();
        everything.height = screen.pixelHeight();
        platform::rasterize(whole, everything);
        EXPECT_TRUE(everything.rgba == shot->rgba) << "leaving out what cannot be seen changed the picture";

        const fs::path golden = kGoldens / (name + suffix() + ".png");
        if (regenerating() && !resized()) {
            int f = 1;
            if (blocksUniform(*shot, 4))
                f = 4;
            else if (blocksUniform(*shot, 2))
                f = 2;
            const auto png = encodeSmallPng(f == 1 ? *shot : shrink(*shot, f));
            std::ofstream out(golden, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
            ASSERT_TRUE(out.good()) << golden;
            return;
        }
        const auto bytes = readFile(golden);
        ASSERT_TRUE(bytes) << "no stored picture " << golden << " (see the command at the top of this file)";
        const auto stored = platform::decodePng(*bytes);
        ASSERT_TRUE(stored);
        const long diff = differingPixels(*shot, *stored);
        if (diff != 0) {
            const std::string drawn =
                name + suffix() + (resized() ? "_from_" + sizeName(_built) : "") + "_actual.png";
            const fs::path actual = fs::path(RV_BINARY_DIR) / "goldens" / drawn;
            fs::create_directories(actual.parent_path());
            platform::writePng(actual.string(), *shot);
            ADD_FAILURE() << name << suffix() << (resized() ? " opened at " + sizeName(_built) : "") << ": "
                          << diff << " pixels differ from " << golden << "; drawn: " << actual;
        }
    }

    // A small picture standing next to a label that ends in a number must leave a clear point before
    // its digits (a plate behind the number is no such icon).
    void checkIconsBesideNumbers(platform::Node& root, const std::function<bool(platform::Node&)>& skip) {
        std::vector<platform::Node*> nodes;
        placement::shownNodes(root, nodes);
        for (auto* n : nodes) {
            auto* label = dynamic_cast<platform::Label*>(n);
            if (!label || !label->parent() || skip(*label)) continue;
            const auto digits = placement::trailingNumber(*label);
            if (digits.empty()) continue;
            const auto lb = platform::drawnBounds(*label);
            if (!lb) continue;
            const platform::Vec2 centre{lb->x + lb->width / 2, lb->y + lb->height / 2};
            for (const auto& sibling : label->parent()->children()) {
                auto* icon = dynamic_cast<platform::Sprite*>(sibling.get());
                if (!icon || !icon->visible()) continue;
                const auto ib = platform::drawnBounds(*icon);
                if (!ib || ib->width > 24 || ib->height > 24 || ib->contains(centre)) continue;
                EXPECT_FALSE(placement::covers(*icon, digits))
                    << "\"" << (icon->element() ? icon->element()->name : "?") << "\" covers a digit of \""
                    << label->text() << "\"";
            }
        }
    }

    // Every page, every screen of the main menu, each dialog kind, the tutorial banner and the screens the
    // station's buttons open, in one run: the crowds' draws depend on what came before.
    void walk() {
        settle();
        check("station");

        ASSERT_TRUE(train(1) && train(1)->trip);
        sendOffAgain(*train(1));
        open([] { RVGame::viewTrain(train(1)); });
        step(3);
        ASSERT_EQ(game->_currentPageType, RVPageType::TrainPage);
        check("train");
        closeAll();

        open([this] { hud().mapButton(nullptr); });
        check("map");
        closeAll();

        open([this] { hud().menuButton(nullptr); });
        check("main_menu");
        for (int k = 0; k < RVMainMenu::cellCount; ++k) {
            hud().menuButton(nullptr);
            step(3);
            auto* menu = dynamic_cast<RVMainMenu*>(RVMenuContainer::topMenu());
            ASSERT_NE(menu, nullptr);
            RVButton* button = menu->buttonAt(k);
            ASSERT_NE(button, nullptr);
            open([&] { menu->HandleMenuButton(button); });
            std::string name = RVMainMenu::lbls[size_t(k)];
            for (char& c : name)
                c = (c == ' ' || c == '&') ? '_' : char(std::tolower(static_cast<unsigned char>(c)));
            check("menu_" + name);
            closeAll();
        }

        open([] { RVDialogQueue::Dlg("A plain notice with one button."); });
        check("dialog_notice");
        closeAll();
        open([] {
            RVDialogQueue::addDialog(
                std::make_shared<RVDialog>("Are you sure you want to depart with a broken train?",
                                           std::string("Cancel,Depart"), true, RVDlgEffect::None));
        });
        check("dialog_two_buttons");
        closeAll();
        open([] {
            auto field = std::make_shared<RVDialog>("Enter the players name:", std::string("Cancel,OK"),
                                                    false, RVDlgEffect::None);
            field->AddTextInput(std::string("name"), "", 0, false);
            RVDialogQueue::addDialog(field);
        });
        check("dialog_text_field");
        closeAll();

        open([this] {
            RVTutorial::Show(std::make_shared<RVTutorialItem>(RVTutorialStep::Step21,
                                                              RVTutorialItem::on(hud()._menuButton)));
        });
        check("tutorial_banner");
        RVTutorial::CompleteCurrent();

        // The station of the train that stands, and what its buttons open.
        ASSERT_TRUE(train(2) && train(2)->trip && train(2)->trip->complete);
        RVGame::viewTrain(train(2));
        step(3);
        auto* station = dynamic_cast<RVStationPage*>(game->_currentPage.get());
        ASSERT_NE(station, nullptr);
        const std::pair<const char*, std::function<void()>> buttons[] = {
            {"job_picker", [station] { station->HandleAddCars(nullptr); }},
            {"city_info", [station] { station->HandleStationButton(nullptr); }},
            {"train_info", [station] { station->HandleInfoButton(nullptr); }},
            {"trains_list", [station] { station->_switcher->HandleListClick(nullptr); }},
        };
        for (const auto& [name, press] : buttons) {
            open(press);
            drainDialogs();  // the tips a screen shows the first time
            check(name);
            closeAll();
        }
    }

    void closeAll() {
        drainDialogs();
        menus().dismissAllMenus();
        hud().hideClose(nullptr);
        if (game->isMapShowing()) game->hideMap(nullptr);
        step(5);
        drainDialogs();
    }
};

class Screens : public ScreenWalk, public ::testing::WithParamInterface<Size> {
protected:
    Screens() { begin(GetParam(), GetParam()); }
};

TEST_P(Screens, PagesMenusAndDialogsMatchTheirPictures) { walk(); }

// The window changes size while each screen is up: every screen ends in the picture of a game started at
// the size the window ends at.
class ResizedScreens : public ScreenWalk, public ::testing::WithParamInterface<std::pair<Size, Size>> {
protected:
    ResizedScreens() { begin(GetParam().first, GetParam().second); }
};

TEST_P(ResizedScreens, EndInThePictureOfAStartAtTheirSize) { walk(); }

// A game started for each picture: what it shows after a change of size, or at once, is drawn and the
// game stopped.
class PictureOfAStart : private SeededCrowds, public GameFixture {
protected:
    std::optional<platform::Image> lastFrameThenStop() {
        host->setDrawing(true);
        step(1);
        auto shot = host->screenshot();
        stop();
        resetGameState();
        RVTutorial::FromBlock("");
        RVTutorial::tutorialShowing = false;
        return shot;
    }

    // The picture of a window resized to `shown` must be the picture of one that was that size from the
    // start.
    static void expectSame(const std::optional<platform::Image>& resized,
                           const std::optional<platform::Image>& fresh, const std::string& name) {
        ASSERT_TRUE(resized && fresh);
        ASSERT_EQ(resized->width, fresh->width);
        const long diff = differingPixels(*resized, *fresh);
        if (diff != 0) {
            const fs::path dir = fs::path(RV_BINARY_DIR) / "goldens";
            fs::create_directories(dir);
            platform::writePng((dir / (name + "_resized.png")).string(), *resized);
            platform::writePng((dir / (name + "_fresh.png")).string(), *fresh);
        }
        EXPECT_EQ(diff, 0) << name << ": of " << fresh->width * fresh->height << " pixels";
    }

    static std::string sizeName(Size s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }
};

// A first start shows the station with the tutorial's first banner; a window resized then shows what a
// start at its new size shows.
class FirstStation : public PictureOfAStart, public ::testing::WithParamInterface<std::pair<Size, Size>> {
protected:
    std::optional<platform::Image> shoot(Size built, Size shown) {
        start(std::nullopt, true, built.w, built.h);
        if (built.w != shown.w || built.h != shown.h) host->resize(shown.w, shown.h);
        host->setDrawing(false);
        step(60);
        return lastFrameThenStop();
    }
};

TEST_P(FirstStation, ResizedShowsWhatAStartAtThatSizeShows) {
    const auto [built, shown] = GetParam();
    const auto resized = shoot(built, shown);
    platform::reseedRandom(19);
    expectSame(resized, shoot(shown, shown), "first_station_" + sizeName(shown));
}

namespace {

struct Opening {
    const char* name;
    std::function<std::shared_ptr<RVMenu>()> make;
};

std::shared_ptr<RVMenu> craftAt(RVCraftMenuItem tab) {
    RVCraftMenuParams params;
    params.menuType = tab;
    return std::make_shared<RVCraftMenu>(params);
}

const Opening kOpenings[] = {
    {"parts", [] { return craftAt(RVCraftMenuItem::Parts); }},
    {"yard", [] { return craftAt(RVCraftMenuItem::Yard); }},
    {"friends", [] { return std::make_shared<RVFriendList>(); }},
    {"lost_and_found", [] { return std::make_shared<RVLostFound>(); }},
};

// Rows of every kind: a part that can be crafted and one that cannot, engines and a fuel car in the yard,
// friends (one with a name too long for its row), a lost-and-found with parts.
void stockThePlayer() {
    RVParts::addParts(1, 10);
    RVParts::addParts(2, 1);
    RVYard::addItem(1, RVYardType::engine, 2);
    RVYard::addItem(2, RVYardType::fuel, 1);
    RVFriend a;
    a.code = "AB12CD";
    a.name = "Ada";
    RVFriend b;
    b.code = "ZZ99YY";
    b.name = "Bartholomew Featherstonehaugh of the Long Line";
    RVPlayer::friends = {a, b};
    RVPlayer::lfBux = 40;
    RVPlayer::lfParts = {1, 2, 3};
}

}  // namespace

// Screens the walk does not reach, or reaches without the rows that follow the screen's width: each is
// opened on a window of one size, the window takes another, and the picture must be that of the screen
// opened on a window of the second size.
class ResizedMenus : public PictureOfAStart, public ::testing::WithParamInterface<std::pair<Size, Size>> {
protected:
    std::optional<platform::Image> shoot(Size built, Size shown, const Opening& opening) {
        platform::reseedRandom(19);
        TouchScreenKeyboard::handheldOverride = false;
        start(block(5, 42), true, built.w, built.h);
        host->setDrawing(false);
        step(30);
        drainDialogs();
        stockThePlayer();
        menus().addMenu(opening.make(), true);
        step(3);
        drainDialogs();  // the tips a screen shows the first time
        if (built.w != shown.w || built.h != shown.h) host->resize(shown.w, shown.h);
        step(44);
        return lastFrameThenStop();
    }

    void drainDialogs() {
        for (int i = 0; i < 20 && dialog(); ++i) {
            dialog()->button1Clicked(nullptr);
            step(12);
        }
    }
};

TEST_P(ResizedMenus, EndInThePictureOfAScreenOpenedAtTheirSize) {
    const auto [built, shown] = GetParam();
    for (const Opening& opening : kOpenings) {
        const auto resized = shoot(built, shown, opening);
        expectSame(resized, shoot(shown, shown, opening),
                   std::string("resized_") + opening.name + "_" + sizeName(shown));
    }
}

namespace {

std::string sizeName(Size s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }
std::string changeName(const ::testing::TestParamInfo<std::pair<Size, Size>>& info) {
    return sizeName(info.param.first) + "_to_" + sizeName(info.param.second);
}

// The start size of the desktop window and the sizes it is most often dragged to.
const std::pair<Size, Size> kChanges[] = {{{1280, 720}, {960, 720}},
                                          {{1280, 720}, {1680, 720}},
                                          {{1280, 720}, {1280, 560}},
                                          {{960, 720}, {1280, 720}}};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Sizes, Screens,
                         ::testing::Values(Size{1280, 720}, Size{960, 720}, Size{1680, 720}, Size{1280, 560}),
                         [](const auto& info) { return sizeName(info.param); });
INSTANTIATE_TEST_SUITE_P(Changes, ResizedScreens, ::testing::ValuesIn(kChanges), changeName);
INSTANTIATE_TEST_SUITE_P(Changes, FirstStation, ::testing::ValuesIn(kChanges), changeName);
INSTANTIATE_TEST_SUITE_P(Changes, ResizedMenus, ::testing::ValuesIn(kChanges), changeName);

// Screens where only small parts move draw only boxes around them again: frame after frame, the picture
// must be what a renderer drawing the whole list shows.
class ChangedBoxes : private SeededCrowds, public GameFixture {
protected:
    ChangedBoxes() {
        start(block(5, 42), true, 1280, 720);
        step(30);
        answerDialogs();
    }

    void answerDialogs() {
        for (int i = 0; i < 20 && dialog(); ++i) {
            dialog()->button1Clicked(nullptr);
            step(12);
        }
    }

    // Frames of `frames` drawn in boxes, each compared with a drawing of the whole list.
    int framesInBoxes(int frames) {
        platform::testing::HeadlessHost fresh(services.clock, 1280, 720);
        int inBoxes = 0;
        for (int i = 0; i < frames; ++i) {
            step();
            platform::RenderList list;
            scene->buildRenderList(list);
            platform::SdlSceneRenderer whole(fresh.renderer());
            whole.draw(list);
            const auto shown = host->screenshot(), drawn = fresh.screenshot();
            EXPECT_TRUE(shown && drawn && shown->rgba == drawn->rgba) << "frame " << i;
            inBoxes += scene->lastBoxesDrawn() > 0;
        }
        return inBoxes;
    }
};

TEST_F(ChangedBoxes, TheStationShowsItsWholeListAndItsMainMenuDrawsOnlyTheWalkersAgain) {
    step(20);
    // The crowd walks in front of a still station. Cut to what shows, the station's list covers fewer
    // pixels than the canvas's copy would, so it is drawn whole; every frame is still checked.
    EXPECT_EQ(framesInBoxes(12), 0);
    hud().menuButton(nullptr);
    step(30);
    answerDialogs();
    EXPECT_GE(framesInBoxes(12), 10);
}
