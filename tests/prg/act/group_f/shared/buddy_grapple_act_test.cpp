// The companion grapple act on a ghost of the fake world: taking the
// companion as target, the approach, the grapple within reach, and the
// early ends (a shot hit, no target at all).
#include "act/group_f/shared/buddy_grapple_act.h"

#include <gtest/gtest.h>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "support/act/group_f_ghost_rig.h"

namespace {

namespace KeysF = CharacterAct::KeysF;
namespace GF = CharacterAct::GroupF;
using Character::CharacterObject;

// HAKOME_G's motions: stand 2, approach 10/11 on the ground, grapple 47
// within 300, scaled beyond 270.
constexpr GF::BuddyGrappleMotions kBuddyGrappleMotions{2, 13, 10, 11, 47, 300.0f, 270.0f};

class GroupFBuddyGrappleTest : public testsupport::GroupFGhostRig {
protected:
    uint32_t StateBit0() const { return HostOf(ghost)->owner.state & 1u; }
};

TEST_F(GroupFBuddyGrappleTest, TheGhostTakesTheCompanionAndGrapplesHerWithinReach)
{
    Act::Blackboard& bb = ghost->blackboard;
    Character::ActContext context = Context();
    ASSERT_NE(context.target, nullptr);
    bb.GetInt(KeysF::TargetChoice) = 0;
    GF::RunBuddyGrapple(context, bb, true, kBuddyGrappleMotions);
    EXPECT_EQ(StateBit0(), 1u);
    EXPECT_EQ(context.moveState->targetPoint.z, context.target->GetWorldMatrix().r[3].z);
    // The companion is the target: the approach starts.
    bb.GetInt(KeysF::TargetChoice) = 1;
    GF::RunBuddyGrapple(context, bb, true, kBuddyGrappleMotions);
    EXPECT_EQ(context.moveState->mode, 13);
    EXPECT_EQ(context.moveState->facingRule, 1);
    EXPECT_EQ(context.animation->GetPendingMotionId(), 10);
    // Within reach and beyond 270: the grapple with its translation scaled.
    context.currentMotionId = 11;
    bb.GetFloat(KeysF::TargetHorizontalDistance) = 290.0f;
    GF::RunBuddyGrapple(context, bb, false, kBuddyGrappleMotions);
    EXPECT_EQ(context.animation->GetPendingMotionId(), 47);
    EXPECT_FLOAT_EQ(context.animation->GetRootAxisScale().x, 290.0f / 270.0f);
    EXPECT_FALSE(bb.FindBool(KeysF::ActEndRequest));
}

TEST_F(GroupFBuddyGrappleTest, AShotHitLetsTheCompanionGo)
{
    Act::Blackboard& bb = ghost->blackboard;
    const Character::ActContext context = Context();
    bb.GetInt(KeysF::TargetChoice) = 0;
    GF::RunBuddyGrapple(context, bb, true, kBuddyGrappleMotions);
    ASSERT_EQ(StateBit0(), 1u);
    bb.GetInt(KeysF::BuddyGrappleWait) = 950;
    bb.GetBool(KeysF::ShotHit) = true;
    GF::RunBuddyGrapple(context, bb, false, kBuddyGrappleMotions);
    EXPECT_EQ(StateBit0(), 0u);
    EXPECT_EQ(bb.FindInt(KeysF::BuddyGrappleWait), 0);
    EXPECT_TRUE(bb.FindBool(KeysF::ActEndRequest));
    EXPECT_EQ(context.animation->GetPendingMotionId(), 2);
}

// Without any target the act ends at once, as a finished grapple does,
// where following the target would read a character that is not there.
TEST_F(GroupFBuddyGrappleTest, WithoutATargetTheActEndsAtOnce)
{
    Act::Blackboard& bb = ghost->blackboard;
    Character::ActContext context = Context();
    context.target = nullptr;
    const Math::Vector4 before = context.moveState->targetPoint;
    bb.GetInt(KeysF::TargetChoice) = 1;
    bb.GetInt(KeysF::BuddyGrappleWait) = 950;
    GF::RunBuddyGrapple(context, bb, true, kBuddyGrappleMotions);
    EXPECT_EQ(StateBit0(), 0u);
    EXPECT_EQ(bb.FindInt(KeysF::BuddyGrappleWait), 0);
    EXPECT_TRUE(bb.FindBool(KeysF::ActEndRequest));
    EXPECT_EQ(context.moveState->targetPoint.z, before.z);
}

}  // namespace
