// Draws a train and a row of Dotlings headless and leaves the pictures in the build folder to look at:
//   build/asan/views-pictures/train.png, dotlings.png
#include <cmath>
#include <filesystem>

#include "ViewsFixture.h"
#include "core/model/RVTrainInfo.h"
#include "platform/Image.h"
#include "platform/scene/Screenshot.h"
#include "views/KWDotling.h"
#include "views/RVCar.h"
#include "views/RVEngine.h"
#include "views/RVTrain.h"

namespace fs = std::filesystem;
using platform::Color;

namespace {

// Each test builds a scene, renders it without a window, writes the picture for people to look at
// and then samples a few pixels, so the checks hold even if nobody opens the file. Sampling goes
// from stage point to pixel, which means the scene must keep the size and scale it was rendered
// with until the last sample is taken.
class PictureTest : public ViewsTest {
protected:
    static fs::path outDir() {
        fs::path dir = fs::path(RV_BINARY_DIR) / "views-pictures";
        // Succeeds quietly when the folder already exists, so each test may call this.
        fs::create_directories(dir);
        return dir;
    }
    void sky(float w, float h) {
        // Has to be added before anything else, since later children are drawn over it.
        auto bg = stage().addChild(platform::Sprite::create("white_pixel"));
        bg->setWidth(w);
        bg->setHeight(h);
        bg->setColor(kSky);
    }
    // The drawn colour at a stage point.
    Color pixel(const platform::Image& img, platform::Vec2 stagePoint) {
        const platform::Vec2 px = fx.scene().screen().stageToPixel(stagePoint);
        const int x = int(px.x), y = int(px.y);
        // A point outside the picture gives a default colour instead of reading past the buffer.
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return {};
        // Rows are stored one after another with four bytes a pixel. At a width of 1700 the pixel
        // x = 3, y = 2 starts at (2 * 1700 + 3) * 4 = 13612.
        const uint8_t* p = &img.rgba[size_t((y * img.width + x) * 4)];
        return Color::bytes(p[0], p[1], p[2], p[3] / 255.f);
    }
    static bool near(const Color& a, const Color& b) {
        // The tolerance is about two and a half steps of 255, and alpha is ignored.
        return std::fabs(a.r - b.r) < 0.01f && std::fabs(a.g - b.g) < 0.01f && std::fabs(a.b - b.b) < 0.01f;
    }
    // Whether a Dotling's skin shows on the lower half of its face (hair and eyes are above it).
    bool faceShows(const platform::Image& img, const KWDotling& d) {
        const Color skin = d.head->color();
        // Tries 2 rows of 8 points below the middle of the head. One match is enough, as other
        // parts may cover the rest.
        for (float dy : {-1.5f, -2.5f})
            for (float dx = -3.5f; dx <= 3.5f; dx += 1)
                if (near(pixel(img, d.head->localToGlobal({dx, dy})), skin)) return true;
        return false;
    }
    const Color kSky = Color::bytes(120, 170, 220);
};

}  // namespace

TEST_F(PictureTest, TrainWithEngineFuelCarAndCars) {
    constexpr int kScale = 2, kW = 1700, kH = 260;
    fx.scene().resize(kW, kH);
    // At 2 pixels a unit the view is 850 by 130 units, so a front at x = 410 lies just inside the
    // right edge at 425.
    fx.scene().screen().setDisplayScale(kScale);
    sky(kW, kH);

    auto info = std::make_shared<RVTrainInfo>();
    info->trainID = 4;
    info->engineInfo = RVEngineInfo(1, "EF");
    info->jobs.push_back(std::make_shared<RVJobInfo>(5, 52, 53, 2, RVJobType::Standard, 77));
    info->jobs.push_back(std::make_shared<RVJobInfo>(2, 52, 54, 1, RVJobType::Standard, 0));
    info->jobs.push_back(std::make_shared<RVJobInfo>(17, 52, 54, 1, RVJobType::VIP, 5));
    info->jobs.push_back(std::make_shared<RVJobInfo>(1, 52, 53, 1, RVJobType::Crate, 0));
    auto train = std::make_shared<RVTrain>(info);
    train->setPosition(410, -40);
    stage().addChild(train);
    // Fills in the smoke that would already be trailing, as 30 frames alone would show only its
    // start.
    train->engine->preloadSmoke(0.3f);
    frames(30);
    train->cars[3]->showInfo();
    train->cars[0]->addLbl(false);
    train->cars[1]->addLbl(true);

    auto img = platform::renderToImage(fx.scene(), kW, kH);
    ASSERT_TRUE(img);
    EXPECT_TRUE(platform::writePng((outDir() / "train.png").string(), *img));

    // The driver stands behind the engine and shows through the cab window.
    ASSERT_TRUE(train->engine->dotling);
    EXPECT_TRUE(faceShows(*img, *train->engine->dotling));
    // The cars reach exactly to the train's length, chassis included.
    const float back = train->x() - train->trainLength;
    EXPECT_FALSE(near(pixel(*img, {back + 2, train->y() + 14}), kSky));
    EXPECT_TRUE(near(pixel(*img, {back - 2, train->y() + 14}), kSky));
    EXPECT_TRUE(near(pixel(*img, {train->x() + 2, train->y() + 14}), kSky));
    // Passengers stand inside their car, in front of it.
    for (const auto& p : train->cars[0]->passengers) {
        EXPECT_TRUE(p->hat || faceShows(*img, *p)) << p->name();  // a big hat may cover the face
    }

    // Close-ups at 6 pixels a unit: the engine, and the label and bubble.
    fx.scene().resize(1440, 600);
    fx.scene().screen().setDisplayScale(6);
    train->setPosition(100, -40);
    EXPECT_TRUE(platform::renderToPng(fx.scene(), 1440, 600, (outDir() / "engine.png").string()));
    // At this scale only 240 units are visible, so the train is pushed right to bring later parts
    // into view. The 176 is the engine's 112 plus the tender's 64.
    train->setPosition(100 + 176 + 64, -40);
    EXPECT_TRUE(platform::renderToPng(fx.scene(), 1440, 600, (outDir() / "label.png").string()));
    train->setPosition(100 + 176 + 64 + 128 * 3, -60);
    EXPECT_TRUE(platform::renderToPng(fx.scene(), 1440, 600, (outDir() / "bubble.png").string()));
}

TEST_F(PictureTest, RowOfDotlings) {
    constexpr int kScale = 6, kW = 1680, kH = 240;
    fx.scene().resize(kW, kH);
    fx.scene().screen().setDisplayScale(kScale);
    sky(kW, kH);
    std::vector<std::shared_ptr<KWDotling>> row;
    const std::optional<std::string> costumes[] = {
        std::nullopt, std::nullopt, std::nullopt, "clown",      std::nullopt, "wizard", std::nullopt,
        std::nullopt, "robot",      std::nullopt, std::nullopt, std::nullopt, "cowboy", std::nullopt};
    int i = 0;
    for (const auto& costume : costumes) {
        auto d = stage().addChild(std::make_shared<KWDotling>(101 + 37 * i, 0, costume));
        d->setPosition(-130 + 20 * float(i), -12);
        if (i % 4 == 3) d->setScaleX(-1);
        row.push_back(d);
        ++i;
    }
    auto img = platform::renderToImage(fx.scene(), kW, kH);
    ASSERT_TRUE(img);
    EXPECT_TRUE(platform::writePng((outDir() / "dotlings.png").string(), *img));
    for (const auto& d : row) {
        EXPECT_TRUE(d->costumeSprite || d->hat || faceShows(*img, *d)) << d->name();
    }
}
