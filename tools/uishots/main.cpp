// Draws the interface kit's widgets headless and writes PNGs to look at:
//   uishots [output folder]   (default: build/uishots in the source tree)
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/scene/Font.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Screenshot.h"
#include "platform/scene/Stage.h"
#include "platform/scene/Texture.h"
#include "platform/testing/TestServices.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVLabel.h"
#include "ui/RVList.h"
#include "ui/RVTutorial.h"
#include "ui/RVTutorialItem.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPixelW = 960, kPixelH = 640, kScale = 2;  // a 480 x 320 stage

struct Shot {
    platform::testing::TestServices services;
    platform::Scene scene;
    std::shared_ptr<RVDialogQueue> queue;
    std::shared_ptr<RVTutorial> overlay;

    Shot() {
        scene.resize(kPixelW, kPixelH);
        scene.screen().setDisplayScale(kScale);
        platform::TextureCache::instance().loadAtlas("Atlases/game");
        platform::Fonts::instance().load("silkscreen", "silkscreen", "Atlases/silkscreen", -1);
        auto dialogStage = std::make_shared<platform::Stage>("dialog");
        scene.addStage(dialogStage);
        queue = dialogStage->addChild(std::make_shared<RVDialogQueue>());
        auto tutorialStage = std::make_shared<platform::Stage>("tutorial");
        scene.addStage(tutorialStage);
        overlay = tutorialStage->addChild(std::make_shared<RVTutorial>());
        // A page to see the backdrop over.
        auto page = scene.mainStage().addChild(platform::Sprite::create("white_pixel"));
        page->setWidth(480);
        page->setHeight(320);
        page->setColor(platform::Color::bytes(70, 110, 160));
        auto title = scene.mainStage().addChild(std::make_shared<RVLabel>("station page"));
        title->setY(140);
    }
    ~Shot() {
        RVTutorial::FromBlock("");
        platform::TextureCache::instance().clear();
        platform::Fonts::instance().clear();
    }
    void run(double seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) {
            scene.dispatch({});
            scene.advance(1.0 / 60);
            scene.endFrame();
        }
    }
    bool save(const fs::path& path) {
        bool ok = platform::renderToPng(scene, kPixelW, kPixelH, path.string());
        std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.string().c_str());
        return ok;
    }
};

}  // namespace

int main(int argc, char** argv) {
    fs::path out = argc > 1 ? fs::path(argv[1]) : fs::path(RAILVANE_SOURCE_DIR) / "build" / "uishots";
    fs::create_directories(out);
    bool ok = true;

    {
        Shot s;
        RVDialogQueue::addDialog(std::make_shared<RVDialog>(
            "Are you sure you want to depart with a broken train? Speed will be reduced.",
            std::string("Cancel,Depart"), true, RVDlgEffect::None));
        s.run(0.5);
        ok &= s.save(out / "dialog_two_buttons_close.png");
    }

    const std::pair<RVDlgEffect, const char*> effects[] = {{RVDlgEffect::Confetti, "confetti"},
                                                           {RVDlgEffect::Splinters, "splinters"},
                                                           {RVDlgEffect::Breakdown, "breakdown"},
                                                           {RVDlgEffect::MakeItRain, "makeitrain"}};
    for (auto [effect, name] : effects) {
        Shot s;
        RVDialogQueue::addDialog(
            std::make_shared<RVDialog>("Level up! You reached level 3.", std::string("Continue"), false, effect));
        s.run(0.6);
        ok &= s.save(out / (std::string("dialog_effect_") + name + ".png"));
    }

    {
        Shot s;
        auto jobs = s.scene.mainStage().addChild(std::make_shared<RVButton>("station_focus_jobs_button"));
        jobs->setPosition(-60, -120);
        const platform::Rect r{jobs->x() - jobs->width() / 2, jobs->y() - jobs->height() / 2, jobs->width(),
                               jobs->height()};
        RVTutorial::Show(std::make_shared<RVTutorialItem>(RVTutorialStep::Step3, r));
        s.run(1.0);
        ok &= s.save(out / "tutorial_banner_arrow.png");
    }

    {
        Shot s;
        auto list = std::make_shared<RVList>();
        list->marginTop = 14;
        list->marginBottom = 14;
        for (int i = 0; i < 14; ++i) {
            auto row = std::make_shared<RVListItem>("passenger_list_item", i, 0);
            row->SignalDrawItem.connect([](RVListItem* it) {
                auto label = it->addChild(std::make_shared<RVLabel>("train " + std::to_string(std::any_cast<int>(it->itemObj) + 1)));
                label->SetAnchor(0, 0.5f);
                label->setX(-220);
            });
            list->addItem(row);
        }
        s.scene.mainStage().addChild(list);
        list->setY(40);  // part way down (it can go up to 72)
        s.run(0.1);
        ok &= s.save(out / "list_scrolled.png");
    }
    return ok ? 0 : 1;
}
