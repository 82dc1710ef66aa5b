/*
 * Checks a fixed pool of particles from emission to finished quads. AddParticle copies a
 * definition's values into a slot, update advances the live slots and frees expired ones, and
 * writeQuads turns the slots into corner positions under a given matrix. Most tests call these
 * steps by hand with chosen times; the last one lets stage frames do the updating. Slots are
 * handed out from the highest index down, which is why the tests look for the first particle at
 * the end of the array.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "ui/KWParticleSystem.h"

namespace {

class ParticleTest : public UiTest {
protected:
    // confetti is 8 x 8: half sizes 4.
    KWParticleDefinition def{"confetti"};
};

// Signed on purpose: corner 0 is the top left and corner 3 the one below it, so a quad turned
// upside down gives a negative height.
float quadHeight(const KWParticleSystem::Quad& q) { return q.corners[0].y - q.corners[3].y; }

}  // namespace

// A full pool still accepts particles by overwriting live ones, in the same slot order as the
// first filling.
TEST_F(ParticleTest, ExhaustedPoolOverwritesFromTheTopSlotDownAndWraps) {
    KWParticleSystem sys(30);
    for (int i = 0; i < 30; ++i) {
        def.x = float(i);  // emission number
        ASSERT_TRUE(sys.AddParticle(def));
    }
    EXPECT_EQ(sys.availableParticleCount(), 0);
    // Emission k went to slot 29 - k; the stack still names slot 29 at its top.
    EXPECT_FLOAT_EQ(sys.particles()[29].x, 0);
    const int expectedSlots[] = {29, 28, 27};
    for (int k = 0; k < 3; ++k) {
        def.x = 100.f + k;
        sys.AddParticle(def);
        EXPECT_FLOAT_EQ(sys.particles()[size_t(expectedSlots[k])].x, 100.f + k);
    }
    // These 27 calls reuse def.x = 102 and fill slots 26 down to 0. With the three above, all 30
    // slots are overwritten once, so the next call must start again at 29.
    for (int k = 3; k < 30; ++k) sys.AddParticle(def);  // down to slot 0
    def.x = 500;
    sys.AddParticle(def);  // wrapped to the top again
    EXPECT_FLOAT_EQ(sys.particles()[29].x, 500);
}

// With a step of 0.5 the speed becomes 10 + 2 x 0.5 = 11 and x becomes 11 x 0.5 = 5.5. A quarter
// of the lifetime has passed, so scale is 1 + 2 x 0.25 = 1.5 and alpha 1 - 0.25 = 0.75.
TEST_F(ParticleTest, ParticleMovesThreeTimesAndExpiresOnTheFourthHalfSecond) {
    KWParticleSystem sys(4);
    def.lifetime = 2;
    def.speedX = 10;
    def.accelX = 2;
    def.startScale = 1;
    def.endScale = 3;
    def.startColor = {1, 1, 1, 1};
    def.endColor = {0, 0, 0, 0};
    def.rotSpeed = 4;
    def.rotAccel = 2;
    sys.AddParticle(def);
    // A pool of four fills slot 3 first. The reference stays readable after expiry because the
    // slot is freed, not removed.
    const KWParticle& p = sys.particles()[3];
    sys.update(0.5f);
    // Speeds first, then the position with the new speed.
    EXPECT_FLOAT_EQ(p.speedX, 11);
    EXPECT_FLOAT_EQ(p.x, 5.5f);
    EXPECT_FLOAT_EQ(p.scale, 1.5f);
    EXPECT_FLOAT_EQ(p.color.a, 0.75f);
    EXPECT_FLOAT_EQ(p.rotSpeed, 5);
    EXPECT_FLOAT_EQ(p.rotation, 2.5f);
    sys.update(0.5f);
    sys.update(0.5f);
    EXPECT_FLOAT_EQ(p.timeRemaining, 0.5f);
    const float x = p.x;
    EXPECT_EQ(sys.availableParticleCount(), 3);
    sys.update(0.5f);  // 0.5 left is not above the step: expires where it is
    EXPECT_FLOAT_EQ(p.timeRemaining, 0);
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_EQ(sys.availableParticleCount(), 4);
}

TEST_F(ParticleTest, QuadsTurnOnlyFromAHundredthOfARadianAndParkFreeSlots) {
    KWParticleSystem sys(2);
    def.rotation = 0.5f;  // 0.0087 rad: drawn unrotated
    sys.AddParticle(def);
    sys.writeQuads({});
    const auto& q = sys.quads()[1];
    EXPECT_FLOAT_EQ(q.corners[0].x, -4);
    EXPECT_FLOAT_EQ(q.corners[0].y, 4);
    EXPECT_FLOAT_EQ(q.corners[2].x, 4);
    EXPECT_FLOAT_EQ(q.corners[2].y, -4);
    // The free slot is parked out of view.
    EXPECT_FLOAT_EQ(sys.quads()[0].z, 1000000);
    EXPECT_FLOAT_EQ(sys.quads()[0].corners[0].x, 50);

    // One degree is about 0.0175 rad, above the limit of 0.01, so this quad is turned. Its left
    // corner lands near x = -4.07.
    def.rotation = 1;
    sys.AddParticle(def);
    sys.writeQuads({});
    const auto& r = sys.quads()[0];
    EXPECT_NE(r.corners[0].x, -4);
    // Turned counter-clockwise: the top left corner moves left and down a little.
    EXPECT_LT(r.corners[0].x, -4);
    EXPECT_NEAR(std::hypot(r.corners[0].x, r.corners[0].y), std::hypot(4.f, 4.f), 1e-4);
}

// The expected heights fit 8 x sin(y / 4): at y = 2 pi the sine is 1, at 6 pi it is -1 and the
// quad is flipped.
TEST_F(ParticleTest, SineWobbleFollowsTheHeightOfTheParticle) {
    def.sinScaleY = true;
    struct Case {
        float y, height;  // the element is 8 high
    };
    for (Case c : {Case{0, 0}, Case{6.2831853f, 8}, Case{12.566371f, 0}, Case{18.849556f, -8}}) {
        KWParticleSystem sys(1);
        def.y = c.y;
        sys.AddParticle(def);
        sys.writeQuads({});
        EXPECT_NEAR(quadHeight(sys.quads()[0]), c.height, 1e-4) << c.y;
    }
}

TEST_F(ParticleTest, NodeMovesAndScalesCentresButNotSizes) {
    KWParticleSystem sys(1);
    def.x = 10;
    sys.AddParticle(def);
    // The matrix moves by (100, 50) and scales by 2. The centre lands at (120, 50), and the
    // unscaled half size of 4 gives left 116, right 124 and top 54.
    platform::Matrix m = platform::Matrix::local(100, 50, 2, 2, 0);
    sys.writeQuads(m);
    const auto& q = sys.quads()[0];
    // Centre at 100 + 2 x 10; the quad stays 8 wide.
    EXPECT_FLOAT_EQ(q.corners[0].x, 116);
    EXPECT_FLOAT_EQ(q.corners[1].x, 124);
    EXPECT_FLOAT_EQ(q.corners[0].y, 54);
}

TEST_F(ParticleTest, NothingIsDrawnBeforeTheFirstParticleAndOneAtlasOnly) {
    KWParticleSystem sys(3);
    EXPECT_FALSE(sys.hasInited());
    sys.update(0.1f);
    EXPECT_TRUE(sys.isMeshDirty());
    sys.writeQuads({});
    EXPECT_TRUE(sys.quads().empty());

    ASSERT_TRUE(sys.AddParticle(def));
    // An element of another texture is refused.
    auto other = std::make_shared<platform::AtlasElement>(*def.element);
    // Only the texture differs from the copied element, so neither name nor size can be the reason
    // for the refusal.
    other->texture = std::make_shared<platform::Texture>(platform::Image{}, "other");
    KWParticleDefinition foreign("confetti");
    foreign.element = other;
    EXPECT_FALSE(sys.AddParticle(foreign));
    // The refused particle takes no slot: 3 - 1 leaves 2.
    EXPECT_EQ(sys.availableParticleCount(), 2);
}

// One frame is 1/60 s, so a speed of 60 moves the particle by 1. The lifetime of 10 s keeps expiry
// out of the picture.
TEST_F(ParticleTest, ParticlesMoveOnlyWhileTheSystemIsOnTheStage) {
    auto sys = std::make_shared<KWParticleSystem>(1);
    def.speedY = 60;
    def.lifetime = 10;
    sys->AddParticle(def);
    frames(5);
    EXPECT_FLOAT_EQ(sys->particles()[0].y, 0);
    fx.stage().addChild(sys);
    frames(1);
    EXPECT_NEAR(sys->particles()[0].y, 1, 1e-4);
    sys->removeFromParent();
    frames(5);
    EXPECT_NEAR(sys->particles()[0].y, 1, 1e-4);
}
