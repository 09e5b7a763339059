// The fragment controls on a seeded generator: waiting and scattering,
// Standard4 against Default, Standard1's speed bound, the barrier's pulse
// and expiry, a source without life, Standard3's group retarget, and the
// mended zero distances.
#include "game/battle/fragment_controls.h"

#include <cmath>

#include "fragment_rig.h"
#include "item/item_manager.h"

namespace {

using fragmenttest::FragmentRig;
using Math::Vector4;

class FragmentControlsTest : public FragmentRig {
protected:
    // Steps until the fragment drifts (at most `limit` steps); false when it never does.
    bool ToDrift(Game::Battle::Fragment* f, int32_t limit = 200)
    {
        for (int32_t i = 0; i < limit && f->state != 5; ++i)
            Step(f);
        return f->state == 5;
    }
};

TEST_F(FragmentControlsTest, ADelayOfZeroWaitsOneStepAndSmoothingOfOneDriftsAtOnce)
{
    for (const int32_t type : {0, 1, 2, 3, 4, 5, 12, 13}) {
        for (const float smoothing : {1.0f, 0.5f}) {
            Game::Battle::FragmentParam p = Param(type);
            p.approachDivisor = smoothing;
            Game::Battle::Fragment* f = Make(p);
            Step(f);
            EXPECT_EQ(f->state, 1) << "the first step sees clock 0: " << type;
            Step(f);
            EXPECT_EQ(f->state, 2) << type;
            Step(f);
            EXPECT_EQ(f->state, 5) << "one scatter step reaches the target: " << type;
            EXPECT_NEAR(f->relativePosition.x, f->scatterTarget.x, 1e-4f) << type;
        }
    }
    // A smoothing above one takes its time.
    Game::Battle::FragmentParam p = Param(0);
    p.approachDivisor = 8.0f;
    Game::Battle::Fragment* f = Make(p);
    Step(f);
    Step(f);
    Step(f);
    EXPECT_EQ(f->state, 2);
    EXPECT_NEAR(f->relativePosition.x - f->emissionOffset.x, 30.0f / (8.0f * 0.5f), 1e-3f) << "divided by smoothing x s";
}

TEST_F(FragmentControlsTest, Standard4FollowsTheDefaultTrajectoryForTheSameSeed)
{
    std::vector<Vector4> paths[2];
    for (int32_t run = 0; run < 2; ++run) {
        qmx::math::SetRandomSeed(99);
        Game::Battle::FragmentParam p = Param(run == 0 ? 0 : 5);
        p.approachDivisor = 4.0f;
        p.gatherJoint = -1;
        p.extra1 = 0.3f;
        Game::Battle::Fragment* f = Make(p);
        for (int32_t i = 0; i < 240; ++i) {
            Step(f);
            paths[run].push_back(f->GetItem()->world.r[3]);
        }
        Item::RemoveItem(manager->GetOwner(), f->GetItem());
    }
    ASSERT_EQ(paths[0].size(), paths[1].size());
    for (size_t i = 0; i < paths[0].size(); ++i) {
        EXPECT_EQ(paths[0][i].x, paths[1][i].x) << i;
        EXPECT_EQ(paths[0][i].y, paths[1][i].y) << i;
        EXPECT_EQ(paths[0][i].z, paths[1][i].z) << i;
    }
}

TEST_F(FragmentControlsTest, Standard1NeverMovesFasterThanFourPerStep)
{
    Game::Battle::FragmentParam p = Param(1);
    p.angularSpeed = 40.0f;  // a ring that races away
    p.angle2 = 3.0f;         // and swings
    p.angle1 = 1.0f;
    p.stayTime = -1.0f;
    Game::Battle::Fragment* f = Make(p);
    ASSERT_TRUE(ToDrift(f));
    auto* control = static_cast<Game::Battle::FragmentControlStandard1*>(f->GetControl());
    for (int32_t i = 0; i < 600; ++i) {
        const Vector4 before = f->relativePosition;
        Step(f);
        const Vector4 d{f->relativePosition.x - before.x, f->relativePosition.y - before.y,
                        f->relativePosition.z - before.z, 0.0f};
        ASSERT_LE(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 4.0f + 1e-3f) << i;
        ASSERT_EQ(f->state, 5);
    }
    EXPECT_EQ(control->wanderChosen, 1);
    EXPECT_GE(control->wanderOffset.x, -20.0f);
    EXPECT_LE(control->wanderOffset.x, 20.0f);
}

TEST_F(FragmentControlsTest, TheBarrierPulsesWithinItsRangeAndOnlyItsTimeEndsIt)
{
    Game::Battle::FragmentParam p = Param(13, 2);
    p.stayTime = 2.0f;
    Game::Battle::Fragment* f = Make(p);
    ASSERT_TRUE(ToDrift(f));
    f->expireNow = 1;  // ignored by the barrier
    f->SetCollector(MakeGhost(3, 71));
    float low = 10.0f, high = 0.0f;
    int32_t steps = 0;
    while (f->state == 5 && steps < 1000) {
        Step(f);
        ++steps;
        if (f->state == 5) {
            low = std::min(low, f->radiusFactor);
            high = std::max(high, f->radiusFactor);
        }
    }
    EXPECT_GE(low, 1.0f);
    EXPECT_LE(high, 3.2f + 1e-5f);
    EXPECT_GT(high - low, 1.0f) << "it really pulses";
    EXPECT_EQ(f->state, 7) << "its time is up";
    EXPECT_GT(f->clock, 2.0f + f->lifeExtension - 2.0f * fragmenttest::kStep) << "not ended early by expire-now";
    EXPECT_GT(f->returnAcceleration, 0.0f) << "the return began although a collector is set";
}

TEST_F(FragmentControlsTest, ADriftingFragmentOfALifelessSourceIsAbsorbedAtJointTwelve)
{
    for (const int32_t type : {0, 1, 2, 3, 4, 12, 13}) {
        Game::Battle::Fragment* f = Make(Param(type));
        ASSERT_TRUE(ToDrift(f)) << type;
        ghost->hitPoints = 0;
        Step(f);
        EXPECT_EQ(f->state, 8) << type;
        EXPECT_EQ(StepsIn(f, 8), StepsToPass(0.5f)) << type;
        EXPECT_EQ(f->state, 0);
        EXPECT_EQ(f->GetItem()->world.r[3].x, GhostJoint(12).x) << type;
        EXPECT_EQ(f->GetItem()->world.r[3].y, GhostJoint(12).y) << type;
        ghost->hitPoints = 100;
        Item::RemoveItem(manager->GetOwner(), f->GetItem());
    }
}

TEST_F(FragmentControlsTest, Standard3HandsOneJointToEveryFragmentOfItsSourceAndMode)
{
    Game::Battle::FragmentParam p = Param(4);
    p.extra1 = 0.25f;
    p.gatherJoint = 12;
    Game::Battle::Fragment* a = Make(p);
    Game::Battle::Fragment* b = Make(p);
    Game::Battle::FragmentParam other = p;
    other.type = 3;
    Game::Battle::Fragment* c = Make(other);
    for (Game::Battle::Fragment* f : {a, b, c})
        ASSERT_TRUE(ToDrift(f));
    b->SetControlTimer(100.0f);  // only a's timer runs out
    c->SetControlTimer(100.0f);
    for (int32_t i = 0; i < 40 && a->GetTargetJoint() == 12; ++i) {
        Step(a);
        b->SetControlTimer(std::max(b->GetControlTimer(), 50.0f));
    }
    const int32_t joint = a->GetTargetJoint();
    ASSERT_NE(joint, 12) << "a new joint was picked";
    EXPECT_EQ(b->GetTargetJoint(), joint) << "the same source and mode follow";
    EXPECT_FLOAT_EQ(a->GetControlTimer(), 0.25f);
    EXPECT_EQ(c->GetTargetJoint(), 12) << "another mode keeps its own";
}

// A drift centre on its centre keeps the point there instead of dividing by 0.
TEST_F(FragmentControlsTest, ADriftCentreOnItsJointStaysFinite)
{
    Game::Battle::FragmentParam p = Param(4);
    p.stayTime = -1.0f;
    Game::Battle::Fragment* f = Make(p);
    ASSERT_TRUE(ToDrift(f));
    f->driftCenter = f->SourceJointOffset(f->GetTargetJoint());
    for (int32_t i = 0; i < 30; ++i) {
        Step(f);
        ASSERT_TRUE(fragmenttest::Finite(f->GetItem()->world)) << i;
    }
    EXPECT_NEAR(f->GetItem()->world.r[3].x, GhostJoint(f->GetTargetJoint()).x, 1e-2f) << "drawn onto the joint";

    Game::Battle::FragmentParam q = Param(0);
    q.controlFlag = 1;
    q.stayTime = -1.0f;
    Game::Battle::Fragment* g = Make(q);
    ASSERT_TRUE(ToDrift(g));
    g->driftCenter = g->SourceJointOffset(g->GetTargetJoint());
    Step(g);
    EXPECT_TRUE(fragmenttest::Finite(g->GetItem()->world));
}

TEST_F(FragmentControlsTest, ExpiryStartsTheReturnAndASourcelessFragmentFallsBack)
{
    Game::Battle::FragmentParam p = Param(0);
    p.stayTime = 0.5f;
    Game::Battle::Fragment* f = Make(p);
    ASSERT_TRUE(ToDrift(f));
    int32_t steps = 0;
    while (f->state == 5 && steps < 200) {
        Step(f);
        ++steps;
    }
    EXPECT_EQ(f->state, 7);
    EXPECT_GE(f->returnAcceleration, 500.0f);
    EXPECT_LE(f->returnAcceleration, 3000.0f);

    Game::Battle::FragmentParam lone = Param(0);
    lone.target = nullptr;
    lone.hasTarget = 0;
    lone.origin = Vector4{1.0f, 2.0f, 3.0f, 1.0f};
    lone.stayTime = -1.0f;
    Game::Battle::Fragment* g = Make(lone);
    ASSERT_TRUE(ToDrift(g));
    Step(g);
    EXPECT_EQ(g->state, 5) << "no source, no item position: it stays";
    EXPECT_FLOAT_EQ(g->GetItem()->world.r[3].x, 31.0f) << "at its drift centre";
    g->param.hasTarget = 1;
    Step(g);
    EXPECT_EQ(g->state, 8) << "with the item position it is absorbed where it is";
    EXPECT_FLOAT_EQ(g->returnEnd.x, 31.0f);
}

}  // namespace
