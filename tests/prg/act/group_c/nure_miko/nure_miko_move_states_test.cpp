// NURE_MIKO's slide with its sideways dashes and the attacks, frame by
// frame.
#include "act/group_c/nure_miko/nure_miko_move_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "character/act/act_link.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "support/act/nure_miko_move_rig.h"
#include "support/random_script.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
namespace NureMovesState = CharacterAct::NURE_MIKO_ComBehavior::NureState;
using testsupport::ServiceCall;

class NureMikoMoveStatesTest : public testsupport::NureMikoMoveRig {};

// The target position plus (own - target) turned about the vertical axis.
Math::Vector4 NureTurned(const Math::Vector4& own, const Math::Vector4& target, float degrees)
{
    const Math::Vector4 v{own.x - target.x, own.y - target.y, own.z - target.z, own.w - target.w};
    Math::Vector4 t;
    Math::Vector3RotateByMatrix(&t, Math::MatrixRotationY(degrees * 0.017453292f), v);
    return Math::Vector4{target.x + t.x, target.y + t.y, target.z + t.z, target.w + t.w};
}

// Pattern 1 dashes to -35 degrees at decision 45 and to +35 at 135; the
// circle goes off 2 decisions in and on every decision from the stop on.
TEST_F(NureMikoMoveStatesTest, SlidePatternOneDashesBothWaysOnSchedule)
{
    MakeScene();
    bb().GetInt(KeysBC::PatternIndex) = 1;
    bb().GetFloat(KeysBC::DistanceToTarget) = 1000.0f;
    Enter(NureMovesState::MOVE_TO_TARGET_SLIDE);
    EXPECT_EQ(bb().GetUInt(KeysBC::DecisionCount), 0u);
    EXPECT_EQ(Pending(), 5);
    EXPECT_EQ(ms().mode, 13);
    EXPECT_EQ(ms().facingRule, Character::MoveState::kFacePlayer);
    StartPending();
    const Math::Vector4 own = Position();
    const Math::Vector4 target = playerCharacter->GetWorldMatrix().r[3];
    for (uint32_t decision = 1; decision <= 200; ++decision) {
        SCOPED_TRACE(decision);
        ghost->flags &= ~kNureFlagCircleOff;  // the character update clears it every frame
        ghost->moveParamMode = -1;
        bb().GetUInt(KeysBC::DecisionCount) = decision;
        Continue();
        const bool circleOff = (ghost->flags & kNureFlagCircleOff) != 0;
        EXPECT_EQ(circleOff, decision == 47 || decision == 137 || decision >= 105) << "circle";
        if (decision == 45 || decision == 135) {
            const Math::Vector4 want = NureTurned(own, target, decision == 45 ? -35.0f : 35.0f);
            EXPECT_NEAR(ms().targetPoint.x, want.x, 1e-2f);
            EXPECT_NEAR(ms().targetPoint.z, want.z, 1e-2f);
            EXPECT_EQ(ghost->moveParamMode, 2);
            EXPECT_EQ(ms().maximumSpeed, 300.0f);
            EXPECT_EQ(ms().acceleration, 300.0f);
        }
        if (decision == 75 || decision == 165) {
            EXPECT_EQ(ms().acceleration, decision == 75 ? -200.0f : -100.0f);
            EXPECT_EQ(ms().maximumSpeed, 300.0f);
        }
        if (decision == 105 || decision == 195) {
            EXPECT_EQ(ghost->moveParamMode, 0);
            EXPECT_EQ(ms().maximumSpeed, 500.0f);
            EXPECT_EQ(ms().acceleration, 0.0f);
            EXPECT_EQ(ms().speed, 0.0f);
        }
    }
    EXPECT_FALSE(Finished());
}

// Patterns 3 and 7 dash only at 135: nothing moves before.
TEST_F(NureMikoMoveStatesTest, LateSlidePatternsMoveNothingBeforeTheirDash)
{
    MakeScene();
    for (int32_t pattern : {3, 7}) {
        SCOPED_TRACE(pattern);
        bb().GetInt(KeysBC::PatternIndex) = pattern;
        bb().GetFloat(KeysBC::DistanceToTarget) = 1000.0f;
        ms().SetTargetPoint(Math::Vector4{1.0f, 2.0f, 3.0f, 1.0f});
        Enter(NureMovesState::MOVE_TO_TARGET_SLIDE);
        StartPending();
        size_t postEffects = CountOf(ServiceCall::kSetMoveParam);
        for (uint32_t decision = 1; decision < 135; ++decision) {
            bb().GetUInt(KeysBC::DecisionCount) = decision;
            ghost->flags &= ~kNureFlagCircleOff;
            Continue();
            ASSERT_EQ(ms().speed, 0.0f) << decision;
            ASSERT_EQ(ms().targetPoint.x, 1.0f) << decision;
            ASSERT_EQ(ghost->flags & kNureFlagCircleOff, 0u) << decision;
        }
        // Only the stop at 105 asks for a post effect, and it is the plain one.
        const std::vector<ServiceCall> calls = CallsOf(ghost, ServiceCall::kSetMoveParam);
        ASSERT_EQ(calls.size(), postEffects + 1);
        EXPECT_EQ(calls.back().a, 0);
        bb().GetUInt(KeysBC::DecisionCount) = 135;
        Continue();
        const Math::Vector4 want =
            NureTurned(Position(), playerCharacter->GetWorldMatrix().r[3], pattern == 3 ? -35.0f : 35.0f);
        EXPECT_NEAR(ms().targetPoint.x, want.x, 1e-2f);
        EXPECT_NEAR(ms().targetPoint.z, want.z, 1e-2f);
    }
}

// The attack's sound and end come from the second frame on.
TEST_F(NureMikoMoveStatesTest, AttackSoundsFromItsSecondFrame)
{
    MakeScene();
    PlayNow(22);
    Clock(0.49f, 0.51f);
    const size_t sounds = CountOf(ServiceCall::kPlaySeAtJoint);
    Enter(NureMovesState::ATTACK);
    EXPECT_TRUE(SoundsSince(sounds).empty());
    EXPECT_EQ(ms().facingRule, Character::MoveState::kFacePlayer);
    StartPending();
    Clock(0.49f, 0.51f);
    Continue();
    EXPECT_EQ(SoundsSince(sounds), std::vector<int32_t>{116490});
    Clock(0.99f, 1.01f);
    Continue();
    EXPECT_EQ(ms().facingRule, Character::MoveState::kFaceNothing);
    EXPECT_FALSE(Finished());
    EndMotion();
    Continue();
    EXPECT_TRUE(Finished());
    EXPECT_EQ(Pending(), 1);
}

}  // namespace
