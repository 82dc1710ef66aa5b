// Mock station and train screens drawn by the game's own scene graph from the committed
// assets, for reviewing the art in the real renderer (nine-slices, repeats, the font).
#include "Screens.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/scene/Font.h"
#include "platform/scene/Label.h"
#include "platform/scene/Screenshot.h"
#include "platform/scene/Sprite.h"
#include "platform/testing/SceneFixture.h"
#include "platform/testing/TestServices.h"

namespace art {
namespace {

using namespace platform;

// Size in layout units. The origin is the centre of the screen with y up, so -hh is the bottom
// edge and hw the right edge: 13 - hh reads as 13 units above the bottom.
constexpr float W = 320, H = 180, hw = W / 2, hh = H / 2;

// The anchor is a fraction of the image: (0.5, 0) puts the middle of its bottom edge on (x, y),
// (1, 0) its bottom-right corner. The sprite is returned so that a caller can read its width or
// rescale it.
std::shared_ptr<Sprite> sprite(Container& parent, const std::string& name, float x, float y, float ax,
                               float ay, float scale = 1) {
    auto s = parent.addChild(Sprite::create(name));
    s->setAnchor(ax, ay);
    s->setPosition(x, y);
    s->setScale(scale);
    return s;
}

// Only the left and right insets are set, the vertical ones being 0. The horizontal anchor is
// fixed at 0.5, so x is the centre of the slice, while ay picks its bottom (0), middle (0.5) or
// top (1).
void slice(Container& parent, const std::string& name, float x, float y, float w, float h, float l, float r,
           float ay) {
    auto s = parent.addChild(std::make_shared<NineSliceSprite>(name, w, h, 0, r, 0, l));
    s->setAnchor(0.5f, ay);
    s->setPosition(x, y);
}

void label(Container& parent, const std::string& text, float x, float y, Color c, float ax = 0.5f) {
    auto l = parent.addChild(std::make_shared<Label>("silkscreen", text));
    l->setAnchor(ax, 0.5f);
    l->setPosition(x, y);
    l->setColor(c);
}

// x is the right end of the train; each unit hangs by its bottom-right corner and reaches left
// from where the last one ended. Offsets add up in unscaled units because the scale sits on the
// container.
void train(Container& parent, const std::string& engine, const std::vector<std::string>& cars, float x,
           float y, float scale) {
    auto t = parent.addChild(std::make_shared<Container>());
    t->setPosition(x, y);
    t->setScale(scale);
    float off = 0;
    for (const std::string& unit : {engine, engine + "_f"}) {
        auto s = sprite(*t, unit, -off, 0, 1, 0);
        off += s->contentWidth();
    }
    for (auto& car : cars) {
        auto w = sprite(*t, "car_wheels", -off, 0, 1, 0);
        // The body is centred over its wheels and raised 16 units. The step to the next car comes
        // from the wheels alone, so a wider body does not move the cars behind it.
        sprite(*t, car, -off - w->contentWidth() / 2, 16, 0.5f, 0);
        off += w->contentWidth();
    }
}

void hud(Container& root) {
    // The bar is 14 high and centred 7 above the lower edge, so it fills the bottom 14 units
    // exactly.
    slice(root, "menu_bar", 0, 7 - hh, W, 14, 2, 2, 0.5f);
    Color brown{69 / 255.f, 56 / 255.f, 34 / 255.f, 1};
    float by = 7 - hh;
    sprite(root, "menu_button", hw - 18 - 4, by + 19, 0.5f, 0.5f);
    sprite(root, "map_button", hw - 36 - 48 / 1.8f - 4, by + 19, 0.5f, 0.5f);
    label(root, "3", 20 - hw, by, brown, 0);
    sprite(root, "crate", 13 - hw, by, 0.5f, 0.5f);
    label(root, "120", 52 - hw, by, brown, 0);
    sprite(root, "bux", 45 - hw, by, 0.5f, 0.5f);
    label(root, "12,500", 84 - hw, by, brown, 0);
    sprite(root, "coin", 82 - hw, by - 1, 0.5f, 0.5f);
}

// Each call has its own fixture of 640 by 360 pixels, twice the layout size each way. A failed
// load returns before build runs, so no PNG is written. build only adds nodes; the frame runs
// after it and before the capture.
bool render(const std::function<void(Container&)>& build, const std::string& path) {
    testing::SceneFixture fx(640, 360, 2);
    if (!TextureCache::instance().loadAtlas("Atlases/game") ||
        !TextureCache::instance().loadAtlas("Atlases/backgrounds") ||
        !Fonts::instance().load("silkscreen", "silkscreen", "Atlases/silkscreen", -1))
        return false;
    auto root = fx.stage().addChild(std::make_shared<Container>());
    build(*root);
    fx.frame();
    return renderToPng(fx.scene(), 640, 360, path);
}

}  // namespace

bool renderScreens(const std::string& assets, const std::string& dir) {
    // Not used again by name, but created before the first render and alive until the function
    // returns.
    testing::TestServices services{std::filesystem::path(assets)};
    std::filesystem::create_directories(dir);
    Color white{1, 1, 1, 1};
    bool ok = render(
        [&](Container& root) {
            auto bg = root.addChild(std::make_shared<RepeatingSprite>("Images/01_background", 256, 256));
            // 256 texture rows shrink to the 180 of the screen, a scale of about 0.703. The width
            // is divided by that scale, giving about 455 units that come out as 320 again.
            float s = H / 256;
            bg->setScale(s);
            bg->setSize(W / s, 256);
            bg->setAnchor(0.5f, 0);
            bg->setPosition(0, 52 - hh);
            sprite(root, "station_tracks", 0, 30 - hh, 0.5f, 0);
            sprite(root, "station_002", 0, 62 - hh, 0.5f, 0);
            train(root, "engine_001", {"car_coach", "car_boxcar"}, hw - 32, 30 - hh + 23, 1);
            slice(root, "station_focus_bottom_bg", 0, 13 - hh, W, 28, 3, 3, 0);
            slice(root, "station_focus_cityname_bg", 0, 41 - hh, 96, 13, 12, 12, 0);
            label(root, "Z\u00DCRICH \u0141\u00D3D\u0179", -2, 41 - hh + 5.5f,
                  Color{69 / 255.f, 56 / 255.f, 34 / 255.f, 1});
            // -64, the height shared by both buttons; their captions sit 2 units left of the
            // button centres.
            float by = 13 - hh + 13;
            sprite(root, "station_focus_jobs_button", 28 - hw, by, 0.5f, 0.5f);
            label(root, "Jobs (4)", 26 - hw, by, white);
            sprite(root, "station_focus_station_button", 78 - hw, by, 0.5f, 0.5f);
            label(root, "Station", 76 - hw, by, white);
            hud(root);
            // Children of the dialog are placed from its centre, so moving this one container
            // moves the frame, text and buttons together.
            auto dlg = root.addChild(std::make_shared<Container>());
            dlg->setPosition(0, 22);
            slice(*dlg, "KW_dialog_sliced", 0, 0, 200, 117, 5, 6, 0.5f);
            label(*dlg, "Welcome back! While you were gone\nyour railroads earned:\n\n1,250 coins", 0, 16,
                  white);
            sprite(*dlg, "KW_dialog_button", 0, -38.5f, 0.5f, 0.5f);
            label(*dlg, "continue", 0, -38.5f, white);
            // 100 and 58.5 are half the dialog's 200 by 117, so the button is measured from the
            // top-right corner and lands at (92, 55.5).
            sprite(*dlg, "menu_close", 100 - 16 + 8, 58.5f - 9 + 6, 0.5f, 0.5f);
        },
        dir + "/screen-station.png");
    // The second screen is skipped when the first has failed.
    ok = ok &&
         render(
             [&](Container& root) {
                 // A scale of 1.125 fits 160 texture rows to the height. The tile is 288 units
                 // tall after scaling, so its top 108 run off the screen.
                 float s = H / 160;
                 auto bg = root.addChild(std::make_shared<RepeatingSprite>("Images/03_background", 256, 256));
                 bg->setScale(s);
                 bg->setSize(W / s, 256);
                 bg->setAnchor(0.5f, 0);
                 bg->setPosition(0, -hh);
                 // -50, one unit below the top edge of the bottom panel, which is added later and
                 // ends at 41 - hh = -49.
                 float railsY = 14 + 28 - hh - 2;
                 auto strip = root.addChild(std::make_shared<RepeatingSprite>("Images/03_strip", 1024, 128));
                 strip->setSize(W, 128);
                 strip->setAnchor(0.5f, 0);
                 // The train stands at railsY + 12. The strip starts 2 units lower, so it overlaps
                 // the tracks and leaves no gap behind them.
                 strip->setPosition(0, railsY + 12 - 2);
                 auto rails = sprite(root, "03_tracks", 0, railsY, 0.5f, 0);
                 // The tracks are stretched once across the full width, not repeated, and drawn at
                 // half height.
                 rails->setScaleX(W / rails->contentWidth());
                 rails->setScaleY(0.5f);
                 train(root, "engine_002", {"car_coach", "car_tanker", "car_logs"}, hw - 32, railsY + 12,
                       0.5f);
                 sprite(root, "03_flyby_0", 30, 14 - hh, 0.5f, 0);
                 slice(root, "station_focus_bottom_bg", 0, 13 - hh, W, 28, 3, 3, 0);
                 float barY = 13 - hh;
                 sprite(root, "citydot", 9 - hw, barY + 17.5f, 0.5f, 0.5f);
                 label(root, "MUNICH", 12 - hw, barY + 17.5f, white, 0);
                 label(root, "2m 10s", 3 - hw, barY + 7, Color{0, 1, 0, 1}, 0);
                 sprite(root, "train_boost", 31 - hw / 4, barY + 15, 0.5f, 0.5f);
                 slice(root, "train_focus_top_bg", 0, hh, 170, 24, 35, 35, 1);
                 // 79 is half the 170 wide top panel, less 12, plus 6; trainScene in Sheet.cpp
                 // spells out the same sum.
                 sprite(root, "train_focus_top_button_right", 79, hh - 1, 0.5f, 1);
                 sprite(root, "train_focus_top_button_left", -79, hh - 1, 0.5f, 1);
                 label(root, "CHERRY LINE", 0, hh - 7, white);
                 sprite(root, "level_button", 15 - hw, hh - 12, 0.5f, 0.5f);
                 sprite(root, "trainlist_button2", hw - 14, hh - 12, 0.5f, 0.5f);
                 hud(root);
             },
             dir + "/screen-train.png");
    return ok;
}

}  // namespace art
