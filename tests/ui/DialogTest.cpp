/*
 * Checks dialogs alone and in their queue: buttons, message wrapping, box size, order of display,
 * answers, touches and particle effects. Layout tests build an RVDialog as a local variable and
 * measure its parts without a stage. Queue tests get one from make(), which records its answer and
 * display signals, and hand it to RVDialogQueue, whose static functions reach the queue the
 * fixture put on stage. Animations advance only with frames, so a test steps through the pop-in
 * before it taps and through the fade-out before it expects the next dialog.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/scene/Stage.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"

using platform::Vec2;

namespace {

class DialogTest : public UiTest {
protected:
    // The queue gets a stage of its own, apart from the one where tests put ordinary buttons, and
    // is in place before any dialog is added.
    DialogTest() {
        auto stage = std::make_shared<platform::Stage>("dialog");
        fx.scene().addStage(stage);
        queue = stage->addChild(std::make_shared<RVDialogQueue>());
    }

    // Only builds the dialog and listens to it; the test decides when to queue it. The listeners
    // are connected first, so no display or answer of a queued dialog goes unrecorded.
    std::shared_ptr<RVDialog> make(const std::string& msg, std::optional<std::string> buttons = "ok",
                                   bool close = false, RVDlgEffect effect = RVDlgEffect::None) {
        auto d = std::make_shared<RVDialog>(msg, buttons, close, effect);
        d->SignalSelection.add(this, &DialogTest::onSelection);
        d->SignalDisplay.add(this, &DialogTest::onDisplay);
        return d;
    }
    // An answer reads "message:index", where 0 and 1 are the caption buttons from the left and 2
    // is the close button.
    void onSelection(RVDialog* d) { answers.push_back(d->_msg + ":" + std::to_string(d->buttonIdx)); }
    void onDisplay(RVDialog* d) { displays.push_back(d->_msg); }

    // 0.05 s frames: the pop-in (0.15 s) is over after 4, the fade-out (0.1 s) after 3.
    void step(int n = 1) { frames(n, 0.05); }
    // Both helpers run one frame more than the bare division, 0.15 / 0.05 = 3 and 0.1 / 0.05 = 2,
    // so the outcome does not hang on how the fractions add up.
    void popIn() { step(4); }
    void fadeOut() { step(3); }
    // Call this after the pop-in: at scale 0 all points of the dialog fall together on its centre.
    // The index must name an existing button, since ButtonWithIndex() returns null for others.
    Vec2 buttonPoint(RVDialog* d, int idx) { return d->ButtonWithIndex(idx)->localToGlobal({0, 0}); }

    std::shared_ptr<RVDialogQueue> queue;
    std::vector<std::string> answers;
    std::vector<std::string> displays;
};

}  // namespace

// Exactly two captions give two buttons. Three fall back to the first alone, an empty string still
// makes one button with a blank caption, and only an absent list makes none.
TEST_F(DialogTest, CaptionListsGiveZeroOneOrTwoButtons) {
    struct Case {
        std::optional<std::string> buttons;
        std::vector<std::string> captions;
    };
    const Case cases[] = {
        {"Cancel,Quit", {"Cancel", "Quit"}}, {"ok", {"ok"}}, {"a,b,c", {"a"}}, {"", {""}}, {std::nullopt, {}},
    };
    for (const auto& c : cases) {
        RVDialog d("Message", c.buttons, false, RVDlgEffect::None);
        ASSERT_EQ(d._buttons.size(), c.captions.size());
        for (size_t i = 0; i < c.captions.size(); ++i)
            EXPECT_EQ(d._buttons[i]->label()->text(), c.captions[i]);
        EXPECT_EQ(d.ButtonWithIndex(-1), nullptr);
        EXPECT_EQ(d.ButtonWithIndex(int(c.captions.size())), nullptr);
    }
    RVDialog two("Message", std::string("Cancel,Quit"), true, RVDlgEffect::None);
    // Buttons 8 apart, symmetric; 20 above the box's bottom edge.
    const float bw = two.ButtonWithIndex(0)->width();
    // Half the gap goes to either side of the middle: buttons 80 wide would be centred at -44 and
    // 44, with their inner edges at -4 and 4.
    EXPECT_FLOAT_EQ(two.ButtonWithIndex(0)->x(), -bw / 2 - 4);
    EXPECT_FLOAT_EQ(two.ButtonWithIndex(1)->x(), bw / 2 + 4);
    // The box is centred and 117 high, so its bottom edge is at -58.5, and 20 above that is -38.5.
    // The button is measured by its centre.
    EXPECT_FLOAT_EQ(two.ButtonWithIndex(1)->y(), -38.5f);
    // The close button overhangs the box's top right corner by 8 and 6.
    EXPECT_FLOAT_EQ(two._closeButton->x() + two._closeButton->width() / 2, 100 + 8);
    EXPECT_FLOAT_EQ(two._closeButton->y() + two._closeButton->height() / 2, 58.5f + 6);
    EXPECT_FLOAT_EQ(two.bgHeight, 117);
    EXPECT_FLOAT_EQ(two._bg->width(), 200);
    // The message moved up by one button's height, once.
    EXPECT_FLOAT_EQ(two._msgLbl->y(), two.ButtonWithIndex(0)->height());
}

TEST_F(DialogTest, MessageWrapsBeforeTheWordThatPassesOneHundredSixtyUnits) {
    // A word wider than a line on its own is broken where it stops fitting.
    RVDialog one("Supercalifragilisticexpialidocious-and-then-some-more-letters", std::nullopt, false,
                 RVDlgEffect::None);
    {
        std::string lines = one._msgLbl->text(), joined;
        ASSERT_NE(lines.find('\n'), std::string::npos) << lines;
        platform::Label probe("silkscreen", "");
        // Walks the lines including the last, which has no line feed after it: a failed find is
        // clamped to the text's length, which then ends the loop.
        for (size_t start = 0; start <= lines.size();) {
            size_t nl = std::min(lines.find('\n', start), lines.size());
            probe.setText(lines.substr(start, nl - start));
            EXPECT_LE(probe.textWidth(), 160) << lines;
            joined += lines.substr(start, nl - start);
            start = nl + 1;
            if (nl == lines.size()) break;
        }
        // Here the breaks are inserted between characters, so joining the pieces must give back
        // the message with nothing lost or added, not even a hyphen.
        EXPECT_EQ(joined, one._msg);
    }

    const std::string msg = "You do not have enough coins to repair the train. Line feeds\nstay as written.";
    RVDialog d(msg, std::string("Get Coins,OK"), false, RVDlgEffect::None);
    const std::string shown = d._msgLbl->text();
    EXPECT_NE(shown, msg);
    platform::Label probe("silkscreen", "");
    size_t start = 0;
    std::vector<std::string> lines;
    while (start <= shown.size()) {
        size_t nl = shown.find('\n', start);
        if (nl == std::string::npos) nl = shown.size();
        lines.push_back(shown.substr(start, nl - start));
        start = nl + 1;
    }
    // One line feed is in the message, so three lines mean that at least one break came from
    // wrapping and the loop below has something to test.
    ASSERT_GE(lines.size(), 3u);
    // The last line is left out because the check needs a following line to take a word from.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        probe.setText(lines[i]);
        EXPECT_LE(probe.textWidth(), 160) << lines[i];
        // The next line's first word would not have fitted.
        std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
        probe.setText(lines[i] + " " + next);
        if (lines[i].find("feeds") == std::string::npos) {  // that break was in the message
            EXPECT_GT(probe.textWidth(), 160) << lines[i];
        }
    }
    // Only spaces became breaks.
    std::string flat = shown;
    // A wrap swaps a space for a line feed one for one. With all line feeds turned back into
    // spaces on both sides, the texts must match in length as well as in content.
    for (auto& c : flat)
        if (c == '\n') c = ' ';
    std::string flatMsg = msg;
    for (auto& c : flatMsg)
        if (c == '\n') c = ' ';
    EXPECT_EQ(flat, flatMsg);
}

// A message taller than the room above the buttons grows the box evenly, the buttons and the close button
// moving with its edges; a message that fits keeps the box as it is.
TEST_F(DialogTest, ATallMessageGrowsTheBoxAroundIt) {
    // The short dialog supplies the places of the button and the close button in a box of the
    // normal height, against which the tall one is compared.
    RVDialog small("Short.", std::string("ok"), true, RVDlgEffect::None);
    EXPECT_FLOAT_EQ(small._bg->height(), 117);
    const float buttonY = small._buttons[0]->y(), closeY = small._closeButton->y();

    std::string msg = "line";
    for (int i = 0; i < 13; ++i) msg += "\nline";
    RVDialog tall(msg, std::string("no,yes"), true, RVDlgEffect::None);
    const float grown = tall._bg->height() - 117;
    ASSERT_GT(grown, 0);
    EXPECT_FLOAT_EQ(tall.bgHeight, tall._bg->height());
    const float top = tall._msgLbl->y() + tall._msgLbl->textHeight() / 2;
    const float bottom = tall._msgLbl->y() - tall._msgLbl->textHeight() / 2;
    // The text may come no closer than 6 units to the box's upper edge; the 0.01 only absorbs
    // rounding.
    EXPECT_LE(top, tall._bg->height() / 2 - 6 + 0.01f);
    for (const auto& b : tall._buttons) {
        // The box grows about its centre, so either edge moves by half the growth: 40 units more
        // height put the buttons 20 lower and the close button 20 higher.
        EXPECT_FLOAT_EQ(b->y(), buttonY - grown / 2);
        EXPECT_LT(b->y() + b->height() / 2, bottom);
    }
    EXPECT_FLOAT_EQ(tall._closeButton->y(), closeY + grown / 2);
}

TEST_F(DialogTest, DialogsShowOneAtATimeFirstInFirstOut) {
    auto a = make("A");
    auto b = make("B");
    RVDialogQueue::addDialog(a);
    RVDialogQueue::addDialog(b);
    // The first dialog becomes current within addDialog(), before any frame has run, which is why
    // its scale is still 0 here.
    EXPECT_EQ(RVDialogQueue::currentDialog(), a.get());
    EXPECT_FLOAT_EQ(a->scale(), 0);
    EXPECT_TRUE(queue->bg->visible());
    popIn();
    EXPECT_FLOAT_EQ(a->scale(), 1);
    EXPECT_FLOAT_EQ(queue->bg->alpha(), 1);
    EXPECT_EQ(displays, std::vector<std::string>{"A"});

    fx.tap(buttonPoint(a.get(), 0));
    // The answer is raised by the tap itself, not at the end of the fade, so a listener runs while
    // its dialog is still the current one.
    EXPECT_EQ(answers, std::vector<std::string>{"A:0"});
    step(1);  // still fading
    EXPECT_EQ(RVDialogQueue::currentDialog(), a.get());
    EXPECT_GT(a->alpha(), 0);
    // With the step before, 0.15 s have passed since the answer, enough for the 0.1 s fade. The
    // next dialog takes over as soon as the old one is gone.
    step(2);
    EXPECT_EQ(RVDialogQueue::currentDialog(), b.get());
    EXPECT_FALSE(a->onStage());
    // A fresh backdrop fade-in and pop-in for the next one.
    EXPECT_FLOAT_EQ(queue->bg->alpha(), 0);
    EXPECT_FLOAT_EQ(b->scale(), 0);
    popIn();
    EXPECT_EQ(displays, (std::vector<std::string>{"A", "B"}));

    RVDialogQueue::currentDialog()->HandleBackBtn();
    fadeOut();
    EXPECT_EQ(RVDialogQueue::currentDialog(), nullptr);
    EXPECT_FALSE(queue->bg->visible());  // at once, no fade
}

TEST_F(DialogTest, OnlyTheFirstAnswerCountsAndTheBackKeyIsTheFirstButton) {
    auto d = make("Q", std::string("Cancel,Quit"));
    RVDialogQueue::addDialog(d);
    popIn();
    fx.tap(buttonPoint(d.get(), 1));
    // The other button, the back key and a tap in mid-fade all come after the first answer. None
    // of them may add a second entry.
    fx.tap(buttonPoint(d.get(), 0));
    d->HandleBackBtn();
    step(1);
    fx.tap(buttonPoint(d.get(), 0));
    fadeOut();
    EXPECT_EQ(answers, std::vector<std::string>{"Q:1"});

    auto back = make("Back", std::string("Cancel,Quit"));
    RVDialogQueue::addDialog(back);
    popIn();
    back->HandleBackBtn();
    EXPECT_EQ(answers.back(), "Back:0");

    fadeOut();
    // Without a caption button the back key has nothing to press, so the dialog has to stay open.
    auto closeOnly = make("Close", std::nullopt, true);
    RVDialogQueue::addDialog(closeOnly);
    popIn();
    closeOnly->HandleBackBtn();
    // Used here only to let 0.2 s pass, twice what a fade-out takes, so a dialog that had begun to
    // close would be gone.
    popIn();
    EXPECT_EQ(RVDialogQueue::currentDialog(), closeOnly.get());
    fx.tap(closeOnly->_closeButton->localToGlobal({0, 0}));
    // The close button answers 2 even when the dialog has no other buttons, so its index does not
    // depend on how many captions there are.
    EXPECT_EQ(answers.back(), "Close:2");
}

TEST_F(DialogTest, ADialogQueuedFromAnAnswerWaitsForTheAnsweredOne) {
    auto first = make("First");
    auto second = make("Second");
    // This listener queues a dialog while the queue is still handling the first one's answer. The
    // new one must neither replace the first nor cut its fade short.
    first->SignalSelection.connect([&](RVDialog*) { RVDialogQueue::addDialog(second); });
    RVDialogQueue::addDialog(first);
    popIn();
    fx.tap(buttonPoint(first.get(), 0));
    EXPECT_EQ(RVDialogQueue::currentDialog(), first.get());
    EXPECT_FALSE(second->onStage());
    fadeOut();
    EXPECT_EQ(RVDialogQueue::currentDialog(), second.get());
}

TEST_F(DialogTest, RemovingAWaitingDialogDropsItSilently) {
    auto a = make("A");
    auto b = make("B");
    auto c = make("C");
    RVDialogQueue::addDialog(a);
    RVDialogQueue::addDialog(b);
    RVDialogQueue::addDialog(c);
    // The dialog was never shown, so it leaves the queue with no answer and no fade, and the order
    // of the others is kept.
    RVDialogQueue::removeDialog(b.get());
    EXPECT_EQ(RVDialogQueue::currentDialog(), a.get());
    RVDialogQueue::removeDialog(a.get());  // the current one fades
    fadeOut();
    EXPECT_EQ(RVDialogQueue::currentDialog(), c.get());
    // Being removed is not an answer: neither the waiting dialog nor the one on screen raises the
    // selection signal.
    EXPECT_TRUE(answers.empty());
    RVDialogQueue::removeDialog(b.get());  // neither waiting nor current: ignored
    EXPECT_EQ(RVDialogQueue::currentDialog(), c.get());
}

TEST_F(DialogTest, PopInEndRaisesDisplayOnceForItsOwnDialog) {
    // The first dialog is taken off before its pop-in ends; the next one must not get its display.
    auto a = make("A");
    auto b = make("B");
    RVDialogQueue::addDialog(a);
    RVDialogQueue::addDialog(b);
    // The removal starts before any frame, so the 0.1 s fade runs alongside a pop-in that would
    // need 0.15 s.
    RVDialogQueue::removeCurrentDialog();
    fadeOut();  // a is gone before its own pop-in has ended
    EXPECT_EQ(RVDialogQueue::currentDialog(), b.get());
    popIn();
    // Only B's entries are counted, since the test leaves open whether A was ever reported. A late
    // end of A's pop-in credited to the current dialog would make this 2.
    int bDisplays = int(std::count(displays.begin(), displays.end(), "B"));
    EXPECT_EQ(bDisplays, 1);
}

TEST_F(DialogTest, ADialogClaimsEveryTouchSoNothingBelowIsTouched) {
    auto below = fx.stage().addChild(std::make_shared<RVButton>("KW_dialog_button"));
    below->setPosition(0, 100);
    int taps = 0;
    below->SignalRelease.connect([&](RVButton*) { ++taps; });
    // The first tap proves that the button works at this point. The point is 100 above the centre,
    // beyond the box's half height of 58.5, so the later tap shows that a dialog also claims
    // touches outside its box.
    fx.tap({0, 100});
    EXPECT_EQ(taps, 1);
    RVDialogQueue::addDialog(make("Modal"));
    popIn();
    fx.tap({0, 100});
    EXPECT_EQ(taps, 1);
}

TEST_F(DialogTest, EffectSoundPlaysAtConstructionAndParticlesMoveOnlyWhenShown) {
    // Occupies the queue, so that the confetti dialog made next has to wait off the stage.
    RVDialogQueue::addDialog(make("Shown"));
    auto confetti = make("Party", std::string("ok"), false, RVDlgEffect::Confetti);
    EXPECT_EQ(services.audio.effects(), std::vector<std::string>{"Audio/confetti"});
    ASSERT_TRUE(confetti->_particleSys);
    // Child index 0 puts the particles behind the box and its text.
    EXPECT_EQ(confetti->childIndex(confetti->_particleSys.get()), 0);
    EXPECT_EQ(confetti->_particleSys->availableParticleCount(), 0);  // 100 emitted into a pool of 100
    const float y0 = confetti->_particleSys->particles()[0].y;
    RVDialogQueue::addDialog(confetti);
    // Nothing fades here; the call just runs three frames. A waiting dialog's particles must not
    // fall unseen, or the burst would be partly over when it appears.
    fadeOut();
    EXPECT_FLOAT_EQ(confetti->_particleSys->particles()[0].y, y0);

    struct Case {
        RVDlgEffect effect;
        int pool;
        const char* sound;  // none for the rain of coins
    };
    for (Case c :
         {Case{RVDlgEffect::Splinters, 30, "Audio/cratebreak"},
          Case{RVDlgEffect::Breakdown, 30, "Audio/broken"}, Case{RVDlgEffect::MakeItRain, 30, nullptr}}) {
        // The sound belongs to the constructor, so clearing must come before the dialog is built.
        services.audio.clear();
        RVDialog d("x", std::nullopt, false, c.effect);
        ASSERT_TRUE(d._particleSys);
        EXPECT_EQ(d._particleSys->maxParticleCount(), c.pool);
        EXPECT_EQ(d._particleSys->availableParticleCount(), 0);
        if (c.sound)
            EXPECT_EQ(services.audio.effects(), std::vector<std::string>{c.sound});
        else
            EXPECT_TRUE(services.audio.effects().empty());
        // Every particle starts on the line from the centre along its speed.
        for (const auto& p : d._particleSys->particles()) {
            // The divisor is the effect's own figure, so the offset scales with the speed, half as
            // far vertically as horizontally. A splinter with speed (100, 100) starts at (100 *
            // 100 / 200, 100 * 50 / 200) = (50, 25).
            const float r = c.effect == RVDlgEffect::Splinters   ? 200.f
                            : c.effect == RVDlgEffect::Breakdown ? 130.f
                                                                 : 150.f;
            EXPECT_NEAR(p.x, p.speedX * 100 / r, 1e-3);
            EXPECT_NEAR(p.y, p.speedY * 50 / r, 1e-3);
        }
    }
    // Every fifth coin of the rain, from the first, is a bux note.
    RVDialog rain("x", std::nullopt, false, RVDlgEffect::MakeItRain);
    const auto& drops = rain._particleSys->particles();
    const auto coin = platform::TextureCache::instance().element("coin");
    const auto note = platform::TextureCache::instance().element("bux_single");
    ASSERT_TRUE(coin && note);
    // The pool is filled from its last slot down: emission 0 is a note in slot 29, emission 1 a
    // coin in slot 28, emission 5 the next note in slot 24.
    for (int i = 0; i < 30; ++i) {  // emission i sits in slot 29 - i
        const auto& want = i % 5 == 0 ? note : coin;
        EXPECT_EQ(drops[size_t(29 - i)].uvTopLeft, want->uvTopLeft()) << i;
        EXPECT_FLOAT_EQ(drops[size_t(29 - i)].elementHalfWidth, want->width() / 2) << i;
    }

    // Confetti keeps one of the seven colours for its whole life.
    const std::vector<platform::Color> palette = {{0, 0, 1, 1},
                                                  {0, 1, 1, 1},
                                                  {0, 1, 0, 1},
                                                  {1, 0, 1, 1},
                                                  {1, 0, 0, 1},
                                                  {1, 1, 1, 1},
                                                  {1, 235.f / 255.f, 4.f / 255.f, 1}};
    for (const auto& p : confetti->_particleSys->particles()) {
        EXPECT_NE(std::find(palette.begin(), palette.end(), p.color), palette.end());
        // A rate of zero means that no colour change is spread over the particle's life, so it
        // does not fade out either.
        EXPECT_FLOAT_EQ(p.alphaDeltaPerSecond, 0);
        EXPECT_FLOAT_EQ(p.redDeltaPerSecond, 0);
    }

    RVDialog none("x", std::nullopt, false, RVDlgEffect::None);
    EXPECT_FALSE(none._particleSys);
}
