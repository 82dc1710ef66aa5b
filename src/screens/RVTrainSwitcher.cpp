/*
 * Shows one train's name, colour and fuel in a bar at the top of the screen, with arrows to its
 * neighbours and buttons for the train list and the level. The constructor makes every part, even
 * those it does not add as children, so that later methods can use them without null checks. While
 * on the stage, HandleUpdate polls fuel, arrivals and level each frame. The arrows do not change
 * the train held here; they ask the shell to view another one. Leaving the stage ends the polling
 * and lets go of the train.
 */
#include "screens/RVTrainSwitcher.h"

#include <algorithm>
#include <string>

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "platform/scene/Scene.h"
#include "screens/RVTrainsList.h"
#include "ui/KWSoundManager.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVShell.h"

namespace {

constexpr const char* kFont = "silkscreen";

// Index of the train in the player's list, -1 when it is not there.
int indexOfTrain(int trainID) {
    // The trains are compared as shared pointers, so the result is the position of that very
    // object in the list.
    const auto& trains = RVPlayer::trains();
    const auto wanted = RVPlayer::TrainInfoWithId(trainID);
    if (!wanted) return -1;
    for (size_t i = 0; i < trains.size(); ++i)
        if (trains[i] == wanted) return int(i);
    return -1;
}

}  // namespace

RVTrainSwitcher::RVTrainSwitcher(int trainId, bool hideSwitcher) {
    _lvlProgWidth = 18;
    _fuelBarWidth = 102;
    _trainID = trainId;
    _trainInfo = RVPlayer::TrainInfoWithId(trainId);
    // An unknown train hides the bar just as the flag does; the list and level buttons are added
    // either way.
    const bool hidden = hideSwitcher || !_trainInfo;

    _bg = std::make_shared<platform::NineSliceSprite>("train_focus_top_bg", 2 * (barReach - 6), barHeight, 0,
                                                      35, 0, 35);
    _bg->setAnchorY(1);
    if (!hidden) addChild(_bg);

    rightBtn = std::make_shared<RVButton>("train_focus_top_button_right");
    rightBtn->setAnchorY(1);
    // Half the bar is barReach - 6 and the arrow sticks out by 6, so its outer edge lies at
    // barReach. The left arrow mirrors this.
    rightBtn->setPosition(_bg->width() / 2 - rightBtn->width() / 2 + 6, -1);
    rightBtn->SignalRelease.add(this, &RVTrainSwitcher::nextTrain);
    if (!hidden) addChild(rightBtn);

    leftBtn = std::make_shared<RVButton>("train_focus_top_button_left");
    leftBtn->setAnchorY(1);
    leftBtn->setPosition(-(_bg->width() / 2 - leftBtn->width() / 2 + 6), -1);
    leftBtn->SignalRelease.add(this, &RVTrainSwitcher::preTrain);
    if (!hidden) addChild(leftBtn);

    _trainName = platform::Label::create(kFont, hidden || !_trainInfo ? std::string() : _trainInfo->name);
    _trainName->setY(-7);
    if (!hidden) addChild(_trainName);

    _marker = platform::Sprite::create("map_train");
    _marker->setColor(hidden || !_trainInfo ? platform::Color{1, 1, 1, 1} : _trainInfo->trainColor);
    _marker->setY(-7);
    // Needs the name's text to be set already, since the marker is placed by its width.
    placeMarker();
    if (!hidden) addChild(_marker);

    _fuelBar = std::make_shared<platform::NineSliceSprite>("fuelbar", fuelBarWidth(), 4, 1, 1, 1, 1);
    // Anchored at its left end, so the bar shrinks towards the left as fuel is used. Starting at
    // -51, a full bar of 102 is centred.
    _fuelBar->setAnchorX(0);
    _fuelBar->setPosition(-51, 7 - _bg->height());
    if (!hidden) addChild(_fuelBar);

    // A standing train that is refuelling blinks its bar; decided once, for the life of the bar.
    if (_trainInfo && _trainInfo->trip) {
        // Brings the trip's complete flag up to date before it is read on the next line.
        _trainInfo->trip->checkComplete();
        if (_trainInfo->trip->complete && _trainInfo->currentFuel() < _trainInfo->engineInfo.fuelCapacity()) {
            if (auto* scene = platform::Scene::current()) {
                _fuelChain = scene->tweens().chain();
                _fuelChain->then(_fuelBar.get(), platform::TweenProperty::Alpha, 0.6f, 0.5f)
                    .then(_fuelBar.get(), platform::TweenProperty::Alpha, 1.0f, 0.5f)
                    .repeat(platform::TweenChain::Repeat::Restart, -1);
                _fuelChain->start();
            }
        }
    }

    _listBtn = std::make_shared<RVButton>("trainlist_button");
    _listBtn->SignalRelease.add(this, &RVTrainSwitcher::HandleListClick);
    addChild(_listBtn);
    // The numbers sit in the buttons' top rows, a point below the art's top edge (the edge of the screen).
    const float digitHalf = platform::Label::create(kFont, "0")->textHeight() / 2;
    _badgeLbl = platform::Label::create(kFont, "");
    _badgeLbl->setPosition(2.5f, _listBtn->height() / 2 - digitHalf - 1);
    _listBtn->addChild(_badgeLbl);
    // The label starts empty, which no number equals, so this first call sets text, visibility and
    // button picture.
    updateBadge();

    _lvlBtn = std::make_shared<RVButton>("level_button");
    _lvlBtn->SignalRelease.add(this, &RVTrainSwitcher::HandleLvlButton);
    addChild(_lvlBtn);
    _lvlLbl = platform::Label::create(kFont, std::to_string(RVPlayer::level()));
    _lvlLbl->setPosition(-3.5f, _lvlBtn->height() / 2 - digitHalf - 1);
    _lvlBtn->addChild(_lvlLbl);
    _lvlProgress = std::make_shared<platform::NineSliceSprite>("level_slice", lvlWidth(), 3, 0, 0, 0, 0);
    _lvlProgress->setAnchorX(0);
    _lvlProgress->setPosition(-12, -0.5f);
    _lvlBtn->addChild(_lvlProgress);
    // Only the width is used for the layout, so a height of 0 will do here.
    layoutScreen({shell().screen().width(), 0});

    // The level was read just now, so a change reported earlier is already shown and need not
    // trigger updateLvl.
    shell().clearLevelChange();
}

RVTrainSwitcher::~RVTrainSwitcher() {
    // For a switcher destroyed while still subscribed, which the scene's signal would otherwise
    // keep calling.
    if (_subscribed)
        if (auto* scene = platform::Scene::current())
            scene->SignalEnterFrame.remove(this, &RVTrainSwitcher::HandleUpdate);
}

void RVTrainSwitcher::layoutScreen(const platform::ScreenSize& size) {
    // The bar and what sits on it stay centred; the two buttons stand in the top corners.
    const float hw = size.halfWidth();
    // x 0 is the middle and y 0 the top edge, so half of each button's size keeps it just inside
    // its corner.
    _listBtn->setPosition(hw - _listBtn->width() / 2, -_listBtn->height() / 2);
    _lvlBtn->setPosition(_lvlBtn->width() / 2 - hw, -_lvlBtn->height() / 2);
}

// With 10 of 40 units left the bar is 25.5 of 102 wide. A missing train or a capacity of 0 gives
// an empty bar instead of a division by zero.
float RVTrainSwitcher::fuelBarWidth() const {
    if (!_trainInfo) return 0;
    const int capacity = _trainInfo->engineInfo.fuelCapacity();
    if (capacity <= 0) return 0;
    return _fuelBarWidth * float(_trainInfo->currentFuel()) / float(capacity);
}

void RVTrainSwitcher::placeMarker() {
    // Puts the marker against the left end of the centred name: 8 wide beside a name of 60, it is
    // centred at -34.
    _marker->setX(-(_marker->contentWidth() / 2 + _trainName->textRect().width / 2));
}

void RVTrainSwitcher::updateName() {
    if (!_trainInfo) return;
    // The text changes first because placeMarker measures it.
    _trainName->setText(_trainInfo->name);
    placeMarker();
    _marker->setColor(_trainInfo->trainColor);
}

void RVTrainSwitcher::nextTrain(RVButton*) {
    const auto& trains = RVPlayer::trains();
    const int count = int(trains.size());
    if (count <= 1) return;
    const int i = indexOfTrain(_trainID);
    // The step wraps: with 3 trains, index 2 leads to 0. A train no longer in the list has index
    // -1 and also leads to 0. The target is a copied pointer, so it stays valid if the list
    // changes during the call.
    const auto target = trains[size_t((i + 1) % count)];
    shell().viewTrain(target, false);
    KWSoundManager::PlaySound("trainSwitch");
}

void RVTrainSwitcher::preTrain(RVButton*) {
    const auto& trains = RVPlayer::trains();
    const int count = int(trains.size());
    if (count <= 1) return;
    int i = indexOfTrain(_trainID) - 1;
    // Both the first train (-1) and one missing from the list (-2) wrap round to the last.
    if (i < 0) i = count - 1;
    const auto target = trains[size_t(i)];
    shell().viewTrain(target, false);
    KWSoundManager::PlaySound("trainSwitch");
}

void RVTrainSwitcher::HandleListClick(RVButton*) {
    shell().open(RVTrainsListParams{std::to_string(RVPlayer::trains().size()) + " railroads"});
}

void RVTrainSwitcher::HandleLvlButton(RVButton*) {
    const int32_t L = RVPlayer::level();
    const int64_t xp = RVPlayer::xp();
    // xpToLevel gives a running total, not the size of one level. With 1500 xp and a next level at
    // 3000, the message shows both figures and the 1500 still to go.
    const int64_t next = RVPlayer::xpToLevel(L + 1);
    const std::string msg = "Level " + KWUtils::NumberWithCommas(L) + "\n\n" + KWUtils::NumberWithCommas(xp) +
                            " / " + KWUtils::NumberWithCommas(next) + " xp\n\n" +
                            KWUtils::NumberWithCommas(next - xp) + " xp to level " +
                            KWUtils::NumberWithCommas(int64_t(L) + 1);
    RVDialogQueue::addDialog(
        std::make_shared<RVDialog>(msg, std::string("Continue"), false, RVDlgEffect::None));
}

void RVTrainSwitcher::HandleUpdate() {
    _fuelBar->setWidth(fuelBarWidth());
    updateBadge();
    // The level is redrawn only when the shell reports a change, and updateLvl then clears that
    // report so the next frame does not repeat it.
    if (shell().levelChanged()) updateLvl();
}

void RVTrainSwitcher::updateBadge() {
    const int count = shell().arrivedTrainCount();
    const std::string t = std::to_string(count);
    // Runs every frame, so an unchanged count stops here and leaves the label and button picture
    // alone.
    if (t == _badgeLbl->text()) return;
    _badgeLbl->setText(t);
    _badgeLbl->setVisible(count > 0);
    _listBtn->sprite()->setElement(count > 0 ? "trainlist_button2" : "trainlist_button");
}

void RVTrainSwitcher::updateLvl() {
    _lvlLbl->setText(std::to_string(RVPlayer::level()));
    _lvlProgress->setWidth(lvlWidth());
    shell().clearLevelChange();
}

// Measures progress within the current level. If it began at 1000 xp and the next begins at 3000,
// 1500 xp is a quarter, or 4.5 of 18. Widths below 1 count as empty, and so does a level without
// any span.
float RVTrainSwitcher::lvlWidth() const {
    const int32_t L = RVPlayer::level();
    const int64_t base = RVPlayer::xpToLevel(L);
    const int64_t span = RVPlayer::xpToLevel(L + 1) - base;
    if (span <= 0) return 0;
    const double fraction = double(RVPlayer::xp() - base) / double(span);
    const float width = float(_lvlProgWidth * fraction);
    return width < 1 ? 0 : width;
}

void RVTrainSwitcher::stopBlink() {
    if (!_fuelChain) return;
    // Finish the blink at full strength rather than frozen half-faded.
    _fuelChain->stop();
    _fuelBar->setAlpha(1);
    // Dropping the chain makes a second call return at once.
    _fuelChain.reset();
}

void RVTrainSwitcher::onAddedToStage() {
    Container::onAddedToStage();
    // The flag keeps the handler from being added twice, and stays false when there is no scene to
    // subscribe to.
    if (!_subscribed)
        if (auto* scene = platform::Scene::current()) {
            scene->SignalEnterFrame.add(this, &RVTrainSwitcher::HandleUpdate);
            _subscribed = true;
        }
}

void RVTrainSwitcher::onRemovedFromStage() {
    stopBlink();
    // After this fuelBarWidth gives 0 and updateName does nothing.
    _trainInfo.reset();
    if (_subscribed)
        if (auto* scene = platform::Scene::current())
            scene->SignalEnterFrame.remove(this, &RVTrainSwitcher::HandleUpdate);
    _subscribed = false;
    Container::onRemovedFromStage();
}
