#include "item/equipment/character_props.h"
#include "support/act/fake_character_world.h"

#include <gtest/gtest.h>

#include "act/tree_context.h"
#include "character/act/act_context.h"
#include "character/navigation/ground_probes.h"
#include "game/player/player_object.h"
#include "game/route_search/route_node.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arena_failure_countdown.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
using testsupport::FakeCharacterWorld;
using testsupport::ServiceCall;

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
    Character::CharacterObject* c = SpawnRootless(30, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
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

// Characters of a type spawned with a rootless host: the tests below give
// them roots of their own.
constexpr int32_t kRootlessType = 30;
const Math::Vector4 kWorldOrigin{0.0f, 0.0f, 0.0f, 1.0f};

TEST_F(FakeCharacterWorldTest, TheFixturePackPlaysTwoSecondMotionsThatEnd)
{
    Character::CharacterObject* c = SpawnRootless(kRootlessType, kWorldOrigin);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->animation.GetMotionId(), 0);
    EXPECT_FLOAT_EQ(c->animation.GetEndTime(), kMotionLength);
    c->animation.PlayMotion(139, 0, 0.0f, 1.0f, 0.0f);
    Step();
    EXPECT_EQ(c->animation.GetMotionId(), 139);
    EXPECT_FALSE(c->animation.IsMotionEnded());
    EXPECT_TRUE(Character::TestMotionKind(c, 0));
    // The clock moved near the end: the next frames end the motion.
    SetMotionTime(c, kMotionLength - 0.5f * kFrameTime);
    EXPECT_FLOAT_EQ(c->animation.GetPosition(), kMotionLength - 0.5f * kFrameTime);
    Steps(2);
    EXPECT_TRUE(c->animation.IsMotionEnded());
    EXPECT_EQ(c->animation.curveId, -1);
}

TEST_F(FakeCharacterWorldTest, SetMotionOverridesLengthKindFollowUpLoopAndCurve)
{
    SetMotion(5, 0.5f, 1, -1, true, 12);
    SetMotion(6, 0.25f, 0, 7);
    Character::CharacterObject* c = SpawnRootless(kRootlessType, kWorldOrigin);
    ASSERT_NE(c, nullptr);
    c->animation.PlayMotion(5, 0, 0.0f, 1.0f, 0.0f);
    Step();
    EXPECT_FLOAT_EQ(c->animation.GetEndTime(), 0.5f);
    EXPECT_TRUE(Character::TestMotionKind(c, 1));
    EXPECT_EQ(c->animation.curveId, 12);
    Steps(60);  // a second: it loops rather than ends
    EXPECT_EQ(c->animation.GetMotionId(), 5);
    EXPECT_FALSE(c->animation.IsMotionEnded());
    // Motion 6 chains to 7 once it has run.
    c->animation.PlayMotion(6, 0, 0.0f, 1.0f, 0.0f);
    Steps(30);
    EXPECT_EQ(c->animation.GetMotionId(), 7);
    EXPECT_EQ(c->animation.curveId, -1);
}

TEST_F(FakeCharacterWorldTest, ThePlayerIsTypeOneWithReportsACompanionAndCanGo)
{
    Character::CharacterObject* p = AddPlayer(Math::Vector4{0.0f, 0.0f, 500.0f, 1.0f}, 180.0f, true);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetType(), 1);
    EXPECT_EQ(Game::Player::GetPlayerCharacter(), p);
    ASSERT_NE(buddy, nullptr);
    EXPECT_NEAR(buddy->GetWorldMatrix().r[3].z, 500.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(buddy->GetWorldMatrix().r[3].x), 100.0f, 1e-3f);
    EXPECT_NEAR(SkeletonOf(p).joints[kHeadJoint].r[3].y, kHeadHeight, 1e-3f);
    SetPlayerBusy(true);
    EXPECT_TRUE(player->IsMotionBusy());
    SetPlayerAreaFlag(true);
    EXPECT_TRUE(player->GetZoneCameraFlag());
    Character::CharacterObject* c = SpawnRootless(kRootlessType, kWorldOrigin);
    SetZone(c, 7);
    SetZone(p, 7);
    Step();
    EXPECT_TRUE(c->blackboard.FindBool(Act::Keys::PlayerAreaFlag));
    ASSERT_NE(c->currentRoom, nullptr);
    EXPECT_EQ(c->currentRoom->room, 7);

    RemovePlayer();
    EXPECT_EQ(Game::Player::GetPlayerCharacter(), nullptr);
    EXPECT_EQ(playerCharacter, nullptr);
    Step();  // the world runs on without a player
    EXPECT_EQ(History(c).size(), 2u);
}

TEST_F(FakeCharacterWorldTest, TheFloorAnswersProbesAndAWallBlocksSight)
{
    Character::CharacterObject* c = SpawnRootless(kRootlessType, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
    AddPlayer(kWorldOrigin);
    const Math::Vector4 ground = Character::SampleGround(Math::Vector4{3000.0f, 50.0f, -2000.0f, 1.0f});
    EXPECT_NEAR(ground.y, 0.0f, 1e-3f);
    const Math::Vector4 eye{0.0f, kHeadHeight, 0.0f, 1.0f};
    const Math::Vector4 far{0.0f, kHeadHeight, 1000.0f, 1.0f};
    EXPECT_FALSE(Character::IsLineBlockedForSight(eye, far, m_world));
    AddSightWall(0.0f, 500.0f, 200.0f);
    EXPECT_TRUE(Character::IsLineBlockedForSight(eye, far, m_world));
    EXPECT_NE(c, nullptr);
}

class BoundedFloorWorldTest : public FakeCharacterWorld {
protected:
    BoundedFloorWorldTest() { floorHalfExtent = 500.0f; }
};

TEST_F(BoundedFloorWorldTest, ProbesOutsideABoundedFloorMiss)
{
    EXPECT_NEAR(Character::SampleGround(Math::Vector4{400.0f, 50.0f, -400.0f, 1.0f}).y, 0.0f, 1e-3f);
    EXPECT_EQ(Character::SampleGround(Math::Vector4{600.0f, 50.0f, 0.0f, 1.0f}).y, Act::kNoGroundHeight);
}

TEST_F(FakeCharacterWorldTest, TheHooksLogEachCharactersServiceCallsInOrderAndAnswer)
{
    Character::CharacterObject* c = SpawnRootless(kRootlessType, kWorldOrigin);
    Character::CharacterObject* other = SpawnRootless(kRootlessType, Math::Vector4{500.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_NE(other, nullptr);
    Step();  // the hosts' records name their characters
    Character::ActContext context;
    Character::ActContext::FromBlackboard(&context, &c->blackboard);
    ASSERT_EQ(context.character, c);
    Character::ActContext::SetMoveParam(context, static_cast<int32_t>(0x80000001u), 10.0f);
    Character::ActContext::SetTargetRow(context, 1);
    Character::ActContext::PlaySeAtJoint(context, 44, kHandJoint);
    const Math::Vector4 at{10.0f, 0.0f, 20.0f, 1.0f};
    EXPECT_TRUE(Character::CharacterObject::PlaceFacing(c, Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f}, at, 0.0f));
    EXPECT_FALSE(Character::CharacterObject::PlaceFacing(c, Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f},
                                                         Math::Vector4{0.0f, Act::kNoGroundHeight, 0.0f, 1.0f}, 0.0f));
    Character::CharacterObject::SetPosition(other, at);
    Character::LaunchProjectileAtPlayer(&c->blackboard, 22, at, kHandJoint, 0);
    c->blackboard.GetUInt(Act::Keys::FragmentCountGate) = 1;
    AnswerOwnFragments(c, 2, 3);
    EXPECT_EQ(Act::CountOwnFragments(c->blackboard, 2), 3);
    const Math::Vector4 answer{1.0f, 2.0f, 3.0f, 1.0f};
    AnswerGroundPoint(c, answer);
    EXPECT_EQ(Character::FindGroundPointInPlayerSight(c, 0.5f, 350.0f, true).z, 3.0f);
    ClearGroundPointAnswer(c);
    // Unanswered, the real search finds the floor.
    EXPECT_NEAR(Character::FindGroundPointInPlayerSight(c, 0.5f, 350.0f, false).y, 0.0f, 1e-3f);

    const std::vector<ServiceCall>& calls = Calls(c);
    const ServiceCall::Service expected[] = {
        ServiceCall::kSetMoveParam,  ServiceCall::kSetTargetRow,
        ServiceCall::kPlaySeAtJoint, ServiceCall::kPlaceFacing,
        ServiceCall::kPlaceFacing,   ServiceCall::kLaunchProjectileAtPlayer,
        ServiceCall::kCountOwnFragments, ServiceCall::kFindGroundPointInPlayerSight,
        ServiceCall::kFindGroundPointInPlayerSight,
    };
    ASSERT_EQ(calls.size(), std::size(expected));
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].service, expected[i]) << "call " << i;
    EXPECT_EQ(calls[0].a, static_cast<int32_t>(0x80000001u));
    EXPECT_EQ(calls[0].value, 10.0f);
    EXPECT_EQ(calls[1].a, 1);
    EXPECT_EQ(calls[2].a, 44);
    EXPECT_EQ(calls[2].b, kHandJoint);
    EXPECT_EQ(calls[3].result, 1);
    EXPECT_EQ(calls[3].point.z, 20.0f);
    EXPECT_EQ(calls[3].direction.z, -1.0f);
    EXPECT_EQ(calls[4].result, 0);
    EXPECT_EQ(calls[5].a, 22);
    EXPECT_EQ(calls[5].b, kHandJoint);
    EXPECT_EQ(calls[5].point.x, 10.0f);
    EXPECT_EQ(calls[6].a, 2);
    EXPECT_EQ(calls[6].result, 3);
    EXPECT_EQ(calls[7].result, 1);
    EXPECT_EQ(calls[7].value, 0.5f);
    EXPECT_EQ(calls[7].distance, 350.0f);
    EXPECT_EQ(calls[8].result, 0);
    // The other character's own log.
    ASSERT_EQ(Calls(other).size(), 1u);
    EXPECT_EQ(Calls(other)[0].service, ServiceCall::kSetPosition);
    EXPECT_EQ(CallsOf(c, ServiceCall::kPlaceFacing).size(), 2u);
}

TEST_F(FakeCharacterWorldTest, ThePartLockAnswerStandsForTheFindersLock)
{
    Character::CharacterObject* c = Spawn(kRootlessType, kWorldOrigin);
    Step();
    Character::ActContext context;
    Character::ActContext::FromBlackboard(&context, &c->blackboard);
    // Nothing is locked without a Finder.
    EXPECT_FALSE(Character::ActContext::IsTargetPartLocked(context, 1));
    AnswerTargetPartLocked(c, 1, true);
    EXPECT_TRUE(Character::ActContext::IsTargetPartLocked(context, 1));
    EXPECT_FALSE(Character::ActContext::IsTargetPartLocked(context, 2));
    AnswerTargetPartLocked(c, 1, false);
    EXPECT_FALSE(Character::ActContext::IsTargetPartLocked(context, 1));
    const std::vector<ServiceCall> calls = CallsOf(c, ServiceCall::kIsTargetPartLocked);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].b, 0);
    EXPECT_EQ(calls[1].a, 1);
    EXPECT_EQ(calls[1].b, 1);
    EXPECT_EQ(calls[1].result, 1);
    EXPECT_EQ(calls[2].a, 2);
    EXPECT_EQ(calls[2].b, 0);
    EXPECT_EQ(calls[3].result, 0);
}

// A movement root that asks for a motion and the move parameter.
class MoveParamLeaf final : public Act::behavior_macro_detail::action_node {
public:
    int32_t Run(Act::Blackboard& bb) override
    {
        Character::ActContext context;
        Character::ActContext::FromBlackboard(&context, &bb);
        Character::ActContext::SetMoveParam(context, 3, 0.5f);
        context.animation->PlayMotion(9, 0, 0.0f, 1.0f, 0.0f);
        return Act::kBehaviorSuccess;
    }
};

TEST_F(FakeCharacterWorldTest, StepRecordsEachCharactersStateAndItsCallsPerStep)
{
    Character::CharacterObject* c = SpawnRootless(kRootlessType, Math::Vector4{0.0f, 0.0f, 250.0f, 1.0f});
    ASSERT_NE(c, nullptr);
    Character::ActMacroDataBehavior* host = HostOf(c);
    MoveParamLeaf leaf;
    host->moveRoot = &leaf;
    RequestState(c, Request{2, 1.0f});
    Step();
    host->moveRoot = nullptr;
    Step();
    const std::vector<StepRecord>& history = History(c);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].act, 2);
    EXPECT_EQ(history[0].requestedMotion, 9);
    EXPECT_EQ(history[0].motion, 9);
    EXPECT_EQ(history[0].postEffectMode, 3);
    EXPECT_EQ(history[0].postEffectValue, 0.5f);
    EXPECT_EQ(history[0].position.z, 250.0f);
    EXPECT_EQ(history[0].opacity, c->GetOpacity());
    ASSERT_EQ(history[0].calls.size(), 1u);
    EXPECT_EQ(history[0].calls[0].service, ServiceCall::kSetMoveParam);
    EXPECT_TRUE(history[1].calls.empty());
    EXPECT_EQ(history[1].requestedMotion, -1);
    EXPECT_EQ(history[1].motion, 9);
    EXPECT_GT(history[1].motionTime, history[0].motionTime);
}

// Decision leaves for the chosen-node test.
class RefusingLeaf final : public Act::behavior_macro_detail::action_node {
public:
    using action_node::action_node;
    int32_t Run(Act::Blackboard&) override { return Act::kBehaviorFailure; }
};
class ChoosingLeaf final : public Act::behavior_macro_detail::action_node {
public:
    using action_node::action_node;
    int32_t Run(Act::Blackboard& bb) override
    {
        bb.GetInt(KeysBC::MoveState) = 0;
        return Act::kBehaviorSuccess;
    }
};

TEST_F(FakeCharacterWorldTest, DecideNamesTheFirstNodeToCompleteWithAResult)
{
    Character::CharacterObject* c = SpawnRootless(kRootlessType, kWorldOrigin);
    ASSERT_NE(c, nullptr);
    Character::ActMacroDataBehavior* host = HostOf(c);
    Act::PriorityBehaviorSelector root;
    ASSERT_TRUE(root.PushChild(Act::NewBehaviorNode<RefusingLeaf>(2)));
    ASSERT_TRUE(root.PushChild(Act::NewBehaviorNode<ChoosingLeaf>(1)));
    host->comRoot = &root;
    const Decision d = Decide(c);
    host->comRoot = nullptr;
    EXPECT_EQ(d.chosen, root.GetChild(1));
    EXPECT_NE(d.node.find("ChoosingLeaf"), std::string::npos) << d.node;
    EXPECT_EQ(d.moveState, 0);
    // Nothing chosen: no name.
    EXPECT_TRUE(Decide(c).node.empty());
}

TEST_F(FakeCharacterWorldTest, ForEachAllocationFailureFailsEveryAllocationOfTheBuildOnce)
{
    // Three allocations; a build stops at its first failure.
    std::vector<int32_t> runs;
    std::vector<int32_t> made;
    const int32_t fired = ForEachAllocationFailure(System::kArenaBehavior, [&](int32_t k) {
        runs.push_back(k);
        std::vector<void*> blocks;
        for (int32_t i = 0; i < 3; ++i) {
            void* block = System::get_behavior_allocator()->Allocate(32, &qmgl::kDefaultTag);
            if (block == nullptr)
                break;
            blocks.push_back(block);
        }
        made.push_back(static_cast<int32_t>(blocks.size()));
        for (void* block : blocks)
            System::get_behavior_allocator()->Free(block);
    });
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(runs, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(made, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(behaviorArena.LiveCount(), 0);
}

}  // namespace

namespace {

TEST_F(FakeCharacterWorldTest, JointsFollowTheWorldMatrixWhereverAServiceMovesIt)
{
    Character::CharacterObject* c = SpawnRootless(kRootlessType, kWorldOrigin);
    ASSERT_NE(c, nullptr);
    SetJointOffset(c, kHandJoint, Math::Vector4{-80.0f, 25.0f, 130.0f, 0.0f});
    // Placed at (100, 0, 200) facing -x.
    ASSERT_TRUE(Character::CharacterObject::PlaceFacing(c, Math::Vector4{-1.0f, 0.0f, 0.0f, 0.0f},
                                                        Math::Vector4{100.0f, 0.0f, 200.0f, 1.0f}, 0.0f));
    Step();
    testsupport::RecordingSkeleton& skeleton = SkeletonOf(c);
    EXPECT_NEAR(skeleton.joints[kPositionJoint].r[3].x, 100.0f, 1e-3f);
    EXPECT_NEAR(skeleton.joints[kPositionJoint].r[3].y, kWaistHeight, 1e-3f);
    EXPECT_NEAR(skeleton.joints[kPositionJoint].r[3].z, 200.0f, 1e-3f);
    EXPECT_NEAR(skeleton.joints[kForwardJoint].r[2].x, -1.0f, 1e-5f);
    // The hand's offset turned with the body: 130 ahead is -x, 80 left is -z.
    EXPECT_NEAR(skeleton.joints[kHandJoint].r[3].x, 100.0f - 130.0f, 1e-3f);
    EXPECT_NEAR(skeleton.joints[kHandJoint].r[3].z, 200.0f - 80.0f, 1e-3f);
}

}  // namespace
