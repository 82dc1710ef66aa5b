/*
 * Builds railway cars from job data and checks what they are made of: chassis and body,
 * passengers, the job bubble and the destination label. Most tests follow the same path: make a
 * job, build a car with its images, call one of the show or add methods, then look at the car's
 * children and their texts, positions and colours. Passengers are created together with the images
 * but join the car only through a separate call. Their number and looks come from the job's seed,
 * so tests vary that seed to get many different cars.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include "ViewsFixture.h"
#include "core/KWUtils.h"
#include "core/RVUtils.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVEvents.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"
#include "core/model/RVTrainInfo.h"
#include "platform/DateTime.h"
#include "platform/scene/Label.h"
#include "views/KWDotling.h"
#include "views/RVCar.h"
#include "views/RVTrain.h"

using platform::Label;
using platform::Sprite;

namespace {

class CarTest : public ViewsTest {
protected:
    // Car ids of "Text/cars": 2 coal (freight), 5 passengers (value 1.5), 17 sightseers (passengers, 2.8).
    static std::shared_ptr<RVJobInfo> job(int carID, int numCars = 1, RVJobType type = RVJobType::Standard,
                                          int passSeed = 0, int start = 52, int end = 53) {
        return std::make_shared<RVJobInfo>(carID, start, end, numCars, type, passSeed);
    }
    // addImg() adds wheels and body and also fills the passenger list, so passengers can be
    // inspected here without being children of the car.
    static std::shared_ptr<RVCar> built(const std::shared_ptr<RVJobInfo>& j, int carNum = 0) {
        auto car = std::make_shared<RVCar>(j, carNum);
        car->addImg();
        return car;
    }
    // Looks at direct children only and keeps their order, which lets tests name a label or sprite
    // by its index. The pointers are good only as long as the container keeps those children.
    template <class T>
    static std::vector<T*> childrenOf(const platform::Container& c) {
        std::vector<T*> out;
        for (const auto& child : c.children())
            if (auto* t = dynamic_cast<T*>(child.get())) out.push_back(t);
        return out;
    }
    static int icons(const platform::Container& bubble, const std::string& name) {
        int n = 0;
        for (auto* s : childrenOf<Sprite>(bubble))
            if (s->element() && s->element()->name == name) ++n;
        return n;
    }
};

}  // namespace

TEST_F(CarTest, ChassisAndBodyByJobKind) {
    struct Case {
        int carID;
        RVJobType type;
        const char* body;
        bool passengers;
    };
    for (const Case& c :
         {Case{2, RVJobType::Standard, "car_coal", false}, Case{17, RVJobType::VIP, "car_observation", true},
          Case{1, RVJobType::Crate, "jobcar_crate", false},
          Case{9, RVJobType::SpecialCrate, "event_crate", false}}) {
        auto car = built(job(c.carID, 1, c.type));
        EXPECT_EQ(elementNames(*car), (std::vector<std::string>{"car_wheels", c.body}));
        EXPECT_EQ(car->wheels->position(), (platform::Vec2{0, 0}));
        // The wheels hang from their lower right corner at the origin, so a car stretches to the
        // left, into negative x. The body's centre at -64 is the middle of a car 128 units long.
        EXPECT_EQ(car->wheels->anchorX(), 1);
        EXPECT_EQ(car->wheels->anchorY(), 0);
        EXPECT_EQ(car->img->position(), (platform::Vec2{-64, 16}));
        EXPECT_EQ(car->img->anchorX(), 0.5f);
        EXPECT_EQ(car->img->anchorY(), 0);
        EXPECT_EQ(!car->passengers.empty(), c.passengers);
        EXPECT_EQ(car->numChildren(), 2);  // passengers wait for addPassengers
        car->remImg();
        EXPECT_EQ(car->numChildren(), 0);
    }
}

TEST_F(CarTest, PassengersAreTheSameForTheSameJobAndCar) {
    std::set<size_t> counts;
    for (int seed = 0; seed < 40; ++seed) {
        auto j = job(5, 3, RVJobType::Standard, 1000 + seed * 7919);
        for (int carNum = 0; carNum < 3; ++carNum) {
            // Two separate cars from the same job and index: whatever differs between them did not
            // come from the seed.
            auto a = built(j, carNum), b = built(j, carNum);
            ASSERT_EQ(a->passengers.size(), b->passengers.size());
            counts.insert(a->passengers.size());
            for (size_t i = 0; i < a->passengers.size(); ++i) {
                EXPECT_EQ(a->passengers[i]->seed, b->passengers[i]->seed);
                EXPECT_EQ(a->passengers[i]->name(), b->passengers[i]->name());
            }
            // The job's passenger seed plus the car's index seeds them all.
            RVSeededRandom g(carNum + j->passSeed);
            EXPECT_EQ(a->passengers.size(), size_t(1 + g.Next() % 2));
        }
    }
    // Both counts have to turn up over the 40 seeds, otherwise a fixed number of passengers could
    // slip through.
    EXPECT_EQ(counts, (std::set<size_t>{1, 2}));
}

TEST_F(CarTest, PassengersStandInsideTheCarAndStroll) {
    std::vector<std::shared_ptr<RVCar>> cars;
    int costumed = 0, people = 0;
    for (int s = 0; s < 200; ++s) {
        auto car = built(job(17, 1, RVJobType::Standard, 31 * s + 5));
        car->addPassengers();
        for (const auto& p : car->passengers) {
            ++people;
            if (p->costumeSprite) ++costumed;
            EXPECT_EQ(p->parent(), car.get());
            EXPECT_FLOAT_EQ(p->y(), 16.5f);
            EXPECT_EQ(p->x(), std::trunc(p->x()));
            // Passengers keep 15 units away from both ends of the 128-unit car, so x runs from
            // -113 to -15.
            EXPECT_GE(p->x(), 15 - 128);
            EXPECT_LE(p->x(), -15);
        }
        // Kept alive after the loop, because the first car is put on the stage for the strolling
        // part below.
        cars.push_back(car);
    }
    // About one passenger in 16 wears a random costume (none is today's event car here).
    EXPECT_NEAR(double(costumed) / people, 1.0 / 16, 0.03);

    auto car = stage().addChild(cars.front());
    std::vector<float> start;
    for (const auto& p : car->passengers) start.push_back(p->x());
    frames(3000);
    bool moved = false;
    for (size_t i = 0; i < car->passengers.size(); ++i) {
        const auto& p = car->passengers[i];
        // One passenger that has moved is enough; the bounds below are checked for each of them.
        moved = moved || p->x() != start[i];
        EXPECT_GE(p->x(), 15 - 128 - 0.5f);
        EXPECT_LE(p->x(), -15 + 0.5f);
    }
    EXPECT_TRUE(moved);
    // Only wheels and body stay behind.
    car->remPassengers();
    EXPECT_EQ(car->numChildren(), 2);
}

TEST_F(CarTest, EventPassengersAllWearTheEventCostume) {
    // Find a day whose event has a costume and carries passengers.
    const RVEventInfo* ev = nullptr;
    // The loop ends as soon as an event fits, before the clock is set again. The clock therefore
    // stays on that event's day, and the event city read below belongs to it.
    for (int day = 0; day < 400 && !ev; ++day) {
        services.clock.setLocal(platform::DateTime::FromParts(2024, 1, 1, 12).AddDays(day));
        const RVEventInfo& e = RVEvents::CurrentEvent();
        // The job is made only to look up whether the event's car carries passengers, which is
        // type "p".
        RVJobInfo probe(e.jobcar, 1, 2, 1, RVJobType::Standard, 0);
        if (e.costume && probe.type == "p") ev = &e;
    }
    ASSERT_TRUE(ev);
    const int city = RVEvents::eventCityId;
    // Any city but the event's own will do: 53 if the event is in city 52, otherwise 52.
    const int other = city == 52 ? 53 : 52;
    for (int s = 0; s < 30; ++s) {
        // An event has either jobs into its city or jobs out of it. Only that direction gets the
        // costume, so the cities are swapped to match.
        auto into = ev->jobsIn ? job(ev->jobcar, 2, RVJobType::Standard, s, other, city)
                               : job(ev->jobcar, 2, RVJobType::Standard, s, city, other);
        for (int carNum = 0; carNum < 2; ++carNum) {
            auto car = built(into, carNum);
            for (const auto& p : car->passengers) {
                ASSERT_TRUE(p->costume);
                EXPECT_EQ(p->costume->name, *ev->costume);
            }
        }
    }
    // The other way the same cars wear what chance gives them.
    int plain = 0;
    for (int s = 0; s < 30; ++s) {
        auto away = ev->jobsIn ? job(ev->jobcar, 1, RVJobType::Standard, s, city, other)
                               : job(ev->jobcar, 1, RVJobType::Standard, s, other, city);
        auto car = built(away);
        for (const auto& p : car->passengers) plain += p->costume ? 0 : 1;
    }
    // With at least one passenger per car there are 30 or more, and chance dresses about one in
    // 16, so 20 leaves ample room.
    EXPECT_GT(plain, 20);
}

TEST_F(CarTest, BubbleShowsJobDestinationAndFare) {
    struct Case {
        int carID;
        RVJobType type;
        float modifier;
        const char* icon;
        int iconCount;
        bool fareShown;
    };
    // The number of icons follows the value modifier: 2.5 gives three and 1.0 gives one. The
    // crate's 0.0 still gives one, but it is hidden along with the fare.
    for (const Case& c : {Case{5, RVJobType::Standard, 2.5f, "coin", 3, true},
                          Case{2, RVJobType::Standard, 1.0f, "coin", 1, true},
                          Case{17, RVJobType::VIP, 3.0f, "bux_single", 3, true},
                          Case{1, RVJobType::Crate, 0.0f, "coin", 1, false}}) {
        auto j = job(c.carID, 2, c.type);
        j->valueModifier = c.modifier;
        auto car = built(j);
        car->showInfo();
        ASSERT_TRUE(car->_infoCont);
        const auto& bubble = *car->_infoCont;
        EXPECT_EQ(bubble.position(), (platform::Vec2{-64, 78}));
        EXPECT_EQ(icons(bubble, c.icon), c.iconCount) << c.carID;
        auto sprites = childrenOf<Sprite>(bubble);
        // The bubble's background comes first, then the icons, and no other sprite.
        ASSERT_EQ(sprites.size(), size_t(1 + c.iconCount));
        EXPECT_EQ(sprites[0]->element()->name, "jobinfo");
        EXPECT_EQ(sprites[1]->visible(), c.fareShown);  // the first icon
        // Further icons fan out to the left of the first in steps of 3: the second at -3, the
        // third at -6.
        for (size_t k = 2; k < sprites.size(); ++k)
            EXPECT_FLOAT_EQ(sprites[k]->x(), sprites[1]->x() - 3.0f * (k - 1));

        auto labels = childrenOf<Label>(bubble);
        ASSERT_EQ(labels.size(), 3u);
        EXPECT_EQ(labels[0]->text(), j->name);
        EXPECT_EQ(labels[1]->text(), RVCities::cityWithID(53)->name);
        // The job has two cars, and the bubble shows the share of this one, so the reward is
        // halved.
        EXPECT_EQ(labels[2]->text(), KWUtils::NumberWithCommas(RVUtils::jobReward(*j) / 2));
        EXPECT_EQ(labels[2]->visible(), c.fareShown);
        // The name gets brighter with the modifier: 1.0 gives 0.55, 2.5 gives 0.775 and 3.0 gives
        // 0.85. A standard job uses it as grey and a VIP job as green, while a crate has a fixed
        // colour.
        const float v = 1 - 0.15f * (4 - c.modifier);
        if (c.type == RVJobType::VIP) {
            EXPECT_EQ(labels[0]->color(), (platform::Color{0, v, 0, 1}));
            EXPECT_EQ(labels[2]->color(), (platform::Color{0, 1, 0, 1}));
            // The VIP icon sits 2 units higher than a coin would.
            EXPECT_FLOAT_EQ(sprites[1]->y(), labels[1]->y() - 12 + sprites[1]->contentHeight() + 2);
        } else if (c.type == RVJobType::Crate) {
            EXPECT_EQ(labels[0]->color(), platform::Color::bytes(255, 235, 4));
        } else {
            EXPECT_EQ(labels[0]->color(), (platform::Color{v, v, v, 1}));
            EXPECT_FLOAT_EQ(sprites[1]->y(), labels[1]->y() - 12 + sprites[1]->contentHeight());
        }
    }
}

TEST_F(CarTest, BubbleTogglesAndIsBuiltOnce) {
    auto car = built(job(2));
    car->toggleInfo();
    auto bubble = car->_infoCont;
    ASSERT_TRUE(bubble);
    EXPECT_TRUE(bubble->visible());
    EXPECT_TRUE(car->showingInfo);
    car->toggleInfo();
    EXPECT_FALSE(bubble->visible());
    EXPECT_FALSE(car->showingInfo);
    car->toggleInfo();
    car->hideInfo();
    EXPECT_FALSE(bubble->visible());
    car->showInfo();
    EXPECT_EQ(car->_infoCont, bubble);
    // Hiding only makes the bubble invisible. It stays a child of the car, so showing it again
    // must not add a second one.
    EXPECT_EQ(std::count(car->children().begin(), car->children().end(), bubble), 1);
}

TEST_F(CarTest, BubbleReadsRightOnAMirroredTrainAndColoursItsRailroad) {
    // A city on a track that train 1 owns.
    std::shared_ptr<RVTrack> owned;
    for (const auto& t : RVTracks::tracks())
        if (t->ownerID == 1) owned = t;
    // The cities of the jobs below are taken from this track, so the test cannot go on without
    // one.
    ASSERT_TRUE(owned);
    auto info = std::make_shared<RVTrainInfo>();
    info->trainID = 1;
    info->engineInfo = RVEngineInfo(1, "E");
    info->colorIndex = 3;
    info->applyColor();
    // The second job has to end away from the owned track: in city 52, or in city 1 if the track
    // touches 52.
    const int elsewhere = owned->cityAID == 52 || owned->cityBID == 52 ? 1 : 52;
    info->jobs = {job(2, 1, RVJobType::Standard, 0, 54, owned->cityAID),
                  job(2, 1, RVJobType::Standard, 0, 54, elsewhere)};
    RVTrain train(info);
    train.setScaleX(-1);
    for (auto& car : train.cars) car->showInfo();
    // The train's -1 and the bubble's -1 cancel out, so the text reads from left to right.
    EXPECT_FLOAT_EQ(train.cars[0]->_infoCont->scaleX(), -1);
    EXPECT_EQ(childrenOf<Label>(*train.cars[0]->_infoCont)[1]->color(), info->trainColor);
    // The destination takes the colour of the train that owns a track there and is plain white
    // elsewhere.
    EXPECT_EQ(childrenOf<Label>(*train.cars[1]->_infoCont)[1]->color(), (platform::Color{1, 1, 1, 1}));

    // A car without a train has nothing to undo and keeps its bubble unmirrored.
    auto single = built(job(2));
    single->showInfo();
    EXPECT_FLOAT_EQ(single->_infoCont->scaleX(), 1);
}

TEST_F(CarTest, DestinationLabelAboveOrBelowTheCar) {
    auto j = job(2, 1, RVJobType::Standard, 0, 52, 54);
    const std::string fare = KWUtils::NumberWithCommas(RVUtils::tripFare(52, 54));
    const std::string city = RVCities::cityWithID(54)->name;

    auto car = built(j);
    car->addLbl(false);
    ASSERT_TRUE(car->_lblBg && car->_destLbl && car->_fareAmt && car->_fareSprite);
    EXPECT_EQ(car->_lblBg->position(), (platform::Vec2{-64, 80}));
    EXPECT_FLOAT_EQ(car->_lblBg->width(), 64);
    EXPECT_FLOAT_EQ(car->_lblBg->height(), 35);
    EXPECT_FLOAT_EQ(car->_lblBg->insetLeft(), 3);
    EXPECT_FLOAT_EQ(car->_lblBg->insetRight(), 3);
    EXPECT_EQ(car->_destLbl->text(), city);
    EXPECT_EQ(car->_destLbl->position(), (platform::Vec2{-64, 80}));
    EXPECT_FLOAT_EQ(car->_destLbl->anchorY(), 0);
    EXPECT_EQ(car->_fareAmt->text(), fare);
    EXPECT_EQ(car->_fareAmt->position(), (platform::Vec2{-64, 76}));
    const float coinW = car->_fareSprite->contentWidth();
    // The coin is placed by its centre: half the text, half the coin and a gap of 2 to the left of
    // the fare's centre.
    EXPECT_FLOAT_EQ(car->_fareSprite->x(), -64 - car->_fareAmt->textWidth() / 2 - coinW / 2 - 2);
    EXPECT_FLOAT_EQ(car->_fareSprite->y(), 75);
    auto first = car->_destLbl;
    car->addLbl(false);  // already shown
    EXPECT_EQ(car->_destLbl, first);
    // Wheels and body plus the four parts of the label. A second set would make it ten.
    EXPECT_EQ(car->numChildren(), 6);
    car->remLbl();
    EXPECT_EQ(car->numChildren(), 2);
    // The pointers are cleared as well as the children removed, which lets the next addLbl() build
    // a new label instead of taking the old one as still shown.
    EXPECT_FALSE(car->_destLbl || car->_lblBg || car->_fareAmt || car->_fareSprite);

    // True puts the label below the car, without a background and at twice the size.
    car->addLbl(true);
    EXPECT_FALSE(car->_lblBg);
    EXPECT_FLOAT_EQ(car->_destLbl->scale(), 2);
    EXPECT_EQ(car->_destLbl->position(), (platform::Vec2{-68, -9}));
    EXPECT_EQ(car->_fareAmt->position(), (platform::Vec2{-68, -25}));
    EXPECT_FLOAT_EQ(car->_fareSprite->scale(), 2);
    // Text and coin widths before the scale: at either scale the centred coin stops 2 units short of the
    // fare.
    EXPECT_FLOAT_EQ(car->_fareSprite->x(), -68 - car->_fareAmt->textWidth() - coinW - 2);
    EXPECT_FLOAT_EQ(car->_fareSprite->anchorX(), 0.5f);
    EXPECT_FLOAT_EQ(car->_fareSprite->y(), -27);
}
