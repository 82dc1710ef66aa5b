/*
 * Builds the picture of one job car from its RVJobInfo: chassis, body, passengers, a station label
 * and a job bubble. addImg() has to run first, because the other layout code measures the car
 * through the chassis sprite, whose right edge is at x = 0, so the car extends into negative x.
 * The passengers made there are placed by addPassengers() and then sent on walks by
 * HandleUpdate(), which is subscribed to the scene's frame signal while the car is on the stage.
 * The label is rebuilt on each use, while the bubble is built once and then only shown or hidden.
 */
#include "views/RVCar.h"

#include <cmath>

#include "core/KWUtils.h"
#include "core/RVSeededRandom.h"
#include "core/RVUtils.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVEvents.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"
#include "core/model/RVTrainInfo.h"
#include "platform/scene/Scene.h"
#include "views/KWCostumeTable.h"
#include "views/KWDotling.h"
#include "views/RVTrain.h"

using platform::Color;
using platform::Label;
using platform::Sprite;

namespace {

const char* kFont = "silkscreen";
const Color kYellow = Color::bytes(255, 235, 4);
const Color kGreen{0, 1, 0, 1};
const Color kWhite{1, 1, 1, 1};

// Passengers keep 15 units clear of either end of the car.
constexpr float kPassengerMargin = 15;
// One frame in 400 on average starts a walk, for each passenger separately: at 60 frames a second
// that is about one every 6.7 seconds.
constexpr int kStrollOdds = 400;
constexpr int kStrollHit = 42;

// An unknown id gives an empty name, so the labels are still built, just without text.
std::string cityName(int cityID) {
    auto city = RVCities::cityWithID(cityID);
    return city ? city->name : std::string();
}

std::shared_ptr<Label> label(const std::string& text) { return std::make_shared<Label>(kFont, text); }

}  // namespace

// A null job becomes a default record, so the methods here can dereference carInfo without a
// check. The offset also goes into the passenger seed.
RVCar::RVCar(std::shared_ptr<RVJobInfo> job, int offset)
    : carInfo(job ? std::move(job) : std::make_shared<RVJobInfo>()), carNum(offset) {}

// The signal is given a raw pointer to this car, so a car destroyed while subscribed must take
// itself off first.
RVCar::~RVCar() {
    if (_subscribed)
        if (auto* scene = platform::Scene::current())
            scene->SignalEnterFrame.remove(this, &RVCar::HandleUpdate);
}

RVTrain* RVCar::train() const { return dynamic_cast<RVTrain*>(parent()); }

void RVCar::addImg() {
    wheels = std::make_shared<Sprite>("car_wheels");
    wheels->setAnchor(1, 0);
    wheels->setPosition(0, 0);

    // The body is centred over the chassis, so wheels must be set before chassisWidth() is read;
    // without them it is 0.
    const RVJobInfo& job = *carInfo;
    std::string body = job.imgName;
    // Both crate kinds override the record's own picture name.
    if (job.jobType == RVJobType::Crate) body = "jobcar_crate";
    if (job.jobType == RVJobType::SpecialCrate) body = "event_crate";
    img = std::make_shared<Sprite>(body);
    img->setAnchor(0.5f, 0);
    img->setPosition(-chassisWidth() / 2, wheelHeight);

    addChild(wheels);
    addChild(img);

    if (job.type != "p") return;
    // The same job and car always carry the same people; seeds add as 32-bit integers do.
    RVSeededRandom g(int32_t(uint32_t(carNum) + uint32_t(job.passSeed)));
    // The remainder is taken by maxPassengers - 1 = 2, so a non-negative draw gives one or two
    // people, not three. The order of the draws from g matters: an extra one before this loop or
    // inside it changes everybody after it.
    const int count = 1 + g.Next() % (maxPassengers - 1);
    const RVEventInfo& event = RVEvents::CurrentEvent();
    // The event's car counts only when the event city is at the right end of the trip: the
    // destination if jobsIn is set, the start otherwise.
    const bool eventCar =
        job.carID == event.jobcar &&
        (event.jobsIn ? job.endCityID == RVEvents::eventCityId : job.startCityID == RVEvents::eventCityId);
    for (int i = 0; i < count; ++i) {
        std::optional<std::string> costume;
        if (eventCar) {
            // Event passengers all wear the event's costume and skip the costume roll. The others
            // get one when the low four bits of a draw are zero, one time in 16.
            costume = event.costume;
        } else if ((g.Next() & 0xF) == 0) {
            if (const KWCostume* c = KWCostumeTable::instance().randomCostume()) costume = c->name;
        }
        const int32_t seed = g.Next();
        passengers.push_back(std::make_shared<KWDotling>(seed, 0, costume));
    }
}

void RVCar::addPassengers() {
    // With a chassis 100 wide the places run from -85 to -15. Without wheels the bounds would be
    // 15 and -15, the wrong way round, so addImg() comes first.
    const float low = kPassengerMargin - chassisWidth();
    for (auto& p : passengers) {
        p->setY((img ? img->y() : wheelHeight) + 0.5f);
        // The place does not come from the job's seed, so the same people can stand elsewhere the
        // next time. It is cut to a whole unit.
        p->setX(std::trunc(RVSeededRandom::engine().NextFloat(low, -kPassengerMargin)));
        addChild(p);
    }
}

// The sprites are only detached: the pointers stay, so chassisWidth() keeps its value.
void RVCar::remImg() {
    if (wheels) wheels->removeFromParent();
    if (img) img->removeFromParent();
}

// The list is kept, so addPassengers() can put the same people back.
void RVCar::remPassengers() {
    for (auto& p : passengers) p->removeFromParent();
}

void RVCar::HandleUpdate() {
    const float low = kPassengerMargin - chassisWidth();
    for (auto& p : passengers) {
        if (p->destX == p->x()) continue;
        // The new destination has the same bounds as in addPassengers() and is in this car's
        // coordinates, as destX is read in those of the parent.
        if (RVSeededRandom::general().Next() % kStrollOdds == kStrollHit)
            p->destX = RVSeededRandom::general().NextFloat(low, -kPassengerMargin);
    }
}

void RVCar::onAddedToStage() {
    Container::onAddedToStage();
    // The flag keeps the handler from being added twice and tells the destructor whether there is
    // anything to remove.
    if (auto* scene = platform::Scene::current(); scene && !_subscribed) {
        scene->SignalEnterFrame.add(this, &RVCar::HandleUpdate);
        _subscribed = true;
    }
}

void RVCar::onRemovedFromStage() {
    if (auto* scene = platform::Scene::current(); scene && _subscribed)
        scene->SignalEnterFrame.remove(this, &RVCar::HandleUpdate);
    _subscribed = false;
    Container::onRemovedFromStage();
}

void RVCar::addLbl(bool below) {
    // An existing label is left as it is, so a change of job or of placement needs remLbl() first.
    if (_destLbl) return;
    const RVJobInfo& job = *carInfo;
    const float scale = below ? 2.0f : 1.0f;
    const float bodyX = img ? img->x() : -chassisWidth() / 2;

    _destLbl = label(cityName(job.endCityID));
    _destLbl->setAnchor(0.5f, 0);
    _destLbl->setScale(scale);
    if (!below) {
        _lblBg = std::make_shared<platform::NineSliceSprite>("car_focus_stats_bg", chassisWidth() / 2, 35, 0,
                                                             3, 0, 3);
        _lblBg->setPosition(bodyX, 80);
        // Keeps the label on screen when the car stands high.
        const auto* scene = platform::Scene::current();
        if (scene && parent()) {
            const platform::Vec2 q = globalToLocal(scene->screen().pixelToStage(position()));
            const float hh = scene->screen().halfHeight();
            if (_lblBg->height() / 2 - q.y - 1 > hh) _lblBg->setY(hh - _lblBg->height() / 2 - 4);
        }
        addChild(_lblBg);
        _destLbl->setPosition(_lblBg->x(), _lblBg->y());
    } else {
        _destLbl->setPosition(bodyX - 4, (wheels ? wheels->y() - wheels->contentHeight() / 2 : 0));
    }
    addChild(_destLbl);

    // The fare and its coin are centred on their points: the coin's offset of half its own width then leaves
    // the same 2-unit gap before the fare at either scale.
    _fareAmt = label(KWUtils::NumberWithCommas(RVUtils::tripFare(job.startCityID, job.endCityID)));
    _fareAmt->setScale(scale);
    _fareAmt->setPosition(_destLbl->x(), _destLbl->y() - (below ? 16 : 4));
    addChild(_fareAmt);

    _fareSprite = std::make_shared<Sprite>("coin");
    _fareSprite->setScale(scale);
    // Example with a fare 20 wide and a coin 8 wide: at scale 2 the fare's left edge is at x - 20
    // and the coin's centre at x - 30, at scale 1 they are at x - 10 and x - 16. The coin ends 2
    // units before the fare both times.
    const float fareW = _fareAmt->textWidth();
    const float coinW = _fareSprite->contentWidth();
    if (below)
        _fareSprite->setPosition(_fareAmt->x() - fareW - coinW - 2, _destLbl->y() - 18);
    else
        _fareSprite->setPosition(_fareAmt->x() - fareW / 2 - coinW / 2 - 2, _destLbl->y() - 5);
    addChild(_fareSprite);
}

void RVCar::remLbl() {
    for (platform::Node* n :
         {static_cast<platform::Node*>(_lblBg.get()), static_cast<platform::Node*>(_destLbl.get()),
          static_cast<platform::Node*>(_fareSprite.get()), static_cast<platform::Node*>(_fareAmt.get())})
        if (n) n->removeFromParent();
    // Clearing the pointers is what lets addLbl() build again.
    _lblBg.reset();
    _destLbl.reset();
    _fareSprite.reset();
    _fareAmt.reset();
}

void RVCar::buildInfo() {
    const RVJobInfo& job = *carInfo;
    const bool vip = job.jobType == RVJobType::VIP;
    const bool crate = job.jobType == RVJobType::Crate;

    _infoCont = std::make_shared<platform::Container>();
    // Under a mirrored parent the bubble is mirrored back so that its text stays readable. This is
    // read once, when the bubble is built.
    _infoCont->setScaleX(parent() && parent()->scaleX() < 0 ? -1.0f : 1.0f);
    _infoCont->setPosition(-chassisWidth() / 2, 78);

    auto bg = _infoCont->addChild(std::make_shared<Sprite>("jobinfo"));

    auto nameLbl = _infoCont->addChild(label(job.name));
    nameLbl->setAnchor(0, 0.5f);
    nameLbl->setPosition(8 - bg->contentWidth() / 2, 11.5f);
    // The job's worth shows as brightness: the higher the modifier, the brighter.
    const float bright = 1 - 0.15f * (4 - job.valueModifier);
    if (RVEvents::IsEventJob(job))
        nameLbl->setColor(RVEvents::eColor);
    else if (crate)
        nameLbl->setColor(kYellow);
    else if (vip)
        nameLbl->setColor({0, bright, 0, 1});
    else
        nameLbl->setColor({bright, bright, bright, 1});

    auto destLbl = _infoCont->addChild(label(cityName(job.endCityID)));
    destLbl->setAnchor(0, 0);
    destLbl->setPosition(nameLbl->x(), nameLbl->y() - 12.5f);
    // Null when the parent is not a train; the destination is then white.
    const RVTrain* t = train();
    if (t && t->trainInfo && RVTracks::cityOnRRTrack(job.endCityID, t->trainInfo->trainID))
        destLbl->setColor(t->trainInfo->trainColor);
    else
        destLbl->setColor(kWhite);

    const std::string iconName = vip ? "bux_single" : "coin";
    auto icon = _infoCont->addChild(std::make_shared<Sprite>(iconName));
    icon->setAnchor(0, 0.5f);
    icon->setPosition(destLbl->x() + 12, destLbl->y() - 12 + icon->contentHeight() + (vip ? 2 : 0));
    // One icon is already there, so a modifier of 3 adds two more, each 3 units further left.
    for (int k = 1; float(k) < job.valueModifier; ++k) {
        auto more = _infoCont->addChild(std::make_shared<Sprite>(iconName));
        more->setAnchor(0, 0.5f);
        more->setPosition(icon->x() - 3.0f * float(k), icon->y());
    }

    // A car's share of the job's reward.
    const int cars = job.numCars > 0 ? job.numCars : 1;
    auto fare = _infoCont->addChild(label(KWUtils::NumberWithCommas(RVUtils::jobReward(job) / cars)));
    fare->setColor(vip ? kGreen : kWhite);
    fare->setAnchor(0, 0);
    fare->setPosition(icon->x() + icon->contentWidth(), destLbl->y() - 8);
    if (crate) {
        fare->setVisible(false);
        icon->setVisible(false);
    }
    addChild(_infoCont);
}

void RVCar::showInfo() {
    showingInfo = true;
    // Built on first use and then kept, so later changes to carInfo do not show in it.
    if (!_infoCont) buildInfo();
    _infoCont->setVisible(true);
}

void RVCar::toggleInfo() {
    if (_infoCont && _infoCont->visible()) {
        showingInfo = false;
        _infoCont->setVisible(false);
    } else {
        showInfo();
    }
}

void RVCar::hideInfo() {
    showingInfo = false;
    if (_infoCont) _infoCont->setVisible(false);
}
