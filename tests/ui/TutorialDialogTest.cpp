/*
 * Checks how tutorial banners and queued dialogs share the screen: a banner gives way while a
 * dialog is up and returns once the queue is empty, unless it points at a button of the dialog
 * being shown. Taps go through the scene at real positions, so whichever layer is on top gets
 * them, and two records tell who did: the list of dialog answers and the tap count of a button on
 * the main stage. The tutorial's progress is static, so the fixture resets it before and after
 * each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "core/KWUtils.h"
#include "platform/scene/Stage.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVTutorial.h"
#include "ui/RVTutorialItem.h"

using platform::Rect;
using platform::Vec2;

namespace {

// Dialogs on their stage under the tutorial's, and one button on the main stage as a banner's target.
class TutorialDialogTest : public UiTest {
protected:
    TutorialDialogTest() {
        RVTutorial::FromBlock("");
        auto dialogs = std::make_shared<platform::Stage>("dialog");
        fx.scene().addStage(dialogs);
        queue = dialogs->addChild(std::make_shared<RVDialogQueue>());
        auto tutorial = std::make_shared<platform::Stage>("tutorial");
        fx.scene().addStage(tutorial);
        overlay = tutorial->addChild(std::make_shared<RVTutorial>());
        target = fx.stage().addChild(std::make_shared<RVButton>("KW_dialog_button"));
        target->setPosition(100, -120);
        target->SignalRelease.connect([this](RVButton*) { ++targetTaps; });
    }
    ~TutorialDialogTest() override { RVTutorial::FromBlock(""); }

    std::shared_ptr<RVDialog> make(const std::string& msg, const std::string& buttons = "continue") {
        auto d = std::make_shared<RVDialog>(msg, buttons, false, RVDlgEffect::None);
        // Each answer is stored as message and button index, such as "notice:0", so one comparison
        // checks which dialogs were answered, in what order and with which button.
        d->SignalSelection.connect(
            [this](RVDialog* dlg) { answers.push_back(dlg->_msg + ":" + std::to_string(dlg->buttonIdx)); });
        return d;
    }
    // The target's rectangle is measured at the time of the call, so the button must already be in
    // its place.
    void showOnTarget(RVTutorialStep step) {
        RVTutorial::Show(
            std::make_shared<RVTutorialItem>(step, SpriteExtension::GlobalRect(*target->sprite())));
    }
    bool bannerOnScreen() const { return overlay->numChildren() == 1 && RVTutorial::BannerOnScreen(); }

    // 0.05 s frames: pop-in, fade-out and slide-in are over after 8.
    void settle() { frames(8, 0.05); }
    // Taps the button's position on screen instead of calling simulateTap(), so a banner lying
    // over the dialog would swallow the tap and the test would notice.
    void answer(RVDialog& d, int idx) {
        fx.tap(d.ButtonWithIndex(idx)->localToGlobal({0, 0}));
        settle();
    }

    std::shared_ptr<RVDialogQueue> queue;
    std::shared_ptr<RVTutorial> overlay;
    std::shared_ptr<RVButton> target;
    int targetTaps = 0;
    std::vector<std::string> answers;
};

}  // namespace

TEST_F(TutorialDialogTest, BannerDueUnderDialogsWaitsUntilTheQueueIsEmpty) {
    auto age = make("agree");
    auto notice = make("notice");
    RVDialogQueue::addDialog(age);
    RVDialogQueue::addDialog(notice);
    settle();
    showOnTarget(RVTutorialStep::Step16);

    // The step is due but its banner stays off the screen: the dialog's own button takes the tap.
    EXPECT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step16);
    // This flag tells that a step is due, not that its banner can be seen, which is why
    // bannerOnScreen() is checked separately.
    EXPECT_TRUE(RVTutorial::tutorialShowing);
    EXPECT_FALSE(bannerOnScreen());
    answer(*age, 0);
    EXPECT_EQ(RVDialogQueue::currentDialog(), notice.get());
    EXPECT_FALSE(bannerOnScreen()) << "a dialog still on screen";
    answer(*notice, 0);
    EXPECT_EQ(answers, (std::vector<std::string>{"agree:0", "notice:0"}));

    ASSERT_TRUE(bannerOnScreen());
    fx.tap(target->localToGlobal({0, 0}));
    EXPECT_EQ(targetTaps, 1);
    fx.tap({-200, 100});
    EXPECT_EQ(targetTaps, 1) << "the banner swallows taps outside its target again";
}

TEST_F(TutorialDialogTest, DialogQueuedUnderABannerPushesItAsideUntilAnswered) {
    showOnTarget(RVTutorialStep::Step20);
    settle();
    ASSERT_TRUE(bannerOnScreen());

    auto great = make("Great work!");
    RVDialogQueue::addDialog(great);
    // Checked before any frame has run: queuing the dialog is enough to push the banner aside.
    EXPECT_FALSE(bannerOnScreen());
    settle();
    answer(*great, 0);
    EXPECT_EQ(answers, std::vector<std::string>{"Great work!:0"});
    ASSERT_TRUE(bannerOnScreen());
    EXPECT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step20);
    // It slides in again, arrow and all.
    settle();
    const auto& banner = RVTutorial::_currentTutorial;
    // 0 is the bar's resting place after the slide, so the banner has come in fully and not
    // stopped halfway.
    EXPECT_FLOAT_EQ(banner->_msgCont->x(), 0);
    EXPECT_FLOAT_EQ(banner->arrow->alpha(), 1);

    // A banner without a target (tap anywhere) waits the same way and is completed only by a tap on it.
    RVTutorial::Show(std::make_shared<RVTutorialItem>(RVTutorialStep::Step15, Rect{}));
    auto level = make("level 2");
    RVDialogQueue::addDialog(level);
    settle();
    answer(*level, 0);
    EXPECT_FALSE(RVTutorial::ItemComplete(RVTutorialStep::Step15)) << "the dialog's tap is not the banner's";
    ASSERT_TRUE(bannerOnScreen());
    fx.tap({0, 0});
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step15));
}

TEST_F(TutorialDialogTest, BannerOnADialogsButtonShowsWithThatDialogOnly) {
    auto before = make("before");
    RVDialogQueue::addDialog(before);
    auto boost = make("Boost?", "NO,YES");
    // Called before the dialog is queued, so the step has to wait for a dialog that is itself
    // waiting. Index 1 is the YES button.
    RVTutorial::ShowOnDialog(RVTutorialStep::Step14, *boost, 1);
    RVDialogQueue::addDialog(boost);
    settle();
    // The target rectangle is already right although the dialog is not on screen yet.
    EXPECT_EQ(RVTutorial::_currentTutorial->item,
              SpriteExtension::GlobalRect(*boost->ButtonWithIndex(1)->sprite()));
    EXPECT_FALSE(bannerOnScreen()) << "its dialog is not shown yet";

    answer(*before, 0);
    ASSERT_EQ(RVDialogQueue::currentDialog(), boost.get());
    ASSERT_TRUE(bannerOnScreen());
    fx.tap(boost->ButtonWithIndex(0)->localToGlobal({0, 0}));
    EXPECT_EQ(answers, std::vector<std::string>{"before:0"}) << "NO is covered by the banner";
    answer(*boost, 1);
    EXPECT_EQ(answers, (std::vector<std::string>{"before:0", "Boost?:1"}));
    // Its dialog gone and the step not taken up by a screen: no banner is left pointing at nothing.
    EXPECT_EQ(RVDialogQueue::currentDialog(), nullptr);
    EXPECT_FALSE(bannerOnScreen());
    // The tap reaches the main stage, which shows that neither a banner nor a dialog is left to
    // take it.
    fx.tap(target->localToGlobal({0, 0}));
    EXPECT_EQ(targetTaps, 1);
}
