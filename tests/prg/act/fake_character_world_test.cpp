#include "support/fake_character_world.h"

#include <gtest/gtest.h>

#include "act/tree_context.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
using testsupport::FakeCharacterWorld;

class FakeCharacterWorldTest : public FakeCharacterWorld {};

TEST_F(FakeCharacterWorldTest, SpawnPlacesAStandingBodyWithItsTypesBehaviour)
{
    Character::CharacterObject* c = Spawn(28, Math::Vector4{10.0f, 0.0f, 20.0f, 1.0f}, 90.0f);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(HostOf(c), nullptr);
    EXPECT_EQ(c->blackboard.FindInt(KeysBC::CharacterType), 28);
    testsupport::RecordingSkeleton& skeleton = SkeletonOf(c);
    const Math::Vector4& waist = skeleton.joints[kPositionJoint].r[3];
    const Math::Vector4& head = skeleton.joints[kHeadJoint].r[3];
    EXPECT_FLOAT_EQ(waist.x, 10.0f);
    EXPECT_FLOAT_EQ(waist.y, kWaistHeight);
    EXPECT_FLOAT_EQ(waist.z, 20.0f);
    EXPECT_FLOAT_EQ(head.y, kHeadHeight);
    // Turned 90 degrees: facing +x.
    const Math::Vector4& forward = skeleton.joints[kForwardJoint].r[2];
    EXPECT_NEAR(forward.x, 1.0f, 1e-6f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-6f);
}

TEST_F(FakeCharacterWorldTest, JointOffsetsFollowTheBodysTurn)
{
    Character::CharacterObject* c = Spawn(28, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 90.0f);
    ASSERT_NE(c, nullptr);
    // An offset forward of the body lands along +x once it faces +x.
    SetJointOffset(c, kHandJoint, Math::Vector4{0.0f, 25.0f, 130.0f, 0.0f});
    const Math::Vector4& hand = SkeletonOf(c).joints[kHandJoint].r[3];
    EXPECT_NEAR(hand.x, 130.0f, 1e-3f);
    EXPECT_NEAR(hand.y, 25.0f, 1e-3f);
    EXPECT_NEAR(hand.z, 0.0f, 1e-3f);
}

TEST_F(FakeCharacterWorldTest, ARequestedStateIsCommittedByTheNextDecisionOnly)
{
    Character::CharacterObject* c = Spawn(28, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_NE(c, nullptr);
    RequestState(c, Request{3, 1.5f, 350.0f, 20.0f, 90.0f});
    const Decision d = Decide(c, [](Act::Blackboard& bb) { bb.GetInt(KeysBC::ActionCounter) = 40; });
    EXPECT_EQ(d.moveState, 3);
    EXPECT_EQ(d.moveTime, 1.5f);
    EXPECT_EQ(d.distance, 350.0f);
    EXPECT_EQ(d.angle, 20.0f);
    EXPECT_EQ(d.height, 90.0f);
    EXPECT_EQ(d.actionCounter, 40);
    EXPECT_TRUE(d.entered);
    EXPECT_EQ(d.draws, 0);
    // The kind's own (empty) tree decides again: the state stays.
    const Decision again = Decide(c);
    EXPECT_EQ(again.moveState, 3);
    EXPECT_FALSE(again.entered);
    EXPECT_NE(Dump(c).find("MoveState = 3\n"), std::string::npos);
}

TEST_F(FakeCharacterWorldTest, StepRunsTheBehaviourPassWithTheRequest)
{
    Character::CharacterObject* c = Spawn(30, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_NE(c, nullptr);
    RequestState(c, Request{2, 1.0f});
    Step();
    EXPECT_EQ(c->blackboard.FindInt(KeysBC::LastMoveState), 2);
    EXPECT_EQ(c->blackboard.FindUInt(KeysBC::DecisionCount), 1u);
    auto* host = HostOf(c);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->comRoot, nullptr);  // the kind's own root is back
}

TEST_F(FakeCharacterWorldTest, PadControlAndNamesReachTheHost)
{
    Character::CharacterObject* c = Spawn(28, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_NE(c, nullptr);
    SetPadControl(c, true);
    EXPECT_NE(HostOf(c)->owner.state & Character::kOwnerStateManualControl, 0u);
    SetPadControl(c, false);
    EXPECT_EQ(HostOf(c)->owner.state & Character::kOwnerStateManualControl, 0u);
    EXPECT_GE(ModeId("KAGOME_G_ANGRY_MODE"), 0);
    EXPECT_GE(MacroId("KAGOME_KINDAN"), 0);
    EXPECT_EQ(ModeId("NO_SUCH_MODE"), -1);
}

TEST_F(FakeCharacterWorldTest, HeldActionsReadHeldAndPressedOnce)
{
    // Two game actions with pad buttons of their own.
    constexpr int32_t kFirstAction = 9;
    constexpr int32_t kSecondAction = 10;
    HoldActions({kFirstAction, kSecondAction});
    EXPECT_TRUE(CharacterAct::IsPadActionHeld(kFirstAction));
    EXPECT_TRUE(CharacterAct::IsPadActionHeld(kSecondAction));
    EXPECT_TRUE(CharacterAct::IsPadActionPressed(kFirstAction));
    HoldActions({kFirstAction});
    EXPECT_TRUE(CharacterAct::IsPadActionHeld(kFirstAction));
    EXPECT_FALSE(CharacterAct::IsPadActionPressed(kFirstAction));
    EXPECT_FALSE(CharacterAct::IsPadActionHeld(kSecondAction));
    HoldActions({});
    EXPECT_FALSE(CharacterAct::IsPadActionHeld(kFirstAction));
}

}  // namespace
