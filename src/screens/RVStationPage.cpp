/*
 * Builds and runs the station screen: the constructor gathers the jobs, rolls a possible crate
 * offer and creates the nodes, and layoutScreen then places them for the screen size. The presses
 * on the page's own buttons open dialogs, the job picker or the info menus, whose results come
 * back through signals to handlers here. The page's _jobs holds the train's offers and the city's
 * stored cars, and the layover handlers keep it in step with the city while the picker is open.
 * While the page is on stage, HandleUpdate runs on the scene's frame signal and moves the
 * tutorial, the refuelling sound, the crowd and a released train along. The last laid out size
 * stays in _laidOut, so a resize can carry over how far things had moved.
 */
#include "screens/RVStationPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/RVSeededRandom.h"
#include "core/RVUtils.h"
#include "core/StringExtension.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVCrateInfo.h"
#include "core/model/RVCrates.h"
#include "core/model/RVParts.h"
#include "core/model/RVSceneries.h"
#include "core/model/RVScenery.h"
#include "core/model/RVTips.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "menus/RVCityInfoMenu.h"
#include "platform/Random.h"
#include "platform/scene/Scene.h"
#include "screens/RVJobsMapList.h"
#include "screens/RVTrainInfoMenu.h"
#include "screens/RVTrainSwitcher.h"
#include "ui/KWSoundManager.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVMenuContainer.h"
#include "ui/RVTutorial.h"
#include "ui/RVTutorialItem.h"
#include "views/KWCostumeTable.h"
#include "views/KWDotling.h"
#include "views/RVCityDot.h"
#include "views/RVTrain.h"

namespace {

// The width comes from the digits argument and short numbers are filled with zeros: padded(7, 3)
// gives "007". A longer number is not cut to the width, so padded(1234, 3) gives "1234".
std::string padded(int id, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", digits, id);
    return buf;
}

// Compares by value, because the same job can exist as separate objects: a crate is rolled as a
// new object each time a page is built, so comparing pointers would not find it among the jobs.
bool sameJob(const RVJobInfo& a, const RVJobInfo& b) {
    return a.carID == b.carID && a.startCityID == b.startCityID && a.endCityID == b.endCityID &&
           a.passSeed == b.passSeed;
}

// Null entries in the list are skipped, so they match nothing.
bool holdsJob(const RVJobList& list, const RVJobInfo& job) {
    return std::any_of(list.begin(), list.end(), [&](const auto& j) { return j && sameJob(*j, job); });
}

// The result is not negative, so the remainders HandleUpdate takes from it are not negative
// either.
int randomNonNegative() { return platform::randomRange(0, std::numeric_limits<int>::max()); }

void showTutorial(RVTutorialStep step, RVTutorialItem::Target target) {
    RVTutorial::Show(std::make_shared<RVTutorialItem>(step, std::move(target)));
}

}  // namespace

// With a train, the page shows the city that train is in and params.cityID is ignored. The order
// of the steps matters: the train sets the city, the jobs must be listed before the crate is
// checked against them, and every node that layoutScreen touches must exist before it is called.
RVStationPage::RVStationPage(const RVPageParams& params) {
    _trainContain = std::make_shared<platform::Container>();

    if (RVPlayer::level() >= 3) RVTips::ShowTip(RVTip::Events, false);
    if (RVPlayer::level() >= 4) RVTips::ShowTip(RVTip::Repairing, false);

    int cityID = params.cityID;
    _trainInfo = params.train;
    if (_trainInfo) {
        cityID = _trainInfo->trainInCity();
        _train = std::make_shared<RVTrain>(_trainInfo);
        _crate = rollCrate(cityID, *_trainInfo);
    }

    _city = RVCities::cityWithID(cityID);
    // A city that is not found still gives a page: it falls back to scenery 1 and station image 0,
    // and the later uses of _city test it for null.
    const int sceneryID = _city ? _city->sceneryID : 1;
    auto scenery = RVSceneries::sceneryWithID(sceneryID);
    _scenery = scenery.get();

    _bg = std::make_shared<platform::RepeatingSprite>("Images/" + padded(sceneryID, 2) + "_background", 256,
                                                      256);
    _bg->setAnchorY(0);
    addChild(_bg);

    _tracks = platform::Sprite::create("station_tracks");
    _tracks->setAnchorY(0);
    addChild(_tracks);

    _station = platform::Sprite::create("station_" + padded(_city ? _city->stationID : 0, 3));
    _station->setAnchorY(0);
    addChild(_station);

    buildJobs();
    if (_crate) {
        // The roll gives the same crate again for the same city, train and trip count, so an offer
        // already among the jobs or on the train has to be dropped here. Below level 3 no crate is
        // offered at all. The button and the badge are built after this, from what is left.
        if (RVPlayer::level() < 3 || holdsJob(_jobs, *_crate) ||
            (_trainInfo && holdsJob(_trainInfo->jobs, *_crate)))
            _crate.reset();
    }

    if (_crate) {
        _crateBtn = std::make_shared<RVButton>(
            _crate->jobType == RVJobType::SpecialCrate ? "specialcrate_small" : "crate_small");
        _crateBtn->setAnchorY(0);
        _crateBtn->SignalRelease.add(this, &RVStationPage::HandleBuyCrate);
        addChild(_crateBtn);
    }

    const auto& costumes = KWCostumeTable::instance();
    // _crowdPlaces and _dotlings are filled in pairs, and layoutScreen matches them by index, so
    // an entry added to one needs its partner in the other.
    for (int i = 0; i < 10; ++i) {
        std::optional<std::string> costume;
        if (platform::randomRange(0, 42) == 0)
            if (const auto* c = costumes.randomCostume()) costume = c->name;
        auto dotling = std::make_shared<KWDotling>(randomNonNegative(), 0, costume);
        // Where along the platform, from its left end to its right: placed for the screen's width.
        _crowdPlaces.push_back(float(platform::randomFraction()));
        _dotlings.push_back(dotling);
        addChild(dotling);
    }

    // The container keeps the train's place among the page's children: HandleReloadTrain can swap
    // the train inside it without the new one landing after the bar and the buttons.
    addChild(_trainContain);
    if (_train) _trainContain->addChild(_train);

    _bar = std::make_shared<platform::NineSliceSprite>("station_focus_bottom_bg", 0, 28, 0, 3, 0, 3);
    _bar->setAnchorY(0);
    addChild(_bar);

    _plate = std::make_shared<platform::NineSliceSprite>("station_focus_cityname_bg", 96, 13, 0, 12, 0, 12);
    _plate->setAnchorY(0);
    addChild(_plate);

    statusLabel = platform::Label::create("silkscreen", "");
    addChild(statusLabel);
    // At this point _jobsLbl does not exist yet, so this call sets just the city name. The call
    // after the label is created fills in the job count.
    UpdateStatusLabel();

    jobsBtn = std::make_shared<RVButton>("station_focus_jobs_button");
    jobsBtn->SignalRelease.add(this, &RVStationPage::HandleAddCars);
    addChild(jobsBtn);

    cityBtn = std::make_shared<RVButton>("station_focus_station_button");
    cityBtn->AddLabel("silkscreen", "Station", {1, 1, 1, 1});
    if (cityBtn->label()) cityBtn->label()->setX(-2);
    cityBtn->SignalRelease.add(this, &RVStationPage::HandleStationButton);

    if (_trainInfo) {
        infoBtn = std::make_shared<RVButton>("station_focus_traininfo_button");
        infoBtn->SignalRelease.add(this, &RVStationPage::HandleInfoButton);
        infoBtn->AddLabel("silkscreen", "Train", {1, 1, 1, 1});
        if (infoBtn->label()) infoBtn->label()->setX(-2);
        addChild(infoBtn);
    }
    addChild(cityBtn);

    if (_crate) {
        _crateBadge = platform::Sprite::create("badge");
        addChild(_crateBadge);
        _crateBadgeLbl = platform::Label::create("silkscreen", "!");
        _crateBadgeLbl->setAnchorX(0.5f);
        addChild(_crateBadgeLbl);
    }

    _jobsLbl = platform::Label::create("silkscreen", "");
    _jobsLbl->setX(-2);
    jobsBtn->addChild(_jobsLbl);
    UpdateStatusLabel();
    // A parked train always opens its picker, so it can leave even with nothing to load.
    if (_jobs.empty() && !_trainInfo) jobsBtn->setAlpha(0.5f);

    // Has to come before layoutScreen, which uses _switcher without a null test, and before the
    // first tutorial step, which points at its list button.
    addSwitcher();
    layoutScreen(shell().screen().size());

    if (!_trainInfo && KWSoundManager::IsPlayingLoop()) KWSoundManager::StopLoop();

    using S = RVTutorialStep;
    // Shows one step at most: the first of 1, 3, 8 and 15 that is not complete. Where the step
    // just before it is the current one, reaching this page is what completes it, so that is
    // recorded before the next is shown.
    if (!RVTutorial::ItemComplete(S::Step1)) {
        showTutorial(S::Step1, RVTutorialItem::on(_switcher ? _switcher->_listBtn : nullptr));
    } else if (!RVTutorial::ItemComplete(S::Step3)) {
        if (RVTutorial::CurrentStep() == S::Step2) RVTutorial::Complete(S::Step2);
        showTutorial(S::Step3, RVTutorialItem::on(jobsBtn));
    } else if (!RVTutorial::ItemComplete(S::Step8)) {
        if (RVTutorial::CurrentStep() == S::Step7) RVTutorial::Complete(S::Step7);
        showTutorial(S::Step8, RVTutorialItem::on(jobsBtn));
    } else if (!RVTutorial::ItemComplete(S::Step15)) {
        if (RVTutorial::CurrentStep() == S::Step14) RVTutorial::Complete(S::Step14);
        RVPlayer::setBux(20);
        showTutorial(S::Step15, nullptr);
        RVPlayer::setXp(RVPlayer::xp() + 1100);
    }
}

// Covers a page destroyed while its frame handler is still connected. After onRemovedFromStage the
// flag is false and nothing is left to remove.
RVStationPage::~RVStationPage() {
    if (_subscribed)
        if (auto* scene = platform::Scene::current())
            scene->SignalEnterFrame.remove(this, &RVStationPage::HandleUpdate);
}

// The price grows with the player's level until RVCrateInfo::maxCrateLvl stops it. At level 3,
// with the cap at 3 or above, a crate costs 3 * 400 = 1200 coins and a special one 3 * 2000 =
// 6000.
int RVStationPage::crateCost(bool special) {
    return std::min(RVPlayer::level(), RVCrateInfo::maxCrateLvl) * (special ? 2000 : 400);
}

// Decides whether this visit has a crate on offer; null means none. The seed is the sum of city,
// train and trip count, so opening the page again does not reroll. City 4, train 2 and 10 trips
// give 16. The special crate is drawn for only when the first draw fails, so its chance is about
// 19/20 of 1/75. Adding, removing or reordering a Next() call changes every later draw.
std::shared_ptr<RVJobInfo> RVStationPage::rollCrate(int cityID, const RVTrainInfo& train) {
    RVSeededRandom g(cityID + train.trainID + train.numTrips);
    RVJobType kind;
    if (g.Next() % 20 == 1)
        kind = RVJobType::Crate;
    else if (g.Next() % 75 == 1)
        kind = RVJobType::SpecialCrate;
    else
        return nullptr;
    // Draws until the destination differs from this city. With a single open city that one is
    // accepted even if it is this city, as the loop could not end otherwise. With no open city
    // there is no offer, which also avoids a remainder by zero.
    int destination = cityID;
    for (;;) {
        const auto open = RVCities::openCities();
        if (open.empty()) return nullptr;
        destination = open[size_t(g.Next()) % open.size()]->cityID;
        if (open.size() < 2 || destination != cityID) break;
    }
    // The arguments are constants or follow from the seeded draws, so while the open cities stay
    // the same, a second roll for the same visit gives an offer that sameJob matches with the
    // first.
    auto offer = std::make_shared<RVJobInfo>(1, destination, destination, 1, kind, g.Next());
    offer->valueModifier = 0;
    return offer;
}

// Without a train there are no offers and the list is just the stored cars. Offers that are null,
// or whose destination is unknown or still locked, are removed; updateShouldShow runs first so
// that the unlocked flag is read after it.
void RVStationPage::buildJobs() {
    if (_trainInfo) _jobs = _trainInfo->offeredJobs();
    std::erase_if(_jobs, [](const std::shared_ptr<RVJobInfo>& job) {
        auto dest = job ? RVCities::cityWithID(job->endCityID) : nullptr;
        if (!dest) return true;
        dest->updateShouldShow();
        return !dest->unlocked;
    });
    // Added after the filter, so a stored car stays listed even when its destination is locked.
    // The pointers are shared with the city's list, which HandleRemJobLayover relies on.
    if (_city) _jobs.insert(_jobs.end(), _city->layovers.begin(), _city->layovers.end());
}

void RVStationPage::UpdateStatusLabel() {
    if (statusLabel) statusLabel->setText(_city ? _city->name : std::string());
    if (!_jobsLbl) return;
    // The count of the picker's rows: the train's load is listed with the offers, and the tutorial's first
    // trips list their own jobs.
    const RVJobList none;
    const size_t rows = RVJobsMapList::listedJobs(_jobs, _trainInfo ? _trainInfo->jobs : none, _city).size();
    _jobsLbl->setText("Jobs (" + std::to_string(rows) + ")");
}

// Only asks; nothing is paid yet. The answers are "no,yes", so index 1 is the one
// HandleBuyCrateDlg acts on.
void RVStationPage::HandleBuyCrate(RVButton*) {
    if (!_crate) return;
    const bool special = _crate->jobType == RVJobType::SpecialCrate;
    auto dlg =
        std::make_shared<RVDialog>(std::string("Purchase a ") + (special ? "special " : "") + "crate for " +
                                       KWUtils::NumberWithCommas(crateCost(special)) + " coins?",
                                   "no,yes", false, RVDlgEffect::None);
    dlg->SignalSelection.add(this, &RVStationPage::HandleBuyCrateDlg);
    RVDialogQueue::addDialog(dlg);
}

void RVStationPage::HandleBuyCrateDlg(RVDialog* dlg) {
    // An offer bought through the city info screen in the meantime is gone.
    if (!dlg || dlg->buttonIdx != 1 || !_crate) return;
    // Type and price are read again at the moment of the answer, not carried over from the
    // question, so the coins are tested against the present price. With 900 coins and a price of
    // 1200 the player is told that 300 more are needed, and the offer stays.
    const bool special = _crate->jobType == RVJobType::SpecialCrate;
    const int price = crateCost(special);
    if (RVPlayer::coins() < price) {
        auto need =
            std::make_shared<RVDialog>("You need " + KWUtils::NumberWithCommas(price - RVPlayer::coins()) +
                                           " more coins to purchase this crate.",
                                       "Get Coins,OK", false, RVDlgEffect::None);
        need->SignalSelection.connect(&RVShell::getCoins);
        RVDialogQueue::addDialog(need);
        return;
    }
    RVCrates::addCrate(special ? -1 : 1, 1);
    dropCrateOffer();
    RVPlayer::setCoins(RVPlayer::coins() - price);
    // The trip count is part of rollCrate's seed. Raising it moves the next roll to another seed;
    // with the old count the crate just bought would be offered again when the page is next built.
    if (_trainInfo) _trainInfo->numTrips += 1;
}

// The nodes leave the page before the pointers are released, and any of them may be null when
// there was no offer. The pointers must end up null, because layoutScreen tests them to decide
// whether there is a crate to place.
void RVStationPage::dropCrateOffer() {
    _crate.reset();
    for (auto* node :
         std::initializer_list<platform::Node*>{_crateBtn.get(), _crateBadgeLbl.get(), _crateBadge.get()})
        if (node) node->removeFromParent();
    _crateBtn.reset();
    _crateBadgeLbl.reset();
    _crateBadge.reset();
}

// The index follows the button order set in HandleAddCars: 0 pays with parts, 1 pays with coins.
// Any other index changes nothing.
void RVStationPage::HandleRepairDlg(RVDialog* dlg) {
    if (!dlg || !_trainInfo) return;
    if (dlg->buttonIdx == 0) {
        auto& parts = RVParts::partsForEngineID(_trainInfo->engineInfo.engineID);
        if (parts.count >= 1) {
            parts.count -= 1;
            _trainInfo->repairTrain();
            KWSoundManager::PlaySound("crafting");
        } else {
            RVDialogQueue::addDialog(std::make_shared<RVDialog>(
                "You do not have any parts to repair the train.", "ok", false, RVDlgEffect::None));
        }
    } else if (dlg->buttonIdx == 1) {
        const int cost = _trainInfo->repairCost();
        if (RVPlayer::coins() >= cost) {
            RVPlayer::setCoins(RVPlayer::coins() - cost);
            _trainInfo->repairTrain();
            KWSoundManager::PlaySound("crafting");
        } else {
            auto need = std::make_shared<RVDialog>("You do not have enough coins to repair the train.",
                                                   "Get Coins,OK", false, RVDlgEffect::None);
            need->SignalSelection.connect(&RVShell::getCoins);
            RVDialogQueue::addDialog(need);
        }
    }
}

// The newest train is the one with the highest trainID. A page without a train answers false.
bool RVStationPage::isNewestTrain() const {
    if (!_trainInfo) return false;
    for (const auto& t : RVPlayer::trains())
        if (t && t->trainID > _trainInfo->trainID) return false;
    return true;
}

// Does nothing once step 38 is complete, so a late call cannot bring the step back. Step 37 is
// completed before 38 is shown, in the same order as in HandleUpdate.
void RVStationPage::HandleStartTut38(RVDialog*) {
    if (RVTutorial::ItemComplete(RVTutorialStep::Step38)) return;
    RVTutorial::Complete(RVTutorialStep::Step37);
    showTutorial(RVTutorialStep::Step38, RVTutorialItem::on(jobsBtn));
}

// A car was put into the stockyard. The same pointer goes into the city's list and into _jobs,
// because buildJobs copied the layovers only once and would not pick up the new one.
void RVStationPage::HandleJobLayover(std::shared_ptr<RVJobInfo> job) {
    if (!job || !_city) return;
    _city->layovers.push_back(job);
    if (_city->cityDot) _city->cityDot->updateCity(*_city);
    _jobs.push_back(job);
}

// Searches by pointer, not by sameJob, and removes at most one entry from each list. The two
// searches are independent: a job that is in _jobs but was not stored is still taken off the
// page's list, and the city's dot is refreshed only when the city's own list changed.
void RVStationPage::HandleRemJobLayover(std::shared_ptr<RVJobInfo> job) {
    if (!job || !_city) return;
    if (auto it = std::find(_city->layovers.begin(), _city->layovers.end(), job);
        it != _city->layovers.end()) {
        _city->layovers.erase(it);
        if (_city->cityDot) _city->cityDot->updateCity(*_city);
    }
    if (auto it = std::find(_jobs.begin(), _jobs.end(), job); it != _jobs.end()) _jobs.erase(it);
}

// Replaces the train view with a new one built from the same train info. The new view starts at
// its home position, so any distance the old one was dragged is dropped.
void RVStationPage::HandleReloadTrain(bool) {
    if (!_trainInfo) return;
    if (_train) _trainContain->removeChild(_train.get());
    _train = std::make_shared<RVTrain>(_trainInfo);
    placeTrain();
    _trainContain->addChild(_train);
    UpdateStatusLabel();
    updateSwitcherName();
}

void RVStationPage::addSwitcher() {
    _switcher = _trainInfo ? std::make_shared<RVTrainSwitcher>(_trainInfo->trainID, false)
                           : std::make_shared<RVTrainSwitcher>(-1, true);
    addChild(_switcher);
}

void RVStationPage::updateSwitcherName() {
    if (_switcher) _switcher->updateName();
}

// Relies on _laidOut and _trackY, which layoutScreen sets, so it is of use only after the first
// layout.
void RVStationPage::placeTrain() {
    if (_train) _train->setPosition(_laidOut.halfWidth() - 32, _trackY);
}

// Positions count from the screen's centre, so -hh is the bottom edge and hw the right one. On a
// resize _laidOut still holds the previous size until the last line, and the moved distances are
// worked out from it.
void RVStationPage::layoutScreen(const platform::ScreenSize& size) {
    const float W = size.width, H = size.height, hw = W / 2, hh = H / 2;

    // The background is scaled to the full height and its width divided by the same factor, so the
    // two cancel out: at 480 by 320 the scale is 1.25 and the width 384, which covers 480 on
    // screen.
    const float bgScale = H / 256;
    _bg->setScale(bgScale);
    _bg->setSize(W / bgScale, 256);
    _bg->setY(52 - hh);

    if (_tracks->contentWidth() > 0) _tracks->setScale(W / _tracks->contentWidth());
    _tracks->setY(30 - hh);
    const float stripHeight = _tracks->contentHeight() * _tracks->scaleY();

    // Takes the larger of the two factors, so the station fills both the width and the height
    // above the tracks, running over in one of them. A 200 by 100 image for 480 by 250 gives 2.4
    // and 2.5; 2.5 is used and the image is 500 wide. The test keeps an empty image from dividing
    // by zero.
    if (_station->contentWidth() > 0 && _station->contentHeight() > 0)
        _station->setScale(
            std::max(W / _station->contentWidth(), (H - stripHeight) / _station->contentHeight()));
    _station->setY(_tracks->y() + stripHeight);

    _trackY = _tracks->y() + _tracks->scaleY() * 23;
    const float ground = std::trunc(_station->y() + _station->scaleY() * 9);

    if (_crateBtn) _crateBtn->setPosition(hw - _crateBtn->width() / 2 + 3, ground);

    // A Dotling that has walked keeps how far it walked from its place (and stays on the platform); one
    // that has not stands where a crowd built for this width stands.
    const float wasHalf = _laidOut.halfWidth();
    // Maps a fraction from 0 to 1 onto the platform from -half to half: 0.75 with a half width of
    // 240 gives -240 + 480 * 0.75 = 120.
    const auto place = [](float along, float half) { return -half + (half - -half) * along; };
    for (size_t i = 0; i < _dotlings.size(); ++i) {
        KWDotling& d = *_dotlings[i];
        const float at = place(_crowdPlaces[i], hw);
        // How far it stands from its old place. With place 0.75 and half widths going from 240 to
        // 300, one standing at 150 has walked 30 from 120, so it moves to 150 + 30 = 180. When
        // there was no earlier layout nothing counts as walked.
        const float walked = wasHalf > 0 ? d.x() - place(_crowdPlaces[i], wasHalf) : 0;
        d.setPosition(walked == 0 ? at : std::clamp(at + walked, -hw, hw), ground);
    }

    // The parked train keeps how far it was dragged from its place against the right edge.
    if (_train) {
        // The same idea as for the crowd, but without a clamp, since a long train may well reach
        // past the screen edges. On the first layout the distance is 0.
        const float dragged = wasHalf > 0 ? _train->x() - (wasHalf - 32) : 0;
        _train->setPosition(hw - 32 + dragged, _trackY);
    }

    _bar->setWidth(W);
    _bar->setY(13 - hh);
    _plate->setPosition(0, _bar->y() + _bar->height());
    statusLabel->setPosition(-2, _plate->y() + _plate->height() / 2 - 1);

    const float buttonY = _bar->y() + _bar->height() / 2 - 1;
    // Each button is placed from the one before it, so the jobs button has to be set first, and
    // the badge after the city button.
    jobsBtn->setPosition(jobsBtn->width() / 2 - hw + 4, buttonY);
    cityBtn->setPosition(jobsBtn->x() + jobsBtn->width() + 2, buttonY);
    if (infoBtn) infoBtn->setPosition(cityBtn->x() + cityBtn->width() + 2, buttonY);
    if (_crateBadge) {
        _crateBadge->setPosition(cityBtn->x() + cityBtn->width() / 2 - 2,
                                 cityBtn->y() + cityBtn->height() / 2 - 2);
        _crateBadgeLbl->setPosition(_crateBadge->x() - 0.5f, _crateBadge->y());
    }

    _switcher->setY(hh);
    // Walking targets are pulled inside the new width after the children are laid out. Those
    // standing still are left alone: HandleUpdate reads a destX left of the screen edge as free
    // for a new walk, and clamping it to -hw would make that test fail.
    Container::layoutScreen(size);
    for (const auto& d : _dotlings)
        if (d->walking()) d->destX = std::clamp(d->destX, -hw, hw);
    _laidOut = size;
}

// A broken train gets the repair dialog, and the picker is opened as well, since that branch does
// not return. RVJobsMapList then works on the train and reports back through the signals connected
// below.
void RVStationPage::HandleAddCars(RVButton*) {
    if (!jobsBtn || jobsBtn->alpha() < 1) return;
    if (_trainInfo && _trainInfo->isBroken()) {
        const int have = RVParts::partsForEngineID(_trainInfo->engineInfo.engineID).count;
        auto dlg = std::make_shared<RVDialog>(
            " \n\n\nYour " + _trainInfo->brakeStr() + "\n\nRepair using " +
                KWUtils::NumberWithCommas(_trainInfo->repairCostParts()) + " parts or " +
                KWUtils::NumberWithCommas(_trainInfo->repairCost()) + " Coins.",
            "Parts (have " + std::to_string(have) + "),Coins", true, RVDlgEffect::Breakdown);
        dlg->SignalSelection.add(this, &RVStationPage::HandleRepairDlg);
        RVDialogQueue::addDialog(dlg);
    }
    RVJobsMapListParams params;
    params.jobs = _jobs;
    // The pointer leads to the train's own jobs but shares ownership of the whole train info. The
    // picker therefore sees the present load, and the list cannot vanish while the picker holds
    // it.
    if (_trainInfo) params.trainJobs = std::shared_ptr<RVJobList>(_trainInfo, &_trainInfo->jobs);
    params.cityID = _city ? _city->cityID : -1;
    params.trainInfo = _trainInfo;
    params.stationPage = this;
    auto picker = std::dynamic_pointer_cast<RVJobsMapList>(shell().open(params));
    if (!picker) return;
    if (_train) {
        picker->SignalAddCar.add(_train, &RVTrain::addCarInfo);
        picker->SignalRemCar.add(_train, &RVTrain::remCarInfo);
    }
    // The picker has its own copy of the offers and stored cars, so these two signals are how its
    // stockyard changes reach _jobs and the city.
    picker->SignalAddLayover.add(this, &RVStationPage::HandleJobLayover);
    picker->SignalRemLayover.add(this, &RVStationPage::HandleRemJobLayover);
}

void RVStationPage::HandleStationButton(RVButton*) {
    if (!cityBtn || cityBtn->alpha() < 1) return;
    shell().open(RVCityInfoMenuParams{_city, this});
}

void RVStationPage::HandleInfoButton(RVButton*) {
    if (!infoBtn || infoBtn->alpha() < 1) return;
    if (auto menu =
            std::dynamic_pointer_cast<RVTrainInfoMenu>(shell().open(RVTrainInfoMenuParams{_trainInfo})))
        menu->SignalReloadTrain.add(this, &RVStationPage::HandleReloadTrain);
}

// Runs on every frame signal, so each part first tests whether there is work left: the tutorial
// branches look at the current step and the sound at whether a loop is already playing.
void RVStationPage::HandleUpdate() {
    using S = RVTutorialStep;
    // Step 15 asks for a tap to continue; it is not replaced before the player has seen it.
    // Until the first track is built: a restart after the map was opened lost the build, so the step
    // to open it comes back.
    const bool nothingOpen =
        !shell().isMapShowing() && RVMenuContainer::menus().empty() && !RVDialogQueue::currentDialog();
    if (RVTutorial::CurrentStep() != S::Step16 && RVTutorial::CurrentStep() != S::Step15 &&
        !RVTutorial::ItemComplete(S::Step19) && nothingOpen && RVPlayer::level() >= 2) {
        RVTutorial::Complete(S::Step15);
        showTutorial(S::Step16, RVTutorialItem::on(shell().hudButton(RVHudButton::Map)));
    }
    // The new railroad is placed but its first trip is not under way: after a restart (the confirmation,
    // the claim or the planned trip lost) its station points at the jobs button again.
    if (RVTutorial::CurrentStep() == S::None && RVTutorial::ItemComplete(S::Step36) &&
        !RVTutorial::ItemComplete(S::Step41) && nothingOpen && jobsBtn && isNewestTrain()) {
        RVTutorial::Complete(S::Step37);
        showTutorial(S::Step38, RVTutorialItem::on(jobsBtn));
    }

    if (_trainInfo && !KWSoundManager::IsPlayingLoop() &&
        _trainInfo->currentFuel() < _trainInfo->engineInfo.fuelCapacity() && !shell().isShowingClose())
        KWSoundManager::PlayLoop("refueling");

    const platform::Screen screen = shell().screen();
    const float W = screen.width(), hw = W / 2;
    for (const auto& d : _dotlings) {
        // About one chance in a hundred per frame, so idle figures set off at different moments.
        // The remainder by hw, with its sign turned at random, keeps the target between the left
        // and right edges.
        if (d->destX < -hw && randomNonNegative() % 100 == 42) {
            float dest = std::fmod(float(randomNonNegative()), hw);
            if (platform::randomRange(0, 2) == 1) dest = -dest;
            d->destX = dest;
        }
    }

    // Lets a released train glide and pulls it back by an eighth of the overshoot per frame. The
    // train reaches from x - L to x. A train shorter than the screen is kept wholly inside it:
    // with hw 240 and x at 280, the pull is -5. A longer one may show at most a gap of 32 at
    // either end before it is pulled back.
    if (_train && !_isDragging && _dragVel != 0) {
        float x = _train->x();
        const float L = _train->trainLength;
        if (L < W) {
            if (x > hw)
                x += (hw - x) / 8;
            else if (x - L < -hw)
                x += ((L - hw) - x) / 8;
        } else {
            if (x - L > 32 - hw)
                x += ((32 - hw + L) - x) / 8;
            else if (x < hw - 32)
                x += ((hw - 32) - x) / 8;
        }
        // The speed drops before it is used, so a release at 16 moves the train 14, then 12.25,
        // and so on.
        _dragVel -= _dragVel / 8;
        x += _dragVel;
        // Repeated eighths fade only slowly towards zero, and the branch runs while the speed is
        // not exactly 0. The cut-off ends it: a release at 10 settles after about 70 frames.
        if (std::fabs(_dragVel) < 0.001f) _dragVel = 0;
        _train->setX(x);
    }
}

void RVStationPage::onAddedToStage() {
    RVPage::onAddedToStage();
    if (auto* scene = platform::Scene::current()) {
        // The flag keeps the frame handler from being connected twice, which would run
        // HandleUpdate twice per frame.
        if (!_subscribed) {
            scene->SignalEnterFrame.add(this, &RVStationPage::HandleUpdate);
            _subscribed = true;
        }
        scene->touches().addSingleTouchTarget(this);
    }
}

// Undoes onAddedToStage and empties the crowd and job lists. Clearing _subscribed here tells the
// destructor that the frame handler is already gone.
void RVStationPage::onRemovedFromStage() {
    _dotlings.clear();
    _jobs.clear();
    if (auto* scene = platform::Scene::current()) {
        if (_subscribed) scene->SignalEnterFrame.remove(this, &RVStationPage::HandleUpdate);
        _subscribed = false;
        scene->touches().removeSingleTouchTarget(this);
    }
    RVPage::onRemovedFromStage();
}

// Setting the speed to 0 stops a gliding train as soon as it is touched. The touch is accepted
// even on a page without a train.
bool RVStationPage::HandleSingleTouchBegan(const platform::Touch& touch) {
    _dragVel = 0;
    _dragStart = touch.position;
    return true;
}

// The start point moves along with the finger, so _dragVel is the last step and not the whole
// distance: touches at 100, 110 and 125 give 10 and then 15.
void RVStationPage::HandleSingleTouchMoved(const platform::Touch& touch) {
    if (!_train) return;
    _isDragging = true;
    _dragVel = touch.position.x - _dragStart.x;
    _train->setX(_train->x() + _dragVel);
    _dragStart = touch.position;
}

// _dragVel is left as it was, and together with the cleared flag that is what starts the glide in
// HandleUpdate.
void RVStationPage::HandleSingleTouchEnded(const platform::Touch&) { _isDragging = false; }

void RVStationPage::HandleSingleTouchCanceled(const platform::Touch&) { _isDragging = false; }
