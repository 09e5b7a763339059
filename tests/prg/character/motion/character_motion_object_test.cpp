#include "character/motion/character_motion_object.h"

#include <gtest/gtest.h>

#include <cmath>

#include "character/act/act_command_queue.h"
#include "character/character_manager.h"
#include "character/collision/wall_hit_handler.h"
#include "../character_world_fixture.h"
#include "../recording_model.h"

namespace {

using Character::CharacterMotionObject;
using Character::JointSample;
using testsupport::TestMotion;

// Analytic root tracks: the main motion moves (100 t, 0, 10 t^2) and turns
// by 0.5 t about y; the straight one moves only; the untracked one has no
// joint-1 track.
TestMotion g_turning{2.0f, 0};
TestMotion g_straight{2.0f, 0};
TestMotion g_untracked{2.0f, 0};
TestMotion g_overlay{4.0f, 0};

Math::Vector4 Track(float t)
{
    return Math::Vector4{100.0f * t, 0.0f, 10.0f * t * t, 0.0f};
}

float Yaw(const Animation::Motion* motion, float t)
{
    return motion == &g_turning.animation ? 0.5f * t : 0.0f;
}

bool AnalyticSampler(const Animation::Motion* motion, const void* /*skeleton*/, float time, int32_t jointId,
                     int32_t /*jointMapIndex*/, int32_t /*trackSet*/, JointSample* out)
{
    if (motion == &g_untracked.animation || jointId != CharacterMotionObject::kRootJointId)
        return false;
    const float yaw = Yaw(motion, time);
    out->rotation = Math::Quaternion{0.0f, std::sin(yaw / 2.0f), 0.0f, std::cos(yaw / 2.0f)};
    out->translation = motion == &g_overlay.animation ? Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f} : Track(time);
    return true;
}

// The yaw of the root matrix's z row.
float MatrixYaw(const Math::Matrix44& m)
{
    return std::atan2(m.r[2].x, m.r[2].z);
}

class CharacterMotionObjectTest : public ::testing::Test {
protected:
    CharacterMotionObjectTest() { m_object.SetJointSampler(&AnalyticSampler); }

    void Start(const Animation::Motion* motion, float rootStart = 0.0f, float start = 0.0f)
    {
        ASSERT_TRUE(m_object.PlayMotion(motion, false, 0.0f, rootStart, start, 1.0f, false));
        m_object.Update(0.0f, 0.0f);
        m_object.ComputeRootMotion(nullptr);
    }
    void Step(float dt)
    {
        m_object.Update(dt, dt);
        m_object.ComputeRootMotion(nullptr);
    }

    CharacterMotionObject m_object{nullptr};
};

TEST_F(CharacterMotionObjectTest, RootDeltasFollowTheTrackAndRestartsGiveZero)
{
    Start(&g_turning.animation);
    EXPECT_EQ(m_object.rootDisplacement.x, 0.0f) << "a restart from time 0 moves nothing";
    EXPECT_EQ(m_object.rootDisplacement.z, 0.0f);
    EXPECT_NEAR(m_object.GetWholeDelta().x, 200.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(m_object.GetWholeYaw()), 1.0f, 1e-4f);

    const float times[] = {0.1f, 0.35f, 0.8f};
    float previous = 0.0f;
    for (float t : times) {
        Step(t - previous);
        const Math::Vector4 expected{Track(t).x - Track(previous).x, 0.0f, Track(t).z - Track(previous).z, 0.0f};
        EXPECT_NEAR(m_object.rootDisplacement.x, expected.x, 1e-3f) << t;
        EXPECT_NEAR(m_object.rootDisplacement.z, expected.z, 1e-3f) << t;
        EXPECT_NEAR(std::fabs(m_object.GetRootDeltaYaw()), 0.5f * (t - previous), 1e-3f) << t;
        EXPECT_NEAR(m_object.GetRootMatrix().r[3].x, Track(t).x, 1e-3f) << "the accumulated translation";
        EXPECT_NEAR(std::fabs(MatrixYaw(m_object.GetRootMatrix())), 0.5f * t, 1e-4f) << t;
        previous = t;
    }

    // The axis scale multiplies the delta.
    m_object.SetRootAxisScale(Math::Vector4{0.5f, 1.0f, 0.0f, 0.0f});
    Step(0.2f);
    EXPECT_NEAR(m_object.rootDisplacement.x, 0.5f * (Track(1.0f).x - Track(0.8f).x), 1e-3f);
    EXPECT_EQ(m_object.rootDisplacement.z, 0.0f);
}

TEST_F(CharacterMotionObjectTest, FrozenAccumulationKeepsTheRestartTranslation)
{
    Start(&g_turning.animation, 0.0f, 0.5f);
    EXPECT_NEAR(m_object.GetAccumulatedRootTranslation().x, Track(0.5f).x, 1e-3f);
    m_object.SetRootAccumulationFrozen(true);
    Step(0.3f);
    Step(0.3f);
    EXPECT_GT(m_object.rootDisplacement.x, 0.0f) << "the delta is still reported";
    EXPECT_NEAR(m_object.GetRootMatrix().r[3].x, Track(0.5f).x, 1e-3f);
}

TEST_F(CharacterMotionObjectTest, WithoutARootTrackTheMatrixIsIdentityAndDeltasStay)
{
    Start(&g_turning.animation);
    Step(0.2f);
    const Math::Vector4 kept = m_object.rootDisplacement;
    ASSERT_GT(kept.x, 0.0f);
    Start(&g_untracked.animation);
    Step(0.2f);
    EXPECT_EQ(m_object.rootDisplacement.x, kept.x);
    EXPECT_EQ(m_object.rootDisplacement.z, kept.z);
    const Math::Matrix44& m = m_object.GetRootMatrix();
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(m.r[r].x, r == 0 ? 1.0f : 0.0f);
        EXPECT_EQ(m.r[r].y, r == 1 ? 1.0f : 0.0f);
        EXPECT_EQ(m.r[r].z, r == 2 ? 1.0f : 0.0f);
        EXPECT_EQ(m.r[r].w, r == 3 ? 1.0f : 0.0f);
    }
}

TEST_F(CharacterMotionObjectTest, TurnScalingStretchesTheYawUpToFourTimes)
{
    struct Case {
        const char* name;
        float target;  // the whole yaw is 1 (its sign as the motion gives it)
        float scale;   // expected multiple of the motion's own yaw
    } cases[] = {{"t = 1 changes nothing", 1.0f, 1.0f},
                 {"twice the turn", 2.0f, 2.0f},
                 {"four times", 4.0f, 4.0f},
                 {"capped at four", 9.0f, 4.0f}};
    for (const Case& c : cases) {
        Start(&g_turning.animation);
        const float sign = m_object.GetWholeYaw() < 0.0f ? -1.0f : 1.0f;
        m_object.SetTurnTarget(c.target * sign);
        Step(0.4f);
        EXPECT_NEAR(std::fabs(MatrixYaw(m_object.GetRootMatrix())), c.scale * 0.2f, 1e-4f) << c.name;
        m_object.ClearTurnTarget();
    }

    // A straight motion has a whole yaw of 0: the matrix is left alone.
    Start(&g_straight.animation);
    m_object.SetTurnTarget(1.0f);
    Step(0.4f);
    const Math::Matrix44& m = m_object.GetRootMatrix();
    EXPECT_EQ(m.r[0].x, 1.0f);
    EXPECT_EQ(m.r[2].z, 1.0f);
    EXPECT_FALSE(std::isnan(m.r[2].x));
}

TEST_F(CharacterMotionObjectTest, OverlayFadesByTheTimeLeftAndReplacesAtZero)
{
    Start(&g_turning.animation);
    m_object.RequestOverlay(&g_overlay.animation, 0.0f, true);
    EXPECT_EQ(m_object.GetOverlay(), nullptr) << "taken by ApplyPendingOverlay";
    m_object.ApplyPendingOverlay();
    m_object.SetOverlayWeight(0.8f);

    m_object.RequestOverlay(&g_straight.animation, 0.4f, false);
    m_object.ApplyPendingOverlay();
    EXPECT_EQ(m_object.GetPreviousOverlay(), &g_overlay.animation);
    EXPECT_EQ(m_object.GetPreviousOverlayWeight(), 0.8f);
    EXPECT_TRUE(m_object.IsOverlayFading());
    const float expected[] = {0.9f, 0.788889f, 0.663889f, 0.521032f, 0.354365f, 0.154365f, 0.0f};
    for (int step = 0; step < 7; ++step) {
        m_object.Update(0.04f, 0.04f);
        EXPECT_NEAR(m_object.GetFadeProgress(), expected[step], 1e-4f) << step + 1;
    }
    EXPECT_FALSE(m_object.IsOverlayFading()) << "done at the seventh step, before 0.4 s";
    EXPECT_GT(m_object.GetFadeRemaining(), 0.0f);

    m_object.RequestOverlay(&g_overlay.animation, 0.0f, false);
    m_object.ApplyPendingOverlay();
    EXPECT_EQ(m_object.GetFadeProgress(), 0.0f) << "a fade of 0 replaces at once";
    EXPECT_EQ(m_object.GetPreviousOverlayWeight(), 0.0f);

    // The overlay plays at the main motion's phase.
    m_object.SetOverlayWeight(1.0f);
    Step(0.5f);
    EXPECT_NEAR(m_object.GetOverlayTime(), m_object.GetTime() * 2.0f, 1e-5f);
    EXPECT_NEAR(m_object.rootDisplacement.x, 0.0f, 1e-4f) << "a full-weight still overlay holds the root";

    m_object.ApproachOverlayWeight(0.0f, 0.9995f);
    EXPECT_EQ(m_object.GetOverlayWeight(), 0.0f);
}

TEST_F(CharacterMotionObjectTest, JointTwoFlagsMoveOnWhenARequestIsTaken)
{
    ASSERT_TRUE(m_object.PlayMotion(&g_turning.animation, true, 0.2f, 0.0f, 0.0f, 1.0f, true));
    EXPECT_FALSE(m_object.GetJoint2Flag()) << "not before the request is taken";
    m_object.Update(0.0f, 0.0f);
    EXPECT_TRUE(m_object.GetJoint2Flag());
    EXPECT_FALSE(m_object.GetPreviousJoint2Flag());
    EXPECT_TRUE(m_object.IsSmoothRootRotation());
    EXPECT_FALSE(m_object.PlayMotion(nullptr, false, 0, 0, 0, 1, false));
    EXPECT_TRUE(m_object.GetJoint2Flag()) << "a failed request keeps the flags";
}

// Placement after the collision step.
class WallHitPlacementTest : public charactertest::CharacterWorldTest {
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        Character::ActCommandQueue::AddUser();
        m_character = Character::CharacterManager::CreateCharacter(33, 1, 0);
        ASSERT_NE(m_character, nullptr);
        Character::WallHitHandlerSetup request;
        request.slot = &m_character->wallHitHandler;
        request.world = m_world;
        ASSERT_TRUE(Character::ActCommandQueue::PushWallHitHandlerSetup(request));
        Character::ActCommandQueue::ExecuteAll();
        ASSERT_NE(m_character->wallHitHandler.handler, nullptr);
    }
    void TearDown() override
    {
        if (m_character != nullptr && m_character->wallHitHandler.handler != nullptr) {
            Character::ActCommandQueue::PushWallHitHandlerReset(&m_character->wallHitHandler);
            Character::ActCommandQueue::ExecuteAll();
        }
        while (Character::ActCommandQueue::GetUserCount() > 0)
            Character::ActCommandQueue::RemoveUser();
        CharacterWorldTest::TearDown();
    }

    Character::CharacterObject* m_character = nullptr;
};

TEST_F(WallHitPlacementTest, DisplacementMovesAllButStoppedCharacters)
{
    struct Case {
        const char* name;
        float stopTimer;
        float stopOverride;
        bool moves;
    } cases[] = {{"free", 0.0f, 0.0f, true}, {"stopped", 1.0f, 0.0f, false}, {"stopped, overridden", 1.0f, 0.5f, true}};
    for (const Case& c : cases) {
        Math::Matrix44 world = m_character->GetWorldMatrix();
        world.r[3] = Math::Vector4{10.0f, 0.0f, 0.0f, 1.0f};
        m_character->SetWorldMatrix(world);
        m_character->offsetMatrix.r[3] = Math::Vector4{1.0f, 0.0f, 2.0f, 1.0f};
        m_character->stopTimer = c.stopTimer;
        m_character->stopOverride = c.stopOverride;
        m_character->wallHitHandler.handler->RecordDisplacement(Math::Vector4{1.0f, 0.0f, 0.0f, 0.0f},
                                                                Math::Vector4{0.5f, 0.0f, -1.0f, 0.0f});
        m_character->SyncFromWallHitHandler();
        const Math::Vector4& p = m_character->GetWorldMatrix().r[3];
        EXPECT_FLOAT_EQ(p.x, c.moves ? 11.5f : 10.0f) << c.name;
        EXPECT_FLOAT_EQ(p.z, c.moves ? -1.0f : 0.0f) << c.name;
        if (c.moves) {
            EXPECT_FLOAT_EQ(m_character->modelMatrix.r[3].x, 10.5f) << c.name << ": less the offset";
            EXPECT_FLOAT_EQ(m_character->modelMatrix.r[3].z, -3.0f) << c.name;
        }
    }
}

}  // namespace
