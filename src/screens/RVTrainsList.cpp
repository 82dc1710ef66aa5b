/*
 * Builds a sorted list of the player's trains once, in the constructor, then keeps each row's
 * status picture and text current from the scene's frame signal while the menu is on stage. The
 * constructor first brings every trip up to date, because both the sort keys and the texts depend
 * on whether a trip is complete. Rows are drawn by drawItem, and updateItem and placeItem later
 * find their parts by child position, so these three must agree on the order. A tap hands the
 * train to the shell and dismisses the menus.
 */
#include "screens/RVTrainsList.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "menus/RVMenuFrame.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/scene/Label.h"
#include "platform/scene/Scene.h"
#include "ui/RVBackdrop.h"
#include "ui/RVLabel.h"
#include "ui/RVMenuContainer.h"
#include "ui/RVShell.h"
#include "ui/RVTutorial.h"
#include "views/RVEngine.h"

namespace {

// Without a clock this stays 0, so HandleUpdate never sees more than a second pass and the rows
// keep the text they were drawn with.
float engineSeconds() {
    auto* clock = platform::services().clock;
    return clock ? float(clock->secondsSinceLaunch()) : 0.0f;
}

// A train without a trip stands in its city like one whose trip is over.
bool tripComplete(const RVTrainInfo& t) { return !t.trip || t.trip->complete; }

// Broken is tested first, so it wins over both the fueling and the en route picture.
std::string statusPicture(const RVTrainInfo& t) {
    if (t.isBroken()) return "list_broken";
    if (tripComplete(t))
        return t.currentFuel() < t.engineInfo.fuelCapacity() ? "list_fueling" : "list_fueled";
    return "list_enroute";
}

std::string statusText(const RVTrainInfo& t) {
    std::string city;
    if (t.trip)
        if (auto c = RVCities::cityWithID(t.trip->endCityID)) city = c->name;
    // Past this branch the trip is known to exist, since tripComplete is true for a train without
    // one; the countdown below relies on that.
    if (tripComplete(t))
        return city + ": " + KWUtils::NumberWithCommas(t.currentFuel()) + "/" +
               KWUtils::NumberWithCommas(t.engineInfo.fuelCapacity()) + " f";
    const double left = std::trunc(t.trip->secondsLeft());
    // Converting a double outside the int32_t range is undefined, so the value is clamped before
    // the cast. Truncation comes first: 59.9 seconds left counts as 59.
    const double clamped = std::clamp(left, -2147483648.0, 2147483647.0);
    return city + ": " + KWUtils::secondsToString(int32_t(clamped));
}

}  // namespace

RVTrainsList::RVTrainsList(const RVTrainsListParams& params) {
    const auto screen = shell().screen();
    addChild(RVBackdrop::create());

    _list = addChild(std::make_shared<RVList>());

    if (const auto& title = params.title) {
        _titleBar = RVMenuFrame::addTitleBar(*this);
        // Rows start below the title bar; without a title the list keeps its own default margin.
        _list->marginTop = _titleBar->height();
        RVMenuFrame::addTitle(*this, *title);
    }

    std::vector<std::shared_ptr<RVTrainInfo>> trains;
    for (const auto& train : RVPlayer::trains()) {
        if (!train) continue;
        if (train->trip) {
            // Must come before tripComplete below, which decides the train's sort group from the
            // trip's flag.
            train->trip->updateEndTime();
            train->trip->checkComplete();
        }
        if (tripComplete(*train)) {
            const int capacity = train->engineInfo.fuelCapacity();
            const int fuelNow = train->currentFuel();
            // Arrived trains get small made-up tick counts, which sort ahead of real arrival
            // times. A train with 480 of 500 fuel gets 20, so the least missing fuel comes first;
            // a full train with id 7 gets 99992, which puts full trains behind those still fueling
            // and higher ids ahead of lower ones.
            const int64_t key =
                fuelNow == capacity ? int64_t(99999) - train->trainID : int64_t(capacity) - fuelNow;
            train->sortTime = platform::DateTime(key, platform::DateTimeKind::Local);
        } else {
            train->sortTime = train->trip->endTime();
        }
        trains.push_back(train);
    }
    // Stable, so trains with equal keys, such as two that each lack 20 fuel, stay in the player's
    // order.
    std::stable_sort(trains.begin(), trains.end(),
                     [](const auto& a, const auto& b) { return a->sortTime.ticks < b->sortTime.ticks; });

    for (const auto& train : trains) {
        auto row = std::make_shared<RVListItem>("passenger_list_item", train, screen.width());
        row->SignalDrawItem.add(this, &RVTrainsList::drawItem);
        _list->addItem(row);
    }

    _list->SignalItemTap.add(this, &RVTrainsList::itemClicked);
    _list->marginBottom = shell().bottomInset();
}

RVTrainsList::~RVTrainsList() {
    // onRemovedFromStage clears the flag, so this acts only when the list is destroyed while still
    // subscribed; the signal must not keep a pointer to it.
    if (_subscribed)
        if (auto* scene = platform::Scene::current())
            scene->SignalEnterFrame.remove(this, &RVTrainsList::HandleUpdate);
}

std::shared_ptr<RVTrainInfo> RVTrainsList::rowTrain(const RVListItem& item) {
    // The pointer form of any_cast gives null for another type instead of throwing, so callers
    // only have to test for an empty result.
    if (auto* t = std::any_cast<std::shared_ptr<RVTrainInfo>>(&item.itemObj)) return *t;
    return nullptr;
}

void RVTrainsList::drawItem(RVListItem* item) {
    auto train = rowTrain(*item);
    if (!train) return;

    // The order of the addChild calls is fixed: after the background at 0 come engine 1, status
    // picture 2, name 3, dot 4 and status text 5. updateItem also expects the text to be the last
    // child.
    auto engine = std::make_shared<RVEngine>(train->engineInfo, false, -1);
    engine->addImg();
    engine->setScale(0.25f);
    item->addChild(engine);

    item->addChild(platform::Sprite::create(statusPicture(*train)));

    auto name = std::make_shared<RVLabel>(train->name);
    name->setColor(train->trainColor);
    name->setAnchorX(0);
    item->addChild(name);

    auto dot = platform::Sprite::create("citydot");
    dot->setAnchorX(0);
    item->addChild(dot);

    auto statusLbl = std::make_shared<RVLabel>(statusText(*train));
    statusLbl->setAnchorX(0);
    item->addChild(statusLbl);
    placeItem(*item);
}

void RVTrainsList::placeItem(RVListItem& item) {
    // After the background: the engine from the row's left end, then the status, the name, the dot and
    // the line beside it.
    if (item.numChildren() <= kStatusLblChild) return;
    auto& engine = *item.childAt(1);
    auto& status = static_cast<platform::Sprite&>(*item.childAt(kStatusImgChild));
    auto& name = *item.childAt(3);
    auto& dot = static_cast<platform::Sprite&>(*item.childAt(4));
    // In a row 480 wide the engine lands at -170 and the name at -134. The status picture is
    // placed by its left edge, 10 right of the engine, whatever its width.
    engine.setPosition(-item.itemRect.width / 2 + 70, -6);
    status.setPosition(engine.x() + 10 + status.width() / 2, 0);
    name.setPosition(engine.x() + 36, 5);
    dot.setPosition(name.x() + 3, -3);
    item.childAt(kStatusLblChild)->setPosition(dot.x() + dot.width(), -3);
}

void RVTrainsList::layoutScreen(const platform::ScreenSize& size) {
    for (int i = 0; i < _list->itemCount(); ++i) {
        RVListItem& item = *_list->itemAtIndex(i);
        // The width goes first because placeItem measures from the row's itemRect.
        item.setWidth(size.width);
        placeItem(item);
    }
    Container::layoutScreen(size);
}

void RVTrainsList::updateItem(RVListItem* item) {
    auto train = rowTrain(*item);
    if (!train || item->numChildren() <= kStatusImgChild) return;
    auto* label = dynamic_cast<RVLabel*>(item->childAt(item->numChildren() - 1).get());
    auto* status = dynamic_cast<platform::Sprite*>(item->childAt(kStatusImgChild).get());
    const auto& engine = item->childAt(1);
    if (label) label->setText(statusText(*train));
    if (status) {
        status->setElement(statusPicture(*train));
        // The new picture may have another width, so its centre is worked out again after
        // setElement to keep the left edge in place.
        status->setPosition(engine->x() + 10 + status->width() / 2, 0);
    }
}

void RVTrainsList::itemClicked(RVListItem* item, platform::Vec2) {
    auto train = rowTrain(*item);
    // The row's train supplies only its id; the one to open is looked up again in RVPlayer.
    if (!train) return;
    // This list is among the menus dismissed while its touch is still being handled: the scene keeps
    // it alive to the end of the frame.
    shell().viewTrain(RVPlayer::TrainInfoWithId(train->trainID));
    if (RVMenuContainer::instance) RVMenuContainer::instance->dismissAllMenus();
    shell().hideClose();
}

void RVTrainsList::HandleUpdate() {
    const float now = engineSeconds();
    // Refreshes when more than a second has passed: after an update at 10.0 a frame at 11.0 is
    // skipped and one at 11.02 runs. Only texts and pictures change; rows keep the order the
    // constructor gave them, even when a train arrives meanwhile.
    if (now - lastUpdate <= 1) return;
    lastUpdate = now;
    for (int i = 0; i < _list->itemCount(); ++i) updateItem(_list->itemAtIndex(i));
}

void RVTrainsList::onAddedToStage() {
    RVMenu::onAddedToStage();
    // Guards against a second subscription; with no current scene the flag stays false, so the
    // next time on stage tries again.
    if (!_subscribed)
        if (auto* scene = platform::Scene::current()) {
            scene->SignalEnterFrame.add(this, &RVTrainsList::HandleUpdate);
            _subscribed = true;
        }
    using S = RVTutorialStep;
    // The tutorial item points at the first row, so an empty list leaves both steps untouched.
    if (!RVTutorial::ItemComplete(S::Step2) && _list->itemCount() > 0) {
        if (RVTutorial::CurrentStep() == S::Step1) RVTutorial::Complete(S::Step1);
        RVTutorial::Show(
            std::make_shared<RVTutorialItem>(S::Step2, RVTutorialItem::on(*_list->itemAtIndex(0))));
    }
}

void RVTrainsList::onRemovedFromStage() {
    if (_subscribed)
        if (auto* scene = platform::Scene::current())
            scene->SignalEnterFrame.remove(this, &RVTrainsList::HandleUpdate);
    // Cleared even without a scene, so that coming back on stage subscribes again.
    _subscribed = false;
    RVMenu::onRemovedFromStage();
}
