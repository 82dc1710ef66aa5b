/*
 * Runs a dialog with a text input frame by frame and checks what typing does to its text, caret,
 * box and position, and when the on-screen keyboard opens and closes. A stub host registered in
 * the platform services hands the typed characters to the game, one batch per frame. Dialogs are
 * shown through static queue calls, which act on the queue the fixture puts on its own stage. The
 * handheld override decides whether an on-screen keyboard takes part, so tests that depend on it
 * set it before showing a dialog.
 */
#include <gtest/gtest.h>

#include <string>

#include "UiFixture.h"
#include "platform/Host.h"
#include "platform/scene/Stage.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/TouchScreenKeyboard.h"

namespace {

// Only the frame input matters here.
class TypingHost : public platform::Host {
public:
    // Handed out by reference, so whatever a test writes here is what the next frame reads.
    platform::FrameInput in;
    const platform::FrameInput& input() const override { return in; }
    void quit() override {}
    void setFramesPerSecond(int) override {}
    int pixelWidth() const override { return 480; }
    int pixelHeight() const override { return 320; }
    platform::PersistentObject* findPersistent(const std::string&) override { return nullptr; }
    platform::PersistentObject* addPersistent(const std::string&,
                                              std::unique_ptr<platform::PersistentObject>) override {
        return nullptr;
    }
    void startRoutine(platform::Routine) override {}
    void post(std::function<void()>) override {}
    void atEndOfFrame(std::function<void()>) override {}
    std::optional<platform::Image> captureScreen(int, int, int, int) override { return std::nullopt; }
    bool isHeadless() const override { return true; }
};

class TextFieldTest : public UiTest {
protected:
    TextFieldTest() {
        platform::services().host = &host;
        auto stage = std::make_shared<platform::Stage>("dialog");
        fx.scene().addStage(stage);
        queue = stage->addChild(std::make_shared<RVDialogQueue>());
    }
    // The override and the host pointer are global and outlive the fixture. Without the reset the
    // next test would inherit the handheld setting and a pointer to a destroyed host.
    ~TextFieldTest() override {
        TouchScreenKeyboard::handheldOverride.reset();
        platform::services().host = nullptr;
    }

    // Builds the dialog without queuing it, so a test can still set a filter first. Passing
    // nullopt gives a field without a placeholder. Button 0 is Cancel and button 1 is OK.
    std::shared_ptr<RVDialog> ask(std::optional<std::string> placeholder = "code") {
        auto d = std::make_shared<RVDialog>("Enter your friend's code:", std::string("Cancel,OK"), false,
                                            RVDlgEffect::None);
        d->AddTextInput(placeholder, "", 0, false);
        return d;
    }
    void show(const std::shared_ptr<RVDialog>& d) {
        RVDialogQueue::addDialog(d);
        frames(10);  // popped in
    }
    // The keys are cleared after one frame, otherwise each later frame would type them again.
    void type(const std::string& keys) {
        host.in.typed = keys;
        fx.frame();
        host.in.typed.clear();
    }

    TypingHost host;
    std::shared_ptr<RVDialogQueue> queue;
};

}  // namespace

TEST_F(TextFieldTest, HardwareKeysAreFilteredLimitedAndReadBackLowerCase) {
    auto d = ask();
    show(d);
    // The comma is filtered out. The label shows capitals while inputText() gives the same text in
    // lower case.
    type("a,b");
    EXPECT_EQ(d->_inputLbl->text(), "AB");
    EXPECT_EQ(d->inputText(), "ab");
    type("|[]\n\x1f\x7f");
    EXPECT_EQ(d->inputText(), "ab");
    // Three backspaces meet two characters, so the last one acts on an empty text and must do no
    // harm.
    type("\b\b\b");
    EXPECT_EQ(d->inputText(), "");

    type(std::string(43, 'x'));
    EXPECT_EQ(d->inputText(), std::string(42, 'x'));
    // Keys of one frame are applied in order: the backspace frees a place in the full field of 42,
    // then the y takes it.
    type("\by");
    EXPECT_EQ(d->inputText(), std::string(41, 'x') + "y");
}

TEST_F(TextFieldTest, FriendCodeFilterAppliesToEveryKeystroke) {
    auto d = ask();
    d->lblFilter = KWStringFilterType::FriendStr;
    show(d);
    // The e and the space are dropped and each o turns into a zero, so seven keys leave five
    // characters.
    type("hello o");
    EXPECT_EQ(d->_inputLbl->text(), "HLL00");
    type("\b");
    EXPECT_EQ(d->_inputLbl->text(), "HLL0");
}

TEST_F(TextFieldTest, PlaceholderPulsesUntilTheFirstCharacterThenTheCaretStays) {
    auto d = ask("sent code");
    show(d);
    EXPECT_EQ(d->_codeCursor->text(), "SENT CODE");
    EXPECT_EQ(d->_codeCursor->color(), (platform::Color{0.5f, 0.5f, 0.5f, 1}));
    // The pulse: down to 0 in 0.3 s and back.
    float lowest = 1;
    for (int i = 0; i < 36; ++i) {
        fx.frame();
        // Keeping the minimum spares the test from knowing in which frame the pulse reaches its
        // bottom.
        lowest = std::min(lowest, d->_codeCursor->alpha());
    }
    EXPECT_LT(lowest, 0.1f);
    // The text is empty again after these two calls, yet the placeholder does not come back: the
    // black caret has replaced it for good.
    type("k");
    type("\b");
    EXPECT_EQ(d->_codeCursor->text(), "|");
    EXPECT_EQ(d->_codeCursor->color(), (platform::Color{0, 0, 0, 1}));

    auto plain = ask(std::nullopt);
    EXPECT_EQ(plain->_codeCursor->text(), "|");
}

TEST_F(TextFieldTest, BoxWidensWithTheTextAndNeverShrinks) {
    auto d = ask();
    show(d);
    EXPECT_FLOAT_EQ(d->inputbg->sprite()->width(), 75);
    type(std::string(30, 'w'));
    const float wide = d->_inputLbl->textWidth();
    // Guards the checks below: if 30 letters fitted into the starting width of 75, they would say
    // nothing about widening.
    ASSERT_GT(wide, 75);
    EXPECT_FLOAT_EQ(d->inputbg->sprite()->width(), wide + 2);
    // Half the text width is the right-hand end of a text centred on 0, which is where the caret
    // belongs.
    EXPECT_FLOAT_EQ(d->_codeCursor->x(), wide / 2);
    type("\b\b\b\b\b\b\b\b\b\b");
    EXPECT_FLOAT_EQ(d->inputbg->sprite()->width(), wide + 2);
}

TEST_F(TextFieldTest, DialogWithAFieldGlidesUpAndOneWithoutStaysCentred) {
    // Only where an on-screen keyboard opens.
    TouchScreenKeyboard::handheldOverride = false;
    auto desk = ask();
    show(desk);
    frames(30);
    EXPECT_FLOAT_EQ(desk->y(), 0);
    desk->HandleBackBtn();
    frames(30);

    TouchScreenKeyboard::handheldOverride = true;
    auto d = ask();
    show(d);
    // Sampled in mid-glide: the dialog is already above 60 but has not reached its resting place
    // at 320 / 4 = 80.
    const float after10 = d->y();
    EXPECT_GT(after10, 60);
    frames(30);
    EXPECT_NEAR(d->y(), 80, 0.01);  // a quarter of the screen height above the centre
    EXPECT_GT(d->y(), after10);

    auto plain = std::make_shared<RVDialog>("Hi", std::string("ok"), false, RVDlgEffect::None);
    // The dialog with the field has to leave first, because the queue shows one at a time and the
    // plain one would only wait behind it.
    d->HandleBackBtn();
    RVDialogQueue::addDialog(plain);
    frames(30);
    ASSERT_EQ(RVDialogQueue::currentDialog(), plain.get());
    EXPECT_FLOAT_EQ(plain->y(), 0);
}

TEST_F(TextFieldTest, OnScreenKeyboardOpensAfterPopInAndIsCutToTheLimit) {
    TouchScreenKeyboard::handheldOverride = true;
    auto d = ask();
    RVDialogQueue::addDialog(d);
    EXPECT_FALSE(TouchScreenKeyboard::current());
    frames(10);
    auto kb = TouchScreenKeyboard::current();
    ASSERT_TRUE(kb);
    // Its text wins, passes only the filter, and is cut to 42.
    kb->text = std::string(50, 'q');
    fx.frame();
    EXPECT_EQ(d->inputText(), std::string(42, 'q'));
    kb->text = "a,b";
    // While the keyboard is open its text replaces the field's, so the hardware keys are ignored.
    // The comma that hardware typing loses is kept here.
    type("zz");
    EXPECT_EQ(d->inputText(), "a,b");

    kb->done = true;
    fx.frame();
    EXPECT_FALSE(d->_touchKeyboard);
    EXPECT_EQ(d->inputText(), "a,b");
    // A tap on the box opens it again with the text.
    d->inputbg->simulateTap();
    ASSERT_TRUE(TouchScreenKeyboard::current());
    // The reopened keyboard starts with the text in capitals, as the label shows it, not in the
    // lower case of inputText().
    EXPECT_EQ(TouchScreenKeyboard::current()->text, "A,B");
}

TEST_F(TextFieldTest, WithoutAHandheldNoKeyboardOpensAndKeysStillType) {
    TouchScreenKeyboard::handheldOverride = false;
    auto d = ask();
    show(d);
    d->inputbg->simulateTap();
    EXPECT_FALSE(TouchScreenKeyboard::current());
    type("hi");
    EXPECT_EQ(d->inputText(), "hi");
}

TEST_F(TextFieldTest, KeyboardClosesWhenTheDialogLeavesOnEveryPath) {
    TouchScreenKeyboard::handheldOverride = true;
    // Answered.
    auto a = ask();
    show(a);
    // Held on to so that its active flag can still be read once current() has become empty.
    auto kb = TouchScreenKeyboard::current();
    ASSERT_TRUE(kb);
    a->ButtonWithIndex(1)->simulateTap();
    frames(10);
    EXPECT_FALSE(kb->active);
    EXPECT_FALSE(TouchScreenKeyboard::current());

    // Taken off by its owner.
    auto b = ask();
    show(b);
    kb = TouchScreenKeyboard::current();
    ASSERT_TRUE(kb);
    RVDialogQueue::removeDialog(b.get());
    frames(10);
    EXPECT_FALSE(kb->active);

    // Taken off before its pop-in ended: no keyboard opens for it afterwards.
    auto c = ask();
    RVDialogQueue::addDialog(c);
    RVDialogQueue::removeCurrentDialog();
    // Twice the time show() allows for a pop-in, so a keyboard still due to open would have
    // appeared by now.
    frames(20);
    EXPECT_FALSE(c->onStage());
    EXPECT_FALSE(TouchScreenKeyboard::current());

    // The whole queue going away with a dialog on it.
    auto d = ask();
    show(d);
    kb = TouchScreenKeyboard::current();
    ASSERT_TRUE(kb);
    // No frame runs between this and the check, so the keyboard has to close within the removal
    // itself.
    queue->removeFromParent();
    EXPECT_FALSE(kb->active);
}
