#include "character/control/look_at_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "character/character_manager.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "prg/character/recording_model.h"
#include "support/arena_scope.h"

namespace {

using Character::CharacterManager;
using Character::CharacterObject;
using Character::LookAtControl;

constexpr float kDegree = 0.017453292f;
constexpr float kLookStep = 1.0f / 30.0f;

class LookAtControlTest : public ::testing::Test {
protected:
    void SetUp() override { CharacterManager::Initialize(); }
    void TearDown() override
    {
        for (CharacterObject* c : m_modelled)
            c->model = nullptr;
        CharacterManager::Shutdown();
    }
    // A character at the origin facing +z whose skeleton has the joints
    // listed, all at rest (identity), so its head chain is the world.
    CharacterObject* Make(int32_t type, uint16_t id, const std::vector<int32_t>& joints)
    {
        CharacterObject* c = CharacterManager::CreateCharacter(type, id, 0);
        EXPECT_NE(c, nullptr);
        m_skeletons.push_back(std::make_unique<testsupport::RecordingSkeleton>());
        m_skeletons.back()->SetJoints(joints);
        c->model = m_skeletons.back()->Model();
        c->modelOps = &testsupport::RecordingSkeletonOperations();
        m_modelled.push_back(c);
        return c;
    }
    CharacterObject* MakeFull(uint16_t id) { return Make(12, id, {0, 1, 2, 9, 10, 11, 12, 439, 440}); }
    testsupport::RecordingSkeleton& Skeleton(size_t i) { return *m_skeletons[i]; }

    testsupport::ArenaScope m_arenas;
    std::vector<std::unique_ptr<testsupport::RecordingSkeleton>> m_skeletons;
    std::vector<CharacterObject*> m_modelled;
};

TEST_F(LookAtControlTest, SuspendParksTheTargetAndThePointModeAndRestoresThem)
{
    CharacterObject* target = Make(1, 0, {0, 11});
    LookAtControl control(30);
    control.SetTargetCharacter(target, -1, 0);
    control.SetSuspended(false);  // already running: nothing
    EXPECT_EQ(control.GetTarget(), target);
    EXPECT_EQ(control.targetJoint, 11);
    control.SetTargetPoint(Math::Vector4{1, 2, 3, 1}, 0);
    control.Suspend(true);
    EXPECT_EQ(control.GetTarget(), nullptr);
    EXPECT_FALSE(control.HasTarget());
    control.Suspend(true);  // already suspended: the saved target stays
    control.Suspend(false);
    EXPECT_EQ(control.GetTarget(), target);
    EXPECT_EQ(control.pointMode, 1);

    // A target set while suspended waits in the saved slot.
    control.Suspend(true);
    control.SetTargetCharacter(nullptr, 0, 0);
    control.SetTargetPoint(Math::Vector4{4, 5, 6, 1}, 0);
    EXPECT_EQ(control.pointMode, 0);
    EXPECT_EQ(control.savedPointMode, 1);
    control.Suspend(false);
    EXPECT_EQ(control.GetTarget(), nullptr);
    EXPECT_EQ(control.pointMode, 1);
}

TEST_F(LookAtControlTest, ATargetsReleaseNullsTheControlsHandles)
{
    CharacterObject* target = Make(1, 0, {0});
    LookAtControl control(30);
    control.SetTargetCharacter(target, 0, 0);
    control.Suspend(true);  // the saved handle points at it too
    m_modelled.clear();
    target->model = nullptr;
    CharacterManager::ReleaseCharacter(target);
    control.Suspend(false);
    EXPECT_EQ(control.GetTarget(), nullptr);
}

TEST_F(LookAtControlTest, AControlThatGoesFirstLeavesTheTargetsHandleListClean)
{
    CharacterObject* target = Make(1, 0, {0});
    {
        CharacterObject* watcher = CharacterManager::CreateCharacter(30, 1, 0);
        watcher->lookAt.SetTargetCharacter(target, 0, 0);
        ASSERT_EQ(watcher->lookAt.GetTarget(), target);
        watcher->headLook.target.character = target;
        Character::CharacterHandle::Link(&watcher->headLook.target);
        CharacterManager::ReleaseCharacter(watcher);
    }
    EXPECT_EQ(target->GetHandles(), nullptr);
    Character::CharacterHandle h{target};
    Character::CharacterHandle::Link(&h);
    m_modelled.clear();
    target->model = nullptr;
    CharacterManager::ReleaseCharacter(target);  // walks a list with no freed handle
    EXPECT_EQ(h.character, nullptr);
}

TEST_F(LookAtControlTest, ATargetJointTheModelLacksFallsBackToTheHeadThenTheRoot)
{
    struct Case {
        std::vector<int32_t> joints;
        int32_t asked;
        int32_t joint;  // -1: the target is dropped
    };
    const Case cases[] = {{{0, 11, 12}, -1, 11}, {{0, 12}, -1, 12}, {{0}, -1, 0}, {{0, 11}, 5, 0},
                          {{0, 5}, 5, 5},         {{1}, 7, -1}};
    uint16_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        CharacterObject* target = Make(1, id++, c.joints);
        LookAtControl control(30);
        control.SetTargetCharacter(target, c.asked, 0);
        EXPECT_EQ(control.GetTarget(), c.joint < 0 ? nullptr : target);
        if (c.joint >= 0) {
            EXPECT_EQ(control.targetJoint, c.joint);
        }
    }
}

TEST_F(LookAtControlTest, LocksSnapsAndAZeroStep)
{
    CharacterObject* c = MakeFull(1);
    LookAtControl& control = c->lookAt;
    control.SetTargetPoint(Math::Vector4{1, 0, 0, 1}, 1);
    control.SetTargetPoint(Math::Vector4{2, 0, 0, 1}, 0);
    EXPECT_EQ(control.GetTargetPoint().x, 1.0f) << "unlocked calls wait for the lock";
    control.ClearTarget(0, true);
    EXPECT_EQ(control.pointMode, 1);
    control.ClearTarget(1, true);
    EXPECT_EQ(control.locked, 0) << "a locking reset unlocks";
    EXPECT_EQ(control.snap, 1);
    EXPECT_FALSE(control.HasTarget());

    control.SetTargetPoint(Math::Vector4{100, 0, 100, 1}, 0);
    control.Update(*c, 0.0f);
    EXPECT_EQ(control.snap, 1) << "a zero step solves nothing";
    EXPECT_EQ(control.headYaw, 0.0f);
    control.Update(*c, kLookStep);
    EXPECT_EQ(control.snap, 0);
    EXPECT_NEAR(control.headYaw, 45.0f * kDegree, 1e-5f) << "snapped to the limit";
    EXPECT_NEAR(control.tilt, 45.0f * kDegree * 0.05f, 1e-5f) << "tilt jumps too";
    EXPECT_NEAR(control.eyeYaw, 0.0f, 1e-5f) << "the head already faces the target";

    // Without the snap the head closes an eighth, at most 6 degrees a frame.
    control.ClearTarget(0, true);
    control.snap = 0;
    control.SetTargetPoint(Math::Vector4{100, 0, 100, 1}, 0);
    control.Update(*c, kLookStep);
    EXPECT_NEAR(control.headYaw, 45.0f * kDegree * 0.125f, 1e-5f);
}

TEST_F(LookAtControlTest, ATargetBehindHoldsItsSideAndAZoneChangeFacesFront)
{
    CharacterObject* c = MakeFull(1);
    LookAtControl& control = c->lookAt;
    EXPECT_EQ(control.sideState, 2);
    struct Pass {
        Math::Vector4 point;
        int32_t side;
        float headYawDegrees;  // after a snapped solve
    };
    const Pass passes[] = {
        {{0, 0, -100, 1}, 2, 45.0f},   // behind from side 2: 150, limited to 45
        {{0, 0, 100, 1}, 0, 0.0f},     // ahead: front
        {{0, 0, -100, 1}, 1, 315.0f},  // behind from the front: 210 (side 1), limited to -45
        {{100, 0, 0, 1}, 0, 0.0f},     // into the other side's zone: 0 for this pass, front
        {{100, 0, 0, 1}, 2, 45.0f},    // from the front the side follows
    };
    int pass = 0;
    for (const Pass& p : passes) {
        SCOPED_TRACE(pass++);
        control.SetTargetPoint(p.point, 0);
        control.snap = 1;
        control.Update(*c, kLookStep);
        EXPECT_EQ(control.sideState, p.side);
        EXPECT_NEAR(control.headYaw, p.headYawDegrees * kDegree, 1e-5f);
    }
}

TEST_F(LookAtControlTest, TheEyesStayWithinFourteenDegreesOfYawAndFourOfPitch)
{
    CharacterObject* c = MakeFull(1);
    LookAtControl& control = c->lookAt;
    control.SetTargetPoint(Math::Vector4{1000, 1000, 10, 1}, 0);
    float largestYaw = 0.0f;
    float largestPitch = 0.0f;
    for (int i = 0; i < 60; ++i) {
        control.Update(*c, kLookStep);
        largestYaw = std::max(largestYaw, std::fabs(control.eyeYaw));
        largestPitch = std::max(largestPitch, std::fabs(control.eyePitch));
    }
    EXPECT_NEAR(largestYaw, 14.0f * kDegree, 1e-5f);
    EXPECT_NEAR(largestPitch, 4.0f * kDegree, 1e-5f);
}

TEST_F(LookAtControlTest, AModelWithoutNeckOrHeadDisablesTheControlAtItsFirstSolve)
{
    for (int32_t missing : {11, 12}) {
        SCOPED_TRACE(missing);
        CharacterObject* c = missing == 11 ? Make(12, 1, {0, 1, 2, 9, 10, 12}) : Make(12, 2, {0, 1, 2, 9, 10, 11});
        c->lookAt.SetTargetPoint(Math::Vector4{0, 0, 100, 1}, 0);
        c->lookAt.Update(*c, 0.0f);
        EXPECT_EQ(c->lookAt.enabled, 1) << "no solve yet";
        c->lookAt.Update(*c, kLookStep);
        EXPECT_EQ(c->lookAt.enabled, 0);
    }
}

TEST_F(LookAtControlTest, ApplyTurnsTheHeadAndOnlyTheEyesTheModelHas)
{
    // Joint 12 but no eyes: the head turns, nothing is written for the eyes.
    CharacterObject* c = Make(12, 1, {0, 1, 2, 9, 10, 11, 12});
    testsupport::RecordingSkeleton& skeleton = Skeleton(0);
    skeleton.joints[12].r[3] = Math::Vector4{0, 5, 0, 1};
    c->lookAt.headYaw = 0.5f;
    c->lookAt.Apply(*c);
    const Math::Matrix44& head = skeleton.joints[12];
    EXPECT_NEAR(head.r[0].x, std::cos(0.5f), 1e-6f);
    EXPECT_NEAR(head.r[0].z, -std::sin(0.5f), 1e-6f);
    EXPECT_EQ(head.r[3].y, 5.0f) << "the translation stays";
    EXPECT_EQ(skeleton.joints.count(439), 0u);

    // An enemy keeps its animated yaw: only tilt, roll and pitch go in front.
    c->flags |= 0x10;
    skeleton.joints[12] = Math::MatrixRotationY(0.25f);
    c->lookAt.Apply(*c);
    EXPECT_NEAR(skeleton.joints[12].r[0].x, std::cos(0.25f), 1e-6f);

    c->lookAt.enabled = 0;
    skeleton.joints[12] = Math::IdentityMatrix();
    c->lookAt.Apply(*c);
    EXPECT_EQ(skeleton.joints[12].r[0].x, 1.0f);
}

}  // namespace
