// The movement steps every group F root repeats, on a ghost of the fake
// world: the fades reach exactly 0 and 1, the placements, the chance toggle
// and the dead fade.
#include "act/group_f/shared/move_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/navigation/ground_height.h"
#include "support/act/group_f_ghost_rig.h"

namespace {

namespace KeysF = CharacterAct::KeysF;
namespace GF = CharacterAct::GroupF;
using Character::CharacterObject;

// Steps of 1/60 s that a 0.4 s fade may take (a step more for the rounding).
constexpr int32_t kFadeSteps = 25;

class GroupFMoveHelpersTest : public testsupport::GroupFGhostRig {
protected:
    // Steps until the opacity is exactly `opacity`; the steps taken, or -1.
    int32_t StepsUntilOpacity(float opacity)
    {
        for (int32_t i = 1; i <= kFadeSteps; ++i) {
            Step();
            if (ghost->GetOpacity() == opacity)
                return i;
        }
        return -1;
    }
};

TEST_F(GroupFMoveHelpersTest, AVanishReachesExactlyZeroAndAShowExactlyOne)
{
    ASSERT_EQ(ghost->GetOpacity(), 1.0f);
    const Character::ActContext context = Context();
    ASSERT_EQ(context.character, ghost);
    GF::Vanish(context);
    EXPECT_EQ(ghost->flags & GF::kFlagShown, 0u);
    EXPECT_EQ(ghost->moveParamMode, GF::kPostEffectVanishing);
    EXPECT_EQ(ghost->moveParamValue, 10.0f);
    const int32_t out = StepsUntilOpacity(0.0f);
    EXPECT_GT(out, 20);
    EXPECT_NE(out, -1);
    EXPECT_TRUE(GF::IsVanished(context));
    GF::Show(context);
    EXPECT_NE(ghost->flags & GF::kFlagShown, 0u);
    EXPECT_EQ(ghost->moveParamMode, GF::kPostEffectNone);
    EXPECT_FALSE(GF::IsShown(context));
    const int32_t in = StepsUntilOpacity(1.0f);
    EXPECT_GT(in, 20);
    EXPECT_NE(in, -1);
    EXPECT_TRUE(GF::IsShown(context));
}

// A Show of length 0 (a grasp out of a vanish) shows the ghost at once.
TEST_F(GroupFMoveHelpersTest, AShowOfNoLengthIsImmediate)
{
    const Character::ActContext context = Context();
    GF::Vanish(context);
    ASSERT_NE(StepsUntilOpacity(0.0f), -1);
    GF::Show(context, 0.0f);
    EXPECT_EQ(ghost->GetOpacity(), 1.0f);
}

TEST_F(GroupFMoveHelpersTest, PlacementsFaceTheTargetAndNeedOne)
{
    const Character::ActContext context = Context();
    ASSERT_EQ(context.target, player);
    const Math::Vector4 point{300.0f, 0.0f, 400.0f, 1.0f};
    ASSERT_TRUE(GF::PlaceFacingTarget(context, point));
    const Math::Vector4 at = ghost->GetWorldMatrix().r[3];
    EXPECT_FLOAT_EQ(at.x, 300.0f);
    EXPECT_FLOAT_EQ(at.z, 400.0f);
    // Facing the player at the origin: the forward axis points back along -p.
    const Math::Vector4 forward = ghost->GetWorldMatrix().r[2];
    EXPECT_NEAR(forward.x, -0.6f, 1e-5f);
    EXPECT_NEAR(forward.z, -0.8f, 1e-5f);
    // The warp point: the player-sight search around the target, in radians,
    // with its fallbacks.
    AnswerGroundPoint(player, Math::Vector4{10.0f, 0.0f, 20.0f, 1.0f});
    Math::Vector4 found{};
    ASSERT_TRUE(GF::WarpPoint(context, 90.0f, 350.0f, &found));
    EXPECT_EQ(found.x, 10.0f);
    const auto searches = CallsOf(player, testsupport::ServiceCall::kFindGroundPointInPlayerSight);
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_FLOAT_EQ(searches[0].value, 1.5707964f);
    EXPECT_EQ(searches[0].distance, 350.0f);
    EXPECT_EQ(searches[0].a, 1);
    // Without a target nothing is placed or searched.
    Character::ActContext alone = context;
    alone.target = nullptr;
    found = Math::Vector4{-1.0f, -1.0f, -1.0f, 1.0f};
    EXPECT_FALSE(GF::PlaceFacingTarget(alone, point));
    EXPECT_FALSE(GF::FaceTargetJoint(alone));
    EXPECT_FALSE(GF::WarpPoint(alone, 0.0f, 100.0f, &found));
    EXPECT_EQ(found.x, -1.0f);
}

// A search that finds no ground answers the no-ground height: no warp point,
// so the ghost is never placed below the world.
TEST_F(GroupFMoveHelpersTest, AMissedGroundSearchGivesNoWarpPoint)
{
    const Character::ActContext context = Context();
    AnswerGroundPoint(player, Math::Vector4{10.0f, Character::kNoGroundHeight, 20.0f, 0.0f});
    Math::Vector4 found{-1.0f, -1.0f, -1.0f, 1.0f};
    EXPECT_FALSE(GF::WarpPoint(context, 90.0f, 350.0f, &found));
    EXPECT_EQ(found.x, -1.0f);
    EXPECT_EQ(found.y, -1.0f);
}

TEST_F(GroupFMoveHelpersTest, ResetSpeedsAndTheChanceToggle)
{
    const Character::ActContext context = Context();
    context.moveState->speed = 40.0f;
    context.moveState->minimumSpeed = 10.0f;
    context.moveState->maximumSpeed = 50.0f;
    context.moveState->acceleration = 980.0f;
    GF::ResetSpeeds(context);
    EXPECT_EQ(context.moveState->speed, 0.0f);
    EXPECT_EQ(context.moveState->minimumSpeed, 0.0f);
    EXPECT_EQ(context.moveState->maximumSpeed, 500.0f);
    EXPECT_EQ(context.moveState->acceleration, 0.0f);
    ghost->flags &= ~(GF::kFlagChance | GF::kFlagChanceBlocked);
    GF::ToggleChance(*ghost);
    EXPECT_NE(ghost->flags & GF::kFlagChance, 0u);
    ghost->flags |= GF::kFlagChanceBlocked;
    GF::ToggleChance(*ghost);
    EXPECT_EQ(ghost->flags & GF::kFlagChance, 0u);
}

// The dead fade starts 1 s before the motion's end and ends the act once
// the ghost is gone.
TEST_F(GroupFMoveHelpersTest, TheDeadFadeEndsTheActOnceTheGhostIsGone)
{
    const Character::ActContext context = Context();
    SetMotionTime(ghost, 0.5f);
    EXPECT_FALSE(GF::RunDeadFade(context, ghost->blackboard));
    EXPECT_EQ(ghost->GetOpacity(), 1.0f);
    SetMotionTime(ghost, kMotionLength - 1.0f);
    EXPECT_FALSE(GF::RunDeadFade(context, ghost->blackboard));
    EXPECT_EQ(ghost->moveParamMode, GF::kPostEffectVanishing);
    bool ended = false;
    for (int32_t i = 0; i < 70 && !ended; ++i) {
        Step();
        ended = GF::RunDeadFade(Context(), ghost->blackboard);
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(ghost->GetOpacity(), 0.0f);
    EXPECT_TRUE(ghost->blackboard.FindBool(KeysF::ActEndRequest));
    EXPECT_NE(ghost->flags & GF::kFlagFinished, 0u);
}

}  // namespace
