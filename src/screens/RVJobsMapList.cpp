/*
 * Runs the job picker: a list of jobs on the right that go on and off a train, and a mini map on
 * the left where its trip is planned. A tap on a row changes the train's load, tells the owner
 * through the SignalAdd and SignalRem signals, then refreshes the map and status text. The map
 * reports its changes back, which recolours the destination labels. Departing hands the planned
 * trip to the map and closes the menus. The same handlers also move the tutorial on, so a tap can
 * both finish a step and load a job. Without a train the rows and map are still shown, but nothing
 * can be loaded.
 */
#include "screens/RVJobsMapList.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/KWUtils.h"
#include "core/RVJobDistCompare.h"
#include "core/RVPlayer.h"
#include "core/RVUtils.h"
#include "core/StringExtension.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVEvents.h"
#include "core/model/RVTips.h"
#include "core/model/RVTracks.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "menus/RVCityInfoMenu.h"
#include "platform/scene/Scene.h"
#include "screens/RVStationPage.h"
#include "ui/KWSoundManager.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVList.h"
#include "ui/RVListItem.h"
#include "ui/RVShell.h"
#include "ui/RVTutorial.h"
#include "ui/RVTutorialItem.h"
#include "views/RVCar.h"
#include "views/RVCityDot.h"
#include "views/RVMapPage.h"
#include "views/RVTrain.h"

namespace {

constexpr platform::Color kWhite{1, 1, 1, 1};
constexpr platform::Color kGreen{0, 1, 0, 1};
constexpr platform::Color kYellow{1, 235.0f / 255, 4.0f / 255, 1};

// Row parts found again after drawing: the destination label is recoloured after map changes and
// the stored marker comes and goes.
constexpr const char* kDestTag = "dest";
constexpr const char* kLayoverTag = "layover";

bool isCrate(const RVJobInfo& job) {
    return job.jobType == RVJobType::Crate || job.jobType == RVJobType::SpecialCrate;
}

std::string titleText(const RVJobInfo& job) { return std::to_string(job.numCars) + "x " + job.name; }

platform::Color titleColor(const RVJobInfo& job) {
    if (isCrate(job)) return kYellow;
    if (RVEvents::IsEventJob(job)) return RVEvents::eColor;
    // Dims the title by value: a modifier of 4 gives 1.0, 3 gives 0.85 and 1 gives 0.55. VIP jobs
    // drop red and blue, which leaves a green of that strength.
    const float b = 1 - 0.15f * (4 - job.valueModifier);
    const float c = job.jobType == RVJobType::VIP ? 0 : b;
    return {c, b, c, 1};
}

bool tagged(const platform::Node& node, const char* tag) {
    // The pointer form of any_cast gives null for empty data or another type, so a child such as
    // the info button, whose data is a job, simply does not match.
    const auto* t = std::any_cast<std::string>(&node.data);
    return t && *t == tag;
}

void showTutorial(RVTutorialStep step, RVTutorialItem::Target target) {
    RVTutorial::Show(std::make_shared<RVTutorialItem>(step, std::move(target)));
}

bool done(RVTutorialStep step) { return RVTutorial::ItemComplete(step); }

RVTutorialStep current() { return RVTutorial::CurrentStep(); }

// The tutorial's fixed job, completed from the car table.
std::shared_ptr<RVJobInfo> tutorialJob(int start, int end, int seed) {
    auto job = std::make_shared<RVJobInfo>();
    job->carID = 5;
    job->startCityID = start;
    job->endCityID = end;
    job->jobType = RVJobType::Standard;
    job->numCars = 4;
    // The seed alone tells the two Step 9 jobs apart, as their car and cities are the same;
    // jobsMatch and listedJobs depend on it.
    job->passSeed = seed;
    job->LoadFile();
    return job;
}

}  // namespace

// True until both steps are done; while it holds, listedJobs ignores the real jobs and returns the
// fixed ones.
bool RVJobsMapList::tutorialJobsListed() {
    return !done(RVTutorialStep::Step4) || !done(RVTutorialStep::Step9);
}

// Merges the city's jobs with those on the train. A carried job replaces the listed one with the
// same passSeed, so the row holds the train's own object; the rest are appended. Listed seeds 1
// and 2 with carried seeds 2 and 9 give 1, the carried 2, and 9, before sorting by
// RVJobDistCompare for the city.
RVJobList RVJobsMapList::listedJobs(RVJobList jobs, const RVJobList& carried,
                                    const std::shared_ptr<RVCity>& city) {
    if (!done(RVTutorialStep::Step4)) return {tutorialJob(54, 52, 1)};
    if (!done(RVTutorialStep::Step9)) return {tutorialJob(53, 52, 1), tutorialJob(53, 52, 2)};
    std::unordered_map<int, std::shared_ptr<RVJobInfo>> bySeed;
    for (const auto& job : jobs) bySeed[job->passSeed] = job;
    for (const auto& job : carried) {
        if (auto it = bySeed.find(job->passSeed); it != bySeed.end()) {
            auto pos = std::find(jobs.begin(), jobs.end(), it->second);
            if (pos != jobs.end()) jobs.erase(pos);
        }
        jobs.push_back(job);
    }
    // Stable, so jobs that compare equal keep the order of the merge, with carried ones last.
    std::stable_sort(jobs.begin(), jobs.end(), RVJobDistCompare(city));
    return jobs;
}

// The list comes first: buildMapSide adds it as a child and lays it out.
RVJobsMapList::RVJobsMapList(const RVJobsMapListParams& params) {
    buildList(params);
    buildMapSide();
    list->marginBottom = bottomMargin();
}

// Does nothing once onRemovedFromStage has dropped the map; otherwise the dot must not keep a
// handler into a dead picker.
RVJobsMapList::~RVJobsMapList() { unsubscribeTutorialDot(); }

std::shared_ptr<RVCity> RVJobsMapList::city() const { return RVCities::cityWithID(cityID); }

float RVJobsMapList::bottomMargin() const { return shell().bottomInset() + BAR_HEIGHT; }

// Fills the state the rows are drawn from, then the rows. When the caller passes no trainJobs, the
// pointer aliases the list inside trainInfo: it shares ownership of the train, and loading or
// unloading shows up in it without copying.
void RVJobsMapList::buildList(const RVJobsMapListParams& params) {
    if (RVPlayer::level() > 2) RVTips::ShowTip(RVTip::JobValues, false);
    if (RVPlayer::level() > 3) RVTips::ShowTip(RVTip::StationYard, false);

    trainInfo = params.trainInfo;
    jobs = params.jobs;
    // "Loaded" follows the train's own list, whoever loads it.
    trainJobs = params.trainJobs ? params.trainJobs
                : trainInfo      ? std::shared_ptr<RVJobList>(trainInfo, &trainInfo->jobs)
                                 : std::make_shared<RVJobList>();
    // Must be set before the loop below, since jobLayover finds the city through it.
    cityID = params.cityID;
    for (const auto& job : jobs)
        if (!jobLayover(job)) offers.push_back(job);

    // Comes after offers is filled, so that offers holds this visit's jobs without stored ones or
    // those added from the train. itemTapped uses that difference to decide what to store on
    // unloading.
    jobs = listedJobs(std::move(jobs), *trainJobs, city());
    // The fixed jobs count as offers too, so unloading one that starts in this city does not put
    // it into storage.
    if (tutorialJobsListed()) offers = jobs;

    stationPage = params.stationPage;
    // stationPage is a plain pointer; the token tells later whether the page still exists.
    if (stationPage) _stationLife = stationPage->lifeToken();

    list = std::make_shared<RVList>();
    list->SignalItemTap.add(this, &RVJobsMapList::itemTapped);
    for (const auto& job : jobs) {
        auto row = std::make_shared<RVListItem>("job_list_item", job, LIST_HWIDTH);
        row->SignalDrawItem.add(this, &RVJobsMapList::drawItem);
        list->addItem(row);
        row->_img->setScaleX(1);
        row->_img->setAnchorX(1);
    }
}

void RVJobsMapList::buildMapSide() {
    const platform::Screen screen = shell().screen();
    const float W = screen.width();

    RVMapParams mapParams;
    // With a train the map is built around it, otherwise around the city whose jobs are listed.
    if (trainInfo)
        mapParams.trainInfo = trainInfo;
    else
        mapParams.focusCity = city();
    mapParams.miniMode = true;
    mapParams.yOffset = 18.0f;
    mapParams.mapWidth = W - LIST_HWIDTH / 2;
    mapParams.jobsList = this;
    _map = std::make_shared<RVMapPage>(mapParams);
    // Index 0 keeps the map before the strip, list, divider and bar among the children.
    addChildAt(_map, 0);
    subscribeMapChanged();

    _strip = platform::Sprite::create("white_pixel");
    _strip->setColor({0, 0, 0, 1});
    _strip->setAnchorX(1);
    _strip->setWidth(LIST_HWIDTH / 2 + 2);
    addChild(_strip);

    addChild(list);

    _divider = platform::Sprite::create("mapbar");
    _divider->setAnchor(1, 1);
    addChild(_divider);

    bottomBar =
        std::make_shared<platform::NineSliceSprite>("station_focus_bottom_bg", W, BAR_HEIGHT, 0, 3, 0, 3);
    bottomBar->setAnchorY(0);
    addChild(bottomBar);

    if (trainInfo) {
        departBtn = std::make_shared<RVButton>("depart_button");
        departBtn->SignalRelease.add(this, &RVJobsMapList::HandleDepart);
        addChild(departBtn);
    }

    statusLabel = platform::Label::create("silkscreen", "");
    statusLabel->setAnchorX(0);
    statusLabel->setAlignment(platform::Label::Align::Left);
    addChild(statusLabel);
    // Needs the nodes above to exist, as layoutScreen uses them unchecked; departBtn is the
    // exception, being made only for a train.
    layoutScreen(screen.size());
    UpdateStatusLabel();

    shell().showClose();
}

void RVJobsMapList::layoutScreen(const platform::ScreenSize& size) {
    const float W = size.width, H = size.height;
    // The map fills the screen left of the list, whose rows' centres stand on the right edge.
    const float xOffset = (W / 2 - LIST_HWIDTH / 2) / 2 - W / 4;
    // The offset works out to -LIST_HWIDTH / 4 whatever the screen width: the free area runs from
    // -W / 2 to W / 2 - LIST_HWIDTH / 2, and that is its middle.
    _map->setMapWidth(W - LIST_HWIDTH / 2);
    _map->setPosition(xOffset, 18);
    _strip->setX(W / 2 + 2);
    _strip->setHeight(2 * H);
    list->setX(W / 2);
    _divider->setX(W / 2 - LIST_HWIDTH / 2);
    _divider->setY(H / 2 + 1);
    _divider->setHeight(H);

    bottomBar->setWidth(W);
    bottomBar->setY(13 - H / 2);
    const float barMid = bottomBar->y() + BAR_HEIGHT / 2;
    if (departBtn) departBtn->setPosition(26 - W / 2, barMid - 6);
    statusLabel->setPosition(48 - W / 2, barMid - 1);
    Container::layoutScreen(size);
}

// Compares by value, so a job and a separate copy of it count as the same one.
bool RVJobsMapList::jobsMatch(const RVJobInfo& a, const RVJobInfo& b) {
    return a.carID == b.carID && a.startCityID == b.startCityID && a.endCityID == b.endCityID &&
           a.passSeed == b.passSeed;
}

bool RVJobsMapList::jobLoaded(const RVJobInfo& job) const {
    if (!trainInfo) return false;
    return std::any_of(trainJobs->begin(), trainJobs->end(),
                       [&](const auto& j) { return jobsMatch(*j, job); });
}

bool RVJobsMapList::jobOffered(const RVJobInfo& job) const {
    return std::any_of(offers.begin(), offers.end(), [&](const auto& j) { return jobsMatch(*j, job); });
}

// Compares pointers, unlike jobsMatch: an equal copy of a stored job does not count as stored. A
// missing city means nothing is stored.
bool RVJobsMapList::jobLayover(const std::shared_ptr<RVJobInfo>& job) const {
    auto c = city();
    return c && std::find(c->layovers.begin(), c->layovers.end(), job) != c->layovers.end();
}

// Null for a null row or one whose itemObj is not a job; callers skip such rows.
std::shared_ptr<RVJobInfo> RVJobsMapList::rowJob(const RVListItem* row) {
    if (!row) return nullptr;
    const auto* job = std::any_cast<std::shared_ptr<RVJobInfo>>(&row->itemObj);
    return job ? *job : nullptr;
}

// The train's colour marks destinations on its track, so the answer can change whenever the map
// does; UpdateListFromMapChange asks again then.
platform::Color RVJobsMapList::destinationColor(const RVJobInfo& job) const {
    if (trainInfo && RVTracks::cityOnRRTrack(job.endCityID, trainInfo->trainID)) return trainInfo->trainColor;
    return kWhite;
}

// Builds a row's content from its job. Later changes touch only the background, the destination's
// colour and the stored marker, the last two found again by their tags.
void RVJobsMapList::drawItem(RVListItem* row) {
    auto job = rowJob(row);
    if (!job) return;
    const float rowH = row->itemRect.height;
    if (jobLoaded(*job)) row->swapBg("job_list_item2");
    row->addErrorBG("job_list_item3");

    auto car = std::make_shared<RVCar>(job, 0);
    car->addImg();
    car->setScale(0.25f);
    car->setPosition(-LIST_HWIDTH / 2 + car->chassisWidth() * 0.25f + 8, -rowH / 4);
    row->addChild(car);

    auto title = platform::Label::create("silkscreen", titleText(*job));
    title->setAnchorX(0);
    title->setAlignment(platform::Label::Align::Left);
    title->setPosition(car->x() + 10, 8.5f);
    title->setColor(titleColor(*job));
    row->addChild(title);

    auto endCity = RVCities::cityWithID(job->endCityID);
    auto dest = platform::Label::create("silkscreen", endCity ? endCity->name : "");
    dest->setAnchor(0, 0);
    dest->setAlignment(platform::Label::Align::Left);
    dest->setPosition(title->x(), title->y() - 12.5f);
    dest->setColor(destinationColor(*job));
    dest->data = std::string(kDestTag);
    row->addChild(dest);

    const bool vip = job->jobType == RVJobType::VIP;
    const std::string iconName = vip ? "bux_single" : "coin";
    auto icon = platform::Sprite::create(iconName);
    icon->setAnchor(0, 0.5f);
    icon->setPosition(dest->x() + 12, dest->y() - 12 + icon->contentHeight() + (vip ? 2 : 0));
    row->addChild(icon);
    // Adds one icon for each step above 1, each 3 units further left. A modifier of 3 passes for i
    // = 1 and 2 and stops at 3, giving two extra icons and three in all.
    for (int i = 1; job->valueModifier - 1 > float(i - 1); ++i) {
        auto more = platform::Sprite::create(iconName);
        more->setAnchor(0, 0.5f);
        more->setPosition(icon->x() - 3.0f * float(i), icon->y());
        row->addChild(more);
    }

    auto reward = platform::Label::create("silkscreen", KWUtils::NumberWithCommas(RVUtils::jobReward(*job)));
    reward->setAnchor(0, 0);
    reward->setAlignment(platform::Label::Align::Left);
    // A clear point between the coins and the first digit, or the coin's rim reads as part of it.
    reward->setPosition(icon->x() + icon->contentWidth() + 1, dest->y() - 8);
    reward->setColor(vip ? kGreen : kWhite);
    row->addChild(reward);
    if (isCrate(*job)) {
        icon->setVisible(false);
        reward->setVisible(false);
    }

    // Only jobs from another city get the info button, since the row itself names just the
    // destination. The button carries the job for HandleJobInfoBtn.
    if (job->startCityID != cityID) {
        auto info = std::make_shared<RVButton>("missiondot");
        info->setAnchorX(0);
        info->setPosition(-116, (info->height() - rowH) / 2 + 4);
        info->data = job;
        info->SignalRelease.add(this, &RVJobsMapList::HandleJobInfoBtn);
        row->addChild(info);
    }

    if (jobLayover(job)) addLayoverMarker(*row);
}

void RVJobsMapList::addLayoverMarker(RVListItem& row) {
    auto marker = platform::Sprite::create("layover");
    marker->setAnchorX(0);
    // Top left corner of the row, inside the area where itemTapped takes a tap as a wish to remove
    // the car from storage.
    marker->setPosition(-LIST_HWIDTH / 2, (row.itemRect.height - marker->contentHeight()) / 2 - 2);
    marker->data = std::string(kLayoverTag);
    row.addChild(marker);
}

void RVJobsMapList::removeLayoverMarker(RVListItem& row) {
    for (const auto& child : row.children())
        if (tagged(*child, kLayoverTag)) {
            // Removing changes the children being walked, so the loop must end here.
            row.removeChild(child.get());
            return;
        }
}

platform::Label* RVJobsMapList::destinationLabel(RVListItem& row) {
    for (const auto& child : row.children())
        if (tagged(*child, kDestTag)) return dynamic_cast<platform::Label*>(child.get());
    return nullptr;
}

// What the picker asks of the mini map, in one place.
void RVJobsMapList::subscribeMapChanged() {
    if (_map) _map->SignalMapChanged.add(this, &RVJobsMapList::UpdateListFromMapChange);
}

void RVJobsMapList::mapZoomOne() {
    if (_map) _map->scaleMap(1);
}

void RVJobsMapList::mapRefreshJobs() {
    if (_map) _map->updateWithJobs();
}

std::shared_ptr<RVTrip> RVJobsMapList::plannedTrip() const { return _map ? _map->_departTrip : nullptr; }

RVTutorialItem::Target RVJobsMapList::mapDot(int dotCityID) const {
    return _map ? _map->dotTarget(dotCityID) : nullptr;
}

// Listens for a tap on the tutorial's destination, city 52, which both tutorial trips use.
// HandleTutorialSelect unsubscribes again when it has moved the tutorial on.
void RVJobsMapList::subscribeTutorialDot() {
    if (RVCityDot* dot = _map ? _map->cityDotForCityID(52) : nullptr)
        dot->SignalSelect.add(this, &RVJobsMapList::HandleTutorialSelect);
}

// Finds the dot through _map, so it has to run before the map is released.
void RVJobsMapList::unsubscribeTutorialDot() {
    if (RVCityDot* dot = _map ? _map->cityDotForCityID(52) : nullptr)
        dot->SignalSelect.remove(this, &RVJobsMapList::HandleTutorialSelect);
}

// Moves the tutorial on, then treats the tap as a removal from storage, an unloading or a loading.
// Checks that can refuse come before any change to the train, so a refused tap leaves load and
// storage as they were.
void RVJobsMapList::itemTapped(RVListItem* row, platform::Vec2 point) {
    auto job = rowJob(row);
    if (!job) return;

    // The first step of 5, 9 and 10 not yet done picks the branch. A step is completed only if it
    // is the current one, and the tap then goes on to its normal effect.
    if (!done(RVTutorialStep::Step5)) {
        if (current() == RVTutorialStep::Step4) RVTutorial::Complete(RVTutorialStep::Step4);
        mapZoomOne();
        subscribeTutorialDot();
        showTutorial(RVTutorialStep::Step5, mapDot(52));
    } else if (!done(RVTutorialStep::Step9)) {
        if (current() == RVTutorialStep::Step9) RVTutorial::Complete(RVTutorialStep::Step9);
        if (list->itemCount() > 1)
            showTutorial(RVTutorialStep::Step10, RVTutorialItem::on(*list->itemAtIndex(1)));
    } else if (!done(RVTutorialStep::Step10)) {
        if (current() == RVTutorialStep::Step10) RVTutorial::Complete(RVTutorialStep::Step10);
        mapZoomOne();
        subscribeTutorialDot();
        showTutorial(RVTutorialStep::Step11, mapDot(52));
    }

    const bool stored = jobLayover(job);
    // Row coordinates are centred, so this is the left quarter in the upper half, where the stored
    // marker sits. A tap elsewhere on a stored row loads or unloads it.
    if (stored && point.x < -LIST_HWIDTH / 4 && point.y > 0) {
        auto dlg = std::make_shared<RVDialog>("Remove this car from storage in the Railyard?",
                                              "Cancel,Remove", false, RVDlgEffect::None);
        // Only the address travels with the dialog; HandleLayoverDeleteDlg checks it against the
        // list before using it.
        dlg->data = row;
        dlg->SignalSelection.add(this, &RVJobsMapList::HandleLayoverDeleteDlg);
        RVDialogQueue::addDialog(dlg);
        return;
    }

    // Taken before the load changes, because the background at the end depends on the state before
    // the tap.
    const bool wasLoaded = jobLoaded(*job);
    if (wasLoaded) {
        auto c = city();
        // A job from elsewhere, or one from here that is not among this visit's offers (it rode through on
        // an earlier trip), would be lost as a bare row: it is stored.
        const bool storeHere = job->startCityID != cityID || !jobOffered(*job);
        // The whole job must fit: with 6 places and 4 cars stored, 2 are free, so a job of 3 cars
        // is refused and stays on the train.
        if (storeHere && c && job->numCars > c->maxLayovers() - c->layoverCount()) {
            layoversFullError();
            return;
        }
        trainInfo->unloadJob(job);
        // Raised after the train has changed, so listeners find the job already gone from it.
        if (!SignalRemCar.empty()) SignalRemCar.raise(job);
        if (storeHere) {
            if (!SignalAddLayover.empty()) SignalAddLayover.raise(job);
            addLayoverMarker(*row);
        }
    } else if (trainInfo) {
        // A refused load flashes the row's error and ends here, before any signal, so a stored job
        // stays stored.
        if (!trainInfo->loadJob(job)) {
            row->triggerError();
            return;
        }
        if (!SignalAddCar.empty()) SignalAddCar.raise(job);
        // A stored job leaves the yard once it is on the train; otherwise it would be in both
        // places.
        if (stored) {
            if (!SignalRemLayover.empty()) SignalRemLayover.raise(job);
            removeLayoverMarker(*row);
        }
    }

    if (trainInfo) {
        mapRefreshJobs();
        row->swapBg(wasLoaded ? "job_list_item" : "job_list_item2");
    }
    UpdateStatusLabel();
}

void RVJobsMapList::layoversFullError() {
    auto c = city();
    auto dlg = std::make_shared<RVDialog>("The stockyard in " + (c ? c->name : std::string()) +
                                              " doesn't have enough space for this many cars!",
                                          "Upgrade,Continue", false, RVDlgEffect::None);
    dlg->SignalSelection.add(this, &RVJobsMapList::HandleFullStockyardDlg);
    RVDialogQueue::addDialog(dlg);
}

void RVJobsMapList::HandleFullStockyardDlg(RVDialog* dlg) {
    // Here button 0 is Upgrade, whereas the dialogs that start with Cancel act on button 1.
    if (!dlg || dlg->buttonIdx != 0) return;
    // Only used for the text of the question; VIP players are told twice the number of places.
    const int slots = RVPlayer::isVip ? RVCityInfoMenu::slotsUpgrade * 2 : RVCityInfoMenu::slotsUpgrade;
    auto ask = std::make_shared<RVDialog>(
        "Upgrade the number of cars you can leave in this station's stockyard by " + std::to_string(slots) +
            " for " + std::to_string(RVCityInfoMenu::buxCost) + " bux?",
        "Cancel,Upgrade", false, RVDlgEffect::None);
    ask->SignalSelection.add(this, &RVJobsMapList::HandleAddCapDlg);
    RVDialogQueue::addDialog(ask);
}

// Asks for the balance again, as bux may have changed while the dialog was open. Having exactly
// the price is enough; with 7 bux and a price of 10, the message would name the missing 3.
void RVJobsMapList::HandleAddCapDlg(RVDialog* dlg) {
    if (!dlg || dlg->buttonIdx != 1) return;
    if (RVPlayer::bux() < RVCityInfoMenu::buxCost) {
        RVDialogQueue::addDialog(std::make_shared<RVDialog>(
            "You need " + KWUtils::NumberWithCommas(RVCityInfoMenu::buxCost - RVPlayer::bux()) +
                " more bux to upgrade this stockyard.",
            "OK", false, RVDlgEffect::None));
        return;
    }
    RVPlayer::setBux(RVPlayer::bux() - RVCityInfoMenu::buxCost);
    if (auto c = city()) c->upgradeLayovers();
    KWSoundManager::PlaySound("buildTrack");
    UpdateStatusLabel();
}

// Acts only on button 1, Remove. It may run long after the tap that opened the dialog, so the row
// has to be found in the list again first.
void RVJobsMapList::HandleLayoverDeleteDlg(RVDialog* dlg) {
    if (!dlg || dlg->buttonIdx != 1) return;
    const auto* rowPtr = std::any_cast<RVListItem*>(&dlg->data);
    if (!rowPtr || !*rowPtr) return;
    RVListItem* row = *rowPtr;
    // The row may have gone with an earlier answer; only a row still in the list counts.
    bool present = false;
    // Compares addresses without reading through row, which may point to a row already destroyed.
    for (int i = 0; i < list->itemCount(); ++i) present = present || list->itemAtIndex(i) == row;
    if (!present) return;
    // Holds its own reference, so the job outlives being taken off the train and out of storage
    // below.
    auto job = rowJob(row);
    if (!job) return;
    if (trainInfo) {
        trainInfo->unloadJob(job);
        if (!SignalRemCar.empty()) SignalRemCar.raise(job);
    }
    if (!SignalRemLayover.empty()) SignalRemLayover.raise(job);
    if (auto c = city(); c && c->cityDot) c->cityDot->updateCity(*c);
    UpdateStatusLabel();
    // Comes last, because row must not be used after the list lets go of it.
    list->removeItem(row);
}

void RVJobsMapList::HandleJobInfoBtn(RVButton* button) {
    if (!button) return;
    const auto* jobPtr = std::any_cast<std::shared_ptr<RVJobInfo>>(&button->data);
    if (!jobPtr || !*jobPtr) return;
    const auto& job = *jobPtr;
    auto start = RVCities::cityWithID(job->startCityID);
    auto end = RVCities::cityWithID(job->endCityID);
    auto dlg = std::make_shared<RVDialog>((start ? start->name : "") + "\nTo\n" + (end ? end->name : ""),
                                          "continue", false, RVDlgEffect::None);

    auto car = std::make_shared<RVCar>(job, 0);
    car->addImg();
    car->setScale(0.5f);
    car->setPosition((car->img ? car->img->contentWidth() : 0) * 0.25f, 40);
    dlg->addChild(car);

    // Makes room for the title around the message: from msgY = 0 the title goes to 10, the message
    // to -10 and the reward line to -30.
    const float msgY = dlg->_msgLbl ? dlg->_msgLbl->y() : 0;
    auto title = platform::Label::create("silkscreen", titleText(*job));
    title->setColor(titleColor(*job));
    title->setY(msgY + 10);
    dlg->addChild(title);
    if (dlg->_msgLbl) dlg->_msgLbl->setY(msgY - 10);

    const bool vip = job->jobType == RVJobType::VIP;
    const std::string iconName = vip ? "bux_single" : "coin";
    auto icon = platform::Sprite::create(iconName);
    icon->setAnchorX(1);
    icon->setPosition(0, msgY - 10 - 20);
    dlg->addChild(icon);
    // Same count as in drawItem: a modifier of 3 gives two more icons.
    for (int i = 1; job->valueModifier - 1 > float(i - 1); ++i) {
        auto more = platform::Sprite::create(iconName);
        more->setAnchorX(1);
        more->setPosition(icon->x() - 3.0f * float(i), icon->y());
        dlg->addChild(more);
    }
    auto reward = platform::Label::create("silkscreen", KWUtils::NumberWithCommas(RVUtils::jobReward(*job)));
    reward->setAnchorX(0);
    reward->setAlignment(platform::Label::Align::Left);
    reward->setPosition(icon->x() + 2, icon->y());
    reward->setColor(vip ? kGreen : kWhite);
    dlg->addChild(reward);
    if (isCrate(*job)) {
        icon->setVisible(false);
        reward->setVisible(false);
    }
    RVDialogQueue::addDialog(dlg);
}

// Writes the yard line and, with a train, a second line with its load. An unknown city shows an
// empty name and 0/0. Called after each change of load or storage here, it also refreshes the
// station page if that is the current page.
void RVJobsMapList::UpdateStatusLabel() {
    auto c = city();
    std::string text = (c ? c->name : std::string()) + " YARD: " + std::to_string(c ? c->layoverCount() : 0) +
                       "/" + std::to_string(c ? c->maxLayovers() : 0) + " cars\n";
    if (trainInfo) {
        text += trainInfo->name + ": " + std::to_string(trainInfo->carCount()) + "/" +
                std::to_string(trainInfo->maxCars()) + " cars";
        const auto trip = plannedTrip();
        // No planned trip, or one with no whole second left, gives 0, and the time and speed are
        // then left out.
        const int64_t s = trip ? KWUtils::wholeSeconds(trip->secondsLeft()) : 0;
        if (s > 0) text += ", " + KWUtils::secondsToString(s) + " @ " + trainInfo->trainSpeedMPH();
    }
    if (statusLabel) statusLabel->setText(text);
    if (auto page = std::dynamic_pointer_cast<RVStationPage>(shell().currentPage()))
        page->UpdateStatusLabel();
}

// Recolours the existing labels in place, so rows keep their position, background and marker.
void RVJobsMapList::UpdateListFromMapChange() {
    for (int i = 0; i < list->itemCount(); ++i) {
        RVListItem* row = list->itemAtIndex(i);
        auto job = rowJob(row);
        if (!job) continue;
        if (auto* dest = destinationLabel(*row)) dest->setColor(destinationColor(*job));
    }
}

// Choosing the destination leads to the depart button, in Step 6 on the first tutorial trip and in
// Step 12 on the second. Each branch unsubscribes, so choosing the dot again does not show the
// step a second time.
void RVJobsMapList::HandleTutorialSelect() {
    if (!done(RVTutorialStep::Step6)) {
        if (current() == RVTutorialStep::Step5) RVTutorial::Complete(RVTutorialStep::Step5);
        mapZoomOne();
        unsubscribeTutorialDot();
        showTutorial(RVTutorialStep::Step6, RVTutorialItem::on(departBtn));
    } else if (!done(RVTutorialStep::Step12)) {
        if (current() == RVTutorialStep::Step11) RVTutorial::Complete(RVTutorialStep::Step11);
        mapZoomOne();
        unsubscribeTutorialDot();
        showTutorial(RVTutorialStep::Step12, RVTutorialItem::on(departBtn));
    }
}

void RVJobsMapList::HandleDepart(RVButton*) {
    if (!trainInfo || !_map) return;
    const auto trip = plannedTrip();
    // A trip of zero distance goes nowhere, so it counts as no destination chosen.
    if (!trip || trip->distance == 0) {
        RVDialogQueue::addDialog(std::make_shared<RVDialog>(
            "Please select a destination to travel to on the map.", "Continue", false, RVDlgEffect::None));
        return;
    }
    if (trainInfo->isBroken()) {
        auto dlg = std::make_shared<RVDialog>(
            "Are you sure you want to depart with a broken train? Speed will be reduced.", "Cancel,Depart",
            false, RVDlgEffect::None);
        // The departure waits for the answer: ConfirmBrokenDepart goes on only for button 1,
        // Depart.
        dlg->SignalSelection.add(this, &RVJobsMapList::ConfirmBrokenDepart);
        RVDialogQueue::addDialog(dlg);
        return;
    }
    Depart();
}

void RVJobsMapList::ConfirmBrokenDepart(RVDialog* dlg) {
    if (dlg && dlg->buttonIdx == 1) Depart();
}

void RVJobsMapList::Depart() {
    // Closing the menus drops this picker; keep what is needed after that.
    auto train = trainInfo;
    // This copy keeps the map alive when closing the menus makes onRemovedFromStage reset _map.
    auto map = _map;
    if (!train || !map) return;
    // The trip starts before the menus close, and the train is shown only after that. From
    // closeAll on, only the local copies and the shell are used.
    map->HandleDepart(nullptr);
    shell().closeAll();
    shell().viewTrain(train, false);
    shell().HandleTrainUpdates();
}

// Picks up the tutorial where it stands: Step 4 and Step 9 point at the first row, and the stretch
// from 37 to 41 points at the map dot of city 54.
void RVJobsMapList::onAddedToStage() {
    RVMenu::onAddedToStage();

    auto firstRow = [&] {
        // An empty list gives an empty target instead of a row that does not exist.
        return list->itemCount() > 0 ? RVTutorialItem::on(*list->itemAtIndex(0)) : RVTutorialItem::Target();
    };
    if (!done(RVTutorialStep::Step4)) {
        if (current() == RVTutorialStep::Step3) RVTutorial::Complete(RVTutorialStep::Step3);
        showTutorial(RVTutorialStep::Step4, firstRow());
    } else if (!done(RVTutorialStep::Step9)) {
        if (current() == RVTutorialStep::Step8) RVTutorial::Complete(RVTutorialStep::Step8);
        showTutorial(RVTutorialStep::Step9, firstRow());
    } else if (done(RVTutorialStep::Step37) && !done(RVTutorialStep::Step41)) {
        // Also after a restart that lost the claim dialog or the planned trip: the claim starts at Munich.
        RVTutorial::Complete(RVTutorialStep::Step38);
        mapZoomOne();
        showTutorial(RVTutorialStep::Step39, mapDot(54));
    }
}

// The order matters: the tutorial handler is removed while _map can still find the dot, and only
// then is the map released. The station page is touched only while its life token holds.
void RVJobsMapList::onRemovedFromStage() {
    // The page may have been replaced while the picker was open.
    if (stationPage && !_stationLife.expired() && stationPage->_train) stationPage->_train->realignCars();
    unsubscribeTutorialDot();
    _map.reset();
    stationPage = nullptr;
    _stationLife.reset();
    RVMenu::onRemovedFromStage();
}

// Touch positions count from the screen's centre, so the bottom edge is at -H / 2. With a height
// of 320, no inset and a bar of 30, touches below -130 are taken.
bool RVJobsMapList::HandleSingleTouchBegan(const platform::Touch& touch) {
    const float H = shell().screen().height();
    // The bottom bar swallows its touches; everything above goes to the map, the rows and the buttons.
    return touch.position.y < shell().bottomInset() - H / 2 + BAR_HEIGHT;
}
