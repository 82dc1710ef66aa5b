/*
 * Builds engines from small records and checks the unit sprites made from the loadout letters, the
 * driver, and the smoke and chug sounds. Smoke and driver depend on the constructor's arguments,
 * while the unit sprites appear only after addImg(). Puffs come from calling updateSmoke() before
 * each frame, so the tests control the beat through the fixture's clock. Sounds are read back from
 * the recorded audio calls, which pile up until they are cleared.
 */
#include <algorithm>

#include "ViewsFixture.h"
#include "ui/RVMenu.h"
#include "ui/RVMenuContainer.h"
#include "views/KWDotling.h"
#include "views/RVEngine.h"
#include "views/RVMapPage.h"

namespace {

class EngineTest : public ViewsTest {
protected:
    // Engine 1: a 112 x 56 steam engine with a 64 wide tender, smoke at -28x54, driver at 22x22.
    static std::shared_ptr<RVEngineInfo> record(const std::string& loadout, int id = 1) {
        return std::make_shared<RVEngineInfo>(id, loadout);
    }
    // Counts the matching effects since the audio record was last cleared, so a test that needs a
    // fresh count has to clear it first.
    int chugs(const std::string& sound = "Audio/chug_steam") const {
        const auto e = effects();
        return int(std::count(e.begin(), e.end(), sound));
    }
    // Runs frames with the train view's per-frame smoke call; returns the frames that puffed.
    std::vector<int> run(RVEngine& engine, int count, float smokespeed) {
        // A puff is recognised by a change of lastSmoke, which also moves on engines without a
        // particle system. Smoke is updated before the frame advances the clock, so a recorded
        // index is the number of frames already passed.
        std::vector<int> puffs;
        for (int f = 0; f < count; ++f) {
            const float before = engine.lastSmoke;
            engine.updateSmoke(smokespeed, 0.7f);
            if (engine.lastSmoke != before) puffs.push_back(f);
            frames(1);
        }
        return puffs;
    }
};

}  // namespace

TEST_F(EngineTest, LoadoutLettersGiveUnitSprites) {
    struct Case {
        const char* loadout;
        int maxTenders;
        std::vector<std::string> elements;
        std::vector<float> lefts;  // left edge of each unit in the engine's coordinates
        const char* recordAfter;
    };
    const std::vector<Case> cases = {
        {"EFF", 0, {"engine_001", "engine_001_f"}, {-112, -176}, "EFF"},
        {"EFF", 2, {"engine_001", "engine_001_f", "engine_001_f"}, {-112, -176, -240}, "EFF"},
        {"Ee", 1, {"engine_001", "engine_001"}, {-112, -224}, "Ee"},
        {"EXf", 1, {"engine_001", "engine_001_f"}, {-112, -176}, "EXf"},
        {"", 1, {}, {}, ""},
    };
    for (const Case& c : cases) {
        auto info = record(c.loadout);
        // The limit is set before the engine is built from the record. Even a limit of 0 leaves
        // one tender: EFF then shows the engine and the first F but drops the second.
        info->maxTenders = c.maxTenders;
        RVEngine engine(info, false, -1);
        engine.addImg();
        // The letters that were skipped or cut off stay in the record; addImg() only reads it.
        EXPECT_EQ(info->loadout, c.recordAfter) << c.loadout;
        EXPECT_EQ(elementNames(engine), c.elements) << c.loadout;
        ASSERT_EQ(engine.imgs.size(), c.elements.size());
        float length = 0;
        for (size_t i = 0; i < engine.imgs.size(); ++i) {
            const auto& s = engine.imgs[i];
            EXPECT_EQ(s->anchorX(), 1);
            EXPECT_EQ(s->anchorY(), 0);
            const platform::Rect r = s->textureRect();
            // Mirroring swaps the two edges of a sprite, so both are transformed and the smaller
            // one is taken as the left. In Ee the second engine covers -224 to -112 just as an
            // unmirrored one would.
            const float a = s->localMatrix().apply({r.x, 0}).x,
                        b = s->localMatrix().apply({r.x + r.width, 0}).x;
            EXPECT_FLOAT_EQ(std::min(a, b), c.lefts[i]) << c.loadout << " unit " << i;
            length += r.width;
        }
        EXPECT_FLOAT_EQ(engine.engineLength, length);
    }
    // Only a lower-case e runs mirrored.
    auto info = record("Eef");
    RVEngine mixed(info, false, -1);
    mixed.addImg();
    EXPECT_FLOAT_EQ(mixed.imgs[0]->scaleX(), 1);
    EXPECT_FLOAT_EQ(mixed.imgs[1]->scaleX(), -1);
    EXPECT_FLOAT_EQ(mixed.imgs[2]->scaleX(), 1);
    EXPECT_FLOAT_EQ(mixed.engineLength, 112 * 2 + 64);
}

TEST_F(EngineTest, OnlyATrainsEngineHasADriverSeededByTheTrain) {
    RVEngine listed(record("EF"), false, -1);
    listed.addImg();
    EXPECT_FALSE(listed.dotling);
    EXPECT_EQ(listed.numChildren(), 2);

    RVEngine driven(record("EF"), true, 5);
    driven.addImg();
    ASSERT_TRUE(driven.dotling);
    // Smoke first, then the driver, then the units over him.
    EXPECT_EQ(driven.childAt(0).get(), driven.pSystem.get());
    EXPECT_EQ(driven.childAt(1).get(), driven.dotling.get());
    EXPECT_EQ(driven.childAt(2).get(), driven.imgs[0].get());
    // The front of the engine is at 0 and its left edge at -112, while the driver's place is
    // measured from the left edge: 22 - 112 = -90.
    EXPECT_EQ(driven.dotling->position(), (platform::Vec2{22 - 112, 22}));
    EXPECT_FLOAT_EQ(driven.dotling->scaleX(), -1);
    // A Dotling built from the train's seed alone must match, which shows that the driver gets
    // neither a clothes seed nor a costume.
    KWDotling same(5, 0, std::nullopt);
    EXPECT_EQ(driven.dotling->name(), same.name());
    EXPECT_EQ(driven.dotling->shirt->color(), same.shirt->color());
    EXPECT_FALSE(driven.dotling->costumeSprite);
}

TEST_F(EngineTest, SmokeOnlyForTrainsWithASmokeElementAndPosition) {
    RVEngine smoky(record("E"), true, 1);
    ASSERT_TRUE(smoky.pSystem);
    EXPECT_EQ(smoky.pSystem->maxParticleCount(), 200);
    EXPECT_EQ(smoky.pSystem->availableParticleCount(), 199);  // the set-up puff
    ASSERT_TRUE(smoky.pd);
    // The smoke position is halved and shifted: -28 * 0.5 - 6 = -20 across and 54 - 4 = 50 up.
    EXPECT_FLOAT_EQ(smoky.pd->x, -28 * 0.5f - 6);
    EXPECT_FLOAT_EQ(smoky.pd->y, 54 - 4);
    EXPECT_EQ(smoky.pd->element->name, "smoke_steam");

    auto zeroed = record("E");
    zeroed->smokePos.y = 0;
    // One record has an engine id without smoke, the other a smoke height of 0. Both smoke calls
    // must do nothing when there is no particle system.
    std::vector<std::shared_ptr<RVEngineInfo>> none = {record("E", 29), zeroed};
    for (const auto& info : none) {
        RVEngine e(info, true, 1);
        EXPECT_FALSE(e.pSystem);
        e.emitSmoke(0.3f);
        e.preloadSmoke(0.3f);
        EXPECT_EQ(e.numChildren(), 0);
    }
    RVEngine listed(record("E"), false, -1);
    EXPECT_FALSE(listed.pSystem);
}

TEST_F(EngineTest, PuffsAndChugsOnTheIntervalOverFrames) {
    struct Case {
        float smokespeed;
        int spacing;  // frames between puffs at 60 per second (intervals off the frame grid)
    };
    // From smokespeed 0.625 on, a puff comes every eighth of a second at most: the fastest engines puff
    // and chug at one beat instead of every frame.
    for (const Case& c : {Case{0.26f, 30}, Case{0.51f, 15}, Case{0.61f, 9}, Case{0.71f, 8}, Case{1.35f, 8}}) {
        // Clock and audio are reset so that each case starts at time 0 and counts only its own
        // chugs.
        services.clock.setSecondsSinceLaunch(0);
        services.audio.clear();
        auto engine = stage().addChild(std::make_shared<RVEngine>(record("EF"), true, 1));
        engine->addImg();
        const int before = engine->pSystem->availableParticleCount();
        const auto puffs = run(*engine, 120, c.smokespeed);
        ASSERT_GE(puffs.size(), 2u) << c.smokespeed;
        for (size_t i = 1; i < puffs.size(); ++i)
            EXPECT_EQ(puffs[i] - puffs[i - 1], c.spacing) << c.smokespeed;
        EXPECT_EQ(chugs(), int(puffs.size()));
        // Each puff takes four particles from the pool. None come back during the 120 frames,
        // because particles live for longer than these two seconds.
        EXPECT_EQ(before - engine->pSystem->availableParticleCount(), 4 * int(puffs.size()));
        engine->removeFromParent();
    }
    const auto& calls = services.audio.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_FLOAT_EQ(calls.back().value, 0.7f);

    // Standing still: no smoke and no sound.
    services.audio.clear();
    RVEngine still(record("EF"), true, 1);
    EXPECT_TRUE(run(still, 120, 0).empty());
    EXPECT_EQ(chugs(), 0);
    EXPECT_EQ(still.pSystem->availableParticleCount(), 199);
}

TEST_F(EngineTest, ChugIsSilentUnderMenusAndTheMapButTheSmokeGoesOn) {
    auto engine = std::make_shared<RVEngine>(record("EF"), true, 1);
    game.menuContainer = std::make_shared<RVMenuContainer>();
    game.menuContainer->addChild(std::make_shared<RVMenu>());
    // With 15 frames between puffs, each run here holds six. The sound count is not cleared
    // between the runs, so the final 6 also proves that the first two added nothing.
    EXPECT_EQ(run(*engine, 100, 0.51f).size(), 6u);
    EXPECT_EQ(chugs(), 0);
    // The container itself stays in place; once it is empty, it no longer silences the engine.
    game.menuContainer->removeAllChildren();

    game._mapPage = std::make_shared<RVMapPage>();  // the map overlay is open
    EXPECT_EQ(run(*engine, 90, 0.51f).size(), 6u);
    EXPECT_EQ(chugs(), 0);
    game._mapPage.reset();
    EXPECT_EQ(run(*engine, 90, 0.51f).size(), 6u);
    EXPECT_EQ(chugs(), 6);

    // An engine without smoke still chugs.
    services.clock.setSecondsSinceLaunch(0);
    RVEngine electric(record("E", 34), true, 1);
    EXPECT_FALSE(electric.pSystem);
    // The clock was set back so that this new engine starts as the first one did and gives the
    // same six beats.
    EXPECT_EQ(run(electric, 100, 0.51f).size(), 6u);
    EXPECT_EQ(chugs("Audio/chug_electric"), 6);
}

TEST_F(EngineTest, SmokeIsBlownBackAndSpinsWithTheTrainsFacing) {
    for (float facing : {1.0f, -1.0f}) {
        auto holder = std::make_shared<platform::Container>();
        holder->setScaleX(facing);
        auto engine = holder->addChild(std::make_shared<RVEngine>(record("EF"), true, 1));
        engine->emitSmoke(0.4f);
        const auto& pd = *engine->pd;
        // The push is a random value between 16 and 20 to the left at this speed, and its sign
        // does not depend on the facing.
        EXPECT_GE(pd.accelX, -0.4f * 50);
        EXPECT_LE(pd.accelX, -0.4f * 40);
        // The spin changes sign with the parent's scale, so multiplying by the facing gives 36 to
        // 40 both ways.
        EXPECT_GE(pd.rotSpeed * facing, 0.4f * 90);
        EXPECT_LE(pd.rotSpeed * facing, 0.4f * 100);
        EXPECT_FLOAT_EQ(pd.rotAccel, -0.4f);
        EXPECT_EQ(pd.startColor, (platform::Color{1, 1, 1, 1}));
        EXPECT_FLOAT_EQ(pd.endColor.a, 0);
        EXPECT_GE(pd.lifetime, 6);
        EXPECT_LE(pd.lifetime, 7);
        EXPECT_GE(pd.startScale, 0.05f);
        EXPECT_LE(pd.startScale, 0.08f);
    }
}

TEST_F(EngineTest, PreloadFillsTheSkyWithTwentyPuffsAlreadyDrifting) {
    // 1/64 s is exact in binary, so 16 frames make precisely 0.25 s and rounding cannot move a
    // puff to the next frame.
    services.clock.setFrameTime(1.0 / 64);  // 0.25 s between puffs at smokespeed 0.5: 16 frames
    RVEngine engine(record("EF"), true, 1);
    const float startX = engine.pd->x;
    engine.preloadSmoke(0.5f);
    int live = 0;
    float leftmost = startX;
    for (const auto& p : engine.pSystem->particles()) {
        // Spent particles stay in the list with no time left and must not be counted.
        if (p.timeRemaining <= 0) continue;
        ++live;
        leftmost = std::min(leftmost, p.x);
    }
    // 80 puffed particles over 5 s; the set-up puff (5 s of life) has just gone.
    EXPECT_EQ(live, 80);
    EXPECT_LT(leftmost, startX - 50);  // blown back while it rose

    // A train at the shortest interval (16 / 2 frames here) gets its trail too.
    RVEngine fast(record("EF"), true, 1);
    fast.preloadSmoke(1.35f);
    // Twenty puffs at 8 frames each cover only 160 frames or 2.5 s. The set-up puff, with 5 s of
    // life, is therefore still there, and 200 - 1 - 80 = 119 remain.
    EXPECT_EQ(fast.pSystem->availableParticleCount(), 199 - 80);
}
