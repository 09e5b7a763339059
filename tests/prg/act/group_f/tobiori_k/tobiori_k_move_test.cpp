// TOBIORI_K's movement: the attack from above (rise, hover, drop grapple),
// the stretched attack, the collapse buried below the ground it stands on,
// the closing motions, the edge cases of the turns, the morrow reaction,
// the look-back attack and every act without a target.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "character/character_manager.h"
#include "support/random_script.h"
#include "support/act/tobiori_k_move_rig.h"

namespace {

namespace KeysK = CharacterAct::KeysF;
namespace ActK = CharacterAct::GroupF::TobioriKAct;
using testsupport::ServiceCall;

constexpr int32_t kSeFallK = 134415;
constexpr int32_t kSeKeepAboveK = 134414;
constexpr int32_t kSeAttackK = 134413;
constexpr uint64_t kGroundKindK = 0x1;

class TobioriKMoveTest : public testsupport::TobioriKMoveRig {
protected:
    void StepUntilEnded(int32_t limit = 600)
    {
        for (int32_t i = 0; i < limit && !ghost->animation.IsMotionEnded(); ++i)
            Continue();
    }
    // Steps until the root asks to end the act; false when it never does.
    bool StepUntilEnd(int32_t limit = 600)
    {
        for (int32_t i = 0; i < limit; ++i) {
            Continue();
            if (TakeEnd())
                return true;
        }
        return false;
    }
    int32_t LastSe() { return CallsOf(ghost, ServiceCall::kPlaySeAtJoint).back().a; }
    int32_t LastRow() { return CallsOf(ghost, ServiceCall::kSetTargetRow).back().a; }
    void MovePlayerTo(const Math::Vector4& p)
    {
        Math::Matrix44 world = playerCharacter->GetWorldMatrix();
        world.r[3] = p;
        Character::CharacterObject::SetWorldMatrix(playerCharacter, world);
    }
};

TEST_F(TobioriKMoveTest, AttackFromAboveRisesHoversOverThePointAheadFollowsTheTargetAndDrops)
{
    MakeScene();
    Enter(ActK::RISE_ABOVE);
    EXPECT_EQ(ms().mode, 14);
    EXPECT_EQ(ms().speed, 500.0f);
    EXPECT_EQ(ms().targetPoint.y, 1000.0f) << "1000 above the target";
    EXPECT_EQ(ghost->flags & kFlagShown, 0u);
    ASSERT_TRUE(StepUntilEnd());
    EXPECT_EQ(ghost->GetOpacity(), 0.0f);
    EXPECT_TRUE(bb().GetBool(KeysK::Relocated));

    bb().GetBool(KeysK::Visible) = false;
    Enter(ActK::KEEP_ABOVE, ActK::RISE_ABOVE);
    EXPECT_NEAR(Position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(Position().y, 800.0f, 1e-3f) << "800 above the point";
    EXPECT_NEAR(Position().z, 80.0f, 1e-3f) << "80 ahead of the target";
    EXPECT_EQ(LastSe(), kSeKeepAboveK);
    EXPECT_EQ(ghost->GetOpacity(), 0.0f) << "the rise is not shown again";
    Continue();
    EXPECT_EQ(Pending(), 88);
    EXPECT_NEAR(Position().y, 1600.0f, 1e-3f) << "800 higher as the hover starts";
    Continue();
    Continue();
    EXPECT_NEAR(Position().y, 1600.0f, 1e-3f) << "raised once";
    MovePlayerTo(Math::Vector4{300.0f, 0.0f, -200.0f, 1.0f});
    Continue();
    EXPECT_NEAR(Position().x, 300.0f, 1e-3f) << "follows the target";
    EXPECT_NEAR(Position().z, -120.0f, 1e-3f);
    EXPECT_NEAR(Position().y, 1600.0f, 1e-3f);
    EXPECT_NEAR(ms().targetPoint.z, -120.0f, 1e-3f);

    Enter(ActK::DROP_GRAPPLE, ActK::KEEP_ABOVE);
    EXPECT_NE(ghost->flags & kFlagShown, 0u) << "leaving the hover shows the ghost";
    EXPECT_FALSE(bb().GetBool(KeysK::Relocated));
    EXPECT_EQ(Pending(), 9);
    EXPECT_EQ(LastRow(), 1);
    EXPECT_EQ(LastSe(), kSeFallK);
    EXPECT_EQ(ms().maximumSpeed, 400.0f);
    EXPECT_EQ(ms().acceleration, 980.0f);
    bb().GetFloat(KeysK::GroundClearance) = 300.0f;
    Continue();
    EXPECT_EQ(Pending(), -1) << "300 is not below 300";
    bb().GetFloat(KeysK::GroundClearance) = 299.0f;
    Continue();
    EXPECT_EQ(Pending(), 15);
    EXPECT_EQ(ms().maximumSpeed, 600.0f);
    MovePlayerTo(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    bb().GetFloat(KeysK::GroundClearance) = 30.0f;
    Continue();
    EXPECT_EQ(Pending(), -1) << "30 is not below 30";
    EXPECT_NEAR(Position().x, 0.0f, 1e-3f) << "the fall follows the point";
    EXPECT_NEAR(Position().z, 80.0f, 1e-3f);
    bb().GetFloat(KeysK::GroundClearance) = 29.0f;
    Continue();
    EXPECT_EQ(Pending(), 86);
    EXPECT_EQ(ms().mode, 13);
    EXPECT_EQ(ms().maximumSpeed, 500.0f);
    EXPECT_EQ(LastRow(), 0);
    Continue();
    StepUntilEnded();
    EXPECT_TRUE(TakeEnd());
}

TEST_F(TobioriKMoveTest, DropGrappleBegunNearTheGroundSwitchesAndLandsOnItsFirstLaterStep)
{
    MakeScene();
    bb().GetFloat(KeysK::GroundClearance) = 20.0f;
    Enter(ActK::DROP_GRAPPLE);
    Continue();
    EXPECT_EQ(Pending(), 86) << "switched to 15 and landed in the same step";
    EXPECT_EQ(ms().mode, 13);
}

TEST_F(TobioriKMoveTest, KeepAboveEnteredWhileHoveringIsNotRaisedASecondTime)
{
    MakeScene();
    PlayNow(88);
    Enter(ActK::KEEP_ABOVE);
    Continue();
    EXPECT_NEAR(Position().y, 800.0f, 1e-3f);
    EXPECT_EQ(Pending(), -1);
}

TEST_F(TobioriKMoveTest, AttackStretchesItsTravelWithTheDistanceAndEndsInvisible)
{
    struct Case {
        float distance;
        float scale;
    };
    bool first = true;
    for (const Case c : {Case{480.0f, 2.0f}, Case{200.0f, 1.0f}, Case{240.0f, 1.0f}}) {
        SCOPED_TRACE(c.distance);
        MakeScene(first);  // later ghosts face the same player
        first = false;
        bb().GetFloat(KeysK::TargetHorizontalDistance) = c.distance;
        Enter(ActK::ATTACK);
        EXPECT_EQ(Pending(), 6);
        EXPECT_EQ(ms().facingRule, 3);
        EXPECT_EQ(LastSe(), kSeAttackK);
        StartPending();
        EXPECT_FLOAT_EQ(ghost->motion.GetRootAxisScale().x, c.scale);
        EXPECT_FLOAT_EQ(ghost->motion.GetRootAxisScale().z, c.scale);
        Clock(3.89f, 3.91f);
        Run();
        EXPECT_EQ(ghost->flags & kFlagShown, 0u) << "vanishes at 3.9";
        EXPECT_FALSE(TakeEnd());
        ASSERT_TRUE(StepUntilEnd(20)) << "a 0.2 s vanish";
        EXPECT_EQ(ghost->GetOpacity(), 0.0f);
        EXPECT_TRUE(bb().GetBool(KeysK::Relocated));
    }
}

TEST_F(TobioriKMoveTest, CollapseBuriesTheGhostFortyBelowTheGroundUnderItAndRisesVanishing)
{
    struct Case {
        const char* name;
        Math::Vector4 start;
        float buried;  // below its own height where there is no ground
        bool onGround;
    };
    const Case cases[] = {
        {"floor at 0", Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f}, -40.0f, true},
        {"platform at 200", Math::Vector4{2000.0f, 250.0f, 1000.0f, 1.0f}, 160.0f, true},
        {"no ground", Math::Vector4{7000.0f, 300.0f, 1000.0f, 1.0f}, -40.0f, false},
    };
    // A platform whose top is at 200.
    AddBox(Math::Vector4{2000.0f, 100.0f, 1000.0f, 1.0f}, Math::Vector4{200.0f, 100.0f, 200.0f, 0.0f}, kGroundKindK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeScene(&c == &cases[0], c.start);
        const float expected = c.onGround ? c.buried : Position().y + c.buried;
        Enter(ActK::BREAKDOWN);
        EXPECT_EQ(Pending(), 7);
        StartPending();
        Clock(2.49f, 2.51f);
        Run();
        EXPECT_EQ(LastRow(), 1);
        StepUntilEnded();
        EXPECT_EQ(Pending(), 85);
        EXPECT_EQ(ms().mode, 14);
        EXPECT_NEAR(Position().y, expected, 1e-3f);
        EXPECT_EQ(Position().x, c.start.x) << "only the height changes";
        EXPECT_EQ(ms().speed, 500.0f);
        EXPECT_NEAR(ms().targetPoint.y, expected + 1000.0f, 1e-3f);
        EXPECT_EQ(ghost->flags & kFlagShown, 0u);
        ASSERT_TRUE(StepUntilEnd(40));
        EXPECT_EQ(ghost->GetOpacity(), 0.0f) << "ends invisible";
        if (&c == &cases[0]) {
            EXPECT_NEAR(Position().y, 800.0f, 1e-3f) << "above the point ahead of the target";
            EXPECT_NEAR(Position().z, 80.0f, 1e-3f);
        }
    }
}

TEST_F(TobioriKMoveTest, WalksAndTheCrouchCloseWithTheirMotionsBeforeACalmActOnly)
{
    struct Case {
        const char* name;
        int32_t previous;
        int32_t playing;
        int32_t next;
        bool damage;
        int32_t closing;  // -1: the next act starts at once
        float added;
    };
    const Case cases[] = {
        {"back-off into a turn", ActK::MOVE_AWAY, 1, ActK::TURN_LEFT_AWAY, false, 3, 5.733f},
        {"back-off chosen again", ActK::MOVE_AWAY, 2, ActK::MOVE_AWAY, false, 3, 5.733f},
        {"back-off under a hit", ActK::MOVE_AWAY, 1, ActK::BREAKDOWN, true, -1, 0.0f},
        {"back-off into a standing grapple", ActK::MOVE_AWAY, 1, ActK::STAND_GRAPPLE_FRONT, false, -1, 0.0f},
        {"back-off into the look-back attack", ActK::MOVE_AWAY, 1, ActK::LOOK_BACK_WARP_ATTACK, false, -1, 0.0f},
        {"watch walk into a stand", ActK::CMN_SNEAK_WATCHMOVE_WALK, 1, ActK::STAND, false, 3, 5.733f},
        {"wander walk into a stand", ActK::CMN_SNEAK_WANDERING_WALK, 2, ActK::STAND, false, 3, 5.733f},
        {"crouch into a back-off", ActK::CROUCH, 12, ActK::MOVE_AWAY, false, 13, 2.833f},
        {"crouch into the down grapple", ActK::CROUCH, 12, ActK::DOWN_GRAPPLE, false, -1, 0.0f},
        {"crouch still starting", ActK::CROUCH, 14, ActK::MOVE_AWAY, false, -1, 0.0f},
        {"stand into a back-off", ActK::STAND, 0, ActK::MOVE_AWAY, false, -1, 0.0f},
    };
    MakeScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayNow(c.playing);
        bb().GetFloat(KeysK::ActTimer) = 2.0f;
        bb().GetBool(KeysK::DamageHit) = c.damage;
        bb().GetBool(KeysK::Visible) = true;
        Enter(c.next, c.previous);
        bb().GetBool(KeysK::DamageHit) = false;
        EXPECT_NEAR(bb().GetFloat(KeysK::ActTimer), 2.0f + c.added, 1e-5f);
        if (c.closing >= 0) {
            EXPECT_EQ(Pending(), c.closing);
        } else {
            EXPECT_NE(Pending(), 3);
        }
    }
}

TEST_F(TobioriKMoveTest, ClosingMotionHoldsTheEntryUntilItEnds)
{
    MakeScene();
    PlayNow(1);
    Enter(ActK::TURN_RIGHT_AWAY, ActK::MOVE_AWAY);
    EXPECT_EQ(Pending(), 3);
    StartPending();
    Continue();
    EXPECT_EQ(Pending(), -1) << "waits for the closing motion";
    StepUntilEnded();
    EXPECT_EQ(Pending(), 5) << "the turn enters once it has ended";
}

TEST_F(TobioriKMoveTest, TurnAwayEndsOnceTheTargetIsAlmostStraightBehind)
{
    MakeScene();
    for (const auto& [angle, ends] : {std::pair<float, bool>{175.0f, false}, {-175.5f, true}, {176.0f, true}}) {
        SCOPED_TRACE(angle);
        Enter(ActK::TURN_LEFT_AWAY);
        EXPECT_EQ(Pending(), 4);
        StartPending();
        bb().GetFloat(KeysK::TargetSignedAngle) = angle;
        Continue();
        EXPECT_EQ(TakeEnd(), ends);
        EXPECT_EQ(Pending(), ends ? 0 : -1);
    }
}

TEST_F(TobioriKMoveTest, MorrowReactionAlternatesItsMotionsAndDrawsFromAnother)
{
    MakeScene();
    PlayNow(79);
    bb().GetBool(KeysK::MorrowHit) = true;
    Enter(ActK::MORROW_REACTION_GROUND);
    EXPECT_EQ(Pending(), 80);
    StartPending();
    Continue();
    EXPECT_EQ(Pending(), 79) << "hit again while 80 plays";
    for (const auto& [draw, motion] : {std::pair<uint16_t, int32_t>{0, 79}, {32768, 80}}) {
        PlayNow(0);
        testsupport::ScriptNextRandomValue(draw);
        Continue();
        EXPECT_EQ(Pending(), motion) << draw;
    }
    bb().GetBool(KeysK::MorrowHit) = false;
    StartPending();
    StepUntilEnded();
    EXPECT_TRUE(TakeEnd());
}

TEST_F(TobioriKMoveTest, DeathOnTheGroundPicksItsMotionByADrawAndFadesOut)
{
    bool first = true;
    for (const auto& [draw, motion] : {std::pair<uint16_t, int32_t>{0, 82}, {65535, 81}}) {
        SCOPED_TRACE(draw);
        MakeScene(first);
        first = false;
        testsupport::ScriptNextRandomValue(draw);
        Enter(ActK::DEAD_REACTION_GROUND);
        EXPECT_EQ(Pending(), motion);
        EXPECT_NE(ghost->flags & 0x100u, 0u);
        EXPECT_NE(ghost->flags & kFlagChance, 0u);
        StartPending();
        ASSERT_TRUE(StepUntilEnd(400));
        EXPECT_EQ(ghost->GetOpacity(), 0.0f);
        EXPECT_NE(ghost->flags & 0x200u, 0u);
    }
}

TEST_F(TobioriKMoveTest, LookBackWarpAttackReappearsBehindAndAttacksOnceLookedAt)
{
    MakeScene();
    Enter(ActK::LOOK_BACK_WARP_ATTACK);
    EXPECT_EQ(Pending(), 4);
    StartPending();
    Clock(3.19f, 3.21f);
    Run();
    EXPECT_EQ(ghost->flags & kFlagShown, 0u);
    for (int32_t i = 0; i < 30 && Pending() != 0; ++i)
        Continue();
    EXPECT_EQ(Pending(), 0) << "re-placed once clear";
    EXPECT_EQ(ms().facingRule, 3);
    EXPECT_NE(ghost->flags & kFlagShown, 0u) << "reappears";
    EXPECT_LT(Position().z, 0.0f) << "behind the target";
    StartPending();
    bb().GetFloat(KeysK::SignedAngleFromTarget) = 30.0f;
    Continue();
    EXPECT_EQ(Pending(), -1) << "30 is not below 30, and 2.0 s have not passed";
    bb().GetFloat(KeysK::SignedAngleFromTarget) = 29.0f;
    Continue();
    EXPECT_EQ(Pending(), 6) << "attacks at once";
    EXPECT_EQ(LastSe(), kSeAttackK);
    StartPending();
    StepUntilEnded();
    EXPECT_TRUE(TakeEnd());
}

TEST_F(TobioriKMoveTest, StandingGrappleFromBehindTurnsAwayFromTheFollowedTarget)
{
    MakeScene();
    bb().GetFloat(KeysK::TargetHorizontalDistance) = 280.0f;
    Enter(ActK::STAND_GRAPPLE_BACK);
    EXPECT_EQ(Pending(), 25);
    EXPECT_EQ(ms().facingRule, 2);
    StartPending();
    EXPECT_FLOAT_EQ(ghost->motion.GetRootAxisScale().x, 2.0f);
    MovePlayerTo(Math::Vector4{100.0f, 0.0f, 0.0f, 1.0f});
    Continue();
    EXPECT_EQ(ms().targetPoint.x, 100.0f);
    StepUntilEnded();
    EXPECT_TRUE(TakeEnd());
}

TEST_F(TobioriKMoveTest, EveryActRunsWithoutATargetAndNothingIsPlaced)
{
    MakeScene();
    Enter(ActK::MOVE_AWAY);
    Continue();
    RemovePlayer();
    Sense(ghost);
    for (int32_t act = 0; act < ActK::kCount; ++act) {
        SCOPED_TRACE(act);
        const Math::Vector4 start = Position();
        Enter(act, act == 0 ? ActK::MOVE_AWAY : act - 1);
        for (int32_t i = 0; i < 90; ++i)
            Continue();
        HideAtOnce();
        Continue();
        // The wander moves to its home point, with or without a target.
        if (act != ActK::CMN_SNEAK_WANDERING_WALK) {
            EXPECT_EQ(Position().x, start.x);
            EXPECT_EQ(Position().z, start.z);
        }
        TakeEnd();
    }
}

}  // namespace
