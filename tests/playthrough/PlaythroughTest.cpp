// A new player's first session, played through the screen only: the real game, tables, new-game block
// and art on the headless host with a fake clock and an empty preference store. Each frame the player
// looks at what is shown (the banner and the rectangle its arrow points at, the dialog and its buttons),
// taps, and lets time pass only when there is nothing to tap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/model/RVJobInfo.h"
#include "core/model/RVTrainInfo.h"
#include "game/RVGame.h"
#include "platform/scene/Font.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Texture.h"
#include "platform/testing/HeadlessHost.h"
#include "platform/testing/TestServices.h"
#include "screens/RVStationPage.h"
#include "services/KWAdManager.h"
#include "support/GameState.h"
#include "support/HeadlessGame.h"
#include "ui/KWSoundManager.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVMenu.h"
#include "ui/RVMenuContainer.h"
#include "ui/RVTutorial.h"
#include "ui/RVTutorialItem.h"
#include "ui/TouchScreenKeyboard.h"

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The texts in double quotes.
std::vector<std::string> quotedNames(const std::string& text) {
    std::vector<std::string> out;
    for (size_t open = text.find('"'); open != std::string::npos; open = text.find('"', open)) {
        const size_t close = text.find('"', open + 1);
        if (close == std::string::npos) break;
        out.push_back(text.substr(open + 1, close - open - 1));
        open = close + 1;
    }
    return out;
}

platform::Vec2 middle(const platform::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

bool inside(const platform::Rect& outer, platform::Vec2 p) { return outer.grown(0.01f).contains(p); }

constexpr double kStallSeconds = 20;

}  // namespace

class Playthrough : public ::testing::Test {
protected:
    platform::testing::TestServices services;
    std::unique_ptr<platform::Scene> scene;
    std::unique_ptr<platform::testing::HeadlessHost> host;
    std::unique_ptr<RVGame> game;
    std::string name;
    int width = 1280, height = 720;

    // Steps whose banner has been seen, and the last one whose banner the player dismissed or used.
    std::set<int> seen;
    int lastShown = 0;
    int firstShown = 0;

    Playthrough() { TouchScreenKeyboard::handheldOverride = false; }
    ~Playthrough() override {
        shutdown();
        TouchScreenKeyboard::handheldOverride.reset();
    }

    // Starts the program, as a launch does: fresh class-level state, whatever the store holds.
    void launch() {
        resetGameState();
        KWAdManager::Reset();
        scene = std::make_unique<platform::Scene>();
        host = std::make_unique<platform::testing::HeadlessHost>(services.clock, width, height);
        host->setDrawing(false);  // pictures only when one is saved
        game = std::make_unique<RVGame>();
        host->start(*game, scene.get());
    }

    // Ends the program the way the phone does it: the game goes to the background first.
    void leaveAndKill() {
        if (!host) return;
        host->sendPause(true);
        host->step(1);
        shutdown();
    }

    void shutdown() {
        game.reset();
        host.reset();
        scene.reset();
        HeadlessGame::releaseLoadedAssets();
    }

    double now() const { return services.clock.secondsSinceLaunch(); }

    std::string shot(const std::string& why) {
        std::string path = std::string(RV_BINARY_DIR) + "/playthrough-" + name + "-" + why + ".png";
        if (host) host->saveScreenshot(path);
        return path;
    }

    // The banner on screen: on the tutorial stage, slid in.
    std::shared_ptr<RVTutorialItem> banner() const {
        if (!RVTutorial::instance) return nullptr;
        for (const auto& child : RVTutorial::instance->children())
            if (auto b = std::dynamic_pointer_cast<RVTutorialItem>(child); b && b->onStage() && b->visible())
                return b;
        return nullptr;
    }
    static bool settled(const RVTutorialItem& b) {
        return b._msgCont && b._msgCont->x() == 0 && (!b.arrow || b.arrow->alpha() >= 1);
    }

    // The dialog on screen asking for an answer (one already answered is fading away).
    std::shared_ptr<RVDialog> dialog() const {
        if (!RVDialogQueue::instance) return nullptr;
        for (const auto& child : RVDialogQueue::instance->children())
            if (auto d = std::dynamic_pointer_cast<RVDialog>(child); d && d->onStage() && !d->_dismissed)
                return d;
        return nullptr;
    }
    static bool settled(const RVDialog& d) { return d.scaleX() >= 1 && d.alpha() >= 1; }

    static std::string caption(const RVButton& b) { return b.label() ? b.label()->text() : std::string(); }

    platform::Rect screenRect() const {
        const auto& s = scene->screen();
        return {-s.halfWidth(), -s.halfHeight(), s.width(), s.height()};
    }

    static void collectButtons(const platform::Node& node, std::vector<const RVButton*>& out) {
        if (!node.visible() || node.alpha() <= 0) return;
        if (const auto* b = dynamic_cast<const RVButton*>(&node); b && b->enabled && b->sprite())
            out.push_back(b);
        if (const auto* c = dynamic_cast<const platform::Container*>(&node))
            for (const auto& child : c->children()) collectButtons(*child, out);
    }

    // Where the player taps for a banner: the button under the arrow's point when there is one (a row whose
    // arrow points at a button in it), else the middle of the target.
    platform::Vec2 aimFor(const RVTutorialItem& b) const {
        const platform::Vec2 middleOfTarget = middle(b.item);
        if (!b.arrow) return middleOfTarget;
        const platform::Vec2 tip = b.arrow->localToGlobal({0, 0});
        // Only what is in front: the top menu when one is open (the menus below it are covered).
        std::vector<const RVButton*> buttons;
        if (const RVMenu* top = RVMenuContainer::topMenu())
            collectButtons(*top, buttons);
        else
            for (const auto& stage : scene->stages())
                if (stage->name() != "tutorial") collectButtons(*stage, buttons);
        for (const RVButton* button : buttons) {
            const platform::Rect r = SpriteExtension::GlobalRect(*button->sprite());
            if (r.grown(4).contains(tip) && inside(b.item, middle(r))) return middle(r);
        }
        return middleOfTarget;
    }

    // A tap at a stage point; the node that took the touch, or none.
    platform::Node* tapAt(platform::Vec2 p) {
        host->tapStage(p.x, p.y);
        host->step(1);
        platform::Node* took = scene->touches().activeTarget();
        if (std::getenv("RV_PLAYTHROUGH_TRACE"))
            std::fprintf(stderr, "t=%.1f tap %.1f,%.1f -> %s\n", now(), p.x, p.y,
                         took ? typeid(*took).name() : "none");
        host->step(1);
        return took;
    }

    // A new player answers every question in the affirmative and reads every notice.
    static RVButton* newPlayerAnswer(const RVDialog& d) {
        for (const char* want : {"continue", "yes", "ok"})
            for (const auto& b : d._buttons)
                if (b && lower(caption(*b)) == want) return b.get();
        return d._buttons.empty() ? nullptr : d._buttons.front().get();
    }

    static bool owns(const platform::Node* ancestor, const platform::Node* node) {
        for (; node; node = node->parent())
            if (node == ancestor) return true;
        return false;
    }

    // Plays until the banner of `stopAfter` has been used and is gone (42: the whole script), or with
    // `stopWhenShown` until that step's banner is on screen, checking at every turn that the player has
    // something sound to do.
    void play(int stopAfter = 42, int stopWhenShown = 0) {
        double lastProgress = now();
        int bannerFrames = 0, dialogFrames = 0, idleFrames = 0;
        std::shared_ptr<RVTutorialItem> lastBanner;
        std::shared_ptr<RVDialog> lastDialog;
        for (;;) {
            host->step(1);
            const auto b = banner();
            const auto d = dialog();

            if (b && !seen.count(int(b->step))) {
                if (seen.empty()) firstShown = int(b->step);
                seen.insert(int(b->step));
                lastShown = int(b->step);
                lastProgress = now();
            }
            if (stopWhenShown && b && int(b->step) == stopWhenShown && settled(*b)) return;
            if (lastShown >= stopAfter && (!b || int(b->step) > stopAfter) && !d) return;
            if (now() - lastProgress > kStallSeconds) {
                FAIL() << "no tutorial step completed for " << kStallSeconds << " s after step " << lastShown
                       << "; screen: " << shot("stall-" + std::to_string(lastShown));
            }

            bannerFrames = (b && b == lastBanner) ? bannerFrames + 1 : 0;
            dialogFrames = (d && d == lastDialog) ? dialogFrames + 1 : 0;
            lastBanner = b;
            lastDialog = d;

            if (b) {
                idleFrames = 0;
                const int s = int(b->step);
                const bool hasTarget = b->item.width > 0 && b->item.height > 0;
                const platform::Vec2 aim = hasTarget ? aimFor(*b) : platform::Vec2{0, 0};
                if (d && !hasTarget) {
                    FAIL() << "step " << s << "'s banner covers a dialog and takes every tap; screen: "
                           << shot("banner-over-dialog-" + std::to_string(s));
                }
                if (d) {
                    const bool onButton =
                        std::any_of(d->_buttons.begin(), d->_buttons.end(), [&](const auto& btn) {
                            return btn && inside(SpriteExtension::GlobalRect(*btn->sprite()), aim);
                        });
                    if (settled(*d) && !onButton) {
                        FAIL() << "step " << s << "'s target is covered by the dialog \"" << d->_msg
                               << "\"; screen: " << shot("covered-" + std::to_string(s));
                    }
                }
                if (!settled(*b) || bannerFrames < 20 || bannerFrames % 30 != 20) continue;
                if (d && !settled(*d)) continue;
                if (hasTarget && !inside(screenRect(), aim)) {
                    FAIL() << "step " << s
                           << "'s target is off screen; screen: " << shot("offscreen-" + std::to_string(s));
                }
                if (std::getenv("RV_PLAYTHROUGH_TRACE"))
                    std::fprintf(stderr, "step %d rect %.1f,%.1f %.1fx%.1f\n", s, b->item.x, b->item.y,
                                 b->item.width, b->item.height);
                platform::Node* took = tapAt(aim);
                // A banner without a target is dismissed by a tap anywhere; one with a target lets it
                // through.
                if (hasTarget ? (!took || took == b.get()) : took != b.get()) {
                    FAIL() << "a tap at step " << s << "'s target hits nothing; screen: "
                           << shot("tap-hits-nothing-" + std::to_string(s));
                }
                if (d && hasTarget) {
                    const auto hit =
                        std::find_if(d->_buttons.begin(), d->_buttons.end(),
                                     [&](const auto& btn) { return btn && owns(btn.get(), took); });
                    if (hit == d->_buttons.end()) {
                        FAIL() << "a tap at step " << s
                               << "'s target lands on the dialog, not its button; screen: "
                               << shot("covered-" + std::to_string(s));
                    }
                    // A banner that names the button to tap names the one it points at.
                    for (const std::string& named : quotedNames(b->_msg))
                        EXPECT_EQ(lower(named), lower(caption(**hit))) << "step " << s << ": " << b->_msg;
                }
                continue;
            }

            if (d) {
                idleFrames = 0;
                if (lastShown < 42 && (d->_msg.find("enough") != std::string::npos ||
                                       d->_msg.find(" more coins") != std::string::npos ||
                                       d->_msg.find(" more bux") != std::string::npos)) {
                    FAIL() << "the tutorial asks for what the player cannot pay after step " << lastShown
                           << ": \"" << d->_msg
                           << "\"; screen: " << shot("cannot-pay-" + std::to_string(lastShown));
                }
                if (!settled(*d) || dialogFrames < 10 || dialogFrames % 30 != 10) continue;
                RVButton* answer = newPlayerAnswer(*d);
                if (!answer) continue;  // a notice its owner takes down; the player waits
                platform::Node* took = tapAt(middle(SpriteExtension::GlobalRect(*answer->sprite())));
                if (!owns(answer, took)) {
                    FAIL() << "the button \"" << caption(*answer) << "\" of \"" << d->_msg
                           << "\" does not take the tap; screen: "
                           << shot("dialog-" + std::to_string(lastShown));
                }
                continue;
            }

            // Nothing to tap: the player waits, and after a moment lets real time pass (a trip under way).
            if (++idleFrames > 60) services.clock.advance(1.0);
        }
    }

    // After the script: the game is stored with it done, and a restart shows no banner.
    void expectDoneAndStored() {
        ASSERT_EQ(lastShown, 42);
        leaveAndKill();
        ASSERT_TRUE(services.prefs.hasKey("RVBLOCK")) << "nothing stored after the tutorial";
        const std::string stored = services.prefs.getString("RVBLOCK");
        const std::string* block = &stored;
        const auto at = block->find("[tut]");
        ASSERT_NE(at, std::string::npos);
        const auto end = block->find("[tut]", at + 5);
        std::stringstream list(block->substr(at + 5, end - at - 5));
        std::set<int> done;
        for (std::string part; std::getline(list, part, ',');) done.insert(std::stoi(part));
        for (int i = 1; i <= 42; ++i) EXPECT_TRUE(done.count(i)) << "step " << i << " not stored as done";

        launch();
        for (int frame = 0; frame < 60 * 20; ++frame) {
            host->step(1);
            if (const auto b = banner()) {
                FAIL() << "step " << int(b->step)
                       << "'s banner returns after a restart; screen: " << shot("restart-banner");
            }
            if (const auto d = dialog(); d && settled(*d))
                if (RVButton* a = newPlayerAnswer(*d))
                    tapAt(middle(SpriteExtension::GlobalRect(*a->sprite())));
        }
    }

    // A first install played until step `shown`'s banner is on screen, left and killed there (the dialog or
    // screen the banner points into is gone after it), then started again from the store.
    void restartedWhileShowing(int shown) {
        name = "showing" + std::to_string(shown);
        launch();
        play(42, shown);
        if (HasFatalFailure()) return;
        ASSERT_EQ(lastShown, shown);
        leaveAndKill();
        ASSERT_TRUE(services.prefs.hasKey("RVBLOCK")) << "nothing stored while step " << shown << " shows";
        launch();
        play();
        if (HasFatalFailure()) return;
        expectDoneAndStored();
    }

    // Left while step `shown` asks for a payment, started again, and everything spent before the menu
    // leads back to the step (a boost, the bank, a stockyard): the step still gets the player through.
    void restartedAndSpent(int shown) {
        name = "spent" + std::to_string(shown);
        launch();
        play(42, shown);
        if (HasFatalFailure()) return;
        leaveAndKill();
        launch();
        host->step(2);
        RVPlayer::setBux(0);
        RVPlayer::setCoins(0);
        play();
        if (HasFatalFailure()) return;
        expectDoneAndStored();
    }

    void fromFreshInstall(int w, int h, const std::string& label) {
        width = w;
        height = h;
        name = label;
        launch();
        play();
        if (HasFatalFailure()) return;
        expectDoneAndStored();
    }

    // A first install played until `savedAfter` is done, left and killed, then started again from the store.
    // Nothing is stored before the boost's trip is over (step 15): the opening is a staged scene, and a
    // restart before then is a first install again, from step 1.
    void restartedAfter(int savedAfter) {
        name = "restart" + std::to_string(savedAfter);
        launch();
        play(savedAfter);
        if (HasFatalFailure()) return;
        leaveAndKill();
        const bool firstStore = savedAfter >= 15;
        ASSERT_EQ(services.prefs.hasKey("RVBLOCK"), firstStore)
            << (firstStore ? "nothing stored after step " : "a game stored after step ") << savedAfter;
        if (!firstStore) {
            seen.clear();
            lastShown = firstShown = 0;
        }
        launch();
        play();
        if (HasFatalFailure()) return;
        if (!firstStore) {
            EXPECT_EQ(firstShown, 1) << "a restart before the first store does not start over";
        }
        if (HasFatalFailure()) return;
        expectDoneAndStored();
    }
};

TEST_F(Playthrough, FreshInstallAt1280x720) { fromFreshInstall(1280, 720, "1280x720"); }
TEST_F(Playthrough, FreshInstallAt960x720) { fromFreshInstall(960, 720, "960x720"); }

// A notice at start-up (a damaged store whose save was copied out) puts the banner aside; once it is read
// the run through the menu carries on.
TEST_F(Playthrough, RestartWithANoticeCarriesOnAfterIt) {
    name = "notice";
    launch();
    play(26);
    if (HasFatalFailure()) return;
    leaveAndKill();
    RVGame::storeNotice = "The save file was damaged.";
    launch();
    play();
    if (HasFatalFailure()) return;
    expectDoneAndStored();
}

// A station deals its jobs once for the train standing there: the list seen before a restart (here after
// the tutorial has built a track and levelled the player up while the train stood in Milan) is the list
// after it, until the train departs.
TEST_F(Playthrough, AStationOffersTheSameJobsAfterARestart) {
    name = "offers";
    launch();
    play(42, 21);
    if (HasFatalFailure()) return;
    auto offered = [&] {
        std::vector<std::string> out;
        const auto* page = dynamic_cast<const RVStationPage*>(game->_currentPage.get());
        if (!page) return out;
        out.push_back(std::to_string(page->_trainInfo ? page->_trainInfo->trainID : -1));
        for (const auto& j : page->_jobs)
            out.push_back(std::to_string(j->endCityID) + ":" + std::to_string(j->carID) + "x" +
                          std::to_string(j->numCars) + "/" + std::to_string(int(j->jobType)) + "#" +
                          std::to_string(j->passSeed));
        return out;
    };
    const auto before = offered();
    ASSERT_GT(before.size(), 1u) << "no station with jobs at step 21; screen: " << shot("offers-before");
    leaveAndKill();
    launch();
    host->step(10);
    EXPECT_EQ(offered(), before) << shot("offers-after");
}

// A player may leave at any step; each restart point is its own run so they go in parallel.
class PlaythroughRestart : public Playthrough, public ::testing::WithParamInterface<int> {};

TEST_P(PlaythroughRestart, FinishesFromTheStore) { restartedAfter(GetParam()); }

// Every step a player may leave after: before the first store (the opening starts over) and after it
// (the script carries on from the store, through the screens that lead back to the step that is due).
const auto stepName = [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); };
INSTANTIATE_TEST_SUITE_P(BeforeTheFirstStore, PlaythroughRestart, ::testing::Range(1, 15), stepName);
INSTANTIATE_TEST_SUITE_P(AfterStep, PlaythroughRestart, ::testing::Range(15, 42), stepName);

// Left while a banner shows, most often over a dialog or a screen that a restart does not bring back.
class PlaythroughRestartShowing : public PlaythroughRestart {};
TEST_P(PlaythroughRestartShowing, FinishesFromTheStore) { restartedWhileShowing(GetParam()); }
// Every step from the first store on, but 19: it is never shown (the build completes it).
const std::vector<int> shownSteps = [] {
    std::vector<int> steps;
    for (int s = 16; s <= 42; ++s)
        if (s != 19) steps.push_back(s);
    return steps;
}();
INSTANTIATE_TEST_SUITE_P(WhileShowing, PlaythroughRestartShowing, ::testing::ValuesIn(shownSteps), stepName);

// Left at each step that charges (the crate's bux, the new railroad's and the first claim's coins) and the
// balance spent before the step comes back.
class PlaythroughRestartSpent : public PlaythroughRestart {};
TEST_P(PlaythroughRestartSpent, FinishesFromTheStore) { restartedAndSpent(GetParam()); }
INSTANTIATE_TEST_SUITE_P(BeforeAPaidStep, PlaythroughRestartSpent, ::testing::Values(23, 34, 40), stepName);
