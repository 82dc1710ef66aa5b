/*
 * Checks how a train's picture follows its record. The tests build an info with a list of jobs,
 * draw a train from it, then compare car positions, length, sounds and node parents. Later changes
 * take two calls: the info loads or unloads the job first, then the train adds or removes the
 * matching cars, because the two sides are updated separately. Records are shared pointers, so the
 * tests can compare identity rather than content.
 */
#include <algorithm>

#include "ViewsFixture.h"
#include "core/model/RVTrainInfo.h"
#include "views/KWDotling.h"
#include "views/RVCar.h"
#include "views/RVEngine.h"
#include "views/RVTrain.h"

namespace {

class TrainTest : public ViewsTest {
protected:
    // Engine 1 with its tender: 112 + 64 long. Cars are 128 apart.
    static std::shared_ptr<RVTrainInfo> trainInfo(const std::string& loadout = "EF", int id = 3) {
        auto info = std::make_shared<RVTrainInfo>();
        info->trainID = id;
        info->engineInfo = RVEngineInfo(1, loadout);
        return info;
    }
    static std::shared_ptr<RVJobInfo> job(int carID, int numCars) {
        // Only the car and the count differ between tests; the other arguments stay fixed.
        return std::make_shared<RVJobInfo>(carID, 52, 53, numCars, RVJobType::Standard, 9);
    }
    static std::vector<float> carXs(const RVTrain& t) {
        std::vector<float> xs;
        for (const auto& c : t.cars) xs.push_back(c->x());
        return xs;
    }
    int count(const std::string& sound) const {
        const auto e = effects();
        // Matches whole names exactly, so a sound with a longer path does not count.
        return int(std::count(e.begin(), e.end(), sound));
    }
};

}  // namespace

TEST_F(TrainTest, EngineThenEveryCarOfEveryJobPackedLeftward) {
    auto info = trainInfo();
    auto coal = job(2, 2), people = job(5, 1);
    info->jobs = {coal, people};
    RVTrain train(info);
    EXPECT_EQ(train.childAt(0).get(), train.engine.get());
    EXPECT_EQ(train.engine->trainId, 3);
    EXPECT_FLOAT_EQ(train.engine->engineLength, 176);
    ASSERT_EQ(train.cars.size(), 3u);
    // The first car starts where the engine ends, at -176, and each next one lies 128 further
    // left. These whole numbers are exact in a float, so plain equality is enough here.
    EXPECT_EQ(carXs(train), (std::vector<float>{-176, -304, -432}));
    EXPECT_FLOAT_EQ(train.trainLength, 176 + 3 * 128);
    EXPECT_EQ(train.cars[0]->carInfo, coal);
    // Two cars share the coal job; the second has number 1, so numbering starts at zero.
    EXPECT_EQ(train.cars[1]->carNum, 1);
    EXPECT_EQ(train.cars[2]->carInfo, people);
    // Passengers are in their car as soon as it joins the train.
    ASSERT_FALSE(train.cars[2]->passengers.empty());
    EXPECT_EQ(train.cars[2]->passengers[0]->parent(), train.cars[2].get());
    EXPECT_TRUE(effects().empty());  // building a train is silent
}

TEST_F(TrainTest, LoadingAndUnloadingAJobMovesTheCarsAndPlaysTheirSounds) {
    auto info = trainInfo();
    auto first = job(2, 1);
    info->jobs = {first};
    RVTrain train(info);
    const float length = train.trainLength;  // 176 + 128

    // The model loads the job (RVTrainInfo::loadJob); the picture follows.
    auto three = job(3, 3);
    ASSERT_TRUE(info->loadJob(three));
    train.addCarInfo(three);
    EXPECT_EQ(count("Audio/carAdd"), 1);
    EXPECT_EQ(info->jobs.back(), three);
    // New cars join at the tail and the old one stays put: -176, then -304, -432 and -560.
    EXPECT_EQ(carXs(train), (std::vector<float>{-176, -length, -length - 128, -length - 256}));
    EXPECT_FLOAT_EQ(train.trainLength, length + 3 * 128);

    ASSERT_TRUE(info->unloadJob(three));
    train.remCarInfo(three);
    EXPECT_EQ(count("Audio/carRemove"), 1);
    EXPECT_FLOAT_EQ(train.trainLength, length);
    EXPECT_EQ(info->jobs, (RVJobList{first}));
    ASSERT_EQ(train.cars.size(), 1u);
    // The engine and one car remain, so the removed cars have left the scene as well as the list.
    EXPECT_EQ(train.numChildren(), 2);

    // Unloading a front job closes the gap behind the engine.
    ASSERT_TRUE(info->loadJob(three));
    train.addCarInfo(three);
    ASSERT_TRUE(info->unloadJob(first));
    train.remCarInfo(first);
    EXPECT_EQ(info->jobs, (RVJobList{three}));
    // Before the removal the four cars stood at -176 to -560; the three that remain each move 128
    // to the right.
    EXPECT_EQ(carXs(train), (std::vector<float>{-176, -304, -432}));
    EXPECT_FLOAT_EQ(train.trainLength, 176 + 3 * 128);
    for (const auto& car : train.cars) EXPECT_EQ(car->carInfo, three);

    // A car that is not in the train changes nothing.
    auto stranger = std::make_shared<RVCar>(first, 0);
    stranger->addImg();
    train.remCar(stranger);
    EXPECT_EQ(train.cars.size(), 3u);
    EXPECT_FLOAT_EQ(train.trainLength, 176 + 3 * 128);
}

TEST_F(TrainTest, RemovedCarLosesItsPictureAndPassengers) {
    auto info = trainInfo();
    info->jobs = {job(5, 1)};
    RVTrain train(info);
    // This copy of the pointer keeps the car alive after the train lets go, so it can still be
    // inspected.
    auto car = train.cars[0];
    train.remCar(car);
    EXPECT_EQ(car->parent(), nullptr);
    EXPECT_EQ(car->numChildren(), 0);
    EXPECT_TRUE(train.cars.empty());
    EXPECT_FLOAT_EQ(train.trainLength, 176);
}

TEST_F(TrainTest, EngineWorksOnTheTrainsRecord) {
    auto info = trainInfo("EFF");
    info->engineInfo.maxTenders = 0;
    // Drawn one fuel car short, as often as it is drawn; the stored loadout stays whole.
    for (int drawing = 0; drawing < 2; ++drawing) {
        // A fresh train is built on each pass from the same record, so a drawing that shortened
        // the stored loadout would show up on the second.
        RVTrain train(info);
        // The engine points into the train's record instead of holding a copy, so the info must
        // outlive its use there.
        EXPECT_EQ(train.engine->engineInfo.get(), &info->engineInfo);
        EXPECT_FLOAT_EQ(train.trainLength, 176) << drawing;
        EXPECT_EQ(info->engineInfo.loadout, "EFF") << drawing;
    }
    EXPECT_NE(info->ToBlock().find("[eL]EFF[eL]"), std::string::npos);

    // A train's driver always looks the same.
    RVTrain a(trainInfo("E", 12)), b(trainInfo("E", 12));
    ASSERT_TRUE(a.engine->dotling && b.engine->dotling);
    EXPECT_EQ(a.engine->dotling->name(), b.engine->dotling->name());
    EXPECT_EQ(a.engine->dotling->pants->color(), b.engine->dotling->pants->color());
    EXPECT_EQ(a.engine->dotling->seed, 12);
}

TEST_F(TrainTest, TrainOffTheStageForgetsItsCars) {
    auto info = trainInfo();
    info->jobs = {job(2, 2)};
    // The returned pointer keeps the train alive once the stage has dropped it.
    auto train = stage().addChild(std::make_shared<RVTrain>(info));
    frames(2);
    train->removeFromParent();
    EXPECT_TRUE(train->cars.empty());
    // The engine and two cars, so here the child count no longer matches the emptied list.
    EXPECT_EQ(train->numChildren(), 3);  // the car nodes stay
}
