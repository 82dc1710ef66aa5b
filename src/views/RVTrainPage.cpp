/*
 * Shows one train travelling over scrolling scenery, with its time left, progress, a boost button
 * and a flying coin to tap. The constructor takes the scenery and direction from the track of the
 * current leg, builds the parts and lets layoutScreen place them. While the page is on stage,
 * HandleUpdate moves the scenery each frame, settles a dragged train and asks the shell for a new
 * view once a leg or the trip is paid. Touches either take the coin or drag the train, and a
 * confirmed boost ends in the same request to the shell.
 */
#include "views/RVTrainPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVCrates.h"
#include "core/model/RVSceneries.h"
#include "core/model/RVScenery.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "core/model/RVTripLeg.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/scene/Scene.h"
#include "ui/KWSoundManager.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVTutorial.h"
#include "ui/RVTutorialItem.h"
#include "views/RVCar.h"
#include "views/RVEngine.h"
#include "views/RVTrain.h"
#include "views/RVTrainBar.h"

namespace {

constexpr const char* kFont = "silkscreen";

// Pads the scenery number for the image names: 3 gives "03", so the rails come from "03_tracks".
std::string twoDigits(int id) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", id);
    return buf;
}

double secondsSinceLaunch() {
    const auto* clock = platform::services().clock;
    return clock ? clock->secondsSinceLaunch() : 0;
}

// With no current scene a sixtieth of a second is assumed, which makes the step in HandleUpdate 1.
double frameSeconds() {
    auto* scene = platform::Scene::current();
    return scene ? scene->frameTime() : 1.0 / 60;
}

int sign(float v) { return (v > 0) - (v < 0); }

}  // namespace

RVTrainPage::RVTrainPage(const RVPageParams& params) {
    const platform::Screen screen = shell().screen();
    _bottomInset = shell().bottomInset();

    flybys.clear();
    _rand.seed(unsigned(platform::randomRange(0, 0x7fffffff)));
    _trainInfo = params.train;
    if (!_trainInfo) _trainInfo = std::make_shared<RVTrainInfo>();
    // The floor keeps the scenery and the coin moving even for a train whose speed is below 0.05.
    _flybySpeed = std::max(_trainInfo->trainSpeed(), 0.05f);

    _train = std::make_shared<RVTrain>(_trainInfo);

    // The leg is picked once, here. HandleUpdate compares the trip with this same leg to notice
    // that the train has passed its end.
    if (_trainInfo->trip) _currentLeg = _trainInfo->trip->currentLeg();
    if (_currentLeg) _track = RVTracks::trackWithID(_currentLeg->trackID);
    _facing = _track && _currentLeg ? _track->facing(_currentLeg->startCityID) : 1;
    if (_track) _scenery = RVSceneries::sceneryWithID(_track->sceneryID);
    if (!_scenery) {
        // A table without the track's scenery still shows a still landscape rather than nothing.
        _scenery = std::make_shared<RVScenery>();
        _scenery->sceneryID = _track ? _track->sceneryID : 1;
    }
    const std::string id = twoDigits(_scenery->sceneryID);

    _tracks = platform::Sprite::create(id + "_tracks");
    _tracks->setAnchorY(0);
    _tracks->setScaleY(0.5f);

    _bg = std::make_shared<platform::RepeatingSprite>("Images/" + id + "_background", 256, 256);
    _bg->setAnchorY(0);
    addChild(_bg);

    _midground = std::make_shared<platform::RepeatingSprite>("Images/" + id + "_strip", 1024, 128);
    _midground->setAnchorY(0);
    addChild(_midground);
    addChild(_tracks);

    _train->setScaleY(0.5f);
    // A facing of -1 mirrors the train, so its cars then stretch to the right of its x instead of
    // to the left. pullTrainIntoView relies on this.
    _train->setScaleX(0.5f * float(_facing));
    addChild(_train);

    if (_train->engine) _train->engine->preloadSmoke(_trainInfo->trainSpeed() * 3);

    _flyCoin = platform::Sprite::create("coin");
    _flyCoin->setScale(1.25f);
    addChild(_flyCoin);

    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    for (int i = 0; i < _scenery->flybyCount; ++i) {
        auto flyby = platform::Sprite::create(id + "_flyby_" + std::to_string(i));
        flyby->setAnchorY(0);
        _flybyPlaces.push_back({float(fraction(_rand)), 1});
        flybys.push_back(flyby);
        if (_scenery->sceneryID == 11) {
            // Over the water the passing boats sail behind the bridge's midground.
            addChildAt(flyby, 1);
        } else {
            addChild(flyby);
        }
    }

    _bar = std::make_shared<platform::NineSliceSprite>("station_focus_bottom_bg", 0, 28, 0, 3, 0, 3);
    _bar->setAnchorY(0);
    addChild(_bar);

    _cityDot = platform::Sprite::create("citydot");
    addChild(_cityDot);
    std::string cityName;
    if (_trainInfo->trip)
        if (auto city = RVCities::cityWithID(_trainInfo->trip->endCityID)) cityName = city->name;
    _cityLbl = platform::Label::create(kFont, cityName);
    _cityLbl->setColor({1, 1, 1, 1});
    _cityLbl->setAnchorX(0);
    addChild(_cityLbl);

    _timeLeft = platform::Label::create(kFont, "");
    _timeLeft->setColor({0, 1, 0, 1});
    _timeLeft->setAnchorX(0);
    addChild(_timeLeft);

    _boostBtn = std::make_shared<RVButton>("train_boost");
    _boostBtn->SignalRelease.add(this, &RVTrainPage::HandleBoostButton);
    addChild(_boostBtn);

    _switcher = RVTrainBar::make(_trainInfo->trainID, false);
    if (_switcher) addChild(_switcher);

    _progressWidth = 60;
    const float progress = _trainInfo->trip ? _trainInfo->trip->percentTraveled() : 0;
    _progressBar = std::make_shared<platform::NineSliceSprite>("progbar_slice", progress * _progressWidth, 6,
                                                               1, 1, 1, 1);
    _progressBar->setAnchorX(0);
    _progressBg = std::make_shared<platform::NineSliceSprite>("progbar_bg", 62, 8, 0, 2, 0, 2);
    _progressBg->setAnchorX(0);
    addChild(_progressBg);
    addChild(_progressBar);
    // This has to follow the building of the parts, because layoutScreen uses them without null
    // checks, the switcher apart.
    layoutScreen(screen.size());

    // The tutorial resumes from what is already complete: step 7 points at the next-train arrow,
    // then step 13 at the boost button. Between steps 40 and 42 the page shows the closing step
    // and completes the rest.
    if (RVTutorial::ItemComplete(RVTutorialStep::Step7)) {
        if (RVTutorial::ItemComplete(RVTutorialStep::Step13)) {
            if (RVTutorial::ItemComplete(RVTutorialStep::Step40) &&
                !RVTutorial::ItemComplete(RVTutorialStep::Step42)) {
                RVTutorial::Complete(RVTutorialStep::Step41);
                RVTutorial::Show(std::make_shared<RVTutorialItem>(RVTutorialStep::Step42, platform::Rect{}));
                RVTutorial::CompleteAll();
            }
        } else {
            if (RVTutorial::CurrentStep() == RVTutorialStep::Step12)
                RVTutorial::Complete(RVTutorialStep::Step12);
            RVTutorial::Show(
                std::make_shared<RVTutorialItem>(RVTutorialStep::Step13, RVTutorialItem::on(_boostBtn)));
        }
    } else {
        if (RVTutorial::CurrentStep() == RVTutorialStep::Step6) RVTutorial::Complete(RVTutorialStep::Step6);
        RVTutorial::Show(std::make_shared<RVTutorialItem>(
            RVTutorialStep::Step7, RVTutorialItem::on(_switcher ? _switcher->nextTrainButton() : nullptr)));
    }

    KWSoundManager::PlayLoop("trainroll");
}

// Covers a page destroyed while still subscribed; onRemovedFromStage clears the flag, so normally
// nothing is left to do here.
RVTrainPage::~RVTrainPage() {
    if (_subscribed)
        if (auto* scene = platform::Scene::current()) {
            scene->SignalEnterFrame.remove(this, &RVTrainPage::HandleUpdate);
            scene->touches().removeSingleTouchTarget(this);
        }
}

void RVTrainPage::layoutScreen(const platform::ScreenSize& size) {
    // The pull-back and the scenery read these.
    const float wasHalf = _hw, wasWidth = _W;
    _W = size.width;
    _H = size.height;
    _hw = _W / 2;
    _hh = _H / 2;
    const float B = _bottomInset;

    if (_tracks->contentWidth() > 0) _tracks->setScaleX(_W / _tracks->contentWidth());
    _tracks->setY(B + 28 - _hh - 2);
    const float railsTop = _tracks->y() + _tracks->height();

    // The size is divided by the scale so that the scaled picture spans the screen exactly: at 480
    // by 320 the scale is 2 and the width set is 240.
    const float bgScale = _H / 160;
    _bg->setScale(bgScale);
    _bg->setSize(_W / bgScale, 256);
    _bg->setY(-_hh);
    _midground->setSize(_W, 128);
    _midground->setY(railsTop - 2);

    // The train keeps how far it was dragged from its place near the edge it faces; the coin and the
    // passing scenery keep how far they came in from the edge they enter at.
    const float home = _facing == 1 ? _hw - 32 : 32 - _hw;
    const float wasHome = _facing == 1 ? wasHalf - 32 : 32 - wasHalf;
    // For a train facing right, widening the screen from 320 to 480 moves home from 128 to 208, so
    // a train dragged to 100 goes to 180. The first layout has no earlier width and uses home
    // itself.
    _train->setPosition(wasWidth > 0 ? home + (_train->x() - wasHome) : home, railsTop);
    const float coinStart = (_hw + 200) * float(_facing);
    _flyCoin->setX(wasWidth > 0 ? coinStart + (_flyCoin->x() - (wasHalf + 200) * float(_facing)) : coinStart);
    for (size_t i = 0; i < flybys.size(); ++i) {
        auto& flyby = *flybys[i];
        const float start = flybyStart(_flybyPlaces[i], _W);
        flyby.setX(wasWidth > 0 ? start + (flyby.x() - flybyStart(_flybyPlaces[i], wasWidth)) : start);
        flyby.setY(_scenery->sceneryID == 11 ? _train->y() : B - _hh);
    }

    _bar->setWidth(_W);
    _bar->setY(13 - _hh);
    _cityDot->setPosition(_cityDot->contentWidth() - _hw + 1, _bar->y() + _bar->height() - 10.5f);
    _cityLbl->setPosition(_cityDot->x() + _cityDot->contentWidth() / 3, _cityDot->y());
    _timeLeft->setPosition(3 - _hw, _bar->y() + 7);
    _boostBtn->setPosition(31 - _hw / 4, _cityDot->y() - 2.5f);
    if (_switcher) _switcher->setY(_hh);
    _progressBar->setPosition(-_hw / 4, _bar->y() + 7);
    _progressBg->setPosition(_progressBar->x() - 1, _progressBar->y());
    Container::layoutScreen(size);
}

// The result depends only on the stored place and the width, so layoutScreen can work out the old
// and the new start and keep the distance travelled. With width 320, flybyFreq 2 and a fraction of
// 0.5 the start is 320 + 1280 = 1600, or -1600 for side -1.
float RVTrainPage::flybyStart(const FlybyPlace& place, float width) const {
    // Beyond the edge it comes in from, farther by the drawn fraction.
    const float start = width + 4 * _scenery->flybyFreq * place.along * width;
    return place.side < 0 ? -start : start;
}

void RVTrainPage::onAddedToStage() {
    RVPage::onAddedToStage();
    // The flag is set only once a scene was there to subscribe to, and it keeps the page from
    // registering twice.
    if (_subscribed) return;
    if (auto* scene = platform::Scene::current()) {
        scene->SignalEnterFrame.add(this, &RVTrainPage::HandleUpdate);
        scene->touches().addSingleTouchTarget(this);
        _subscribed = true;
    }
}

void RVTrainPage::onRemovedFromStage() {
    if (_subscribed)
        if (auto* scene = platform::Scene::current()) {
            scene->SignalEnterFrame.remove(this, &RVTrainPage::HandleUpdate);
            scene->touches().removeSingleTouchTarget(this);
        }
    _subscribed = false;
    RVPage::onRemovedFromStage();
}

void RVTrainPage::HandleUpdate() {
    // Movement is tuned for 60 frames a second: a frame of 1/60 second gives a step of 1, one of
    // 1/30 a step of 2, so the scenery covers the same distance per second.
    const float step = float(60 * frameSeconds());
    const float facing = float(_facing);
    std::uniform_real_distribution<double> fraction(0.0, 1.0);

    const bool sea = _scenery->sceneryID == 11;
    // For scenery 11 the flybys use the midground's scroll rate and its factor of 2, so they move
    // in step with the strip below.
    const float s = sea ? _scenery->midgroundScroll : _scenery->flybyScroll;
    const float k = sea ? 2.0f : 10.0f;
    for (size_t i = 0; i < flybys.size(); ++i) {
        auto& flyby = *flybys[i];
        const float w = flyby.contentWidth();
        // A flyby is reused once it is past the far side by a screen width plus its own width. It
        // draws a new fraction and re-enters from the side the train faces.
        if ((_facing > 0 && flyby.x() < -(_W + w)) || (_facing < 0 && flyby.x() > _W + w)) {
            _flybyPlaces[i] = {float(fraction(_rand)), _facing > 0 ? 1 : -1};
            flyby.setX(flybyStart(_flybyPlaces[i], _W));
        }
        flyby.setX(flyby.x() - (s * _flybySpeed * facing * k) * step);
    }

    const float stripWidth = _midground->textureRect().width;
    float mid = _midground->scrollX() + _scenery->midgroundScroll * _flybySpeed * facing * 2 * step;
    // Wrapping by one strip width keeps the offset small without a visible jump, since the strip
    // repeats. The check avoids a division by zero, which would turn the offset into NaN.
    if (stripWidth > 0) mid = std::fmod(mid, stripWidth);
    _midground->setScrollX(mid);
    _bg->setScrollX(_bg->scrollX() + _scenery->bgScroll * _flybySpeed * facing * 0.5f * step);

    _flyCoin->setX(_flyCoin->x() - 15 * _flybySpeed * facing * step);
    _flyCoin->setY(_train->y() + 50);
    // The crate bobs by shifting its anchor, while a coin appears to spin: its x scale follows a
    // sine and goes negative for half of each turn, one turn taking about 94 points of travel.
    if (_flyCoin->element() && _flyCoin->element()->name == "cratefly")
        _flyCoin->setAnchorY(0.5f - 0.25f * _flyCoin->scaleY() * std::sin(_flyCoin->x() / 60));
    else
        _flyCoin->setScaleX(_flyCoin->scaleY() * std::sin(_flyCoin->x() / 15));
    // A restarted coin sits exactly on this limit, so the comparison must be strict or it would
    // restart forever. A coin already taken keeps travelling unseen until it gets here, and
    // restartFlyCoin shows it again.
    if (std::fabs(_flyCoin->x()) > _hw + 200) restartFlyCoin();

    if (_train->engine) _train->engine->updateSmoke(_trainInfo->trainSpeed() * 3, 0.5f);

    // After a drag ends (also one that stopped dead, so a train let go off screen returns) the train glides
    // and is pulled back into view until it rests; a train nobody dragged stays where it is.
    if (!_isDragging && _afterDrag) {
        const bool pulling = pullTrainIntoView();
        if (_dragVel != 0) {
            // The glide loses an eighth per frame, so 8 becomes 7 and then 6.125. It would never
            // reach zero by itself, hence the cut-off below, without which _afterDrag would stay
            // set.
            _dragVel -= _dragVel / 8;
            _train->setX(_train->x() + _dragVel);
            if (std::fabs(_dragVel) < 0.001f) _dragVel = 0;
        }
        if (!pulling && _dragVel == 0) _afterDrag = false;
    }

    auto& trip = _trainInfo->trip;
    if (!trip) return;
    const double now = secondsSinceLaunch();
    // The text is rebuilt about once a second; the progress bar further down follows on each
    // frame.
    if (now >= _nextClick) {
        _timeLeft->setText(KWUtils::secondsToString(KWUtils::wholeSeconds(trip->secondsLeft())) + " @ " +
                           _trainInfo->trainSpeedMPH());
        _nextClick = float(now + 1);
    }

    _progressBar->setWidth(trip->percentTraveled() * _progressWidth);

    // While a tutorial step is showing, the page neither completes the trip nor leaves for another
    // view.
    if (RVTutorial::CurrentStep() != RVTutorialStep::None) return;

    // The root pays each leg as the train reaches its city (every frame, before this step); the view
    // moves on once it is paid: the station at the end, the next leg's view on the way.
    trip->checkComplete();
    // If the last leg is not yet paid, the arrival waits for a later frame. _trainArrive lets this
    // branch run only once, and HandleBoostDialog sets it beforehand so that a boosted trip skips
    // the branch.
    if (!_trainArrive && trip->complete) {
        if (!trip->legs.empty() && !trip->legs.back()->legOffload) return;
        _trainArrive = true;
        KWSoundManager::PlaySound("arrival");
        shell().viewTrain(_trainInfo);
        return;
    }
    if (_currentLeg && _currentLeg->distanceComplete <= trip->distanceTraveled() && _currentLeg->legOffload)
        shell().viewTrain(_trainInfo);
}

// Everything an earlier run may have changed is reset first: picture, visibility, scale and
// anchor. Each draw happens only if the one before it failed, so one run brings a large coin, a
// bux, a crate or the plain coin. The y scale of 2 is also what makes the large coin worth more
// when tapped.
void RVTrainPage::restartFlyCoin() {
    _flyCoin->setX((_hw + 200) * float(_facing));
    _flyCoin->setElement("coin");
    _flyCoin->setScaleY(1.25f);
    _flyCoin->setVisible(true);
    _flyCoin->setAnchorY(0.5f);
    if (platform::randomRange(0, 10) == 0) {
        _flyCoin->setScaleY(2);
    } else if (platform::randomRange(0, 20) == 0) {
        _flyCoin->setElement("bux_single");
    } else if (platform::randomRange(0, 100) == 0) {
        _flyCoin->setScale(0.5f);
        _flyCoin->setElement("cratefly");
    }
}

bool RVTrainPage::pullTrainIntoView() {
    const float x = _train->x();
    // The train is drawn at half scale, so L is its length on screen.
    const float L = _train->trainLength * 0.5f;
    std::optional<float> target;
    // A train shorter than the screen is kept wholly inside it; a longer one may slide as long as
    // each end can come 32 points in from its edge. Facing right on a screen 320 wide, a train
    // with L = 100 rests between -60 and 160, one with L = 400 between 128 and 272. Facing left
    // mirrors these limits.
    if (_facing == 1) {
        if (L < _W) {
            if (x > _hw)
                target = _hw;
            else if (x - L < -_hw)
                target = L - _hw;
        } else {
            if (x - L > 32 - _hw)
                target = 32 - _hw + L;
            else if (x < _hw - 32)
                target = _hw - 32;
        }
    } else {
        if (L < _W) {
            if (x < -_hw)
                target = -_hw;
            else if (x + L > _hw)
                target = _hw - L;
        } else {
            if (x > 32 - _hw)
                target = 32 - _hw;
            else if (x + L < _hw - 32)
                target = _hw - 32 - L;
        }
    }
    // Within a hundredth of a point the train is home.
    if (!target || std::fabs(*target - x) < 0.01f) return false;
    // An eighth of the remaining distance is covered per call: from 80 away the train moves 10,
    // then 8.75.
    _train->setX(x + (*target - x) / 8);
    return true;
}

bool RVTrainPage::HandleSingleTouchBegan(const platform::Touch& touch) {
    const platform::Vec2 p = globalToLocal(touch.position);
    _dragVel = 0;
    _dragLength = 0;
    _dragStart = p;
    // The spin may have left the coin thin or mirrored at this moment; full width gives the tap a
    // fair target.
    _flyCoin->setScaleX(_flyCoin->scaleY());

    if (_flyCoin->visible()) {
        const platform::Rect r = _flyCoin->textureRect();
        const float x0 = _flyCoin->x() + r.x * _flyCoin->scaleX();
        const float x1 = _flyCoin->x() + (r.x + r.width) * _flyCoin->scaleX();
        const float y0 = _flyCoin->y() + r.y * _flyCoin->scaleY();
        const float y1 = _flyCoin->y() + (r.y + r.height) * _flyCoin->scaleY();
        const platform::Rect hit =
            platform::Rect{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)}.grown(
                8);
        if (hit.contains(p)) {
            // Hiding the coin also stops a second tap from paying again, and returning below keeps
            // this touch from starting a drag.
            _flyCoin->setVisible(false);
            const std::string name = _flyCoin->element() ? _flyCoin->element()->name : std::string();
            if (name == "bux_single") {
                RVPlayer::setBux(RVPlayer::bux() + 1);
                KWSoundManager::PlaySound("bux");
            } else if (name == "cratefly") {
                RVCrates::addCrate(1, 1);
                KWSoundManager::PlaySound("confetti");
            } else {
                // The scale tells the coins apart: 1.25, which a float holds exactly, pays 1, and
                // the large coin pays 10.
                RVPlayer::setCoins(RVPlayer::coins() + (_flyCoin->scaleY() == 1.25f ? 1 : 10));
                KWSoundManager::PlaySound("coins");
            }
            return true;
        }
    }
    // Only the height is tested, a band of 32 points above the rails at half scale, so a train
    // dragged out of sight can still be caught.
    if (p.y > _train->y() && p.y < _train->y() + 64 * _train->scaleY()) _isDragging = true;
    return true;
}

void RVTrainPage::HandleSingleTouchMoved(const platform::Touch& touch) {
    if (!_isDragging) return;
    const platform::Vec2 p = globalToLocal(touch.position);
    float d = p.x - _dragStart.x;
    // Movement that keeps its direction is averaged with the last speed: after 10, a move of 4
    // counts as 7. A change of direction takes effect at once.
    if (sign(d) == sign(_dragVel)) d = _dragVel + (d - _dragVel) / 2;
    _dragVel = d;
    _dragLength += std::fabs(d);
    _train->setX(_train->x() + std::ceil(d));
    // Moving the start along makes the next d the change since this event, not since the touch
    // began.
    _dragStart = p;
}

void RVTrainPage::HandleSingleTouchEnded(const platform::Touch&) {
    // _dragLength adds up movement both ways, so dragging out and back does not count as a tap. A
    // tap toggles all cars together, which is why the last one can tell whether the info is now
    // showing; the horn sounds only then.
    if (_isDragging && _dragLength < 5 && !_train->cars.empty()) {
        for (const auto& car : _train->cars) car->toggleInfo();
        if (_train->cars.back()->showingInfo && _train->engine)
            KWSoundManager::PlaySound("horn_" + _train->engine->engineInfo->chugSound);
    }
    if (_isDragging) _afterDrag = true;
    _isDragging = false;
}

// Ends the drag without the tap check, but the train still glides back into view.
void RVTrainPage::HandleSingleTouchCanceled(const platform::Touch&) {
    if (_isDragging) _afterDrag = true;
    _isDragging = false;
}

// One bux per full minute left, and at least 1: 59 seconds cost 1, 119 cost 1, 150 cost 2. The cap
// keeps the conversion to int in range.
int RVTrainPage::boostCost() const {
    const int64_t secondsLeft = _trainInfo->trip ? KWUtils::wholeSeconds(_trainInfo->trip->secondsLeft()) : 0;
    return secondsLeft < 60 ? 1 : int(std::min<int64_t>(secondsLeft / 60, INT32_MAX));
}

void RVTrainPage::HandleBoostButton(RVButton*) {
    auto dlg = std::make_shared<RVDialog>(
        "Boost this train to its destination at a cost of " + std::to_string(boostCost()) + " bux?",
        std::string("NO,YES"), false, RVDlgEffect::None);
    dlg->SignalSelection.add(this, &RVTrainPage::HandleBoostDialog);
    RVDialogQueue::addDialog(dlg);
    if (!RVTutorial::ItemComplete(RVTutorialStep::Step14)) {
        if (RVTutorial::CurrentStep() == RVTutorialStep::Step13) RVTutorial::Complete(RVTutorialStep::Step13);
        RVTutorial::ShowOnDialog(RVTutorialStep::Step14, *dlg, 1);
    }
}

void RVTrainPage::HandleBoostDialog(RVDialog* dialog) {
    // Index 1 is YES, the second of the "NO,YES" buttons; the tutorial step above points at the
    // same one.
    if (!dialog || dialog->buttonIdx != 1) return;
    // The trip may have ended while the question was open: nothing left to boost or to pay for.
    if (!_trainInfo->trip || _trainInfo->trip->complete) {
        shell().viewTrain(_trainInfo);
        return;
    }
    // The cost is worked out again for the time left now. A question asked at 150 seconds quoted
    // 2, but answered 40 seconds later it charges 1.
    const int cost = boostCost();
    if (RVPlayer::bux() < cost) {
        RVDialogQueue::addDialog(std::make_shared<RVDialog>("You do not have enough bux to boost this trip?",
                                                            std::string("OK"), false, RVDlgEffect::None));
        return;
    }
    // Set before the trip is boosted, so that HandleUpdate does not treat the finished trip as an
    // arrival of its own.
    _trainArrive = true;
    RVPlayer::setBux(RVPlayer::bux() - cost);
    if (_trainInfo->trip) _trainInfo->trip->boostTrip();
    _trainInfo->lastArrive = platform::DateTime::Now();
    // The shell handles the train updates first, so the view opened next is chosen after the
    // boosted trip has been processed.
    shell().HandleTrainUpdates();
    shell().viewTrain(_trainInfo);
}
