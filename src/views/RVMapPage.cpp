/*
 * Builds the railway map from the shared track, city and train records, and turns taps on it into
 * dialogs and changes to those records. The same page serves as a trip planner, as a picker for
 * where a new train starts, as a plain mini map or as the full map; the constructor's parameters
 * settle which, and a finished tap is routed accordingly. Drags, a per-frame update and scrolling
 * share one container position, which is clamped to the picture's edges. Purchases run in two
 * halves: a tap queues a dialog carrying the track, and its selection handler checks the coins
 * again and applies the change.
 */
#include "views/RVMapPage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/KWAchievement.h"
#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/RVUtils.h"
#include "core/StringExtension.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVEvents.h"
#include "core/model/RVTips.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTrackPiece.h"
#include "core/model/RVTracks.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "core/model/RVTripLeg.h"
#include "core/model/RVYard.h"
#include "platform/Preferences.h"
#include "platform/Services.h"
#include "platform/scene/Scene.h"
#include "ui/KWSoundManager.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVMenuContainer.h"
#include "ui/RVShell.h"
#include "ui/RVTutorial.h"
#include "ui/RVTutorialItem.h"
#include "views/RVCityDot.h"
#include "views/RVTrackLine.h"
#include "views/RVTrainMap.h"
#include "views/RVTripPlanHost.h"

using Step = RVTutorialStep;

namespace {
// Length of a touch's path, summed as |dx| + |dy| over its moves, from which it counts as a drag
// and no longer as a tap. A finger going 3 right and 3 back has travelled 6, so it is a drag
// although it ended where it began.
constexpr float dragThreshold = 5;
// Share of the glide speed lost per frame after a drag: a speed of 8 goes to 7, then to 6.125.
constexpr float inertiaDecay = 0.125f;
// Record ids the tutorial relies on: until Step18 is complete the full map offers to build this
// one track only, and the two cities are where the view is centred and what the banner points at.
constexpr int tutorialTrack = 67;
constexpr int tutorialFocusCity = 54;
constexpr int tutorialTargetCity = 48;

std::string commas(int64_t v) { return KWUtils::NumberWithCommas(v); }

// Button captions are separated by commas and buttonIdx counts them from 0, so with
// "cancel,Refuel" the handler acts on 1. Reordering the captions changes what a handler does.
std::shared_ptr<RVDialog> dialog(const std::string& msg, const std::string& buttons,
                                 RVDlgEffect effect = RVDlgEffect::None) {
    return std::make_shared<RVDialog>(msg, buttons, false, effect);
}

// A step that is current goes down with its banner; one that is not is only marked.
void finishStep(Step step) {
    if (RVTutorial::CurrentStep() == step)
        RVTutorial::CompleteCurrent();
    else
        RVTutorial::Complete(step);
}

void showStep(Step step, RVTutorialItem::Target target) {
    RVTutorial::Show(std::make_shared<RVTutorialItem>(step, std::move(target)));
}

// The pointer form of any_cast gives null when data holds another type, so a dialog without a
// track yields nullptr here instead of throwing. The handlers treat that as nothing to do.
std::shared_ptr<RVTrack> dialogTrack(const RVDialog* dlg) {
    if (!dlg) return nullptr;
    if (auto* t = std::any_cast<std::shared_ptr<RVTrack>>(&dlg->data)) return *t;
    return nullptr;
}

// Two awards for a region, each with a count of unlocked cities that must be exceeded, not just
// reached: 12 for Europe means the first award comes with the 13th city.
struct RegionAward {
    const char* region;
    RVAchievementType first;
    int firstMore;
    RVAchievementType second;
    int secondMore;
};
const RegionAward regionAwards[] = {
    {"Europe", RVAchievementType::OperationEurope, 12, RVAchievementType::MonopolyEurope, 25},
    {"Africa", RVAchievementType::OperationAfrica, 6, RVAchievementType::MonopolyAfrica, 14},
    {"North America", RVAchievementType::OperationNorthAmerica, 14, RVAchievementType::MonopolyNorthAmerica,
     31},
    {"Asia", RVAchievementType::OperationAsia, 17, RVAchievementType::MonopolyAsia, 36},
    {"South America", RVAchievementType::OperationSouthAmerica, 6, RVAchievementType::MonopolySouthAmerica,
     13},
    {"Oceania", RVAchievementType::OperationOceania, 5, RVAchievementType::MonopolyOceania, 11},
};

// Recounts from the city records on each call, so it can run after any unlock without keeping a
// tally. A region with no unlocked city reads as 0 through the map's operator[].
void checkRegionAwards() {
    std::map<std::string, int> counts;
    for (const auto& c : RVCities::visableCities())
        if (c->unlocked) ++counts[c->region];
    for (const auto& a : regionAwards) {
        if (!KWAchievement::IsComplete(a.first) && counts[a.region] > a.firstMore)
            KWAchievement::Complete(a.first, 100);
        if (!KWAchievement::IsComplete(a.second) && counts[a.region] > a.secondMore)
            KWAchievement::Complete(a.second, 100);
    }
}

// Like the region awards, the numbers must be exceeded: 3 means the award comes with the fourth
// train. Call it after the new train has joined the player's list.
void checkFleetAwards() {
    const int n = int(RVPlayer::trains().size());
    const std::pair<RVAchievementType, int> fleet[] = {{RVAchievementType::MintuTycoon, 3},
                                                       {RVAchievementType::TrainEmpire, 7},
                                                       {RVAchievementType::SteelTitan, 11},
                                                       {RVAchievementType::IronFleet, 15}};
    for (const auto& [award, more] : fleet)
        if (!KWAchievement::IsComplete(award) && n > more) KWAchievement::Complete(award, 100);
}
}  // namespace

// ---- construction

RVMapPage::RVMapPage(const RVMapParams& params) {
    // Four containers so that tracks, city dots and trains stack in that order over the picture,
    // whatever order their children are added in later.
    _mapContain = std::make_shared<platform::Container>();
    _trackContain = std::make_shared<platform::Container>();
    _cityContain = std::make_shared<platform::Container>();
    _trainContain = std::make_shared<platform::Container>();

    // Must come before the rest of the construction: the mode flags, the trains and the half width
    // it sets decide the zoom key, the icons, the buttons and the scroll limits below.
    readParams(params);
    _hudOffset = shell().bottomInset() - 1;

    _mapBG = platform::Sprite::create("Images/mapbig");
    // The map's picture has no see-through texel: whatever page lies under the map is not drawn.
    _mapBG->setOpaque(true);
    _mapContain->addChild(_mapBG);
    _mapContain->addChild(_trackContain);
    _mapContain->addChild(_cityContain);
    _mapContain->addChild(_trainContain);

    // Tracks come before the train icons, because placing a train also redraws the lines of the
    // tracks on its route.
    addTracks();

    auto* prefs = platform::services().prefs;
    const char* key = _miniMode ? miniZoomKey : fullZoomKey;
    // The zoom is set before cities and trains are added, since those steps may scroll to a
    // focused one and scrollTo works with the current scale. The mini map and the full map
    // remember their zoom under separate keys.
    if (prefs && prefs->hasKey(key))
        scaleMap(prefs->getFloat(key, 1));
    else
        scaleMap(_zoomScales[1]);

    addCities();
    if (auto eventCity = RVCities::cityWithID(RVEvents::eventCityId)) eventCity->Redraw();
    if (_departMode) updateWithJobs();
    addTrainIcons();
    if (_departMode) addPlanningIcon();
    addChild(_mapContain);
    addButtons();
    tutorialOpening();
}

// The chain works on the planning icon through a raw pointer. Leaving the stage stops and drops it
// already; this covers a page destroyed with the chain still set.
RVMapPage::~RVMapPage() {
    if (_tweenChain) _tweenChain->stop();
}

void RVMapPage::readParams(const RVMapParams& params) {
    _miniMode = params.miniMode;
    _mjlist = params.jobsList;
    // The list is held as a plain pointer, so its life token is kept beside it. Later uses test
    // the token first, because the list's host can go away before the map does.
    if (_mjlist) _mjlistLife = _mjlist->hostLife();
    yOffset = params.yOffset;
    _halfScreenWidth = params.mapWidth.value_or(shell().screen().width()) / 2;
    _focusTrain = params.focusTrain;
    _focusCity = params.focusCity;
    if (const auto& train = params.trainInfo) {
        _departMode = true;
        _departTrain = train;
        // A draft trip with no legs, starting and ending in the city where the train's last trip
        // ended, or 0 if it has had none. Legs are added to this draft, and the train's own trip
        // stays untouched until departure.
        _departTrip = std::make_shared<RVTrip>();
        _departTrip->trainID = train->trainID;
        const int here = train->trip ? train->trip->endCityID : 0;
        _departTrip->startCityID = _departTrip->endCityID = here;
        _departTrip->complete = true;
        _departTrip->startTime = RVTrip::StartAt(platform::DateTime::UtcNow());
        // The train being planned takes the focus over any focusTrain passed in.
        _focusTrain = train;
    }
    if (const auto& train = params.placeTrain) {
        _placeTrain = train;
        KWUtils::Log("Placing train id: " + std::to_string(train->trainID));
    }
}

// The pieces belong to their tracks and are only attached here, while the line is created afresh
// for this page. It is added after its track's pieces and so lies over them.
void RVMapPage::addTracks() {
    for (const auto& track : RVTracks::tracks()) {
        track->updateShouldShow();
        for (const auto& piece : track->pieces()) {
            piece->addImg(track->unlocked, track->Health());
            _trackContain->addChild(piece);
        }
        _trackContain->addChild(std::make_shared<RVTrackLine>(track));
    }
}

void RVMapPage::addCities() {
    for (const auto& city : RVCities::cities()) {
        city->updateShouldShow();
        // Only cities that should show enter mapCities, which is the list that taps and tutorial
        // targets search. A hidden city is therefore neither drawn nor tappable until revealAround
        // adds it.
        if (!city->shouldShow) continue;
        mapCities.push_back(city);
        auto& dot = *city->cityDot;
        dot.addImg(*city);
        dot.addLbl(*city);
        dot.updateCity(*city);
        _cityContain->addChild(city->cityDot);
        // A focused train wins over a focused city, as its icon does the scrolling later.
        if (!_focusTrain && _focusCity == city) scrollTo(dot.position);
    }
}

void RVMapPage::addTrainIcons() {
    for (const auto& train : RVPlayer::trains()) {
        // The train being planned gets its own pulsing icon in addPlanningIcon, and a train that
        // has never had a trip has no place on the map.
        if (train == _departTrain || !train->trip) continue;
        auto icon = std::make_shared<RVTrainMap>(train);
        icon->addImg();
        auto& trip = *train->trip;
        const auto leg = trip.currentLeg();
        const auto track = leg ? RVTracks::trackWithID(leg->trackID) : nullptr;
        Vector2 p;
        if (track) p = track->positionTrain(leg->startCityID, trip.distanceOnLeg());
        // Marks each track of a trip still under way as used by this icon, not just the leg it is
        // on. This runs before checkComplete, so it goes by the trip's state as stored.
        if (!trip.complete)
            for (const auto& l : trip.legs)
                if (auto t = RVTracks::trackWithID(l->trackID); t && t->mapLine)
                    t->mapLine->redrawTrack(icon.get());
        icon->setPosition(p);
        // Brings the flag up to date, so that a trip which ended in the meantime gets its arrival
        // heading here. Trains still on a leg are turned by HandleUpdate.
        trip.checkComplete();
        if (trip.complete && !trip.legs.empty()) {
            const auto& last = trip.legs.back();
            if (auto lastTrack = RVTracks::trackWithID(last->trackID))
                icon->setHeading(lastTrack->rotationTrain(last->startCityID, last->distance));
        }
        _trainContain->addChild(icon);
        mapTrains.push_back(icon);
        if (train == _focusTrain) scrollTo(icon->position());
    }
}

// The way the train faced at the end of its last real trip, found by taking the rotation at the
// full distance of the last leg. It is 0 when there is no such leg or track. The planning icon
// uses it while the draft has no legs, at the start and again after the last undo.
float RVMapPage::arrivalHeading() const {
    if (!_departTrain || !_departTrain->trip || _departTrain->trip->legs.empty()) return 0;
    const auto& trip = *_departTrain->trip;
    const auto current = trip.currentLeg();
    const auto track = current ? RVTracks::trackWithID(current->trackID) : nullptr;
    if (!track) return 0;
    const auto& last = trip.legs.back();
    return track->rotationTrain(last->startCityID, last->distance);
}

void RVMapPage::addPlanningIcon() {
    _departTrainMap = std::make_shared<RVTrainMap>(_departTrain);
    _departTrainMap->addImg();
    if (auto* scene = platform::Scene::current()) {
        // Grows the icon to 1.5 and back to 1, half a second each way, over and over. The chain
        // refers to the icon by raw pointer, so it has to be stopped before the icon goes.
        _tweenChain = scene->tweens().chain();
        _tweenChain->then(_departTrainMap.get(), platform::TweenProperty::Scale, 1.5f, 0.5f)
            .then(_departTrainMap.get(), platform::TweenProperty::Scale, 1.0f, 0.5f)
            .repeat(platform::TweenChain::Repeat::PingPong, -1);
        _tweenChain->start();
    }
    if (auto start = RVCities::cityWithID(_departTrip->startCityID))
        _departTrainMap->setPosition(start->cityDot->position);
    _departTrainMap->setHeading(arrivalHeading());
    _trainContain->addChild(_departTrainMap);
    scrollTo(_departTrainMap->position());
}

void RVMapPage::addButtons() {
    if (_departMode) {
        _undoBtn = std::make_shared<RVButton>("undo_button");
        _undoBtn->SignalRelease.add(this, &RVMapPage::HandleUndo);
        // Hidden until addLeg has put a leg in the draft; HandleUndo hides it again once the last
        // one is gone.
        _undoBtn->setVisible(false);
        addChild(_undoBtn);
    }
    _zoomBtn = std::make_shared<RVButton>("map_zoomin");
    _zoomBtn->SignalRelease.add(this, &RVMapPage::HandleZoomMap);
    addChild(_zoomBtn);
    placeButtons(shell().screen().halfHeight());
}

// Coordinates have their origin in the middle of the screen. With a half width of 160 and buttons
// 40 wide, undo sits at x = 160 - 20 - 6 = 134 and zoom at x = 20 - 160 + 2 = -138. yOffset lowers
// both by the same amount.
void RVMapPage::placeButtons(float halfHeight) {
    if (_undoBtn)
        _undoBtn->setPosition(_halfScreenWidth - _undoBtn->width() * 0.5f - 6,
                              halfHeight - _undoBtn->height() * 0.5f - 2 - yOffset);
    _zoomBtn->setPosition(_zoomBtn->width() * 0.5f - _halfScreenWidth + 2,
                          halfHeight - _zoomBtn->height() * 0.5f - 2 - yOffset);
}

void RVMapPage::tutorialOpening() {
    // Until the first track is built: a restart between loses the build dialog and starts here again.
    if (RVTutorial::CurrentStep() != Step::Step16 || RVTutorial::ItemComplete(Step::Step19)) return;
    finishStep(Step::Step16);
    // Stops HandleUpdate from following the focused train, which would pull the view off the
    // tutorial's city in the next frame.
    _firstTouch = true;
    // Scale first, then scroll, as scrollTo multiplies by the scale in force. The zoom is not
    // saved, so the player's stored choice survives the tutorial.
    scaleMap(1);
    if (auto* focus = cityDotForCityID(tutorialFocusCity)) scrollTo(focus->position);
    // The dot and the line beside it.
    if (auto target = dotTarget(tutorialTargetCity, 60)) showStep(Step::Step17, target);
}

// ---- view

void RVMapPage::scaleMap(float newScale) {
    // Changes the scale without moving the container, whose position is in scaled units. A caller
    // that wants to keep or set the centre has to call scrollTo afterwards.
    _currentZoom = newScale;
    _mapContain->setScale(newScale);
}

// Takes a point in unscaled map coordinates and moves the map the opposite way to centre it: (100,
// 40) at scale 2 puts the container at (-200, -80).
void RVMapPage::scrollTo(Vector2 p) {
    // The point asked for is kept as it was before clamping, so a later layout with more room can
    // come closer to it.
    _wanted = p;
    const float s = _mapContain->scale();
    _mapContain->setPosition(-s * p.x, -s * p.y);
    snapToEdge();
}

// The inverse of scrollTo, read from the real position after clamping: a container at (-200, -80)
// with scale 2 is centred on (100, 40).
Vector2 RVMapPage::centeredOn() const {
    const float s = _mapContain->scale();
    return {-_mapContain->x() / s, -_mapContain->y() / s};
}

void RVMapPage::layoutScreen(const platform::ScreenSize& size) {
    // A mini map is as wide as the screen holding it says (setMapWidth).
    if (!_miniMode) _halfScreenWidth = size.halfWidth();
    placeButtons(size.halfHeight());
    // The same centre as before, kept within the map's edges for this size.
    scrollTo(_wanted);
    Container::layoutScreen(size);
}

// Stores the width only. Buttons and scroll limits follow at the next layoutScreen, and the limits
// also at the next snapToEdge.
void RVMapPage::setMapWidth(float width) { _halfScreenWidth = width / 2; }

// Keeps the picture covering the view. With a map 1000 wide at scale 1 and a half width of 160, X
// may run from -340 to 340. If the scaled map is smaller than the view the two limits cross, and
// the later test decides.
void RVMapPage::snapToEdge() {
    const float s = _mapContain->scale();
    const float W = _mapBG->contentWidth();
    const float H = _mapBG->contentHeight();
    const float h = shell().screen().halfHeight();
    const float w = _halfScreenWidth;
    float X = _mapContain->x();
    float Y = _mapContain->y();
    // The bottom edge may come up by _hudOffset, so that the lowest strip of the map can be
    // scrolled clear of the bar there.
    if (Y > H / 2 * s - h + _hudOffset) Y = H / 2 * s - h + _hudOffset;
    if (Y < h - H / 2 * s) Y = h - H / 2 * s;
    if (X > W / 2 * s - w) X = W / 2 * s - w;
    if (X < w - W / 2 * s) X = w - W / 2 * s;
    // Rounded only at rest or while moving towards negative coordinates.
    if (_dragVel.x < 0.00001f) X = std::rint(X);
    if (_dragVel.y < 0.00001f) Y = std::rint(Y);
    _mapContain->setPosition(X, Y);
}

// Gives an empty target when the city is not on this map, and callers then show no banner. A width
// above 0 replaces the dot's own, which lets the highlight reach past the dot.
RVTutorialItem::Target RVMapPage::dotTarget(int cityID, float width) const {
    std::weak_ptr<RVCityDot> seen;
    for (const auto& c : mapCities)
        if (c->cityID == cityID) seen = c->cityDot;
    if (seen.expired()) return nullptr;
    // The rectangle is worked out anew on each call, so the highlight follows the dot as the map
    // moves. The weak pointer keeps the banner from holding the dot alive and yields nullopt once
    // it is gone.
    return [seen, width]() -> std::optional<platform::Rect> {
        const auto dot = seen.lock();
        if (!dot) return std::nullopt;
        platform::Rect r = dot->GlobalRect();
        if (width > 0) r.width = width;
        return r;
    };
}

// Searches the cities shown on this map, so a hidden one gives nullptr. The pointer is borrowed
// from the city's record.
RVCityDot* RVMapPage::cityDotForCityID(int cityID) const {
    for (const auto& c : mapCities)
        if (c->cityID == cityID) return c->cityDot.get();
    return nullptr;
}

void RVMapPage::HandleZoomMap(RVButton*) {
    // The centre is read before the scale changes, otherwise the zoom would drift to another
    // place. Steps go 0.5, 1, 2 and back to 0.5; a scale outside these falls to 0.5. These values
    // are exact in binary, so comparing them with == works.
    const Vector2 p = centeredOn();
    float next = 0.5f;
    if (_currentZoom == 0.5f)
        next = 1;
    else if (_currentZoom == 1)
        next = 2;
    scaleMap(next);
    scrollTo(p);
    if (auto* prefs = platform::services().prefs)
        prefs->setFloat(_miniMode ? miniZoomKey : fullZoomKey, next);
}

// Runs once per frame while the page is on stage: moves the trains along their legs, follows the
// focused one, then lets the map glide.
void RVMapPage::HandleUpdate() {
    for (const auto& icon : mapTrains) {
        const auto& train = icon->trainInfo;
        if (!train || !train->trip) continue;
        auto& trip = *train->trip;
        // Done before asking for the current leg, so that position and heading come from an
        // up-to-date trip.
        trip.checkComplete();
        const auto leg = trip.currentLeg();
        const auto track = leg ? RVTracks::trackWithID(leg->trackID) : nullptr;
        if (track) {
            const float d = trip.distanceOnLeg();
            icon->setPosition(track->positionTrain(leg->startCityID, d));
            icon->setHeading(track->rotationTrain(leg->startCityID, d));
        }
        // The view follows the focused train until the player first drags or the tutorial takes
        // over the view; _firstTouch is never cleared here, so the following does not resume.
        if (!_firstTouch && train == _focusTrain) scrollTo(icon->position());
    }
    // During a drag the touch handler moves the map itself; adding the speed here as well would
    // move it twice.
    if (!_isDragging) {
        _mapContain->setPosition(_mapContain->position() + _dragVel);
        snapToEdge();
        // Taken over only while the map glides. At rest it would replace the wanted centre with
        // the clamped one, and a change of screen size could not get back to it.
        if (_dragVel.x != 0 || _dragVel.y != 0) _wanted = centeredOn();
        _dragVel = _dragVel + (Vector2{} - _dragVel) * inertiaDecay;
    }
}

// ---- stage and touches

void RVMapPage::onAddedToStage() {
    // Both registrations hold this page, so onRemovedFromStage has to take them back.
    if (auto* scene = platform::Scene::current()) {
        scene->touches().addSingleTouchTarget(this);
        scene->SignalEnterFrame.add(this, &RVMapPage::HandleUpdate);
    }
    RVPage::onAddedToStage();
}

// Undoes what the constructor and onAddedToStage set up. Going back on stage does not refill the
// lists and containers emptied here, so a new opening of the map takes a new page.
void RVMapPage::onRemovedFromStage() {
    if (_tweenChain) {
        _tweenChain->stop();
        // The pulse may stop at any size in between, so the icon is put back to its normal one.
        if (_departTrainMap) _departTrainMap->setScale(1);
        _tweenChain.reset();
    }
    mapCities.clear();
    mapTrains.clear();
    // Dots and pieces stay with their records for the next map; lines and icons die with this one.
    _trackContain->removeAllChildren();
    _cityContain->removeAllChildren();
    _trainContain->removeAllChildren();
    // From here on the planner's list counts as gone, and the status and tutorial calls to it do
    // nothing.
    _mjlist = nullptr;
    _mjlistLife.reset();
    if (auto* scene = platform::Scene::current()) {
        scene->SignalEnterFrame.remove(this, &RVMapPage::HandleUpdate);
        scene->touches().removeSingleTouchTarget(this);
    }
    RVPage::onRemovedFromStage();
}

bool RVMapPage::HandleSingleTouchBegan(const platform::Touch& touch) {
    _dragLength = 0;
    _dragStart = touch.position;
    // Putting a finger down halts a glide at once, and a tap that follows does not set the map
    // moving again.
    _dragVel = {};
    return true;
}

void RVMapPage::HandleSingleTouchMoved(const platform::Touch& touch) {
    // While a tutorial banner shows, the map cannot be dragged. The path length stays 0 as well,
    // so lifting the finger still counts as a tap however far it moved.
    if (RVTutorial::tutorialShowing) return;
    _firstTouch = true;
    _isDragging = true;
    const Vector2 d = touch.position - _dragStart;
    // The last move becomes the speed at which the map glides on after release.
    _dragVel = d;
    _dragLength += std::fabs(d.x) + std::fabs(d.y);
    _mapContain->setPosition(_mapContain->position() + d);
    snapToEdge();
    _wanted = centeredOn();
    // Moved along with the finger, so d is the step since the previous event and not the distance
    // from where the touch began.
    _dragStart = touch.position;
}

void RVMapPage::HandleSingleTouchCanceled(const platform::Touch&) { _isDragging = false; }

void RVMapPage::HandleSingleTouchEnded(const platform::Touch& touch) {
    _isDragging = false;
    // A drag ends here; shorter touches go to the handler of the page's mode. Planning and placing
    // are tested before the mini map, as a mini map can be used for them, while one with neither
    // purpose ignores taps.
    if (_dragLength >= dragThreshold) return;
    if (_departMode)
        departTap(touch);
    else if (_placeTrain)
        placementTap(touch);
    else if (_miniMode)
        return;
    else
        fullMapTap(touch);
}

void RVMapPage::leaveMap() {
    shell().hideClose();
    shell().hideMap();
}

// Points the banner at the depart button in the planner's list. If the list has gone or has no
// such button, no banner is shown.
void RVMapPage::showDepartStep() {
    const auto depart = _mjlist && !_mjlistLife.expired() ? _mjlist->departButton() : nullptr;
    if (depart) showStep(Step::Step41, RVTutorialItem::on(depart));
}

// ---- trip planning

int RVMapPage::planEndCity() const {
    // The city from which the next leg would start: the end of the last planned leg, or the
    // train's present city while nothing is planned. Without a draft it is 0.
    if (!_departTrip) return 0;
    return _departTrip->legs.empty() ? _departTrip->startCityID : _departTrip->legs.back()->endCityID;
}

void RVMapPage::offerPlannedBuild(const std::shared_ptr<RVTrack>& track, const std::shared_ptr<RVCity>& from,
                                  const std::shared_ptr<RVCity>& to, const char* buttons) {
    // Both ends need their licence here, as either may lie in a new region. The first one missing
    // has queued its own dialog inside LicenseCheck, so the build question is dropped.
    for (const auto& end : track->cities())
        if (end && !LicenseCheck(end)) return;
    if (!RVTutorial::ItemComplete(Step::Step16)) return;
    auto dlg = dialog("Build a track from " + (from ? from->name : std::string()) + " to " + to->name +
                          " for " + commas(track->Cost()) + " coins?",
                      buttons);
    dlg->data = track;
    dlg->SignalSelection.add(this, &RVMapPage::HandleUnlockSelection);
    RVDialogQueue::addDialog(dlg);
}

// Returns true when the leg has to wait, with a dialog already queued; false means the tank is
// enough. Say 300 is planned, the next leg is 150 and the tank holds 400: a capacity of 500 leads
// to the refuel offer, one of 420 to the advice about fuel cars.
bool RVMapPage::askForFuel(int cityID) {
    const float need = _departTrip->distanceToCity(cityID) + _departTrip->distance;
    if (need <= float(_departTrain->currentFuel())) return false;
    // Tested before the offer, so that no bux are asked for fuel that could not cover the trip
    // anyway.
    if (need > float(_departTrain->engineInfo.fuelCapacity())) {
        RVDialogQueue::addDialog(dialog(
            "This train doesn't have the fuel capacity to reach that desination. Adding fuel cars to a train "
            "will increase its range!",
            "ok"));
        return true;
    }
    // Rounded up to whole units, so the time shown is never short: 50.2 missing counts as 51
    // units.
    const int missing = int(std::ceil(need - float(_departTrain->currentFuel())));
    auto dlg = dialog("This train needs " +
                          KWUtils::secondsToString(missing * RVTrainInfo::SECONDS_PER_REFUEL_UNIT) +
                          " more refueling time to make this trip.\n\nRefuel now for " +
                          commas(_departTrain->fuelCost()) + " bux?",
                      "cancel,Refuel");
    dlg->data = cityID;
    dlg->SignalSelection.add(this, &RVMapPage::HandleFuelWarningDlg);
    RVDialogQueue::addDialog(dlg);
    return true;
}

// Each branch works from the end of the draft to the tapped city. Depending on the track between
// them it offers to build, adds the leg, or offers the claim; a claimed track gets its leg in
// HandleRRTrackBuyDlg.
void RVMapPage::departTap(const platform::Touch& touch) {
    const auto cities = mapCities;  // a handler may change the list
    for (const auto& city : cities) {
        auto& dot = *city->cityDot;
        if (!dot.cityClicked(touch, _currentZoom)) continue;
        const int fromID = planEndCity();
        const auto from = RVCities::cityWithID(fromID);
        const auto track = RVTracks::trackBetweenCities(fromID, city->cityID);

        if (!city->unlocked) {
            // A closed city can be reached only by building the track to it. Without a closed
            // track from here the tap is not used up, and the remaining dots are still tested.
            if (!track || track->unlocked) continue;
            offerPlannedBuild(track, from, city, "cancel,build track");
            return;
        }
        // What stands in the route's way is told before fuel is sold for it.
        if (!track) {
            // With no direct track the trip itself decides. If it refuses, addLeg explains that
            // the next city has to be adjacent.
            addLeg(city->cityID);
            return;
        }
        if (!track->unlocked) {
            offerPlannedBuild(track, from, city, "cancel,Build track");
            return;
        }
        if (track->ownerID == _departTrain->trainID) {
            if (askForFuel(city->cityID)) continue;
            addLeg(city->cityID);
            // The claim is stored but a restart lost the planned trip: planned again, it is ready to go.
            if (RVTutorial::ItemComplete(Step::Step40) && !RVTutorial::ItemComplete(Step::Step41))
                showDepartStep();
            return;
        }
        // Until the tutorial has reached claiming, a tap on a track this train does not own does
        // nothing.
        if (!RVTutorial::ItemComplete(Step::Step38)) return;
        const int price = track->BuyCost(_departTrain->engineInfo);
        std::shared_ptr<RVDialog> claim;
        // An ownerID of -1 stands for no owner, the value HandleScrapTrack also writes.
        if (track->ownerID == -1) {
            claim = dialog("This track section is not currently owned by any train.\n\nPay " + commas(price) +
                               "  coins to claim track section for this train?",
                           "cancel,claim track");
        } else {
            const auto owner = RVPlayer::TrainInfoWithId(track->ownerID);
            bool free = true;
            if (owner && owner->trip) {
                // Refreshed first, since a trip that has ended must no longer block the sale. The
                // track is free when its owner has no trip, has finished it, or is on a route that
                // does not use this section.
                owner->trip->checkComplete();
                free = owner->trip->complete || !owner->trip->trackOnTrip(track->trackID);
            }
            if (free) {
                claim = dialog(
                    "This track section is already owned by " + (owner ? owner->name : std::string()) +
                        ". Only one train can operate on a track section!\n\nSwitch ownership of track "
                        "section to current train for " +
                        commas(price) + " coins?",
                    "cancel,claim track");
            } else {
                RVDialogQueue::addDialog(
                    dialog("You cannot purchase a track while another train is on it!", "continue"));
            }
        }
        if (!claim) continue;
        if (!RVTutorial::ItemComplete(Step::Step40)) {
            // The tutorial's first claim is paid for by the game, once: a restart that lost the claim
            // dialog comes back here with step 39 done and the coins already stored.
            if (!RVTutorial::ItemComplete(Step::Step39)) RVPlayer::setCoins(RVPlayer::coins() + price);
            finishStep(Step::Step39);
            RVTutorial::ShowOnDialog(Step::Step40, *claim, 1);
        }
        // The dialog carries the track but not the price. HandleRRTrackBuyDlg works the price out
        // again when the player answers.
        claim->data = track;
        claim->SignalSelection.add(this, &RVMapPage::HandleRRTrackBuyDlg);
        RVDialogQueue::addDialog(claim);
    }
}

// Only fills the tank. The leg that led to the question is not added, so the player taps the city
// again.
void RVMapPage::HandleFuelWarningDlg(RVDialog* dlg) {
    if (!dlg || dlg->buttonIdx != 1 || !_departTrain) return;
    // Worked out afresh, because the tank and the balance may have changed while the dialog was
    // open.
    const int cost = _departTrain->fuelCost();
    if (RVPlayer::bux() < cost) {
        RVDialogQueue::addDialog(
            dialog("You need " + commas(cost - RVPlayer::bux()) + " more bux to buy fuel.", "OK"));
        return;
    }
    RVPlayer::setBux(RVPlayer::bux() - cost);
    // Filled to capacity, not just by the amount missing for the trip.
    _departTrain->fuel = _departTrain->engineInfo.fuelCapacity();
    auto done = dialog("\n\n\n\n\nYour train has been fully refueled!", "continue");
    auto pic = platform::Sprite::create("fullfuel");
    pic->setY(30);
    done->addChild(pic);
    RVDialogQueue::addDialog(done);
}

void RVMapPage::HandleRRTrackBuyDlg(RVDialog* dlg) {
    const auto track = dialogTrack(dlg);
    if (!track || dlg->buttonIdx != 1 || !_departTrain) return;
    // The price and the balance are checked at the moment of the answer, not taken from the
    // question.
    const int price = track->BuyCost(_departTrain->engineInfo);
    // The tutorial's first claim is not refused for want of coins: what was spent of its gift is made up.
    if (RVPlayer::coins() < price && RVTutorial::CurrentStep() == Step::Step40) RVPlayer::setCoins(price);
    if (RVPlayer::coins() < price) {
        auto refuse =
            dialog("You need " + commas(price - RVPlayer::coins()) + " more coins to buy this track.",
                   "Get Coins,OK");
        refuse->SignalSelection.connect([](RVDialog* d) { RVShell::getCoins(d); });
        RVDialogQueue::addDialog(refuse);
        return;
    }
    track->ownerID = _departTrain->trainID;
    RVPlayer::setCoins(RVPlayer::coins() - price);
    track->Redraw();
    // The far end of the track seen from the end of the plan: with ends 5 and 9 and a plan ending
    // at 5, the next city is 9.
    const int next = track->cityAID == planEndCity() ? track->cityBID : track->cityAID;
    // The track is the train's now; a tank too low for it is offered its fuel, and the leg waits for a tap.
    const bool planned = !askForFuel(next);
    if (planned) addLeg(next);
    // Sent after the owner, the coins and the plan have changed, so listeners see the finished
    // state.
    SignalMapChanged();
    if (!RVTutorial::ItemComplete(Step::Step41)) {
        finishStep(Step::Step40);
        if (planned) showDepartStep();
    }
}

void RVMapPage::movePlanningIcon() {
    if (!_departTrainMap) return;
    if (auto end = RVCities::cityWithID(_departTrip->endCityID))
        _departTrainMap->setPosition(end->cityDot->position);
}

// Tries to extend the draft and then refreshes what depends on it: icon, line, heading, times,
// status text and undo button. A refused leg gets a dialog, and the refresh still runs if earlier
// legs exist.
void RVMapPage::addLeg(int cityID) {
    if (!_departTrip) return;
    if (_departTrip->addLeg(cityID)) {
        KWSoundManager::PlaySound("addLeg");
    } else {
        const auto end = RVCities::cityWithID(_departTrip->endCityID);
        RVDialogQueue::addDialog(dialog(
            "The next leg must be through a city adjacent to " + (end ? end->name : std::string()) + ".",
            "ok"));
    }
    // Reached with no legs when the very first one was refused; there is no last leg to draw then.
    if (_departTrip->legs.empty()) return;
    movePlanningIcon();
    const auto& last = _departTrip->legs.back();
    if (auto track = RVTracks::trackWithID(last->trackID)) {
        if (track->mapLine) track->mapLine->redrawTrack(_departTrainMap.get());
        if (_departTrainMap)
            _departTrainMap->setHeading(track->rotationTrain(last->startCityID, last->distance));
    }
    // Each change of plan restarts the clock, so time spent planning does not count as travel. The
    // start has to be set before the end time is worked out.
    _departTrip->startTime = RVTrip::StartAt(platform::DateTime::UtcNow());
    _departTrip->updateEndTime();
    UpdateStatusLabel();
    if (_undoBtn) _undoBtn->setVisible(true);
}

void RVMapPage::HandleUndo(RVButton*) {
    if (!_departTrip || _departTrip->legs.empty()) return;
    // A copy of the pointer keeps the leg readable after remLastLeg has dropped it from the draft.
    const auto removed = _departTrip->legs.back();
    _departTrip->remLastLeg();
    movePlanningIcon();
    // A route may use the same track twice, there and back. The line is given up only when no
    // remaining leg runs on it.
    if (!_departTrip->trackOnTrip(removed->trackID))
        if (auto track = RVTracks::trackWithID(removed->trackID); track && track->mapLine)
            track->mapLine->redrawTrack(nullptr);
    _departTrip->startTime = RVTrip::StartAt(platform::DateTime::UtcNow());
    _departTrip->updateEndTime();
    UpdateStatusLabel();
    if (_departTrip->legs.empty()) {
        if (_undoBtn) _undoBtn->setVisible(false);
        // With the draft empty, the icon turns back to how the train stood when it arrived.
        if (_departTrainMap) _departTrainMap->setHeading(arrivalHeading());
    } else {
        const auto& last = _departTrip->legs.back();
        if (auto track = RVTracks::trackWithID(last->trackID); track && _departTrainMap)
            _departTrainMap->setHeading(track->rotationTrain(last->startCityID, last->distance));
    }
}

void RVMapPage::HandleDepart(RVButton*) {
    // RVTrainInfo::depart has the last word on whether the draft may start. If it refuses, nothing
    // changes here and no horn sounds.
    if (!_departTrain || !_departTrain->depart(_departTrip)) return;
    KWSoundManager::PlaySound("horn_" + _departTrain->engineInfo.chugSound);
}

// Makes the destinations of the planned train's jobs pulse. It goes through all cities, hidden
// ones too, and passes false to the rest, because dots outlive a page and could still be pulsing
// for an earlier load.
void RVMapPage::updateWithJobs(const std::any&) {
    for (const auto& city : RVCities::cities()) {
        bool wanted = false;
        if (_departMode && _departTrain)
            for (const auto& job : _departTrain->jobs)
                if (job && job->endCityID == city->cityID) wanted = true;
        city->cityDot->pulse(wanted);
        city->cityDot->updateCity(*city);
    }
}

void RVMapPage::UpdateStatusLabel() {
    if (_mjlist && !_mjlistLife.expired()) _mjlist->UpdateStatusLabel();
}

// ---- the full overlay

void RVMapPage::fullMapTap(const platform::Touch& touch) {
    // Trains come first, then cities, then tracks, so the small targets win over the long lines
    // below them. During Step17 trains are skipped, so that a tap cannot lead away from the track
    // being taught.
    if (RVTutorial::CurrentStep() != Step::Step17) {
        for (const auto& icon : mapTrains) {
            if (!icon->trainClicked(touch)) continue;
            const auto train = icon->trainInfo;
            shell().viewTrain(train);
            leaveMap();
            return;
        }
    }
    for (const auto& city : mapCities) {
        if (!city->cityDot->cityClicked(touch, _currentZoom)) continue;
        if (RVTutorial::CurrentStep() == Step::Step17) return;
        // A closed city has no station to open. The tap goes on to the tracks, where the line
        // leading to that dot may be meant.
        if (!city->unlocked) continue;
        const int id = city->cityID;
        shell().GoToPage(RVPageType::StationPage, RVPageParams::ofCity(id));
        leaveMap();
        return;
    }
    for (const auto& track : RVTracks::tracks()) {
        if (!track->shouldShow || !track->trackClicked(touch)) continue;
        if (!RVTutorial::ItemComplete(Step::Step16)) return;
        const auto ends = track->cities();
        const auto& a = ends[0];
        const auto& b = ends[1];
        if (track->unlocked) {
            // A track in use leads to the train on it, so selling is offered only for a free one.
            if (track->mapLine && track->mapLine->occupied) {
                const auto train = track->mapLine->occTrain;
                shell().viewTrain(train);
                leaveMap();
            } else if (RVTracks::UnlockedCount() == 1) {
                RVDialogQueue::addDialog(
                    dialog("Cannot scrap track, you must keep at least one track section open at all times!",
                           "Continue"));
            } else {
                auto dlg = dialog("Scrap and sell this track between " + (a ? a->name : "") + " and " +
                                      (b ? b->name : "") + " for " + commas(track->SellCost()) + " coins?",
                                  "cancel,sell track");
                dlg->data = track;
                dlg->SignalSelection.add(this, &RVMapPage::HandleScrapTrack);
                RVDialogQueue::addDialog(dlg);
            }
            return;
        }
        // The end still to be reached: b when a is open, otherwise a. Only its region's licence is
        // asked for.
        const auto& farEnd = (a && a->unlocked) ? b : a;
        if (farEnd && !LicenseCheck(farEnd)) return;
        auto dlg = dialog("Build a track from " + (a ? a->name : "") + " to " + (b ? b->name : "") + " for " +
                              commas(track->Cost()) + " coins?",
                          "cancel,build track");
        if (!RVTutorial::ItemComplete(Step::Step18)) {
            // The tutorial builds the one track it explains.
            if (track->trackID != tutorialTrack) return;
            // Step17 is closed before Step18 is put on the dialog, so the two banners do not
            // compete. The 1 points at the second button, the one that builds.
            if (RVTutorial::CurrentStep() == Step::Step17) RVTutorial::CompleteCurrent();
            RVTutorial::ShowOnDialog(Step::Step18, *dlg, 1);
        }
        dlg->data = track;
        dlg->SignalSelection.add(this, &RVMapPage::HandleUnlockSelection);
        RVDialogQueue::addDialog(dlg);
        return;
    }
}

// True also for a missing city, as there is no region to check. On false the player has already
// been told by a queued dialog, so the caller just stops.
bool RVMapPage::LicenseCheck(const std::shared_ptr<RVCity>& newCity) {
    if (!newCity || RVPlayer::licences().has(newCity->region)) return true;
    auto dlg = dialog("You need to purchase a " + newCity->region + " region license to unlock this track.",
                      "Get License,OK");
    dlg->SignalSelection.add(this, &RVMapPage::HandleLicenseError);
    RVDialogQueue::addDialog(dlg);
    return false;
}

void RVMapPage::HandleLicenseError(RVDialog* dlg) {
    // Here the first button is the one that acts, unlike the build, claim and sell dialogs, where
    // it is the second.
    if (!dlg || dlg->buttonIdx != 0) return;
    auto* menus = RVMenuContainer::instance;
    const bool mini = _miniMode;
    // Closing the map or the picker may end this page; nothing of it is used afterwards.
    if (mini) {
        if (menus) menus->dismissAllMenus();
    } else {
        shell().hideMap();
    }
    shell().open(RVScreenId::LicenseMenu);
}

// Opens the view by one step after a city is unlocked: hidden tracks from it are drawn, and their
// far ends get dots that can be tapped from now on.
void RVMapPage::revealAround(const std::shared_ptr<RVCity>& city) {
    for (const auto& t : RVTracks::tracksWithCityID(city->cityID)) {
        if (t->unlocked || t->shouldShow) continue;
        t->Redraw();
        if (!t->mapLine) t->updateShouldShow();
        for (const auto& end : t->cities()) {
            // Two tracks can lead to the same hidden city. Setting shouldShow at the first one
            // keeps its dot from being added twice.
            if (!end || end->unlocked || end->shouldShow) continue;
            end->shouldShow = true;
            mapCities.push_back(end);
            end->cityDot->addImg(*end);
            end->cityDot->addLbl(*end);
            _cityContain->addChild(end->cityDot);
        }
    }
}

// Answers the build question from both the full map and the trip planner. Building does not add a
// leg; a planner taps the city again for that.
void RVMapPage::HandleUnlockSelection(RVDialog* dlg) {
    const auto track = dialogTrack(dlg);
    if (!track || dlg->buttonIdx != 1) return;
    // Read before the track is unlocked and compared with the present balance, which may have
    // changed since the question was put.
    const int cost = track->Cost();
    if (RVPlayer::coins() < cost) {
        auto refuse =
            dialog("You need " + commas(cost - RVPlayer::coins()) + " more coins to build this track.",
                   "Get Coins,continue");
        refuse->SignalSelection.connect([](RVDialog* d) { RVShell::getCoins(d); });
        RVDialogQueue::addDialog(refuse);
        return;
    }
    KWSoundManager::PlaySound("buildTrack");
    RVPlayer::setCoins(RVPlayer::coins() - cost);
    track->unlockTrack();
    track->Redraw();
    // Marks the steps up to the finished track and then sends the player to the close button. Once
    // Step20 is done, later builds skip this.
    if (!RVTutorial::ItemComplete(Step::Step20)) {
        finishStep(Step::Step19);
        if (RVTutorial::CurrentStep() == Step::Step18) RVTutorial::CompleteCurrent();
        showStep(Step::Step20, RVTutorialItem::on(shell().hudButton(RVHudButton::Close)));
    }
    std::vector<std::shared_ptr<RVCity>> newCities;
    for (const auto& city : track->cities()) {
        if (!city || city->unlocked) continue;
        city->unlockCity();
        city->Redraw();
        newCities.push_back(city);
        auto great = dialog(
            "Great work! Your railroad network has been expanded to include the city of " + city->name + "!",
            "continue", RVDlgEffect::Confetti);
        great->SignalSelection.add(this, &RVMapPage::HandleUnlockCityDialog);
        RVDialogQueue::addDialog(great);
        // Checked after the city has been unlocked, so that it counts towards its region.
        checkRegionAwards();
    }
    // Done after the loop, when both ends of the new track are open, so neither is taken for a
    // closed neighbour of the other.
    for (const auto& city : newCities) revealAround(city);
    if (RVPlayer::level() > 2) RVTips::ShowTip(RVTip::TrackLayout, false);
}

void RVMapPage::HandleUnlockCityDialog(RVDialog*) {}

void RVMapPage::HandleScrapTrack(RVDialog* dlg) {
    const auto track = dialogTrack(dlg);
    if (!track || dlg->buttonIdx != 1) return;
    // Paid before the owner and the unlocked flag are cleared, so the price is taken from the
    // track as it stood when offered.
    RVPlayer::setCoins(RVPlayer::coins() + track->SellCost());
    KWSoundManager::PlaySound("scrap");
    track->ownerID = -1;
    track->unlocked = false;
    track->Redraw();
    for (const auto& city : track->cities()) {
        if (!city || !city->unlocked) continue;
        const auto at = RVTracks::tracksWithCityID(city->cityID);
        // A city stays open while another open track reaches it. The scrapped one was marked
        // closed above and no longer counts: a city with two open tracks keeps its place, one with
        // a single track closes.
        city->unlocked = std::any_of(at.begin(), at.end(), [](const auto& t) { return t->unlocked; });
        city->Redraw();
    }
}

// ---- a new railroad

void RVMapPage::placementTap(const platform::Touch& touch) {
    for (const auto& city : mapCities) {
        if (!city->cityDot->cityClicked(touch, _currentZoom)) continue;
        if (!city->unlocked) {
            RVDialogQueue::addDialog(
                dialog("Trains can only be placed in cities connected by tracks.", "ok"));
            return;
        }
        const auto train = _placeTrain;
        const auto tracks = RVTracks::tracksWithCityID(city->cityID);
        // Leaves before coins are touched, since the trip made below needs a track to stand on.
        if (tracks.empty()) return;
        const int cost = RVUtils::newRRCost();
        if (RVPlayer::coins() < cost) {
            // The tutorial's railroad is paid for as it is placed, whatever was spent since its coins were
            // given; any other is refused rather than leaving the player in debt.
            if (RVTutorial::CurrentStep() != Step::Step36) {
                RVDialogQueue::addDialog(
                    dialog("You do not have enough coins to start a new railroad.", "ok"));
                return;
            }
            // Raised to exactly the cost, so the deduction that follows leaves 0.
            RVPlayer::setCoins(cost);
        }
        RVPlayer::setCoins(RVPlayer::coins() - cost);
        const auto& track = tracks.front();
        // A train's place on the map comes from its trip, so a new one gets a trip that is already
        // over: a single leg ending in the tapped city, with the full distance travelled.
        auto leg = std::make_shared<RVTripLeg>();
        leg->startCityID = track->trackEnd(city->cityID);
        leg->endCityID = city->cityID;
        leg->trackID = track->trackID;
        leg->distance = track->distance;
        leg->distanceComplete = track->distance;
        auto trip = std::make_shared<RVTrip>();
        // The start lies at the Unix epoch, far in the past, in keeping with a trip marked as
        // complete and unloaded.
        trip->startTime = KWUtils::ConvertFromUnixTimestamp(0);
        trip->startCityID = leg->startCityID;
        trip->endCityID = leg->endCityID;
        trip->legs.push_back(leg);
        trip->distance = track->distance;
        trip->complete = true;
        trip->offloadComplete = true;
        trip->trainID = train->trainID;
        train->trip = trip;
        // The engine moves from the yard's stock to the railroad, so the yard counts one less.
        RVYard::addItem(train->engineInfo.engineID, RVYardType::engine, -1);
        RVPlayer::trains().push_back(train);
        shell().viewTrain(train);
        leaveMap();

        auto congrats = dialog(
            "Congratulations on starting a new Railroad!\n\nYou can re-name your new railroad on the train info screen.",
            "continue", RVDlgEffect::Confetti);
        if (!RVTutorial::ItemComplete(Step::Step37)) {
            // The placement step ends here; leaving it open would bring its banner back with every later
            // railroad.
            finishStep(Step::Step36);
            RVTutorial::ShowOnDialog(Step::Step37, *congrats, 0);
        }
        // Attached to the page now in front, as this map has just been closed and may not live
        // until the dialog is answered. If that page is not an RVPage, the dialog simply has no
        // follow-up.
        if (auto page = std::dynamic_pointer_cast<RVPage>(shell().currentPage()))
            congrats->SignalSelection.add(page, &RVPage::HandleStartTut38);
        RVDialogQueue::addDialog(congrats);
        checkFleetAwards();
        return;
    }
}

// Prepares the map for placing the tutorial's railroad. The view is set as in tutorialOpening:
// following off, scale before scroll, zoom not saved. Calling it again after Step36 is complete
// does nothing.
void RVMapPage::startTut36() {
    if (RVTutorial::ItemComplete(Step::Step36)) return;
    finishStep(Step::Step35);
    _firstTouch = true;
    scaleMap(1);
    if (auto* focus = cityDotForCityID(tutorialFocusCity)) scrollTo(focus->position);
    if (auto target = dotTarget(tutorialTargetCity)) showStep(Step::Step36, target);
}
