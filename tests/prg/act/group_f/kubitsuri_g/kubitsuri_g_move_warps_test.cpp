// KUBITSURI_G's warps: the fake drop's fall and landing, the hanging
// dash's walk-off, appearance and dash, and the reset warp that the stand
// cuts short.
#include <gtest/gtest.h>

#include <cstdint>

#include "act/group_f/group_f_move_roots.h"
#include "act/group_f/group_f_numbers.h"
#include "support/act/kubitsuri_move_rig.h"
#include "support/random_script.h"

namespace kubitsuri_g_move_warps_test {

namespace K = CharacterAct::KeysF;
namespace A = CharacterAct::GroupF::KubitsuriGAct;
namespace M = CharacterAct::GroupF::KubitsuriGMode;
using testsupport::ServiceCall;

constexpr int32_t kKubitsuriGType = 53;

class KubitsuriGMoveWarpsTest
    : public testsupport::KubitsuriMoveRig<CharacterAct::KUBITSURI_G_MoveBehavior::Root, kKubitsuriGType> {};

TEST_F(KubitsuriGMoveWarpsTest, FakeDropAppearsHighFallsAndLands)
{
    SetMotion(17, 3.0f);
    MakeScene(M::GROUND);
    Enter(A::WARP_DROP_FAKE, A::STAND);
    EXPECT_EQ(Pending(), 75);
    EXPECT_EQ(ghost->flags & kFlagShown, 0u);
    PlayNow(75);
    HideAtOnce();
    testsupport::ScriptNextRandomValue(testsupport::kRandomZero);
    Run();
    EXPECT_TRUE(bb().GetBool(K::Relocated));
    EXPECT_EQ(ms().mode, 14);
    EXPECT_NE(ghost->flags & kFlagShown, 0u);
    const auto found = SearchesAroundTarget();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].distance, 200.0f);
    EXPECT_NEAR(found[0].value, -15.0f * 0.017453292f, 1e-5f) << "30 f - 15 degrees";
    EXPECT_EQ(Position().y, 700.0f) << "700 above the ground";
    EXPECT_EQ(Pending(), 0);

    PlayNow(0);
    RunAt(0.4f);
    EXPECT_EQ(Pending(), -1);
    RunAt(0.5f);
    EXPECT_FALSE(bb().GetBool(K::Relocated));
    EXPECT_EQ(Pending(), 15);
    EXPECT_EQ(ms().targetPoint.y, 0.0f) << "the ground below";
    EXPECT_EQ(ms().maximumSpeed, 1000.0f);
    EXPECT_EQ(ms().acceleration, 490.0f);
    EXPECT_EQ(ms().mode, 14);
    EXPECT_EQ(bb().GetInt(K::BehaviorMode), M::FLYING);

    PlayNow(16);
    Run();
    EXPECT_EQ(Pending(), -1) << "still high";
    MoveTo(Math::Vector4{Position().x, 13.0f, Position().z, 1.0f});  // joint 2 at 113
    Run();
    EXPECT_EQ(Pending(), 17);
    EXPECT_EQ(ms().mode, 13);
    EXPECT_EQ(bb().GetInt(K::BehaviorMode), M::GROUND);
    PlayNow(17);
    RunAt(1.3f);
    EXPECT_FALSE(TakeEnd());
    RunAt(1.4f);
    EXPECT_TRUE(TakeEnd());
}

TEST_F(KubitsuriGMoveWarpsTest, DropOverNoGroundEndsWhereItIs)
{
    MakeScene(M::GROUND, true, Math::Vector4{kFloorEdge + 1000.0f, 700.0f, 1000.0f, 1.0f});
    bb().GetFloat(K::GroundClearance) = -10000.0f;
    bb().GetInt(K::CurrentAct) = A::WARP_DROP_FAKE;
    PlayNow(0);
    RunAt(0.5f);
    EXPECT_EQ(ms().targetPoint.y, 700.0f) << "no ground: its own position";
    PlayNow(16);
    Run();
    EXPECT_EQ(Pending(), 17) << "the drop ends at once";
}

TEST_F(KubitsuriGMoveWarpsTest, HangedDashWalksOffAppearsHangingAndDashes)
{
    MakeScene(M::GROUND);
    bb().GetFloat(K::TargetHorizontalDistance) = 800.0f;
    Enter(A::HANGED_DASH_ATTACK, A::STAND);
    EXPECT_EQ(Pending(), 13);
    PlayNow(13);
    Run();
    EXPECT_EQ(ghost->animation.GetSpeed(), 2.0f);
    Continue(2.1f);
    EXPECT_EQ(Pending(), 6) << "the walk once the first motion ended";
    PlayNow(6);
    Run();
    EXPECT_EQ(Pending(), -1);
    SetAnimationFlags(ghost, false, true);
    Run();
    EXPECT_EQ(Pending(), 81) << "on the walk's loop";
    PlayNow(81);
    RunAt(0.5f);
    EXPECT_TRUE(bb().GetBool(K::Relocated));
    EXPECT_EQ(ghost->flags & kFlagShown, 0u);
    Continue(0.5f);
    EXPECT_EQ(ms().mode, 14);
    EXPECT_EQ(ms().facingRule, 3);
    EXPECT_EQ(Pending(), 1);
    ASSERT_EQ(SearchesAroundTarget().size(), 1u);
    EXPECT_EQ(SearchesAroundTarget()[0].distance, 800.0f);

    PlayNow(1);
    RunAt(0.5f);
    EXPECT_FALSE(bb().GetBool(K::Relocated));
    EXPECT_EQ(bb().GetInt(K::BehaviorMode), M::FLYING);
    EXPECT_EQ(LastRow(), 1);
    RunAt(1.5f);
    EXPECT_EQ(Pending(), 18);
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kPlaySeAtJoint).back().a, 88331);

    PlayNow(19);
    SetAnimationFlags(ghost, true, false);
    Run();
    EXPECT_EQ(ms().facingRule, 0) << "on the follow-on";
    EXPECT_EQ(Pending(), -1);
    bb().GetFloat(K::TargetHorizontalDistance) = 299.0f;
    Run();
    EXPECT_EQ(Pending(), 20);
    PlayNow(20);
    bb().GetInt(K::KindCounter) = 0;
    Continue(2.1f);
    EXPECT_TRUE(TakeEnd());
    EXPECT_EQ(bb().GetInt(K::BehaviorMode), M::GROUND);
    EXPECT_EQ(LastRow(), 0);
}

// The reset warp's timer (0.3 s) runs out before its 0.4 s vanish: the
// stand that follows makes the ghost reappear where it stood.
TEST_F(KubitsuriGMoveWarpsTest, ResetWarpIsCutShortAndTheGhostReappearsInPlace)
{
    MakeScene(M::SEARCH);
    const Math::Vector4 before = Position();
    bb().GetFloat(K::ActDistance) = 2000.0f;
    Enter(A::GROUND_MOVE_WARP, A::STAND);
    for (int32_t i = 0; i < 18; ++i)  // 0.3 s
        Continue();
    EXPECT_GT(ghost->GetOpacity(), 0.0f);
    EXPECT_FALSE(bb().GetBool(K::Relocated));
    SenseVisible();
    Enter(A::STAND, A::GROUND_MOVE_WARP);
    Continue(0.5f);
    EXPECT_EQ(ghost->GetOpacity(), 1.0f);
    EXPECT_EQ(Position().x, before.x);
    EXPECT_EQ(Position().z, before.z);
    EXPECT_TRUE(SearchesAroundTarget().empty()) << "never re-placed";
}

}  // namespace kubitsuri_g_move_warps_test
