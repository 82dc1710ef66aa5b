#include <cmath>
#include <filesystem>
#include <typeinfo>

#include "TrainViewWorld.h"
#include "core/model/RVScenery.h"
#include "core/model/RVStats.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"
#include "core/model/RVTripLeg.h"
#include "platform/scene/Screenshot.h"
#include "platform/testing/ScopedTimeZone.h"
#include "screens/RVStationPage.h"
#include "screens/RVTrainSwitcher.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVTutorialItem.h"
#include "views/RVCar.h"
#include "views/RVEngine.h"
#include "views/RVTrain.h"
#include "views/RVTrainPage.h"

namespace {

// Milan (52), Rome (53) and Munich (54) of the new-game world; Paris (48) to London (46) crosses the sea.
constexpr int kMilan = 52, kRome = 53, kMunich = 54, kParis = 48, kLondon = 46;

}  // namespace

class TrainPage : public TrainViewWorld {
protected:
    TrainPage() { RVTutorial::CompleteAll(); }

    // Sends train 1 off and opens its view as the game does.
    std::shared_ptr<RVTrainPage> view(int from, const std::vector<int>& stops) {
        auto t = train(1);
        depart(t, from, stops);
        RVGame::viewTrain(t);
        return current();
    }
    std::shared_ptr<RVTrainPage> current() const {
        return std::dynamic_pointer_cast<RVTrainPage>(game._currentPage);
    }

    float hw() { return fx.scene().screen().halfWidth(); }
    float W() { return fx.scene().screen().width(); }
};

// Per-frame amounts are per sixtieth of a second: the same time in frames of other lengths scrolls as far.
TEST_F(TrainPage, ScrollingIsScaledByTheFrameDuration) {
    auto page = view(kMilan, {kRome});
    ASSERT_TRUE(page);
    const RVScenery& sc = *page->_scenery;
    ASSERT_EQ(page->_facing, 1);
    const float speed = page->_flybySpeed;
    ASSERT_GE(speed, 0.05f);
    page->_flyCoin->setX(0);

    struct Case {
        double dt;
        int count;
    } cases[] = {{1.0 / 60, 30}, {1.0 / 30, 15}, {0.1, 5}};
    float bg = page->_bg->scrollX(), coin = page->_flyCoin->x();
    for (const auto& c : cases) {
        const float mid0 = page->_midground->scrollX();
        const float fly0 = page->flybys.at(0)->x();
        frames(c.count, c.dt);
        const float step = float(60 * c.dt) * float(c.count);  // frames of a sixtieth in that time
        bg += sc.bgScroll * speed * 0.5f * step;
        coin -= 15 * speed * step;
        EXPECT_NEAR(page->_bg->scrollX(), bg, 1e-3) << c.dt;
        EXPECT_NEAR(page->_flyCoin->x(), coin, 1e-3) << c.dt;
        EXPECT_NEAR(page->_midground->scrollX() - mid0, sc.midgroundScroll * speed * 2 * step, 1e-3) << c.dt;
        EXPECT_NEAR(page->flybys.at(0)->x() - fly0, -(sc.flybyScroll * speed * 10) * step, 1e-3) << c.dt;
    }
}

TEST_F(TrainPage, MidgroundWrapsAtTheStripWidth) {
    auto page = view(kMilan, {kRome});
    const float width = page->_midground->textureRect().width;
    ASSERT_GT(width, 0);
    page->_midground->setScrollX(width - 0.01f);
    frames(1);
    EXPECT_GE(page->_midground->scrollX(), 0);
    EXPECT_LT(page->_midground->scrollX(), 1);
}

// A left-travelling train is mirrored near the left edge and everything scrolls the other way.
TEST_F(TrainPage, LeftTravelMirrorsTheTrainAndTheScrolling) {
    auto page = view(kRome, {kMilan});
    ASSERT_EQ(page->_facing, -1);
    EXPECT_FLOAT_EQ(page->_train->x(), 32 - hw());
    EXPECT_FLOAT_EQ(page->_train->scaleX(), -0.5f);
    EXPECT_FLOAT_EQ(page->_flyCoin->x(), -(hw() + 200));
    frames(10);
    EXPECT_LT(page->_bg->scrollX(), 0);
    EXPECT_GT(page->_flyCoin->x(), -(hw() + 200));
    EXPECT_FLOAT_EQ(page->_train->x(), 32 - hw());
}

// A flyby that has passed the trailing edge starts again beyond the leading one, up to 4 x freq screens out.
TEST_F(TrainPage, FlybysRestartBeyondTheLeadingEdge) {
    for (auto [from, to] : {std::pair{kMilan, kRome}, std::pair{kRome, kMilan}}) {
        auto page = view(from, {to});
        const float f = float(page->_facing), freq = page->_scenery->flybyFreq;
        ASSERT_FALSE(page->flybys.empty());
        for (int round = 0; round < 20; ++round) {
            auto& fly = page->flybys[size_t(round) % page->flybys.size()];
            fly->setX(-f * (W() + fly->contentWidth() + 1));
            frames(1);
            const float x = fly->x() * f;  // distance beyond the centre on the leading side
            EXPECT_GE(x, W() - 20) << "round " << round;
            EXPECT_LE(x, W() + 4 * freq * W()) << "round " << round;
        }
    }
}

// Over the sea the flybys sail behind the midground at the train's height and drift with the midground.
TEST_F(TrainPage, SeaCrossingPutsFlybysBehindTheMidground) {
    auto page = view(kParis, {kLondon});
    ASSERT_EQ(page->_scenery->sceneryID, 11);
    ASSERT_EQ(int(page->flybys.size()), page->_scenery->flybyCount);
    const int mid = page->childIndex(page->_midground.get());
    EXPECT_EQ(page->childIndex(page->_bg.get()), 0);
    for (const auto& fly : page->flybys) {
        EXPECT_LT(page->childIndex(fly.get()), mid);
        EXPECT_FLOAT_EQ(fly->y(), page->_train->y());
    }
    page->flybys[0]->setX(0);
    const float x0 = page->flybys[0]->x();
    frames(6);
    const float f = float(page->_facing);
    EXPECT_NEAR(page->flybys[0]->x() - x0, -(page->_scenery->midgroundScroll * page->_flybySpeed * f * 2) * 6,
                1e-3);
}

TEST_F(TrainPage, StatusShowsTimeLeftAndSpeedOncePerSecond) {
    auto page = view(kMilan, {kRome});
    frames(1);
    auto t = train(1);
    const std::string first = page->_timeLeft->text();
    EXPECT_EQ(first, KWUtils::secondsToString(int32_t(t->trip->secondsLeft() + 1.0 / 60)) + " @ " +
                         t->trainSpeedMPH());
    frames(30);
    EXPECT_EQ(page->_timeLeft->text(), first);
    EXPECT_GT(page->_progressBar->width(), 0);
    EXPECT_LE(page->_progressBar->width(), 60);
}

// A broken train crawls: the scenery moves at the slowest rate and the status shows its 25 MPH.
TEST_F(TrainPage, BrokenTrainScrollsAtTheSlowestRate) {
    train(1)->breakTrain();
    auto page = view(kMilan, {kRome});
    EXPECT_FLOAT_EQ(page->_flybySpeed, 0.05f);
    frames(1);
    EXPECT_NEAR(page->_bg->scrollX(), page->_scenery->bgScroll * 0.05f * 0.5f, 1e-4);
    const std::string status = page->_timeLeft->text();
    EXPECT_EQ(status.substr(status.size() - 9), " @ 25 MPH");
}

// The trip's end plays "arrival" once, pays the last leg once and opens the station.
TEST_F(TrainPage, ArrivalPaysTheLastLegAndOpensTheStation) {
    auto page = view(kMilan, {kRome});
    auto t = train(1);
    services.audio.clear();
    services.clock.advanceWallClock(t->trip->secondsLeft() + 1);
    frames(1);
    EXPECT_EQ(countEffect("Audio/arrival"), 1);
    EXPECT_TRUE(t->trip->legs.back()->legOffload);
    EXPECT_TRUE(std::dynamic_pointer_cast<RVStationPage>(game._currentPage));
    EXPECT_EQ(RVPlayer::lfBux, 1);  // one payout
    frames(3);
    EXPECT_EQ(countEffect("Audio/arrival"), 1);
}

// While a tutorial banner shows, a finished trip waits on the train view; the arrival is paid all the same.
TEST_F(TrainPage, ArrivalHoldsBackWhileATutorialBannerShows) {
    auto page = view(kMilan, {kRome});
    auto t = train(1);
    RVTutorial::Show(std::make_shared<RVTutorialItem>(RVTutorialStep::Step20, platform::Rect{}));
    ASSERT_NE(RVTutorial::CurrentStep(), RVTutorialStep::None);
    services.audio.clear();
    services.clock.advanceWallClock(t->trip->secondsLeft() + 1);
    frames(5);
    EXPECT_EQ(game._currentPage, page);
    EXPECT_EQ(countEffect("Audio/arrival"), 0);
    EXPECT_TRUE(t->trip->legs.back()->legOffload);
    EXPECT_EQ(RVPlayer::lfBux, 1);

    RVTutorial::CompleteCurrent();
    ASSERT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::None);
    frames(2);
    EXPECT_EQ(countEffect("Audio/arrival"), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<RVStationPage>(game._currentPage));
    EXPECT_EQ(RVPlayer::lfBux, 1) << "paid once";
}

// Passing a city on the way pays that leg once and rebuilds the view for the next track.
TEST_F(TrainPage, IntermediateCityPaysTheLegAndRebuildsForTheNextLeg) {
    auto page = view(kMunich, {kMilan, kRome});
    auto t = train(1);
    auto& legs = t->trip->legs;
    ASSERT_EQ(legs.size(), 2u);
    EXPECT_EQ(page->_currentLeg, legs[0]);
    const double firstLegSeconds = legs[0]->distance / (2 * t->trainSpeed());
    services.clock.advanceWallClock(firstLegSeconds + 1);
    services.audio.clear();
    frames(1);
    EXPECT_TRUE(legs[0]->legOffload);
    EXPECT_FALSE(legs[1]->legOffload);
    auto next = current();
    ASSERT_TRUE(next);
    EXPECT_NE(next, page);
    EXPECT_EQ(next->_currentLeg, legs[1]);
    EXPECT_EQ(next->_track->trackID, legs[1]->trackID);
    EXPECT_EQ(RVPlayer::lfBux, 1);
    EXPECT_EQ(countEffect("Audio/arrival"), 0);
    frames(3);
    EXPECT_EQ(current(), next);
    EXPECT_EQ(RVPlayer::lfBux, 1);
}

// A leg the world tick has already paid is not paid again, but the view still moves on to the next track.
TEST_F(TrainPage, LegPaidElsewhereStillRebuildsTheView) {
    auto page = view(kMunich, {kMilan, kRome});
    auto t = train(1);
    auto& legs = t->trip->legs;
    services.clock.advanceWallClock(legs[0]->distance / (2 * t->trainSpeed()) + 1);
    legs[0]->legOffload = true;
    frames(1);
    auto next = current();
    ASSERT_TRUE(next);
    EXPECT_NE(next, page);
    EXPECT_EQ(next->_currentLeg, legs[1]);
    EXPECT_EQ(RVPlayer::lfBux, 0);
}

TEST_F(TrainPage, BoostCostsTheWholeMinutesLeftAtLeastOne) {
    auto page = view(kMilan, {kRome});
    auto t = train(1);
    for (auto [left, cost] :
         {std::pair{59.0, 1}, std::pair{119.0, 1}, std::pair{120.5, 2}, std::pair{-30.0, 1}}) {
        t->trip->startTime = platform::DateTime::Now();
        t->trip->updateEndTime();
        const double shift = t->trip->secondsLeft() - left;
        t->trip->_endTime = t->trip->_endTime.AddSeconds(-shift);
        EXPECT_EQ(page->boostCost(), cost) << left;
    }
}

// Seconds left beyond 32 bits: a clock set back to year 1, or a train that never arrives.
TEST_F(TrainPage, FarOffArrivalShowsItsDaysAndCosts) {
    // West of Greenwich, by a half hour: local year 1 lies before tick 0.
    platform::testing::ScopedTimeZone tz("America/St_Johns");
    auto page = view(kMilan, {kRome});
    auto t = train(1);
    const platform::DateTime end = t->trip->endTime();
    services.clock.setUtcTicks(0);
    services.clock.advance(1.5);
    frames(1);
    const int64_t left = KWUtils::wholeSeconds(t->trip->secondsLeft());
    ASSERT_GT(left, int64_t(INT32_MAX));
    const std::string text = page->_timeLeft->text();
    EXPECT_EQ(text.substr(0, text.find('d')), std::to_string(left / 86400)) << text;
    EXPECT_EQ(page->boostCost(), int(left / 60));

    t->trip->_endTime = platform::DateTime(INT64_MAX, end.kind);
    services.clock.advance(1.5);
    frames(1);
    const std::string never = page->_timeLeft->text();
    EXPECT_NE(never.find("d "), std::string::npos) << never;
    EXPECT_NE(never.substr(0, 5), "DONE!");
    EXPECT_EQ(page->boostCost(), INT32_MAX);
}

TEST_F(TrainPage, BoostDialogPaysAndCompletesOrRefusesForLackOfBux) {
    auto page = view(kMilan, {kRome});
    auto t = train(1);
    const int cost = page->boostCost();
    page->_boostBtn->simulateTap();
    RVDialog* dlg = RVDialogQueue::currentDialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->_msg,
              "Boost this train to its destination at a cost of " + std::to_string(cost) + " bux?");

    game.playerData->_bux = cost - 1;
    dlg->buttonIdx = 1;
    page->HandleBoostDialog(dlg);
    EXPECT_EQ(RVPlayer::bux(), cost - 1);
    EXPECT_FALSE(t->trip->complete);
    EXPECT_FALSE(page->_trainArrive);
    EXPECT_EQ(RVDialogQueue::waitingCount(), 1u);
    EXPECT_EQ(game._currentPage, page);

    dlg->buttonIdx = 0;
    game.playerData->_bux = cost + 5;
    page->HandleBoostDialog(dlg);
    EXPECT_FALSE(t->trip->complete);

    dlg->buttonIdx = 1;
    page->HandleBoostDialog(dlg);
    EXPECT_EQ(RVPlayer::bux(), 5);
    EXPECT_TRUE(t->trip->complete);
    EXPECT_TRUE(t->trip->legs.back()->legOffload);
    EXPECT_TRUE(std::dynamic_pointer_cast<RVStationPage>(game._currentPage));
}

// The trip can end while the boost question is open (the tutorial holds the view on it): the late "YES"
// neither charges nor completes the trip a second time.
TEST_F(TrainPage, ABoostAnsweredAfterTheTripEndedDoesNothingTwice) {
    auto page = view(kMilan, {kRome});
    auto t = train(1);
    game.playerData->_bux = 50;
    page->_boostBtn->simulateTap();
    RVDialog* dlg = RVDialogQueue::currentDialog();
    ASSERT_NE(dlg, nullptr);
    services.clock.advanceWallClock(t->trip->secondsLeft() + 1);
    game.HandleTrainUpdates();
    ASSERT_TRUE(t->trip->complete);
    const int64_t miles = RVStats::miles();

    dlg->buttonIdx = 1;
    page->HandleBoostDialog(dlg);
    EXPECT_EQ(RVPlayer::bux(), 50);
    EXPECT_EQ(RVStats::miles(), miles);
    EXPECT_TRUE(std::dynamic_pointer_cast<RVStationPage>(game._currentPage));

    // Nor does a second boost of the finished trip itself.
    t->trip->boostTrip();
    EXPECT_EQ(RVStats::miles(), miles);
}

// A refused boost leaves the view as it was: the later arrival still sounds.
TEST_F(TrainPage, RefusedBoostStillArrivesLater) {
    auto page = view(kMilan, {kRome});
    auto t = train(1);
    game.playerData->_bux = 0;
    page->_boostBtn->simulateTap();
    RVDialog* dlg = RVDialogQueue::currentDialog();
    ASSERT_NE(dlg, nullptr);
    dlg->buttonIdx = 1;
    page->HandleBoostDialog(dlg);
    services.audio.clear();
    services.clock.advanceWallClock(t->trip->secondsLeft() + 1);
    frames(1);
    EXPECT_EQ(countEffect("Audio/arrival"), 1);
}

TEST_F(TrainPage, TappingTheFlyingBonusCollectsIt) {
    auto page = view(kMilan, {kRome});
    struct Case {
        const char* element;
        float scaleY;
        int coins, bux, crates;
        const char* sound;
    } cases[] = {{"coin", 1.25f, 1, 0, 0, "Audio/coins"},
                 {"coin", 2.f, 10, 0, 0, "Audio/coins"},
                 {"bux_single", 1.25f, 0, 1, 0, "Audio/bux"},
                 {"cratefly", 0.5f, 0, 0, 1, "Audio/confetti"}};
    for (const auto& c : cases) {
        const int coins = RVPlayer::coins(), bux = RVPlayer::bux(), crates = RVCrates::totalCrateCount();
        auto& coin = page->_flyCoin;
        coin->setElement(c.element);
        coin->setScale(c.scaleY);
        coin->setAnchorY(0.5f);
        coin->setVisible(true);
        coin->setPosition(0, page->_train->y() + 50);
        services.audio.clear();
        fx.tap({3, page->_train->y() + 52});
        EXPECT_FALSE(coin->visible()) << c.element;
        EXPECT_EQ(RVPlayer::coins() - coins, c.coins) << c.element;
        EXPECT_EQ(RVPlayer::bux() - bux, c.bux) << c.element;
        EXPECT_EQ(RVCrates::totalCrateCount() - crates, c.crates) << c.element;
        // The coins and bux setters sound too; the bonus's own sound is there either way.
        EXPECT_GE(countEffect(c.sound), 1) << c.element;
        // A hidden bonus is not collected twice.
        fx.tap({3, page->_train->y() + 52});
        EXPECT_EQ(RVPlayer::coins() - coins, c.coins) << c.element;
    }
}

// A bonus that has flown past the trailing edge comes back as one of the four kinds at the leading edge.
TEST_F(TrainPage, FlyingBonusRestartsAtTheLeadingEdge) {
    auto page = view(kMilan, {kRome});
    for (int i = 0; i < 40; ++i) {
        page->_flyCoin->setX(-(hw() + 201));
        page->_flyCoin->setVisible(false);
        frames(1);
        const std::string name = page->_flyCoin->element()->name;
        EXPECT_TRUE(page->_flyCoin->visible());
        EXPECT_NEAR(page->_flyCoin->x(), hw() + 200, 5);
        const float sy = page->_flyCoin->scaleY();
        const bool ok = (name == "coin" && (sy == 1.25f || sy == 2.f)) ||
                        (name == "bux_single" && sy == 1.25f) || (name == "cratefly" && sy == 0.5f);
        EXPECT_TRUE(ok) << name << " " << sy;
    }
}

// Dragging moves the train; let go off screen, it glides back one eighth of the way per frame, also when
// the finger stood still before it was lifted.
TEST_F(TrainPage, DraggedTrainGlidesBackIntoView) {
    for (bool stillAtTheEnd : {false, true}) {
        auto page = view(kMilan, {kRome});
        const float y = page->_train->y() + 10;
        const float home = page->_train->x();
        fx.touch(platform::TouchEvent::Phase::Began, {0, y});
        ASSERT_TRUE(page->_isDragging);
        fx.touch(platform::TouchEvent::Phase::Moved, {200, y});
        if (stillAtTheEnd) fx.touch(platform::TouchEvent::Phase::Moved, {200, y});
        fx.touch(platform::TouchEvent::Phase::Ended, {200, y});
        EXPECT_FALSE(page->_isDragging);
        EXPECT_EQ(page->_dragVel == 0, stillAtTheEnd);
        EXPECT_GT(page->_train->x(), hw());
        frames(120);
        EXPECT_LE(page->_train->x(), hw() + 0.5f) << stillAtTheEnd;
        EXPECT_GE(page->_train->x(), home - 0.5f) << stillAtTheEnd;

        // Touches away from the train's band do not drag it.
        fx.touch(platform::TouchEvent::Phase::Began, {0, y + 80});
        EXPECT_FALSE(page->_isDragging);
        fx.touch(platform::TouchEvent::Phase::Ended, {0, y + 80});
    }
}

// Nobody touched the train: it stays where it stands, even out of view; the pull-back is for a drag that
// ended.
TEST_F(TrainPage, UndraggedTrainIsNotPulledBack) {
    auto page = view(kMilan, {kRome});
    const float y = page->_train->y() + 10;
    page->_train->setX(hw() + 40);
    frames(30);
    EXPECT_FLOAT_EQ(page->_train->x(), hw() + 40) << "pulled back with no drag";
    // A touch off the train's band is no drag either.
    fx.touch(platform::TouchEvent::Phase::Began, {0, y + 80});
    fx.touch(platform::TouchEvent::Phase::Ended, {0, y + 80});
    frames(30);
    EXPECT_FLOAT_EQ(page->_train->x(), hw() + 40);
    // A drag that ends brings it back, and the pull then rests.
    fx.touch(platform::TouchEvent::Phase::Began, {0, y});
    fx.touch(platform::TouchEvent::Phase::Ended, {0, y});
    frames(120);
    EXPECT_LE(page->_train->x(), hw() + 0.5f);
    const float rest = page->_train->x();
    page->_train->setX(rest + 100);
    frames(30);
    EXPECT_FLOAT_EQ(page->_train->x(), rest + 100) << "the pull ended with the glide";
}

// A short tap on the train opens every car's bubble with the horn; a second tap closes them quietly.
TEST_F(TrainPage, TapOnTheTrainTogglesTheJobBubbles) {
    auto t = train(1);
    auto job = std::make_shared<RVJobInfo>(1, kMilan, kRome, 2, RVJobType::Standard, 5);
    job->LoadFile();
    t->jobs.push_back(job);
    auto page = view(kMilan, {kRome});
    ASSERT_EQ(page->_train->cars.size(), 2u);
    const std::string horn = "Audio/horn_" + page->_train->engine->engineInfo->chugSound;
    const float y = page->_train->y() + 10;
    services.audio.clear();
    fx.tap({page->_train->x() - 40, y});
    for (const auto& car : page->_train->cars) EXPECT_TRUE(car->showingInfo);
    EXPECT_EQ(countEffect(horn), 1);
    fx.tap({page->_train->x() - 40, y});
    for (const auto& car : page->_train->cars) EXPECT_FALSE(car->showingInfo);
    EXPECT_EQ(countEffect(horn), 1);
}

// The first ride of a new game points the tutorial at the next-train arrow.
TEST_F(TrainPage, FirstRideShowsTheSwitcherTutorialStep) {
    RVTutorial::FromBlock("1,2,3,4,5");
    RVTutorial::Show(std::make_shared<RVTutorialItem>(RVTutorialStep::Step6, platform::Rect{}));
    auto page = view(kMilan, {kRome});
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step6));
    EXPECT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step7);
    const platform::Rect target = SpriteExtension::GlobalRect(*page->_switcher->nextTrainButton()->sprite());
    EXPECT_EQ(RVTutorial::_currentTutorial->item, target);
    EXPECT_GT(target.x, 0);
    EXPECT_GT(target.y, 0);
}

// Headless pictures to look at: build/<preset>/trainview-pictures/scenery_NN.png
TEST_F(TrainPage, Pictures) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(RV_BINARY_DIR) / "trainview-pictures";
    fs::create_directories(dir);
    auto t = train(1);
    auto job = std::make_shared<RVJobInfo>(1, kMilan, kRome, 2, RVJobType::Standard, 5);
    job->LoadFile();
    t->jobs.push_back(job);
    for (auto [from, to, name] :
         {std::tuple{kMilan, kRome, "scenery_01.png"}, std::tuple{kParis, kLondon, "scenery_11.png"},
          std::tuple{kRome, kMilan, "scenery_01_left.png"}}) {
        auto page = view(from, {to});
        ASSERT_TRUE(page);
        frames(30);
        // Bring a flyby and the bonus into the picture; they are usually off screen.
        if (!page->flybys.empty()) page->flybys[0]->setX(-60);
        page->_flyCoin->setX(60);
        frames(1);
        EXPECT_TRUE(platform::renderToPng(fx.scene(), 480, 320, (dir / name).string()));
    }
}
