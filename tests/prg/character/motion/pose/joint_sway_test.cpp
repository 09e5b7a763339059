#include "character/motion/pose/joint_sway.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "character/character_manager.h"
#include "prg/character/recording_model.h"
#include "support/arena_scope.h"

namespace {

using Character::CharacterManager;
using Character::CharacterObject;
using Character::JointSway;
using testsupport::ModelCall;
using testsupport::ModelCallLog;
using testsupport::RecordingSkeleton;

class JointSwayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CharacterManager::Initialize();
        character = CharacterManager::CreateCharacter(12, 1, 0);
        ASSERT_NE(character, nullptr);
        character->model = skeleton.Model();
        character->modelOps = &testsupport::RecordingSkeletonOperations();
        ModelCallLog::Get().Take();
    }
    void TearDown() override
    {
        character->model = nullptr;
        CharacterManager::Shutdown();
        ModelCallLog::Get().Take();
    }
    int32_t Writes()
    {
        int32_t writes = 0;
        for (const ModelCall& call : ModelCallLog::Get().Take())
            writes += call.kind == ModelCall::kSetJointMatrix ? 1 : 0;
        return writes;
    }

    testsupport::ArenaScope m_arenas;
    RecordingSkeleton skeleton;
    CharacterObject* character = nullptr;
};

TEST_F(JointSwayTest, NothingWithoutTimeOrTheJoints)
{
    struct Case {
        const char* name;
        std::initializer_list<int32_t> joints;
        float dt;
    };
    const Case cases[] = {
        {"dt 0", {10, 300, 301}, 0.0f},
        {"no joint 10", {300, 301}, 1.0f / 60},
        {"no swinging joints", {10}, 1.0f / 60},
    };
    for (const Case& c : cases) {
        skeleton.joints.clear();
        skeleton.SetJoints(c.joints);
        JointSway sway;
        sway.reset = 0;
        sway.previousHead.r[3].x = 50.0f;  // a large head movement
        const JointSway before = sway;
        JointSway::Update(sway, *character, c.dt);
        EXPECT_EQ(Writes(), 0) << c.name;
        for (int i = 0; i < JointSway::kSwingCount; ++i) {
            EXPECT_EQ(sway.state[i].pitch, 0.0f) << c.name;
            EXPECT_EQ(sway.state[i].yawVelocity, 0.0f) << c.name;
        }
        if (c.dt == 0.0f) {
            EXPECT_EQ(sway.previousHead.r[3].x, before.previousHead.r[3].x) << c.name;
        }
    }
}

TEST_F(JointSwayTest, AfterAResetAJointStretchesAsItsZAxisPointsDown)
{
    skeleton.SetJoints({10, 300, 301});
    skeleton.joints[10].r[3] = Math::Vector4{30, 40, 50, 1};  // far from the identity it starts from
    // 300: z straight down; 301: z horizontal.
    skeleton.joints[300] = Math::Matrix44{{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {5, 6, 7, 1}}};
    skeleton.joints[301] = Math::Matrix44{{{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {-5, 6, 7, 1}}};
    JointSway sway;
    JointSway::Update(sway, *character, 1.0f / 60);
    EXPECT_EQ(sway.reset, 0);

    const Math::Matrix44& down = skeleton.joints[300];
    EXPECT_NEAR(down.r[0].x, 1.0f / 1.1f, 1e-5f);
    EXPECT_NEAR(down.r[1].z, 1.0f / 1.1f, 1e-5f);
    EXPECT_NEAR(down.r[2].y, -1.1f, 1e-5f);
    EXPECT_NEAR(down.r[3].x, 5.0f, 1e-5f);
    EXPECT_NEAR(down.r[3].y, 6.0f, 1e-5f);
    EXPECT_NEAR(down.r[3].z, 7.0f, 1e-5f);
    const Math::Matrix44& level = skeleton.joints[301];
    EXPECT_NEAR(level.r[0].y, 1.0f, 1e-6f);
    EXPECT_NEAR(level.r[2].x, 1.0f, 1e-6f);
    EXPECT_NEAR(level.r[3].x, -5.0f, 1e-5f);
    EXPECT_NEAR(level.r[3].z, 7.0f, 1e-5f);
    EXPECT_EQ(sway.previousHead.r[3].x, 30.0f);
    EXPECT_EQ(sway.previousMotion, 0.0f);
}

TEST_F(JointSwayTest, RandomHeadMovesKeepPitchAndYawWithinTheirRange)
{
    skeleton.SetJoints({10, 300, 301});
    std::mt19937 random(41);
    std::uniform_real_distribution<float> jump(-80.0f, 80.0f);
    JointSway sway;
    bool moved = false;
    for (int frame = 0; frame < 600; ++frame) {
        skeleton.joints[10].r[3] = Math::Vector4{jump(random), jump(random), jump(random), 1.0f};
        skeleton.joints[300] = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        JointSway::Update(sway, *character, 1.0f / 60);
        for (const JointSway::Swing& s : sway.state) {
            ASSERT_GE(s.pitch, -1.0f) << frame;
            ASSERT_LE(s.pitch, 1.0f) << frame;
            ASSERT_GE(s.yaw, -1.0f) << frame;
            ASSERT_LE(s.yaw, 1.0f) << frame;
            moved = moved || s.pitch != 0.0f || s.yaw != 0.0f;
        }
        // 20 degrees of pitch, 10 of yaw at most: the joint stays on its
        // sphere of radius 10 about the pivot (0, 0, -10).
        const Math::Vector4& t = skeleton.joints[300].r[3];
        ASSERT_NEAR(std::sqrt(t.x * t.x + t.y * t.y + (t.z + 10) * (t.z + 10)), 10.0f, 1e-3f) << frame;
        ASSERT_GE(t.z + 10.0f, 10.0f * std::cos(0.35f) * std::cos(0.18f)) << frame;
    }
    EXPECT_TRUE(moved);
}

}  // namespace
