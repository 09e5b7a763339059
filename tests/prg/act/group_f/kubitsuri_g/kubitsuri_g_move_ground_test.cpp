// KUBITSURI_G's ground acts: the lunge's unclamped scale, the walk's
// closing motion, the hanging stand's back to the target, and a target
// that is gone.
#include <gtest/gtest.h>

#include <cstdint>

#include "act/group_f/group_f_move_roots.h"
#include "act/group_f/group_f_numbers.h"
#include "support/act/kubitsuri_move_rig.h"

namespace kubitsuri_g_move_ground_test {

namespace K = CharacterAct::KeysF;
namespace A = CharacterAct::GroupF::KubitsuriGAct;
namespace M = CharacterAct::GroupF::KubitsuriGMode;

constexpr int32_t kKubitsuriGType = 53;

class KubitsuriGMoveGroundTest
    : public testsupport::KubitsuriMoveRig<CharacterAct::KUBITSURI_G_MoveBehavior::Root, kKubitsuriGType> {
protected:
    float Travel() const { return ghost->animation.GetRootAxisScale().x; }
};

TEST_F(KubitsuriGMoveGroundTest, LungeScaleIsUnclampedAtAnyDistance)
{
    SetMotion(14, 4.0f);
    MakeScene(M::GROUND);
    for (float distance : {40.0f, 5000.0f}) {
        SCOPED_TRACE(distance);
        Enter(A::GROUND_ATTACK, A::STAND);
        EXPECT_EQ(Pending(), 14);
        PlayNow(14);
        bb().GetFloat(K::TargetHorizontalDistance) = distance;
        RunAt(2.0f);
        EXPECT_FLOAT_EQ(Travel(), (distance - 50.0f) / 150.0f);
        RunAt(2.733f);
        EXPECT_FLOAT_EQ(Travel(), 1.0f);
    }
}

TEST_F(KubitsuriGMoveGroundTest, WalkClosesWithItsStopMotionUnlessCutByAHit)
{
    MakeScene(M::GROUND);
    PlayNow(6);
    bb().GetFloat(K::ActTimer) = 1.0f;
    Enter(A::GROUND_MOVE_TO_TARGET, A::GROUND_MOVE_TO_TARGET);
    EXPECT_EQ(Pending(), 8);
    EXPECT_FLOAT_EQ(bb().GetFloat(K::ActTimer), 5.067f);
    PlayNow(7);
    bb().GetBool(K::DamageHit) = true;
    Enter(A::STAND, A::GROUND_MOVE_TO_TARGET);
    EXPECT_EQ(Pending(), 0) << "cut without a closing motion";
    bb().GetBool(K::DamageHit) = false;
    PlayNow(9);
    Enter(A::GROUND_DAMAGE_REACTION, A::GROUND_MOVE_BACK);
    EXPECT_NE(Pending(), 11);
}

TEST_F(KubitsuriGMoveGroundTest, HangingStandKeepsItsBackToTheTarget)
{
    MakeScene(M::FLYING);
    Enter(A::STAND, A::STAND);
    EXPECT_EQ(Pending(), 1);
    for (int32_t i = 0; i < 3; ++i) {
        // Facing the target (at the origin) again: the next step turns away.
        Character::CharacterObject::PlaceFacing(ghost, Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f}, Position(), 1.0f);
        Continue();
        EXPECT_GT(ghost->GetWorldMatrix().r[2].z, 0.99f) << "facing away, step " << i;
    }
}

TEST_F(KubitsuriGMoveGroundTest, NoActReadsATargetThatIsGone)
{
    MakeScene(M::GROUND, false);
    for (int32_t act = -1; act <= A::kCount; ++act) {
        SCOPED_TRACE(act);
        Enter(act, A::STAND);
        for (int32_t i = 0; i < 5; ++i)
            Continue(0.3f);
    }
    // A warp landing without a target stays where it vanished.
    Enter(A::WARP_RANDOM, A::STAND);
    Continue(0.5f);
    EXPECT_TRUE(bb().GetBool(K::Relocated));
    EXPECT_EQ(bb().GetInt(K::BehaviorMode), M::GROUND);
    EXPECT_EQ(Pending(), 0);
}

TEST_F(KubitsuriGMoveGroundTest, GraspOutsideItsEntryDoesNothing)
{
    MakeScene(M::GROUND);
    bb().GetInt(K::StepsSinceSafeWarp) = 3;
    bb().GetInt(K::CurrentAct) = A::GRASP;
    Run();
    EXPECT_EQ(bb().GetInt(K::StepsSinceSafeWarp), 3);
    EXPECT_EQ(Pending(), -1);
}

}  // namespace kubitsuri_g_move_ground_test
