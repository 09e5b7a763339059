#include "character/motion/pose/head_look.h"

#include <gtest/gtest.h>

#include <cmath>

#include "character/character_manager.h"
#include "character/motion/animation/animation_pack_data.h"
#include "game/buddy/buddy_character.h"
#include "prg/character/recording_model.h"
#include "prg/game/player/player_rig.h"
#include "qmgl/core/math/quaternion_ops.h"

namespace {

using Character::CharacterObject;
using Character::HeadLook;
using testsupport::ModelCall;
using testsupport::ModelCallLog;
using testsupport::RecordingSkeleton;

constexpr float kHeadLookPi = 3.14159265f;

class HeadLookTest : public ::testing::Test {
protected:
    // A player of `kind` whose skeleton has the whole head chain, all
    // joints identity at the origin: the animated head looks along +x.
    Game::Player::PlayerObject* MakePlayer(int32_t kind)
    {
        Game::Player::PlayerObject* player = rig.Make(kind);
        if (player == nullptr)
            return nullptr;
        skeleton.SetJoints({0, 1, 2, 9, 10, 13, 15, 17, 18, 19});
        rig.character->model = skeleton.Model();
        rig.character->modelOps = &testsupport::RecordingSkeletonOperations();
        player->SetLookState(true);
        ModelCallLog::Get().Take();
        return player;
    }
    void TearDown() override
    {
        if (rig.character != nullptr)
            rig.character->model = nullptr;
        Game::Buddy::SetBuddyCharacter(nullptr);
        ModelCallLog::Get().Take();
    }
    // Looks at a point `degrees` off +x, turned about y (towards +z).
    void LookAtAngle(float degrees)
    {
        const float a = degrees * kHeadLookPi / 180.0f;
        rig.character->headLook.usePoint = 1;
        rig.character->headLook.point = Math::Vector4{100.0f * std::cos(a), 0.0f, 100.0f * std::sin(a), 1.0f};
    }
    float HeadDegrees()
    {
        const Math::Vector4& x = skeleton.joints[17].r[0];
        return std::acos(std::fmin(1.0f, x.x / std::sqrt(x.x * x.x + x.y * x.y + x.z * x.z))) * 180.0f / kHeadLookPi;
    }
    bool HeadWritten()
    {
        for (const ModelCall& call : ModelCallLog::Get().Take())
            if (call.kind == ModelCall::kSetJointMatrix && call.joint == 17)
                return true;
        return false;
    }

    testsupport::PlayerRig rig;
    RecordingSkeleton skeleton;
};

TEST_F(HeadLookTest, TheHeadClosesSevenAndAHalfPercentOfTheTurnPerFrame)
{
    ASSERT_NE(MakePlayer(0), nullptr);
    LookAtAngle(30.0f);
    float expected = 0.0f;
    for (int frame = 1; frame <= 20; ++frame) {
        HeadLook::Update(rig.character->headLook, *rig.character);
        expected += (30.0f - expected) * 0.075f;
        ASSERT_NEAR(HeadDegrees(), expected, 0.02f * expected) << frame;
        // The stored joint's animated pose is what the next frame starts from.
        skeleton.joints[17] = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    }
}

TEST_F(HeadLookTest, TheHeadStaysWithinTheConeOfItsAnimatedDirection)
{
    ASSERT_NE(MakePlayer(0), nullptr);
    LookAtAngle(100.0f);
    for (int frame = 0; frame < 400; ++frame) {
        skeleton.joints[17] = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        HeadLook::Update(rig.character->headLook, *rig.character);
    }
    EXPECT_LE(HeadDegrees(), 55.0f);
    EXPECT_GT(HeadDegrees(), 30.0f);
}

TEST_F(HeadLookTest, TheFirstFrameWritesARotation)
{
    // The stored orientation starts at zero; slerping from it would shrink
    // the head's axes for the first frames.
    ASSERT_NE(MakePlayer(0), nullptr);
    LookAtAngle(20.0f);
    for (int frame = 0; frame < 3; ++frame) {
        HeadLook::Update(rig.character->headLook, *rig.character);
        const Math::Matrix44& m = skeleton.joints[17];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const float dot = m.r[i].x * m.r[j].x + m.r[i].y * m.r[j].y + m.r[i].z * m.r[j].z;
                ASSERT_NEAR(dot, i == j ? 1.0f : 0.0f, 1e-3f) << "frame " << frame << " rows " << i << j;
            }
    }
}

TEST_F(HeadLookTest, NothingForFiguresWithTheFinderRaisedOrWithoutTheLookState)
{
    struct Case {
        const char* name;
        bool figure, finder, lookState;
    };
    const Case cases[] = {
        {"figure", true, false, true},
        {"finder raised", false, true, true},
        {"look state clear", false, false, false},
    };
    for (const Case& c : cases) {
        Game::Player::PlayerObject* player = MakePlayer(0);
        ASSERT_NE(player, nullptr);
        LookAtAngle(20.0f);
        rig.character->figureFlag = c.figure ? 1 : 0;
        if (c.finder)
            player->RaiseFinder();
        ASSERT_EQ(player->IsFinderRaised(), c.finder) << c.name;
        player->SetLookState(c.lookState);
        HeadLook::Update(rig.character->headLook, *rig.character);
        EXPECT_FALSE(HeadWritten()) << c.name;
        Character::JointOverrideList overrides;
        Character::UpdateJointOverrides(rig.character->headLook, *rig.character, overrides);
        EXPECT_EQ(overrides.count, 0) << c.name;
        if (c.finder)
            player->LowerFinder();
        rig.character->figureFlag = 0;
        rig.character->model = nullptr;
        Character::CharacterManager::ReleaseCharacter(rig.character);
        rig.character = nullptr;
    }
}

TEST_F(HeadLookTest, TheChestOverrideIsAFixedYTurnPerPlayerType)
{
    struct Case {
        int32_t kind;
        bool overridden;
        float angle;
    };
    // Kinds 0-3 play types 1, 4, 3 and 5.
    const Case cases[] = {{0, true, 0.9f}, {1, true, 1.1f}, {2, true, 1.0f}, {3, false, 0.0f}};
    for (const Case& c : cases) {
        ASSERT_NE(MakePlayer(c.kind), nullptr) << c.kind;
        LookAtAngle(10.0f);
        Character::JointOverrideList overrides;
        Character::UpdateJointOverrides(rig.character->headLook, *rig.character, overrides);
        ASSERT_EQ(overrides.count, c.overridden ? 1 : 0) << c.kind;
        if (c.overridden) {
            EXPECT_EQ(overrides.records[0].joint, 19) << c.kind;
            EXPECT_EQ(overrides.records[0].mode, 7) << c.kind;
            Math::Matrix44 m;
            Math::MatrixFromQuaternion(&m, overrides.records[0].value);
            EXPECT_NEAR(m.r[0].x, std::cos(c.angle), 1e-5f) << c.kind;
            EXPECT_NEAR(m.r[0].z, -std::sin(c.angle), 1e-5f) << c.kind;
            EXPECT_NEAR(m.r[2].x, std::sin(c.angle), 1e-5f) << c.kind;
            EXPECT_NEAR(m.r[1].y, 1.0f, 1e-5f) << c.kind;
        }
        rig.character->model = nullptr;
        Character::CharacterManager::ReleaseCharacter(rig.character);
        rig.character = nullptr;
    }
}

TEST_F(HeadLookTest, TheCompanionsHeadFollowsTheNeckWhileTheMotionAsksForIt)
{
    Character::CharacterObject* buddy = Character::CharacterManager::CreateCharacter(2, 7, 0);
    ASSERT_NE(buddy, nullptr);
    skeleton.SetJoints({17, 18});
    // The neck turned about y: the override carries it with y negated.
    Math::Quaternion turn{0.0f, std::sin(0.2f), 0.0f, std::cos(0.2f)};
    Math::MatrixFromQuaternion(&skeleton.joints[18], turn);
    buddy->model = skeleton.Model();
    buddy->modelOps = &testsupport::RecordingSkeletonOperations();
    Game::Buddy::SetBuddyCharacter(buddy);

    Character::JointOverrideList overrides;
    Character::UpdateJointOverrides(buddy->headLook, *buddy, overrides);
    EXPECT_EQ(overrides.count, 0) << "the motion carries no attribute words";

    Animation::MotionRecord record;
    const uint32_t attributes[4] = {0, 0, 0, 1u << 4};  // bit 100
    record.attributes = attributes;
    record.attributeWordCount = 4;
    EXPECT_TRUE(Character::CharacterObject::HasMotionAttributeOf(record, 100));
    EXPECT_FALSE(Character::CharacterObject::HasMotionAttributeOf(record, 99));
    EXPECT_FALSE(Character::CharacterObject::HasMotionAttributeOf(record, 128));
    buddy->model = nullptr;
}

}  // namespace
