// KUBITSURI_K's deaths and reactions: the hanging death's landing and
// fade, the rope drop's landing, falls over no ground, the ground hit's
// vanish and the alternating morrow reaction.
#include <gtest/gtest.h>

#include <cstdint>

#include "act/group_f/group_f_move_roots.h"
#include "act/group_f/group_f_numbers.h"
#include "support/act/kubitsuri_move_rig.h"
#include "support/random_script.h"

namespace kubitsuri_k_move_reactions_test {

namespace K = CharacterAct::KeysF;
namespace A = CharacterAct::GroupF::KubitsuriKAct;
namespace M = CharacterAct::GroupF::KubitsuriKMode;
using testsupport::ServiceCall;

constexpr int32_t kKubitsuriKType = 52;
constexpr uint32_t kFlagDying = 0x100;
constexpr uint32_t kFlagDamageHit = 0x40;
// Beyond the floor's edge probes find no ground.
constexpr float kOffTheFloor = 6000.0f;

class KubitsuriKMoveReactionsTest
    : public testsupport::KubitsuriMoveRig<CharacterAct::KUBITSURI_K_MoveBehavior::Root, kKubitsuriKType> {
protected:
    // Steps until the act asks to end (at most `most` steps); answers whether it did.
    bool RunUntilEnd(int32_t most, float dt = kFrameTime)
    {
        for (int32_t i = 0; i < most; ++i) {
            Continue(dt);
            if (TakeEnd())
                return true;
        }
        return false;
    }
};

TEST_F(KubitsuriKMoveReactionsTest, HangedDeathLandsAtJointHeight100AndEndsFullyVanished)
{
    MakeScene(M::FLYING, true, Math::Vector4{0.0f, 300.0f, 1000.0f, 1.0f});
    Enter(A::HANGED_DEAD_REACTION_1, A::STAND);
    EXPECT_EQ(Pending(), 95);
    EXPECT_EQ(ms().mode, 14);
    EXPECT_EQ(ms().acceleration, 980.0f);
    EXPECT_EQ(ms().maximumSpeed, 500.0f);
    EXPECT_EQ(ms().targetPoint.y, -700.0f);
    EXPECT_NE(ghost->flags & kFlagDying, 0u);
    EXPECT_EQ(ghost->flags & kFlagShown, 0u);
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kSetMoveParam).back().a, kPostEffectDying);
    Continue();
    EXPECT_EQ(Motion(), 95);
    EXPECT_EQ(ms().mode, 14) << "still falling";

    MoveTo(Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});  // joint 2 at 100
    Run();
    EXPECT_EQ(Pending(), 97);
    EXPECT_EQ(ms().mode, 13);
    EXPECT_EQ(ms().acceleration, 0.0f);
    EXPECT_NE(ghost->flags & kFlagChance, 0u);
    ASSERT_TRUE(RunUntilEnd(200));
    EXPECT_EQ(ghost->GetOpacity(), 0.0f);
    EXPECT_NE(ghost->flags & kFlagFinished, 0u);
}

TEST_F(KubitsuriKMoveReactionsTest, RopeDropLandsBelow114AndGoesToTheGround)
{
    MakeScene(M::FLYING, true, Math::Vector4{0.0f, 300.0f, 1000.0f, 1.0f});
    ghost->flags |= kFlagDamageHit;
    Enter(A::HANGED_DAMAGE_REACTION_HIT_ROPE, A::STAND);
    EXPECT_EQ(Pending(), 101);
    EXPECT_EQ(ghost->flags & kFlagDamageHit, 0u);
    EXPECT_FALSE(TakeEnd());
    MoveTo(Math::Vector4{0.0f, 15.0f, 1000.0f, 1.0f});  // joint 2 at 115
    Run();
    EXPECT_FALSE(TakeEnd());
    MoveTo(Math::Vector4{0.0f, 13.0f, 1000.0f, 1.0f});  // joint 2 at 113
    Run();
    EXPECT_TRUE(TakeEnd());
    EXPECT_EQ(bb().GetInt(K::BehaviorMode), M::GROUND);
    EXPECT_EQ(LastRow(), 1);
}

// Over no ground the height above it is 10000 more than the height: the
// falls end once the target is far below or once the ghost reached its
// move target, where they would otherwise hang for good.
TEST_F(KubitsuriKMoveReactionsTest, FallsOverNoGroundEndAtTheirMoveTarget)
{
    const Math::Vector4 start{kOffTheFloor, 300.0f, 1000.0f, 1.0f};
    const Math::Vector4 bottom{kOffTheFloor, -700.0f, 1000.0f, 1.0f};
    MakeScene(M::FLYING, true, start);
    bb().GetFloat(K::GroundClearance) = -10000.0f;
    bb().GetFloat(K::TargetHeightOffset) = -100.0f;
    Enter(A::HANGED_DAMAGE_REACTION_HIT_ROPE, A::STAND);
    EXPECT_FALSE(TakeEnd());
    MoveTo(bottom);
    Run();
    EXPECT_TRUE(TakeEnd()) << "the drop ends at its move target";
    EXPECT_EQ(bb().GetInt(K::BehaviorMode), M::GROUND);

    MoveTo(start);
    Enter(A::HANGED_DEAD_REACTION_2, A::STAND);
    for (int32_t i = 0; i < 100; ++i)
        Continue();
    EXPECT_FALSE(TakeEnd());
    EXPECT_EQ(ghost->flags & kFlagFinished, 0u);
    MoveTo(bottom);
    EXPECT_TRUE(RunUntilEnd(200)) << "the death fades at its move target";
    EXPECT_EQ(ghost->GetOpacity(), 0.0f);
    EXPECT_NE(ghost->flags & kFlagFinished, 0u);
}

TEST_F(KubitsuriKMoveReactionsTest, FallOverNoGroundEndsAtOnceWithTheTargetFarBelow)
{
    MakeScene(M::FLYING, true, Math::Vector4{kOffTheFloor, 900.0f, 1000.0f, 1.0f});
    bb().GetFloat(K::GroundClearance) = -10000.0f;
    bb().GetFloat(K::TargetHeightOffset) = 600.0f;
    Enter(A::HANGED_DAMAGE_REACTION_HIT_ROPE, A::STAND);
    EXPECT_TRUE(TakeEnd());
}

TEST_F(KubitsuriKMoveReactionsTest, GroundHitVanishesOneTimeInThreeAndReappearsAround)
{
    MakeScene(M::GROUND);
    bb().GetBool(K::DamageHit) = true;
    ghost->flags |= kFlagDamageHit;
    testsupport::ScriptNextRandomValue(testsupport::kRandomZero);
    Enter(A::GROUND_DAMAGE_REACTION, A::STAND);
    EXPECT_EQ(Pending(), 90);
    EXPECT_EQ(ghost->flags & kFlagDamageHit, 0u);
    bb().GetBool(K::DamageHit) = false;
    Continue();
    // A second hit restarts the reaction.
    bb().GetBool(K::DamageHit) = true;
    testsupport::ScriptNextRandomValue(testsupport::kRandomOne);
    Run();
    EXPECT_EQ(Pending(), 91);
    bb().GetBool(K::DamageHit) = false;
    Continue();
    ASSERT_EQ(Motion(), 91);
    // The vanish chance at 2.0 s, then the re-placement 300-400 away.
    ASSERT_TRUE(testsupport::FindDraws({{0, 1000}, {0, 50}, {65485, 65535}}));
    RunAt(2.0f);
    EXPECT_EQ(ghost->flags & kFlagShown, 0u);
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kPlaySeAtJoint).back().a, 25634);
    Continue(0.5f);
    EXPECT_TRUE(bb().GetBool(K::Relocated));
    const auto found = SearchesAroundTarget();
    ASSERT_FALSE(found.empty());
    EXPECT_NEAR(found.back().distance, 300.0f, 0.1f) << "the distance drawn first";
    EXPECT_NEAR(found.back().value, 270.0f * 0.017453292f, 3e-3f);
    EXPECT_EQ(Pending(), 0);
    Continue();
    RunAt(0.5f);
    EXPECT_TRUE(TakeEnd());
}

TEST_F(KubitsuriKMoveReactionsTest, GroundMorrowReactionsAlternate)
{
    MakeScene(M::FLYING);
    bb().GetBool(K::MorrowHit) = true;
    testsupport::ScriptNextRandomValue(testsupport::kRandomZero);
    Enter(A::GROUND_MORROW_REACTION, A::STAND);
    EXPECT_EQ(Pending(), 92);
    EXPECT_EQ(bb().GetInt(K::BehaviorMode), M::GROUND);
    EXPECT_EQ(LastRow(), 1);
    const uint32_t seed = qmx::math::GetRandomSeed();
    for (int32_t expected : {93, 92, 93}) {
        Continue();
        EXPECT_EQ(Pending(), expected);
    }
    EXPECT_EQ(testsupport::DrawsSince(seed), 0) << "no draw once a reaction plays";
}

}  // namespace kubitsuri_k_move_reactions_test
