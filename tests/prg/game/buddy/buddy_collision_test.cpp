// The companion's body and her step after the collision step: the world's
// contact push, the step aside from a target that is too close, and holding
// still while far and unseen in the path mode.
#include <gtest/gtest.h>

#include <cmath>

#include "character/act/blackboard_keys.h"
#include "character/act/act_behavior.h"
#include "game/buddy/buddy_work.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/world/collision_world.h"
#include "support/game/companion_body_rig.h"

namespace {

using testsupport::CompanionRig;

class BuddyCollisionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(rig.work, nullptr);
        rig.companion->boundsMin = Math::Vector4{-25.0f, 0.0f, -25.0f, 0.0f};
        rig.companion->boundsMax = Math::Vector4{25.0f, 160.0f, 25.0f, 0.0f};
        ASSERT_TRUE(m_body.Build(100.0f, 200.0f));
    }
    // A push of (1, 2, 3) as max and (-0.5, 0, 0) as min, as the world's
    // event dispatch would record it.
    void RecordPush()
    {
        Collision::CharacterBody* body = rig.work->GetCollisionBody();
        body->push.pushMax = Math::Vector4{1.0f, 2.0f, 3.0f, 0.0f};
        body->push.pushMin = Math::Vector4{-0.5f, 0.0f, 0.0f, 0.0f};
    }
    void Keys(float distance, int32_t mode)
    {
        rig.companion->blackboard.GetFloat(Act::Keys::TargetHorizontalDistance) = distance;
        rig.companion->blackboard.GetInt(Act::Keys::ModeIndex) = mode;
    }
    const Math::Vector4& Position() const { return rig.companion->GetWorldMatrix().r[3]; }

    testsupport::CompanionBodyRig m_body;
    CompanionRig& rig = m_body.rig;
};

TEST_F(BuddyCollisionTest, TheBodyIsTheStandardCapsuleInTheWorld)
{
    qmgl::CCollisionObject* object = rig.work->GetCollisionObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object, rig.work->GetCollisionBody()->body.object);
    EXPECT_EQ(object->GetShapeType(), qmgl::kCollisionShapeCapsule);
    EXPECT_TRUE(m_body.world->ContainsObject(object));
}

TEST_F(BuddyCollisionTest, TheRecordedPushMovesHerUnlessPushingIsOff)
{
    Keys(500.0f, 0);
    RecordPush();
    rig.work->pushEnabled = 0;
    rig.work->PostCollisionStep();
    EXPECT_EQ(Position().x, 100.0f) << "pushing off: not even the world's push";
    EXPECT_EQ(Position().z, 200.0f);
    rig.work->pushEnabled = 1;
    rig.work->PostCollisionStep();
    EXPECT_FLOAT_EQ(Position().x, 100.5f) << "max + min";
    EXPECT_FLOAT_EQ(Position().y, 2.0f);
    EXPECT_FLOAT_EQ(Position().z, 203.0f);
    EXPECT_EQ(Position().w, 1.0f);
}

TEST_F(BuddyCollisionTest, CloserThan40SheStepsAsideByHalfTheShortfall)
{
    struct Case {
        float distance;
        float angle;
        float facing;
        float dx, dz;
    };
    // Forward is +z. t = a - 130 (facing >= 0) or a + 130; the step is
    // (sin(-t deg), cos(-t deg)) x (40 - d) / 2.
    const float r = 0.0174533f;
    const Case cases[] = {
        {40.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {20.0f, 0.0f, 0.0f, 10.0f * std::sin(130.0f * r), 10.0f * std::cos(130.0f * r)},
        {20.0f, 0.0f, -1.0f, 10.0f * std::sin(-130.0f * r), 10.0f * std::cos(-130.0f * r)},
        {0.0f, 40.0f, 5.0f, 20.0f * std::sin(90.0f * r), 20.0f * std::cos(90.0f * r)},
    };
    for (const Case& c : cases) {
        rig.Place(rig.companion, 100.0f, 200.0f);
        Keys(c.distance, 0);
        rig.companion->blackboard.GetFloat(Act::Keys::TargetSignedAngle) = c.angle;
        rig.companion->blackboard.GetFloat(Act::Keys::TargetFacingSignedAngle) = c.facing;
        rig.work->PostCollisionStep();
        EXPECT_NEAR(Position().x, 100.0f + c.dx, 1e-4f) << c.distance << " " << c.angle << " " << c.facing;
        EXPECT_NEAR(Position().z, 200.0f + c.dz, 1e-4f) << c.distance << " " << c.angle << " " << c.facing;
    }
}

// A held grapple asks for the grasp-cancel act, but only while she steps
// aside; the act request lands in her behaviour's keys.
TEST_F(BuddyCollisionTest, SteppingAsideWithAHeldGrappleRequestsTheCancelAct)
{
    Character::ActBehaviorBase host;
    rig.companion->behavior = &host;
    struct Case {
        float distance;
        bool grappleHeld;
        int32_t act;
    };
    const Case cases[] = {
        {39.0f, true, 291},
        {39.0f, false, -1},
        {40.0f, true, -1},
        {0.0f, true, 291},
    };
    for (const Case& c : cases) {
        Keys(c.distance, 0);
        rig.companion->blackboard.GetBool(Act::Keys::GrappleHeld) = c.grappleHeld;
        rig.companion->blackboard.GetInt(Act::Keys::ActMacro) = -1;
        rig.work->PostCollisionStep();
        int32_t act = 0;
        Character::CharacterObject::GetActRequest(rig.companion, &act, nullptr);
        EXPECT_EQ(act, c.act) << c.distance << " " << c.grappleHeld;
    }
    rig.companion->blackboard.GetInt(Act::Keys::ActMacro) = -1;
    rig.work->pushEnabled = 0;
    Keys(0.0f, 0);
    rig.work->PostCollisionStep();
    int32_t act = 0;
    Character::CharacterObject::GetActRequest(rig.companion, &act, nullptr);
    EXPECT_EQ(act, -1) << "pushing off: no step aside, no request";
    rig.companion->behavior = nullptr;
}

TEST_F(BuddyCollisionTest, FarAndUnseenInThePathModeSheHoldsStill)
{
    Keys(1000.0f, 68);
    RecordPush();
    rig.work->PostCollisionStep();
    EXPECT_FLOAT_EQ(Position().x, 100.5f) << "no view: nothing is known to be off screen";

    rig.players.RunFpsCamera();
    qmgl::CCamera& view = rig.players.fpsCameras[0].view;
    const Math::Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
    // Looking away from her, along -z from behind her.
    view.Setup(Math::Vector4{100.0f, 80.0f, 0.0f, 1.0f}, Math::Vector4{100.0f, 80.0f, -100.0f, 1.0f}, up, 0.0f,
               1.0f, 1.0f, 100000.0f, 1.0f, 0.0f);
    rig.Place(rig.companion, 100.0f, 200.0f);
    RecordPush();
    rig.work->PostCollisionStep();
    EXPECT_EQ(Position().x, 100.0f) << "off screen: she keeps her place";
    EXPECT_EQ(rig.work->GetCollisionBody()->GetPush(), nullptr) << "and the push is dropped";

    Keys(999.0f, 68);
    RecordPush();
    rig.work->PostCollisionStep();
    EXPECT_FLOAT_EQ(Position().x, 100.5f) << "below 1000 the test does not apply";

    // Looking at her.
    view.Setup(Math::Vector4{100.0f, 80.0f, 0.0f, 1.0f}, Math::Vector4{100.0f, 80.0f, 100.0f, 1.0f}, up, 0.0f, 1.0f,
               1.0f, 100000.0f, 1.0f, 0.0f);
    Keys(1000.0f, 68);
    rig.Place(rig.companion, 100.0f, 200.0f);
    RecordPush();
    rig.work->PostCollisionStep();
    EXPECT_FLOAT_EQ(Position().x, 100.5f) << "on screen";
}

}  // namespace
