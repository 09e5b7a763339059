// YUUKON_K's warps, companion and event acts: the walking warp that fades
// nothing, the random and safe warps, the appearance, the companion
// grapple, the box-out, the boss direction and the box down.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "character/act/act_behavior.h"
#include "character/character_manager.h"
#include "support/random_script.h"
#include "support/act/yuukon_k_move_rig.h"

namespace {

namespace KeysY = CharacterAct::KeysF;
namespace ActY = CharacterAct::GroupF::YuukonKAct;
using testsupport::ServiceCall;

class YuukonKEventsTest : public testsupport::YuukonKMoveRig {};

TEST_F(YuukonKEventsTest, WalkingWarpFadesNothingSoTheGhostStaysWhereItIsAndRelocatedStaysSet)
{
    struct Case {
        int32_t playing;
        int32_t motion;
    };
    MakeScene();
    for (const Case c : {Case{2, 83}, Case{5, 83}, Case{8, 84}, Case{1, 62}}) {
        SCOPED_TRACE(c.playing);
        PlayNow(c.playing);
        ghost->flags |= 0x1u;
        bb().GetBool(KeysY::Relocated) = false;
        Enter(ActY::MOVE_WARP, ActY::STAND);
        EXPECT_EQ(Pending(), c.motion);
        EXPECT_TRUE(bb().GetBool(KeysY::Relocated));
        EXPECT_EQ(ghost->flags & 0x1u, 0u);
    }
    const Math::Vector4 start = Position();
    const size_t posts = CountOf(ServiceCall::kSetMoveParam);
    for (int32_t i = 0; i < 60; ++i)
        Continue();
    EXPECT_EQ(ghost->GetOpacity(), 1.0f);
    EXPECT_EQ(CountOf(ServiceCall::kSetMoveParam), posts);
    Enter(ActY::STAND, ActY::MOVE_WARP);
    EXPECT_EQ(Position().z, start.z) << "visible: not re-placed";
    EXPECT_TRUE(bb().GetBool(KeysY::Relocated));

    // A hit that vanishes the ghost now leaves it hidden where it is until
    // the act after the hit shows it.
    bb().GetInt(KeysY::HitPoints) = 100;
    bb().GetBool(KeysY::DamageHit) = true;
    Enter(ActY::DAMAGE_REACTION_L, ActY::STAND);
    bb().GetBool(KeysY::DamageHit) = false;
    StartPending();
    ghost->animation.SetPosition(1.99f);
    testsupport::ScriptNextRandomValue(testsupport::kRandomZero);
    Continue();
    EXPECT_EQ(ghost->flags & kFlagShown, 0u) << "vanishes at 2.0 s";
    ASSERT_TRUE(StepUntilEnd());
    EXPECT_EQ(ghost->GetOpacity(), 0.0f);
    EXPECT_EQ(Position().z, start.z);
    EXPECT_TRUE(Searches().empty());
    bb().GetBool(KeysY::Visible) = false;
    Enter(ActY::STAND, ActY::DAMAGE_REACTION_L);
    EXPECT_FALSE(bb().GetBool(KeysY::Relocated));
    EXPECT_NE(ghost->flags & kFlagShown, 0u);
    EXPECT_GT(ghost->fade0.fadeInRemaining, 0.0f);
}

TEST_F(YuukonKEventsTest, RandomWarpAndSafeWarpVanishAndTheAppearanceRisesAtItsPoint)
{
    const Math::Vector4 p{100.0f, 0.0f, 200.0f, 1.0f};
    MakeScene();
    AnswerGroundPoint(playerCharacter, p);
    ms().facingRule = 3;
    Enter(ActY::WARP_RANDOM);
    EXPECT_EQ(Pending(), 82);
    EXPECT_EQ(ms().mode, 13);
    EXPECT_EQ(ms().facingRule, 3) << "the facing is kept";
    EXPECT_EQ(ghost->flags & kFlagShown, 0u);
    EXPECT_EQ(LastOf(ServiceCall::kPlaySeAtJoint).a, kSeVanishY);
    EXPECT_EQ(LastOf(ServiceCall::kSetMoveParam).a, kPostEffectVanishing);
    for (int32_t i = 0; i < 30; ++i)
        Continue();
    EXPECT_EQ(ghost->GetOpacity(), 0.0f);
    EXPECT_EQ(Position().z, 1000.0f) << "re-placed only by the next act";

    bb().GetInt(KeysY::StepsSinceSafeWarp) = 40;
    bb().GetFloat(KeysY::ActAngle) = 10.0f;
    bb().GetFloat(KeysY::ActDistance) = 300.0f;
    Enter(ActY::SAFE_WARP, ActY::STAND);
    EXPECT_EQ(Pending(), 82);
    EXPECT_EQ(bb().GetInt(KeysY::StepsSinceSafeWarp), 0);
    ASSERT_TRUE(StepUntilEnd(40)) << "ends once clear";
    EXPECT_NEAR(Position().x, p.x, 1e-3f);
    EXPECT_NEAR(Position().z, p.z, 1e-3f);
    EXPECT_TRUE(bb().GetBool(KeysY::Relocated));

    bb().GetFloat(KeysY::ActHeight) = 50.0f;
    Enter(ActY::EVENT_CMN_WARP_APPEAR, ActY::SAFE_WARP);
    EXPECT_FALSE(bb().GetBool(KeysY::Relocated));
    EXPECT_NEAR(Position().y, 50.0f, 1e-3f) << "raised by ActHeight";
    EXPECT_EQ(ms().facingRule, 3);
    EXPECT_FALSE(TakeEnd());
    ASSERT_TRUE(StepUntilEnd(40)) << "ends once fully shown";
    EXPECT_EQ(ghost->GetOpacity(), 1.0f);
}

TEST_F(YuukonKEventsTest, CompanionGrappleWalksUpGrapplesWithin250AndLetsGo)
{
    MakeScene();
    Character::ActOwnerRecord& record = RecordOf(ghost);
    bb().GetInt(KeysY::TargetChoice) = 1;
    Enter(ActY::BUDDY_GRAPPLE);
    EXPECT_EQ(Pending(), 1);
    EXPECT_EQ(ms().facingRule, 1);
    StartPending();
    for (const auto& [distance, motion] : {std::pair<float, int32_t>{250.0f, -1}, {249.0f, 17}}) {
        SCOPED_TRACE(distance);
        bb().GetFloat(KeysY::TargetHorizontalDistance) = distance;
        Continue();
        EXPECT_EQ(Pending(), motion);
        EXPECT_EQ(ms().targetPoint.z, 0.0f);
    }
    StartPending();
    record.state |= 1u;
    ASSERT_TRUE(StepUntilEnd());
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(record.state & 1u, 0u);
    EXPECT_EQ(bb().GetInt(KeysY::BuddyGrappleWait), 0);

    bb().GetInt(KeysY::TargetChoice) = 0;
    Continue();
    EXPECT_EQ(record.state & 1u, 1u) << "the player's side: the companion becomes the target";
    bb().GetBool(KeysY::ShotHit) = true;
    Continue();
    EXPECT_TRUE(TakeEnd()) << "a shot ends it at once";
    EXPECT_EQ(record.state & 1u, 0u);

    bb().GetBool(KeysY::ShotHit) = false;
    bb().GetInt(KeysY::BuddyGrappleWait) = 30;
    record.state |= 1u;
    Enter(ActY::BUDDY_TO_SAFE);
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(record.state & 1u, 0u);
    EXPECT_EQ(bb().GetInt(KeysY::BuddyGrappleWait), 0);
    EXPECT_EQ(ms().facingRule, 1);
}

TEST_F(YuukonKEventsTest, BoxOutTheBossDirectionAndTheBoxDownOfTheEvents)
{
    MakeScene();
    bb().GetInt(KeysY::BehaviorMode) = 1;
    Enter(ActY::BOX_OUT_BOSS_BATTLE);
    EXPECT_EQ(Pending(), 87);
    StartPending();
    StepUntilEnded();
    EXPECT_EQ(Pending(), 0);
    StartPending();
    ghost->animation.SetPosition(1.99f);
    Continue();
    EXPECT_TRUE(TakeEnd());
    EXPECT_EQ(bb().GetInt(KeysY::BehaviorMode), 0);

    PlayNow(0);
    Enter(ActY::BOSS_DIRECTION);
    EXPECT_EQ(Pending(), 85);
    EXPECT_EQ(ms().facingRule, 0);
    StartPending();
    ghost->animation.SetPosition(20.0f);
    Continue();
    EXPECT_EQ(ms().facingRule, 3) << "faces the player from 20.000002 s";
    EXPECT_TRUE(StepUntilEnd(120));

    ghost->flags &= ~kFlagChance;
    Enter(ActY::EV_BOX_DOWN);
    EXPECT_EQ(Pending(), 75);
    EXPECT_NE(ghost->flags & kFlagChance, 0u);
}

}  // namespace
