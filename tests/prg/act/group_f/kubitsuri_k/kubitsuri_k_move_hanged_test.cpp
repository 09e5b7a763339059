// KUBITSURI_K's hanging moves: the drift's timer and travel, the slides'
// braking, the hurl's scale and the turn toward the target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "act/group_f/group_f_move_roots.h"
#include "act/group_f/group_f_numbers.h"
#include "support/act/kubitsuri_move_rig.h"
#include "support/random_script.h"

namespace kubitsuri_k_move_hanged_test {

namespace K = CharacterAct::KeysF;
namespace A = CharacterAct::GroupF::KubitsuriKAct;
namespace M = CharacterAct::GroupF::KubitsuriKMode;

constexpr int32_t kKubitsuriKType = 52;

class KubitsuriKMoveHangedTest
    : public testsupport::KubitsuriMoveRig<CharacterAct::KUBITSURI_K_MoveBehavior::Root, kKubitsuriKType> {
protected:
    float Travel() const { return ghost->animation.GetRootAxisScale().x; }
    void TurnsToFace(float side);
};

TEST_F(KubitsuriKMoveHangedTest, DriftShortensItsTimerNearTheTargetAndScalesItsTravel)
{
    struct Case {
        const char* name;
        int32_t act;
        float clock, timer, distance;
        float expectTimer, expectTravel;
    };
    const Case cases[] = {
        {"near after 2.5 s", A::HANGED_MOVE_TO_TARGET, 2.5f, 9.0f, 250.0f, 2.5f, 2.5f * 3.75f},
        {"near after 6 s", A::HANGED_MOVE_TO_TARGET, 6.0f, 9.0f, 250.0f, 4.0f, 15.0f},
        {"near after 6 s, 3 s left", A::HANGED_MOVE_TO_TARGET, 6.0f, 3.0f, 250.0f, 3.0f, 3.0f * 3.75f},
        {"far, ramping up", A::HANGED_MOVE_TO_TARGET, 1.0f, 9.0f, 400.0f, 9.0f, 3.75f},
        {"far, full travel", A::HANGED_MOVE_TO_TARGET, 6.0f, 9.0f, 400.0f, 9.0f, 15.0f},
        {"far, ramping down", A::HANGED_MOVE_TO_TARGET, 6.0f, 2.0f, 400.0f, 2.0f, 7.5f},
        {"backing off keeps its timer", A::HANGED_MOVE_BACK, 2.5f, 9.0f, 250.0f, 9.0f, 2.5f * 3.75f},
    };
    MakeScene(M::FLYING);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(c.act, A::STAND);
        EXPECT_EQ(ms().maximumSpeed, 20.0f);
        bb().GetFloat(K::BehaviorClock) = c.clock;
        bb().GetFloat(K::ActTimer) = c.timer;
        bb().GetFloat(K::TargetHorizontalDistance) = c.distance;
        Continue();
        EXPECT_FLOAT_EQ(bb().GetFloat(K::ActTimer), c.expectTimer);
        EXPECT_FLOAT_EQ(Travel(), c.expectTravel);
    }
}

TEST_F(KubitsuriKMoveHangedTest, ForwardSlideBrakesFromTheFirstStepThatAsksAndKeepsBraking)
{
    MakeScene(M::FLYING);
    bb().GetFloat(K::ActTimer) = 4.0f;
    bb().GetFloat(K::TargetHorizontalDistance) = 600.0f;
    Enter(A::HANGED_MOVE_SLIDE_FORWARD, A::STAND);
    EXPECT_EQ(ms().acceleration, 200.0f);
    EXPECT_EQ(ms().maximumSpeed, 200.0f);
    bb().GetFloat(K::TargetHorizontalDistance) = 279.0f;
    Continue();
    EXPECT_EQ(ms().acceleration, -200.0f);
    bb().GetFloat(K::TargetHorizontalDistance) = 600.0f;
    Continue();
    EXPECT_EQ(ms().acceleration, -200.0f) << "kept";
}

TEST_F(KubitsuriKMoveHangedTest, HurlScalesItsTranslationAfterTheMotionChange)
{
    MakeScene(M::FLYING);
    bb().GetFloat(K::TargetHorizontalDistance) = 940.0f;
    Enter(A::HANGED_HURL_ATTACK, A::STAND);
    EXPECT_EQ(Pending(), 13);
    EXPECT_FLOAT_EQ(Travel(), 2.0f);
    // Out of a hurl warp it waits hanging 1.5 s first.
    Enter(A::HANGED_HURL_ATTACK, A::HANGED_HURL_ATTACK_WARP);
    EXPECT_EQ(Pending(), 1);
    PlayNow(1);
    RunAt(1.5f);
    EXPECT_EQ(Pending(), 13);
}

// Facing along x, the target (the player at the origin) 90 degrees to one
// side: the ghost turns to face it, at most 4 degrees a step.
void KubitsuriKMoveHangedTest::TurnsToFace(float side)
{
    MakeScene(M::FLYING);
    Character::CharacterObject::PlaceFacing(ghost, Math::Vector4{side, 0.0f, 0.0f, 0.0f}, Position(), 1.0f);
    FollowJoints();
    Sense(ghost);
    ASSERT_NEAR(bb().GetFloat(K::TargetAngle), 90.0f, 0.5f);
    Enter(A::FACE_TO_TARGET, A::STAND);
    qmx::math::SetRandomSeed(20261231);
    int32_t steps = 0;
    float last = bb().GetFloat(K::TargetAngle);
    while (std::fabs(bb().GetFloat(K::TargetAngle)) >= 3.0f && steps < 200) {
        Run();
        FollowJoints();
        Sense(ghost);
        const float now = bb().GetFloat(K::TargetAngle);
        EXPECT_LE(std::fabs(now - last), 4.01f) << "at most 4 degrees a step";
        last = now;
        ++steps;
    }
    EXPECT_LT(std::fabs(bb().GetFloat(K::TargetAngle)), 3.0f) << "after " << steps << " steps";
    Run();
    EXPECT_TRUE(TakeEnd());
}

TEST_F(KubitsuriKMoveHangedTest, FaceToTargetTurnsToATargetOnTheRight) { TurnsToFace(1.0f); }
TEST_F(KubitsuriKMoveHangedTest, FaceToTargetTurnsToATargetOnTheLeft) { TurnsToFace(-1.0f); }

}  // namespace kubitsuri_k_move_hanged_test
