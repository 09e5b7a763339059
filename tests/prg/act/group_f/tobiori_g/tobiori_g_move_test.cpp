// TOBIORI_G's movement: the drop cycle from above, the death on the ground
// with its last drop, the closing motions between acts, the hit reactions'
// windows and alternations, the safe warp and every act without a target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "character/navigation/ground_probes.h"
#include "support/random_script.h"
#include "support/act/tobiori_g_move_rig.h"

namespace {

namespace K = CharacterAct::KeysF;
namespace TgAct = CharacterAct::GroupF::TobioriGAct;
using testsupport::ServiceCall;

constexpr uint32_t kDamageHitBit = 0x40;
constexpr uint32_t kMorrowHitBit = 0x80;
constexpr uint32_t kDyingBit = 0x100;
constexpr uint32_t kFinishedBit = 0x200;
constexpr uint32_t kChanceBlockedBit = 0x100000;
constexpr int32_t kSeFall = 131853;

class TobioriGMoveTest : public testsupport::TobioriGMoveRig {
protected:
    // Steps until the ghost's own fade is exactly clear; answers the steps.
    int32_t StepUntilClear()
    {
        int32_t steps = 0;
        while (ghost->GetOpacity() != 0.0f && steps < 200) {
            Continue();
            ++steps;
        }
        return steps;
    }
    // Steps until the playing motion has ended (the root runs each step).
    void StepUntilEnded(int32_t limit = 400)
    {
        for (int32_t i = 0; i < limit && !ghost->animation.IsMotionEnded(); ++i)
            Continue();
    }
    Math::Vector4 WarpPoint(float angleDegrees, float distance)
    {
        return Character::FindGroundPointInPlayerSight(playerCharacter, angleDegrees * kDegreesToRadians, distance,
                                                       true);
    }
    int32_t LastSe() { return CallsOf(ghost, ServiceCall::kPlaySeAtJoint).back().a; }
    void MoveGhostTo(const Math::Vector4& p)
    {
        Math::Matrix44 world = ghost->GetWorldMatrix();
        world.r[3] = p;
        Character::CharacterObject::SetWorldMatrix(ghost, world);
    }
};

TEST_F(TobioriGMoveTest, DropCycleReplacesHighAboveStaysHiddenThroughKeepAboveAndLandsOnTheGround)
{
    MakeScene();
    bb().GetFloat(K::ActAngle) = 0.0f;
    bb().GetFloat(K::ActDistance) = 200.0f;
    bb().GetFloat(K::ActHeight) = 50.0f;
    const Math::Vector4 start = Position();
    Enter(TgAct::WARP_ABOVE);
    EXPECT_EQ(ms().mode, 14);
    EXPECT_EQ(ghost->flags & kFlagShown, 0u);
    while (ghost->GetOpacity() != 0.0f) {
        ASSERT_EQ(Position().z, start.z) << "placed while still visible";
        Continue();
    }
    const Math::Vector4 point = WarpPoint(0.0f, 200.0f);
    EXPECT_NEAR(Position().x, point.x, 1e-3f);
    EXPECT_NEAR(Position().z, point.z, 1e-3f);
    EXPECT_NEAR(Position().y, point.y + 850.0f, 1e-3f) << "800 above the point plus ActHeight";
    EXPECT_TRUE(bb().GetBool(K::Relocated));
    const Math::Vector4 placed = Position();
    Continue();
    EXPECT_EQ(Position().y, placed.y) << "re-placed once";

    bb().GetBool(K::Visible) = false;
    Enter(TgAct::KEEP_ABOVE, TgAct::WARP_ABOVE);
    EXPECT_EQ(Pending(), 70);
    for (int32_t i = 0; i < 60; ++i)
        Continue();
    EXPECT_EQ(ghost->GetOpacity(), 0.0f) << "invisible throughout the hover";

    Enter(TgAct::DROP_ATTACK, TgAct::KEEP_ABOVE);
    EXPECT_NE(ghost->flags & kFlagShown, 0u) << "reappears on the drop's entry";
    EXPECT_FALSE(bb().GetBool(K::Relocated));
    EXPECT_EQ(Pending(), 13);
    EXPECT_EQ(LastSe(), kSeFall);
    EXPECT_EQ(ms().targetPoint.y, 0.0f) << "the ground below";
    EXPECT_EQ(ms().acceleration, 200.0f);
    EXPECT_EQ(ms().maximumSpeed, 980.0f);
    bb().GetFloat(K::GroundClearance) = 30.0f;
    Continue();
    EXPECT_EQ(Pending(), -1) << "30 is not below 30";
    bb().GetFloat(K::GroundClearance) = 29.0f;
    Continue();
    EXPECT_EQ(Pending(), 14);
    EXPECT_EQ(ms().mode, 13);
    EXPECT_EQ(ms().acceleration, 0.0f);
    Continue();
    StepUntilEnded();
    EXPECT_TRUE(TakeEnd());

    Enter(TgAct::STANDUP, TgAct::DROP_ATTACK);
    EXPECT_EQ(Pending(), 15);
}

TEST_F(TobioriGMoveTest, DeathOnTheGroundHoversAboveThePointAndDiesOnArrival)
{
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "chance blocked" : "chance open");
        MakeScene(!blocked);  // the second ghost faces the same player
        ghost->flags |= kDamageHitBit | kMorrowHitBit | (blocked ? kChanceBlockedBit : 0u);
        ghost->hitPoints = 5;
        Enter(TgAct::DEAD_REACTION_GROUND);
        EXPECT_EQ(Pending(), 11);
        EXPECT_EQ(ghost->flags & (kDamageHitBit | kMorrowHitBit), 0u);
        EXPECT_EQ(LastSe(), 131849);
        Continue();
        StepUntilEnded();
        StepUntilClear();
        ASSERT_TRUE(TakeEnd());
        const Math::Vector4 point = WarpPoint(0.0f, 80.0f);
        EXPECT_NEAR(Position().x, point.x, 1e-3f);
        EXPECT_NEAR(Position().z, point.z, 1e-3f);
        EXPECT_NEAR(Position().y, point.y + 800.0f, 1e-3f);
        EXPECT_NEAR(ms().targetPoint.z, point.z, 1e-3f) << "the point is the move target";

        Enter(TgAct::FINAL_DROP_ATTACK, TgAct::DEAD_REACTION_GROUND);
        EXPECT_EQ(ghost->hitPoints, 1);
        EXPECT_EQ(Pending(), 70);
        EXPECT_EQ(ghost->flags & kFlagShown, 0u);
        bb().GetFloat(K::BehaviorClock) = 1.99f;
        Continue();
        EXPECT_EQ(Pending(), -1) << "hovers 2.0 s";
        bb().GetFloat(K::BehaviorClock) = 2.0f;
        Continue();
        EXPECT_EQ(Pending(), 13);
        EXPECT_EQ(ms().maximumSpeed, 980.0f);
        Continue();
        Math::Vector4 near = ms().targetPoint;
        near.y += 30.0f;
        MoveGhostTo(near);
        Continue();
        EXPECT_EQ(Pending(), -1) << "30 away is not closer than 30";
        EXPECT_EQ(ghost->hitPoints, 1);
        near.y -= 1.0f;
        MoveGhostTo(near);
        Continue();
        EXPECT_EQ(Pending(), 65);
        EXPECT_EQ(ghost->hitPoints, 0);
        EXPECT_NE(ghost->flags & kDyingBit, 0u);
        EXPECT_EQ((ghost->flags & kFlagChance) != 0, !blocked);
        EXPECT_EQ(ghost->flags & kFinishedBit, 0u);
        Continue();
        StepUntilEnded();
        EXPECT_TRUE(TakeEnd());
        EXPECT_NE(ghost->flags & kFinishedBit, 0u) << "finished when the landing motion ends";
    }
}

TEST_F(TobioriGMoveTest, WalksCloseWithTheirMotionBeforeACalmActOnly)
{
    struct Case {
        const char* name;
        int32_t previous;
        int32_t playing;
        int32_t next;
        bool damage;
        int32_t closing;  // -1: the next act starts at once
    };
    const Case cases[] = {
        {"walk into a stand", TgAct::MOVE_FRONT, 1, TgAct::STAND, false, 3},
        {"second walk motion", TgAct::MOVE_FRONT, 2, TgAct::TURN_LEFT, false, 3},
        {"walk chosen again", TgAct::MOVE_FRONT, 1, TgAct::MOVE_FRONT, false, -1},
        {"walk under a hit", TgAct::MOVE_FRONT, 1, TgAct::STAND, true, -1},
        {"walk into the warp above", TgAct::MOVE_FRONT, 1, TgAct::WARP_ABOVE, false, -1},
        {"walk into the rush", TgAct::MOVE_FRONT, 1, TgAct::SPEEDUP_GRAPPLE, false, -1},
        {"walk into a reaction", TgAct::MOVE_FRONT, 1, TgAct::MORROW_REACTION_GROUND, false, -1},
        {"pushed walk chosen again", TgAct::MOVE_PUSHED, 4, TgAct::MOVE_PUSHED, false, 6},
        {"fake pushed walk into a stand", TgAct::MOVE_PUSHED_FAKE, 5, TgAct::STAND, false, 6},
        {"pushed walk into the down grapple", TgAct::MOVE_PUSHED, 4, TgAct::DOWN_GRAPPLE, false, -1},
        {"stand into a walk", TgAct::STAND, 0, TgAct::MOVE_FRONT, false, -1},
    };
    MakeScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayNow(c.playing);
        bb().GetFloat(K::ActTimer) = 2.0f;
        bb().GetBool(K::DamageHit) = c.damage;
        Enter(c.next, c.previous);
        bb().GetBool(K::DamageHit) = false;
        if (c.closing < 0) {
            EXPECT_EQ(bb().GetFloat(K::ActTimer), 2.0f);
            continue;
        }
        EXPECT_EQ(Pending(), c.closing);
        EXPECT_NEAR(bb().GetFloat(K::ActTimer), 7.733f, 1e-5f);
    }
}

TEST_F(TobioriGMoveTest, ThePushedWalkChosenAgainClosesThenEntersAgainWithTheHand)
{
    MakeScene();
    Enter(TgAct::MOVE_PUSHED);
    EXPECT_EQ(Pending(), 4);
    EXPECT_EQ(ms().facingRule, 3);
    const auto hand = CallsOf(ghost, ServiceCall::kSetPartVisible);
    ASSERT_FALSE(hand.empty());
    EXPECT_EQ(hand.back().text, "G_TBG_A_P_hand");
    EXPECT_EQ(hand.back().a, 1);
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kSetTargetRow).back().a, 1);
    EXPECT_EQ(LastSe(), 131847);
    StartPending();

    Enter(TgAct::MOVE_PUSHED, TgAct::MOVE_PUSHED);
    EXPECT_EQ(Pending(), 6);
    StartPending();
    Continue();
    EXPECT_EQ(Pending(), -1) << "waits for the closing motion";
    StepUntilEnded();
    EXPECT_EQ(Pending(), 4) << "the act enters again once it has ended";
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kSetPartVisible).back().a, 1);
}

TEST_F(TobioriGMoveTest, HitFromBehindSlowsOverItsChanceWindowAndAHitFromTheFrontRunsAtFullRate)
{
    MakeScene();
    bb().GetBool(K::DamageHit) = true;
    ghost->flags |= kDamageHitBit;
    Enter(TgAct::DAMAGE_REACTION_BACK);
    EXPECT_EQ(Pending(), 56);
    EXPECT_EQ(ghost->flags & kDamageHitBit, 0u);
    bb().GetBool(K::DamageHit) = false;
    StartPending();
    Clock(2.79f, 2.81f);
    Run();
    EXPECT_FLOAT_EQ(ghost->animation.GetSpeed(), 0.2f);
    EXPECT_NE(ghost->flags & kFlagChance, 0u);
    Clock(2.9f, 3.0f);
    Run();
    EXPECT_NE(ghost->flags & kFlagChance, 0u) << "inside the window";

    // A hit at 3.0 s with the target now in front.
    bb().GetBool(K::DamageHit) = true;
    Enter(TgAct::DAMAGE_REACTION_FRONT, TgAct::DAMAGE_REACTION_BACK);
    EXPECT_EQ(ghost->flags & kFlagChance, 0u) << "the entry clears the chance";
    EXPECT_EQ(Pending(), 55);
    StartPending();
    EXPECT_FLOAT_EQ(ghost->animation.GetSpeed(), 1.0f);
    bb().GetBool(K::DamageHit) = false;
    Clock(1.39f, 1.41f);
    Run();
    EXPECT_TRUE(TakeEnd());
}

TEST_F(TobioriGMoveTest, BackWindowClosesAtFourAndTheReactionEndsAtFourPointNine)
{
    MakeScene();
    bb().GetBool(K::DamageHit) = true;
    Enter(TgAct::DAMAGE_REACTION_BACK);
    bb().GetBool(K::DamageHit) = false;
    StartPending();
    Clock(2.79f, 2.81f);
    Run();
    Clock(3.99f, 4.01f);
    Run();
    EXPECT_FLOAT_EQ(ghost->animation.GetSpeed(), 1.0f);
    EXPECT_EQ(ghost->flags & kFlagChance, 0u);
    EXPECT_FALSE(TakeEnd());
    Clock(4.89f, 4.91f);
    Run();
    EXPECT_TRUE(TakeEnd());
}

TEST_F(TobioriGMoveTest, MorrowReactionAlternatesItsTwoMotionsAndDrawsOnlyFromAnother)
{
    MakeScene();
    PlayNow(57);
    bb().GetBool(K::DamageHit) = true;
    Enter(TgAct::MORROW_REACTION_GROUND);
    EXPECT_EQ(Pending(), 58);
    StartPending();
    Continue();
    EXPECT_EQ(Pending(), 57) << "hit again while 58 plays";

    for (const auto& [draw, motion] : {std::pair<uint16_t, int32_t>{0, 57}, {32767, 57}, {32768, 58}, {65535, 58}}) {
        PlayNow(0);
        testsupport::ScriptNextRandomValue(draw);
        Continue();
        EXPECT_EQ(Pending(), motion) << draw;
    }
    bb().GetBool(K::DamageHit) = false;
    StartPending();
    StepUntilEnded();
    EXPECT_TRUE(TakeEnd());
}

TEST_F(TobioriGMoveTest, DeathInTheAirNearTheGroundLandsOnItsFirstLaterStep)
{
    MakeScene(true, Math::Vector4{0.0f, 20.0f, 1000.0f, 1.0f});
    Enter(TgAct::DEAD_REACTION_FLYING);
    EXPECT_EQ(Pending(), 54);
    EXPECT_NE(ghost->flags & kDyingBit, 0u);
    bb().GetFloat(K::GroundClearance) = 20.0f;
    Continue();
    EXPECT_EQ(Pending(), 65) << "without waiting for 0.8 s";
    EXPECT_EQ(ms().mode, 13);
    EXPECT_NE(ghost->flags & kFlagChance, 0u);
    StartPending();
    StepUntilClear();
    EXPECT_TRUE(TakeEnd());
    EXPECT_NE(ghost->flags & kFinishedBit, 0u);
}

TEST_F(TobioriGMoveTest, SafeWarpClearsItsCountEveryStepAndTheGraspDoesNotCount)
{
    MakeScene();
    bb().GetInt(K::StepsSinceSafeWarp) = 50;
    bb().GetFloat(K::ActDistance) = 300.0f;
    Enter(TgAct::SAFE_WARP);
    EXPECT_EQ(bb().GetInt(K::StepsSinceSafeWarp), 0);
    EXPECT_EQ(Pending(), 61);
    int32_t steps = 0;
    while (!TakeEnd() && steps < 60) {
        Continue();
        ++steps;
        EXPECT_EQ(bb().GetInt(K::StepsSinceSafeWarp), 0) << "step " << steps;
    }
    EXPECT_EQ(ghost->GetOpacity(), 0.0f);
    EXPECT_TRUE(bb().GetBool(K::Relocated));
    const Math::Vector4 point = WarpPoint(0.0f, 300.0f);
    EXPECT_NEAR(Position().z, point.z, 1e-3f);

    Enter(TgAct::GRASP);
    Continue();
    EXPECT_EQ(bb().GetInt(K::StepsSinceSafeWarp), 0);
    Enter(TgAct::STAND);
    EXPECT_EQ(bb().GetInt(K::StepsSinceSafeWarp), 1);
}

TEST_F(TobioriGMoveTest, EveryActRunsWithoutATargetAndNothingIsPlaced)
{
    MakeScene();
    Enter(TgAct::MOVE_PUSHED);
    Continue();
    RemovePlayer();
    Sense(ghost);
    const Math::Vector4 start = Position();
    for (int32_t act = 0; act < TgAct::kCount; ++act) {
        SCOPED_TRACE(act);
        bb().GetFloat(K::BehaviorClock) = 3.0f;
        Enter(act, act == 0 ? TgAct::MOVE_PUSHED : act - 1);
        for (int32_t i = 0; i < 90; ++i)
            Continue();
        HideAtOnce();
        Continue();
        if (act == TgAct::DEAD_REACTION_GROUND || act == TgAct::DOWN_GRAPPLE || act == TgAct::WARP_RANDOM ||
            act == TgAct::WARP_ABOVE || act == TgAct::SAFE_WARP) {
            EXPECT_EQ(Position().x, start.x);
            EXPECT_EQ(Position().z, start.z);
        }
        TakeEnd();
    }
}

}  // namespace
