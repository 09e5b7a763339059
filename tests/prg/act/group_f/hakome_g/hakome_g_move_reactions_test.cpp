// HAKOME_G's reactions: the damage reactions entered on a damaging hit, the
// drop, the morrow reaction and the dead reactions with their fade.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "support/act/hakome_g_move_rig.h"
#include "support/random_script.h"

namespace {

namespace K = CharacterAct::KeysF;
namespace A = CharacterAct::GroupF::HakomeGAct;
namespace M = CharacterAct::GroupF::HakomeGMode;
using testsupport::ServiceCall;

constexpr uint32_t kFlagDamageHit = 0x40;
constexpr uint32_t kFlagMorrowHit = 0x80;
constexpr uint32_t kFlagDying = 0x100;
constexpr uint32_t kFlagFinished = 0x200;
constexpr uint32_t kFlagChanceBlocked = 0x100000;

class HakomeGMoveReactionsTest : public testsupport::HakomeGMoveRig {};

TEST_F(HakomeGMoveReactionsTest, DropDownFallsToTheGroundLandsLowerAndLiesThenEnds)
{
    SetMotion(112, 0.5f, 0, 113);
    SetMotion(113, 5.0f);
    SetMotion(114, 1.0f);
    MakeScene(true, Math::Vector4{0.0f, 400.0f, 1000.0f, 1.0f});
    ghost->flags |= kFlagDamageHit | kFlagMorrowHit;
    bb().GetBool(K::DamageHit) = true;
    Enter(A::DAMAGE_REACTION_DROPDOWN);
    EXPECT_EQ(Pending(), 112);
    EXPECT_EQ(ms().mode, 14);
    EXPECT_EQ(ghost->flags & (kFlagDamageHit | kFlagMorrowHit), 0u);
    EXPECT_EQ(bb().GetInt(K::BehaviorMode), M::CRAWL);
    bb().GetBool(K::DamageHit) = false;

    bb().GetFloat(K::GroundClearance) = 300.0f;
    int32_t steps = 0;
    while (Motion() != 113 && steps < 60) {
        Continue();
        ++steps;
    }
    ASSERT_EQ(Motion(), 113);
    EXPECT_EQ(ms().targetPoint.y, 0.0f) << "the ground below";
    EXPECT_EQ(ms().acceleration, 980.0f);
    EXPECT_EQ(ms().maximumSpeed, 500.0f);
    Continue();
    EXPECT_EQ(Pending(), -1);
    bb().GetFloat(K::GroundClearance) = 99.0f;
    Continue();
    EXPECT_EQ(Pending(), 114);
    EXPECT_EQ(Position().y, 300.0f);
    EXPECT_EQ(ms().mode, 13);
    EXPECT_EQ(ms().acceleration, 0.0f);
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kSetTargetRow).back().a, 2);
    Continue(2.0f);
    EXPECT_TRUE(TakeEnd());
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kSetTargetRow).back().a, 1);
}

TEST_F(HakomeGMoveReactionsTest, DropWithoutGroundBelowKeepsTheGhostsHeight)
{
    SetMotion(112, 0.5f, 0, 113);
    MakeScene(true, Math::Vector4{6000.0f, 400.0f, 0.0f, 1.0f});
    bb().GetBool(K::DamageHit) = true;
    Enter(A::DAMAGE_REACTION_DROPDOWN);
    bb().GetBool(K::DamageHit) = false;
    bb().GetFloat(K::GroundClearance) = -10000.0f + 1.0f;
    for (int32_t i = 0; i < 40 && Motion() != 113; ++i)
        Continue();
    ASSERT_EQ(Motion(), 113);
    EXPECT_EQ(ms().targetPoint.y, 400.0f);
}

TEST_F(HakomeGMoveReactionsTest, GroundDamageVanishesByChanceAndReappearsOnceBehindTheTarget)
{
    SetMotion(120, 3.0f);
    SetMotion(121, 3.0f);
    MakeScene();
    bb().GetInt(K::BehaviorMode) = M::GROUND;
    ghost->flags |= kFlagDamageHit;
    bb().GetBool(K::DamageHit) = true;
    testsupport::ScriptNextRandomValue(testsupport::kRandomOne);
    Enter(A::DAMAGE_REACTION_GROUND);
    EXPECT_EQ(Pending(), 121) << "a coin of 1";
    EXPECT_EQ(ghost->flags & kFlagDamageHit, 0u);
    EXPECT_EQ(ms().mode, 13);
    bb().GetBool(K::DamageHit) = false;
    StartPending();

    // At 2 s: no vanish while the hit points are gone, and no draw.
    bb().GetInt(K::HitPoints) = 0;
    uint32_t seed = qmx::math::GetRandomSeed();
    Clock(1.99f, 2.01f);
    Run();
    EXPECT_EQ(testsupport::DrawsSince(seed), 0);
    EXPECT_NE(ghost->flags & kFlagShown, 0u);
    // Two chances in three it stays.
    bb().GetInt(K::HitPoints) = 10;
    testsupport::ScriptNextRandomValue(testsupport::kRandomHalf);
    Clock(1.99f, 2.01f);
    Run();
    EXPECT_NE(ghost->flags & kFlagShown, 0u);
    testsupport::ScriptNextRandomValue(testsupport::kRandomZero);
    Clock(1.99f, 2.01f);
    Run();
    EXPECT_EQ(ghost->flags & kFlagShown, 0u);
    EXPECT_EQ(ghost->moveParamMode, kPostEffectVanishing);

    seed = qmx::math::GetRandomSeed();
    int32_t steps = 0;
    while (!bb().GetBool(K::Relocated) && steps < 40) {
        ghost->fade0.Update(kFrameTime);
        Clock(2.01f, 2.02f);
        Run();
        ++steps;
    }
    EXPECT_LE(steps, 25);
    EXPECT_EQ(testsupport::DrawsSince(seed), 2) << "distance, angle";
    EXPECT_EQ(Pending(), 2);
    const float distance = std::sqrt(Position().x * Position().x + Position().z * Position().z);
    EXPECT_LE(distance, 400.0f + 1e-3f);
    StartPending();
    Clock(0.49f, 0.51f);
    Run();
    EXPECT_TRUE(TakeEnd());
}

TEST_F(HakomeGMoveReactionsTest, CrawlDamageLiesAndEndsAirborne)
{
    MakeScene();
    bb().GetBool(K::DamageHit) = true;
    ghost->flags |= kFlagDamageHit | kFlagMorrowHit;
    Enter(A::DAMAGE_REACTION_CRAWL);
    EXPECT_TRUE(Pending() == 110 || Pending() == 111);
    EXPECT_EQ(ghost->flags & (kFlagDamageHit | kFlagMorrowHit), 0u);
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kSetTargetRow).back().a, 2);
    bb().GetBool(K::DamageHit) = false;
    bb().GetInt(K::HitPoints) = 0;
    Continue(3.0f);
    EXPECT_TRUE(TakeEnd());
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kSetTargetRow).back().a, 1);
}

TEST_F(HakomeGMoveReactionsTest, MorrowReactionAlternatesItsTwoMotions)
{
    struct Case {
        int32_t playing;
        int32_t next;
        int32_t draws;
    };
    const Case cases[] = {{120, 121, 0}, {121, 120, 0}, {2, -1, 1}};
    MakeScene();
    bb().GetInt(K::CurrentAct) = A::MORROW_REACTION;
    bb().GetBool(K::MorrowHit) = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playing);
        PlayNow(c.playing);
        const uint32_t seed = qmx::math::GetRandomSeed();
        Run();
        EXPECT_EQ(testsupport::DrawsSince(seed), c.draws);
        if (c.next >= 0) {
            EXPECT_EQ(Pending(), c.next);
        } else {
            EXPECT_TRUE(Pending() == 120 || Pending() == 121);
        }
        EXPECT_EQ(ms().mode, 14);
    }
    bb().GetBool(K::MorrowHit) = false;
    Continue(3.0f);
    EXPECT_TRUE(TakeEnd());
}

TEST_F(HakomeGMoveReactionsTest, GroundDeathAfterADamagingHitPlaysTheHitFirstThenDiesAndFades)
{
    SetMotion(124, 3.0f);
    MakeScene();
    bb().GetBool(K::DamageHit) = true;
    Enter(A::DEAD_REACTION_GROUND);
    EXPECT_EQ(Pending(), 121);
    EXPECT_EQ(ghost->flags & kFlagDying, 0u) << "not dying before the hit motion ends";
    EXPECT_NEAR(ms().targetPoint.y, 100.0f, 1e-3f) << "the target's body joint";
    bb().GetBool(K::DamageHit) = false;
    StartPending();
    Run();
    EXPECT_EQ(ghost->flags & kFlagDying, 0u);
    Continue(3.0f);
    EXPECT_EQ(Pending(), 124);
    EXPECT_NE(ghost->flags & kFlagDying, 0u);
    EXPECT_NE(ghost->flags & kFlagChance, 0u);
    EXPECT_EQ(ghost->moveParamMode, kPostEffectDying);
    StartPending();

    // The fade starts one second before the motion's end and lasts a second.
    Clock(1.9f, 1.95f);
    Run();
    EXPECT_EQ(ghost->moveParamMode, kPostEffectDying);
    Clock(1.99f, 2.0f);
    Run();
    EXPECT_EQ(ghost->moveParamMode, kPostEffectVanishing);
    int32_t steps = 0;
    while (!TakeEnd() && steps < 100) {
        Continue();
        ++steps;
    }
    EXPECT_EQ(ghost->GetOpacity(), 0.0f);
    EXPECT_NE(ghost->flags & kFlagFinished, 0u);
    EXPECT_NEAR(steps, 60, 1);
}

TEST_F(HakomeGMoveReactionsTest, DeadReactionsToggleTheChanceStateUnlessItIsBlocked)
{
    struct Case {
        int32_t act;
        uint32_t blocked;
        bool chance;
    };
    const Case cases[] = {{A::DEAD_REACTION_GROUND, 0, true},
                          {A::DEAD_REACTION_GROUND, kFlagChanceBlocked, false},
                          {A::DEAD_REACTION_CRAWL, 0, true},
                          {A::DEAD_REACTION_CRAWL, kFlagChanceBlocked, false}};
    MakeScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.act << " " << c.blocked);
        ghost->flags = (ghost->flags & ~(kFlagChanceBlocked | kFlagChance | kFlagDying)) | c.blocked | kFlagChance;
        // Entering clears the chance state first; the dead reaction sets it
        // again, or leaves it clear while blocked.
        Enter(c.act);
        EXPECT_EQ((ghost->flags & kFlagChance) != 0, c.chance);
        EXPECT_NE(ghost->flags & kFlagDying, 0u);
        EXPECT_EQ(ghost->moveParamMode, kPostEffectDying);
    }
}

TEST_F(HakomeGMoveReactionsTest, DropDownDeathLandsIntoItsDeathMotion)
{
    SetMotion(112, 0.5f, 0, 113);
    SetMotion(113, 5.0f);
    MakeScene(true, Math::Vector4{0.0f, 400.0f, 1000.0f, 1.0f});
    ghost->flags |= kFlagDamageHit;
    Enter(A::DEAD_REACTION_DROPDOWN);
    EXPECT_EQ(Pending(), 112);
    EXPECT_NE(ghost->flags & kFlagDying, 0u);
    EXPECT_EQ(ghost->flags & kFlagDamageHit, 0u);
    EXPECT_EQ(ghost->moveParamMode, kPostEffectDying);
    EXPECT_EQ(ghost->flags & kFlagChance, 0u);
    bb().GetFloat(K::GroundClearance) = 50.0f;
    for (int32_t i = 0; i < 60 && Pending() != 124; ++i)
        Continue();
    EXPECT_EQ(Pending(), 124);
    EXPECT_EQ(Position().y, 300.0f);
    EXPECT_NE(ghost->flags & kFlagChance, 0u);
}

}  // namespace
