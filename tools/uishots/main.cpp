// Draws the interface kit's widgets headless and writes PNGs to look at:
//   uishots [output folder]   (default: build/uishots in the source tree)
#include <filesystem>
#include <memory>
#include <string>

#include "support/ShotScene.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVLabel.h"
#include "ui/RVList.h"
#include "ui/RVTutorialItem.h"

namespace fs = std::filesystem;

namespace {

// The kit's widgets over a plain page to see the backdrop over.
struct Shot : ShotScene {
    // The base constructor has already loaded the atlas by now, which the sprite and label rely
    // on. The page is 480 x 320 because the stage is measured in units of two pixels, not in the
    // 960 x 640 of the PNG.
    Shot() {
        auto page = scene.mainStage().addChild(platform::Sprite::create("white_pixel"));
        page->setWidth(480);
        page->setHeight(320);
        page->setColor(platform::Color::bytes(70, 110, 160));
        auto title = scene.mainStage().addChild(std::make_shared<RVLabel>("station page"));
        title->setY(140);
    }
};

}  // namespace

// Takes the first argument as the folder and ignores further ones. A folder that already exists is
// fine; one that can't be made ends the program with an exception.
int main(int argc, char** argv) {
    fs::path out = argc > 1 ? fs::path(argv[1]) : fs::path(RAILVANE_SOURCE_DIR) / "build" / "uishots";
    fs::create_directories(out);
    bool ok = true;

    {
        // Each picture gets a Shot in its own block. Its destructor clears the shared texture and
        // font caches, so two must never be alive at once.
        Shot s;
        RVDialogQueue::addDialog(std::make_shared<RVDialog>(
            "Are you sure you want to depart with a broken train? Speed will be reduced.",
            std::string("Cancel,Depart"), true, RVDlgEffect::None));
        s.run(0.5);
        // With &= a failed save is remembered but the remaining pictures are still drawn.
        ok &= s.save(out / "dialog_two_buttons_close.png");
    }

    const std::pair<RVDlgEffect, const char*> effects[] = {{RVDlgEffect::Confetti, "confetti"},
                                                           {RVDlgEffect::Splinters, "splinters"},
                                                           {RVDlgEffect::Breakdown, "breakdown"},
                                                           {RVDlgEffect::MakeItRain, "makeitrain"}};
    for (auto [effect, name] : effects) {
        Shot s;
        RVDialogQueue::addDialog(std::make_shared<RVDialog>("Level up! You reached level 3.",
                                                            std::string("Continue"), false, effect));
        // 36 frames, enough time for the effect to be under way when the picture is taken.
        s.run(0.6);
        ok &= s.save(out / (std::string("dialog_effect_") + name + ".png"));
    }

    {
        Shot s;
        auto jobs = s.scene.mainStage().addChild(std::make_shared<RVButton>("station_focus_jobs_button"));
        jobs->setPosition(-60, -120);
        // The position is the button's centre, so half the size is taken off to get the corner: a
        // button 100 wide at x -60 would start at -110. Place the button first, as the rectangle
        // doesn't follow it.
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
            // Connected before the row joins the list, so no draw can miss it. The cast throws
            // unless the item holds exactly an int; index 0 reads "train 1".
            row->SignalDrawItem.connect([](RVListItem* it) {
                auto label = it->addChild(std::make_shared<RVLabel>(
                    "train " + std::to_string(std::any_cast<int>(it->itemObj) + 1)));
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
