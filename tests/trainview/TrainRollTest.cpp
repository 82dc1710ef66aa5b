// The rolling sound as the train view plays it: the root starts the loop with the train's pitch, the view
// restarts it at full volume, and the pitch stays the one of the train on screen.
#include "TrainViewWorld.h"
#include "core/model/RVTripLeg.h"
#include "views/RVTrainPage.h"

namespace {

constexpr int kMilan = 52, kRome = 53;

class TrainRoll : public TrainViewWorld {
protected:
    // A train of the given engine, under way from Milan to Rome.
    std::shared_ptr<RVTrainInfo> travelling(int id, int engineId) {
        auto t = id == 1 ? train(1) : addTrainLike(id, 1);
        t->engineInfo = RVEngineInfo(engineId, "E");
        depart(t, kMilan, {kRome});
        return t;
    }
    void expectRollFor(const RVTrainInfo& t) {
        ASSERT_TRUE(std::dynamic_pointer_cast<RVTrainPage>(game._currentPage));
        EXPECT_TRUE(KWSoundManager::IsPlayingLoop());
        EXPECT_EQ(services.audio.loopPath(), "Audio/trainroll");
        EXPECT_FLOAT_EQ(services.audio.loopVolume(), 1.0f);
        EXPECT_FLOAT_EQ(services.audio.loopPitch(), t.trainSpeed() + 1);
    }
};

}  // namespace

TEST_F(TrainRoll, PitchFollowsTheViewedTrainsSpeed) {
    auto steamer = travelling(1, 1);  // speed 0.1
    auto bullet = travelling(2, 40);  // speed 0.45
    ASSERT_NE(steamer->trainSpeed(), bullet->trainSpeed());

    RVGame::viewTrain(steamer);
    expectRollFor(*steamer);
    frames(3);
    expectRollFor(*steamer);

    // The switcher moves to another train while the roll plays: it rolls at that train's speed.
    RVGame::viewTrain(bullet);
    expectRollFor(*bullet);
    RVGame::viewTrain(steamer);
    expectRollFor(*steamer);

    // A broken train crawls, and its roll with it.
    bullet->brokenPart = 1;
    RVGame::viewTrain(bullet);
    expectRollFor(*bullet);
    EXPECT_FLOAT_EQ(services.audio.loopPitch(), 1.05f);
}

// Over the roll, the engine chugs with its puffs at half volume: eight a second for the fastest trains.
TEST_F(TrainRoll, TheEngineChugsOverTheRollAtHalfVolume) {
    RVGame::viewTrain(travelling(1, 40));
    std::vector<int> chugFrames;
    for (int f = 0; f < 120; ++f) {
        services.audio.clear();
        frames(1);
        for (const auto& c : services.audio.calls()) {
            if (c.op != "effect") continue;
            EXPECT_EQ(c.path, "Audio/chug_electric");
            EXPECT_FLOAT_EQ(c.value, 0.5f);
            chugFrames.push_back(f);
        }
    }
    ASSERT_GE(chugFrames.size(), 14u);
    for (size_t i = 1; i < chugFrames.size(); ++i) EXPECT_EQ(chugFrames[i] - chugFrames[i - 1], 8);
}
