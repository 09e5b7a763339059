// KUBITSURI_K's warps: the plain warp re-places once and shows only when
// replaced; the hops toward the target cycle with their draws in order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "act/group_f/group_f_move_roots.h"
#include "act/group_f/group_f_numbers.h"
#include "support/act/kubitsuri_move_rig.h"
#include "support/random_script.h"

namespace kubitsuri_k_move_warps_test {

namespace K = CharacterAct::KeysF;
namespace A = CharacterAct::GroupF::KubitsuriKAct;
namespace M = CharacterAct::GroupF::KubitsuriKMode;
using testsupport::ServiceCall;

constexpr int32_t kKubitsuriKType = 52;

class KubitsuriKMoveWarpsTest
    : public testsupport::KubitsuriMoveRig<CharacterAct::KUBITSURI_K_MoveBehavior::Root, kKubitsuriKType> {};

TEST_F(KubitsuriKMoveWarpsTest, PlainWarpRelocatesOnceAndAppearsOnlyWhenReplaced)
{
    MakeScene(M::FLYING);
    bb().GetFloat(K::ActDistance) = 500.0f;
    bb().GetFloat(K::ActHeight) = 30.0f;
    Enter(A::WARP_RANDOM, A::STAND);
    EXPECT_EQ(Pending(), 110);
    EXPECT_EQ(ghost->flags & kFlagShown, 0u);
    Continue(0.5f);
    EXPECT_TRUE(bb().GetBool(K::Relocated));
    EXPECT_EQ(SearchesAroundTarget().size(), 1u);
    EXPECT_EQ(Position().y, 50.0f) << "ActHeight + 20 above the ground";
    for (int32_t i = 0; i < 30; ++i)
        Continue();
    EXPECT_EQ(SearchesAroundTarget().size(), 1u) << "once only";
    EXPECT_EQ(ghost->GetOpacity(), 0.0f) << "still hidden";
    Enter(A::STAND, A::WARP_RANDOM);
    EXPECT_FALSE(bb().GetBool(K::Relocated));
    EXPECT_EQ(bb().GetInt(K::BehaviorMode), M::FLYING);
    EXPECT_EQ(LastRow(), 0);
    Continue(0.5f);
    EXPECT_EQ(ghost->GetOpacity(), 1.0f);
}

TEST_F(KubitsuriKMoveWarpsTest, HopsCycleAndDrawTheSideBeforeTheAngle)
{
    MakeScene(M::FLYING, true, Math::Vector4{0.0f, 200.0f, 1000.0f, 1.0f});
    bb().GetFloat(K::TargetHorizontalDistance) = 1000.0f;
    Enter(A::HANGED_CLOSE_TO_TARGET_WARP, A::STAND);
    EXPECT_EQ(Pending(), 1);
    PlayNow(1);
    RunAt(0.1f);
    EXPECT_TRUE(bb().GetBool(K::Relocated));
    EXPECT_EQ(ghost->flags & kFlagShown, 0u);

    // The side's draw says "negate", the angle's gives 5 degrees.
    ASSERT_TRUE(testsupport::FindDraws({{65535, 65535}, {0, 0}}));
    const uint32_t seed = qmx::math::GetRandomSeed();
    RunAt(0.5f);
    EXPECT_EQ(testsupport::DrawsSince(seed), 2);
    const double a = -5.0 * 0.017453292;
    const Math::Vector4 p = Position();
    EXPECT_NEAR(p.x, 0.9 * 1000.0 * std::sin(a), 0.05);
    EXPECT_NEAR(p.z, 0.9 * 1000.0 * std::cos(a), 0.05);
    EXPECT_NEAR(p.y, 0.9 * 200.0, 0.05);

    RunAt(0.6f);
    EXPECT_FALSE(bb().GetBool(K::Relocated));
    EXPECT_NE(ghost->flags & kFlagShown, 0u);
    RunAt(1.8f);
    EXPECT_EQ(Pending(), 1) << "the cycle again";
    EXPECT_FALSE(TakeEnd());
    bb().GetFloat(K::TargetHorizontalDistance) = 250.0f;
    Continue();
    EXPECT_TRUE(TakeEnd());
}

TEST_F(KubitsuriKMoveWarpsTest, SideWarpCirclesThenReappearsAQuarterTurnRound)
{
    MakeScene(M::FLYING);
    bb().GetFloat(K::ActTimer) = 2.0f;
    bb().GetFloat(K::ActDistance) = 700.0f;
    Enter(A::HANGED_MOVE_WARP_RIGHT, A::STAND);
    EXPECT_FALSE(bb().GetBool(K::Relocated));
    EXPECT_NEAR(ms().targetPoint.x, 1000.0f * std::sin(0.34906584f), 0.05f);
    bb().GetFloat(K::ActTimer) = 0.5f;
    Continue();
    EXPECT_TRUE(bb().GetBool(K::Relocated));
    Continue(0.5f);
    EXPECT_TRUE(TakeEnd());
    const auto found = SearchesAroundTarget();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found.back().value, 1.5707964f, 1e-5f);
    EXPECT_EQ(found.back().distance, 700.0f);
}

}  // namespace kubitsuri_k_move_warps_test
