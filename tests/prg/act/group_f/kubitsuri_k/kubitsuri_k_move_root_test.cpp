// KUBITSURI_K's movement root: the hand-over between acts with its closing
// motions, the grasp's blinking, the trap's start, the safe warp's counter
// and a target that is gone.
#include <gtest/gtest.h>

#include <cstdint>

#include "act/group_f/group_f_move_roots.h"
#include "act/group_f/group_f_numbers.h"
#include "support/act/kubitsuri_move_rig.h"

namespace kubitsuri_k_move_root_test {

namespace K = CharacterAct::KeysF;
namespace A = CharacterAct::GroupF::KubitsuriKAct;
namespace M = CharacterAct::GroupF::KubitsuriKMode;
using testsupport::ServiceCall;

constexpr int32_t kKubitsuriKType = 52;

class KubitsuriKMoveRootTest
    : public testsupport::KubitsuriMoveRig<CharacterAct::KUBITSURI_K_MoveBehavior::Root, kKubitsuriKType> {};

struct ClosingCase {
    const char* name;
    int32_t previous;
    int32_t motion;
    int32_t next;
    bool damageHit;
    int32_t closing;  // -1: the next act enters at once
    float added;
};

TEST_F(KubitsuriKMoveRootTest, ClosingMotionsFollowTheirTable)
{
    const ClosingCase cases[] = {
        {"walk", A::GROUND_MOVE_TO_TARGET, 5, A::STAND, false, 7, 4.067f},
        {"walk second cycle", A::GROUND_MOVE_TO_TARGET, 6, A::STAND, false, 7, 4.067f},
        {"wandering walk", A::CMN_SNEAK_WANDERING_WALK, 6, A::STAND, false, 7, 4.067f},
        {"watch walk", A::CMN_SNEAK_WATCHMOVE_WALK, 5, A::TURN_LEFT, false, 7, 4.067f},
        {"back-off", A::GROUND_MOVE_BACK, 8, A::STAND, false, 10, 1.967f},
        {"back-off second cycle", A::GROUND_MOVE_BACK, 9, A::CHOKING_GRAPPLE, false, 10, 1.967f},
        {"chance", A::CHANCE, 104, A::TURN_RIGHT, false, 105, 4.0f},
        {"not walking", A::GROUND_MOVE_TO_TARGET, 0, A::STAND, false, -1, 0.0f},
        {"damage hit", A::GROUND_MOVE_TO_TARGET, 5, A::STAND, true, -1, 0.0f},
        {"into a ground hit", A::GROUND_MOVE_TO_TARGET, 5, A::GROUND_DAMAGE_REACTION, false, -1, 0.0f},
        {"into a warp", A::GROUND_MOVE_TO_TARGET, 5, A::WARP_RANDOM, false, -1, 0.0f},
        {"into the ground warp", A::GROUND_MOVE_BACK, 8, A::GROUND_MOVE_WARP, false, -1, 0.0f},
        {"into a death", A::CHANCE, 104, A::HANGED_DEAD_REACTION_1, false, -1, 0.0f},
        {"into the safe warp", A::GROUND_MOVE_TO_TARGET, 6, A::SAFE_WARP, false, -1, 0.0f},
    };
    MakeScene(M::GROUND);
    for (const ClosingCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayNow(c.motion);
        bb().GetBool(K::DamageHit) = c.damageHit;
        bb().GetFloat(K::ActTimer) = 5.0f;
        Enter(c.next, c.previous);
        if (c.closing >= 0) {
            EXPECT_EQ(Pending(), c.closing);
            EXPECT_FLOAT_EQ(bb().GetFloat(K::ActTimer), 5.0f + c.added);
        } else {
            EXPECT_NE(Pending(), 7);
            EXPECT_NE(Pending(), 10);
            EXPECT_NE(Pending(), 105);
            EXPECT_EQ(bb().GetFloat(K::ActTimer), 5.0f);
        }
    }
}

TEST_F(KubitsuriKMoveRootTest, TheNextActEntersWhenTheClosingMotionEnds)
{
    SetMotion(7, 0.5f);
    MakeScene(M::GROUND);
    PlayNow(5);
    Enter(A::TURN_LEFT, A::GROUND_MOVE_TO_TARGET);
    ASSERT_EQ(Pending(), 7);
    ms().speed = 120.0f;
    ms().acceleration = 50.0f;
    int32_t steps = 0;
    while (Pending() != 11 && steps < 60) {
        Continue();
        ++steps;
    }
    EXPECT_EQ(Pending(), 11) << "the turn's entry";
    EXPECT_GE(steps, 29) << "not before the closing motion ended";
    EXPECT_EQ(ms().speed, 0.0f);
    EXPECT_EQ(ms().acceleration, 0.0f);
}

TEST_F(KubitsuriKMoveRootTest, TheChanceClosingMotionHandsOverAtFourSeconds)
{
    SetMotion(105, 6.0f);
    MakeScene(M::GROUND);
    PlayNow(104);
    Enter(A::TURN_RIGHT, A::CHANCE);
    ASSERT_EQ(Pending(), 105);
    Continue();
    ASSERT_EQ(Motion(), 105);
    RunAt(3.9f);
    EXPECT_EQ(Pending(), -1);
    RunAt(4.0f);
    EXPECT_EQ(Pending(), 12) << "TURN_RIGHT's entry";
}

TEST_F(KubitsuriKMoveRootTest, GraspBlinksOnItsScheduleAndCountsNoSteps)
{
    struct Blink {
        float at;
        bool shown;
    };
    const Blink schedule[] = {{2.4f, true}, {4.2f, false}, {6.0f, true}, {7.8f, false}, {9.6f, true}, {11.4f, false}};
    SetMotion(27, 12.0f);
    SetMotion(37, 12.0f);
    SetMotion(47, 12.0f);
    MakeScene(M::FLYING);
    bb().GetInt(K::StepsSinceSafeWarp) = 7;
    Enter(A::GRASP, A::STAND);
    EXPECT_EQ(bb().GetInt(K::BehaviorMode), M::GROUND);
    EXPECT_EQ(LastRow(), 1);
    EXPECT_EQ(ms().mode, 0);
    for (int32_t motion : {27, 37, 47}) {
        SCOPED_TRACE(motion);
        PlayNow(motion);
        for (const Blink& b : schedule) {
            RunAt(b.at);
            EXPECT_EQ((ghost->flags & kFlagShown) != 0, b.shown) << b.at;
        }
    }
    for (int32_t motion : {25, 45}) {
        PlayNow(motion);
        ghost->flags |= kFlagShown;
        Run();
        EXPECT_EQ(ghost->flags & kFlagShown, 0u) << motion;
    }
    EXPECT_EQ(bb().GetInt(K::StepsSinceSafeWarp), 7);
    Enter(A::STAND, A::GRASP);
    EXPECT_EQ(bb().GetInt(K::StepsSinceSafeWarp), 8);
    EXPECT_NE(ghost->flags & kFlagShown, 0u) << "shown on leaving the grasp";
}

TEST_F(KubitsuriKMoveRootTest, InitSetsTheTrapAndStandHangsOrStands)
{
    MakeScene(M::GROUND);
    Enter(A::INIT);
    EXPECT_EQ(bb().GetInt(K::BehaviorMode), M::TRAP);
    EXPECT_EQ(LastRow(), 0);
    EXPECT_EQ(ms().mode, 14);
    EXPECT_FALSE(TakeEnd()) << "INIT ends by its timer";
    Enter(A::STAND, A::INIT);
    EXPECT_EQ(Pending(), 1) << "hanging";
    EXPECT_EQ(ms().facingRule, 3);
    PlayNow(1);
    bb().GetInt(K::BehaviorMode) = M::GROUND;
    Enter(A::STAND, A::STAND);
    EXPECT_EQ(Pending(), 0) << "on the ground";
    EXPECT_EQ(ms().mode, 13);
}

TEST_F(KubitsuriKMoveRootTest, SafeWarpZeroesItsCounterAndHangsWhereItRelocates)
{
    MakeScene(M::GROUND);
    ms().SetMode(13);
    bb().GetInt(K::StepsSinceSafeWarp) = 500;
    bb().GetFloat(K::ActDistance) = 400.0f;
    Enter(A::SAFE_WARP, A::STAND);
    EXPECT_EQ(ms().mode, 13) << "the move mode kept on entry";
    EXPECT_EQ(Pending(), 106);
    EXPECT_EQ(bb().GetInt(K::StepsSinceSafeWarp), 0);
    Continue(0.5f);
    EXPECT_EQ(ghost->GetOpacity(), 0.0f);
    EXPECT_TRUE(TakeEnd());
    EXPECT_TRUE(bb().GetBool(K::Relocated));
    EXPECT_EQ(ms().mode, 14);
    EXPECT_EQ(bb().GetInt(K::BehaviorMode), M::FLYING);
    EXPECT_EQ(LastRow(), 0);
    EXPECT_EQ(bb().GetInt(K::StepsSinceSafeWarp), 0);
    // The act after shows the ghost again, hanging.
    Enter(A::STAND, A::SAFE_WARP);
    EXPECT_FALSE(bb().GetBool(K::Relocated));
    EXPECT_NE(ghost->flags & kFlagShown, 0u);
    Continue(0.5f);
    EXPECT_EQ(ghost->GetOpacity(), 1.0f);
}

TEST_F(KubitsuriKMoveRootTest, NoActReadsATargetThatIsGone)
{
    MakeScene(M::FLYING, false);
    for (int32_t act = -1; act <= A::kCount; ++act) {
        SCOPED_TRACE(act);
        Enter(act, A::STAND);
        for (int32_t i = 0; i < 5; ++i)
            Continue(0.3f);
    }
    // Without a target the walk ends at once.
    bb().GetBool(K::ActEndRequest) = false;
    Enter(A::GROUND_MOVE_TO_TARGET, A::STAND);
    Continue();
    EXPECT_TRUE(TakeEnd());
}

}  // namespace kubitsuri_k_move_root_test
