// MUSUBIME and TADASUME together in one world: the pair marker read by the
// death, the change warp end to end, the call without a partner, both
// kinds without a player, and their builds under allocation failure.
#include <gtest/gtest.h>

#include <cmath>

#include "act/ghost_tree_helpers.h"
#include "act/group_c/musubime/musubime_names.h"
#include "act/group_c/tadasume/tadasume_names.h"
#include "character/act/act_command_queue.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "support/act/fake_character_world.h"
#include "system/memory/arenas.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
namespace MusuState = CharacterAct::MUSUBIME_ComBehavior::MusuState;
namespace TadaState = CharacterAct::TADASUME_ComBehavior::TadaState;
using Character::CharacterObject;

constexpr int32_t kPairMusuType = 48;
constexpr int32_t kPairTadaType = 49;
constexpr int32_t kPairWorldSlot = 7;

class PairWorldTest : public testsupport::FakeCharacterWorld {
protected:
    void TearDown() override
    {
        Character::ActCommandQueue::ClearModeSlot(kPairWorldSlot);
        FakeCharacterWorld::TearDown();
    }
    // The player at the origin; TADASUME (when asked) then MUSUBIME 600
    // ahead of her, facing her.
    void MakePair(bool withTadasume, bool withMusubime = true)
    {
        AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        if (withTadasume)
            tada = Spawn(kPairTadaType, Math::Vector4{400.0f, 0.0f, 600.0f, 1.0f}, 180.0f);
        if (withMusubime)
            musu = Spawn(kPairMusuType, Math::Vector4{-400.0f, 0.0f, 600.0f, 1.0f}, 180.0f);
    }
    int32_t Mode(CharacterObject* c) const { return c->blackboard.FindInt(KeysBC::Mode); }

    CharacterObject* musu = nullptr;
    CharacterObject* tada = nullptr;
};

TEST_F(PairWorldTest, TheDeathMotionTellsWhetherThePairStands)
{
    MakePair(false);
    RequestState(musu, Request{MusuState::DEAD_REACTION, 10.0f});
    Step();
    EXPECT_EQ(History(musu).back().requestedMotion, 83);
    EXPECT_NE(musu->flags & 0x100u, 0u);
    // A TADASUME, then a MUSUBIME that finds it: both read the pair.
    tada = Spawn(kPairTadaType, Math::Vector4{400.0f, 0.0f, 600.0f, 1.0f}, 180.0f);
    CharacterObject* second = Spawn(kPairMusuType, Math::Vector4{-200.0f, 0.0f, 600.0f, 1.0f}, 180.0f);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(Character::ActCommandQueue::GetModeSlot(kPairWorldSlot), ModeId("PAIR_MODE"));
    RequestState(second, Request{MusuState::DEAD_REACTION, 10.0f});
    RequestState(tada, Request{TadaState::DEAD_REACTION, 10.0f});
    Step();
    EXPECT_EQ(History(second).back().requestedMotion, 84);
    EXPECT_EQ(History(tada).back().requestedMotion, 84);
}

TEST_F(PairWorldTest, TheChangeWarpSwapsThePair)
{
    SetMotion(18, 0.5f);
    SetMotion(20, 1.0f);
    MakePair(true);
    ASSERT_NE(tada, nullptr);
    ASSERT_NE(musu, nullptr);
    Steps(2);
    const Math::Vector4 musuWaist = CharacterObject::GetJointPosition(musu, kPositionJoint);
    const Math::Vector4 tadaWaist = CharacterObject::GetJointPosition(tada, kPositionJoint);
    RequestState(tada, Request{TadaState::STAND, 5.0f});
    musu->blackboard.GetInt(KeysBC::PatternIndex) = 8;
    musu->blackboard.GetFloat(KeysBC::MoveTime) = 0.0f;
    Step();
    ASSERT_EQ(musu->blackboard.FindInt(KeysBC::MoveState), MusuState::CHANGE_WARP_CALL) << Dump(musu);
    EXPECT_EQ(Mode(musu), ModeId("MUSUBIME_CHANGE_WARP_CALL_MODE"));
    Step();
    ASSERT_EQ(tada->blackboard.FindInt(KeysBC::MoveState), TadaState::CHANGE_WARP_CALL) << Dump(tada);
    EXPECT_EQ(Mode(tada), ModeId("TADASUME_CHANGE_WARP_READY_MODE"));
    for (int32_t i = 0; i < 240 && (Mode(musu) != ModeId("MUSUBIME_NORMAL_MODE") ||
                                    Mode(tada) != ModeId("TADASUME_NORMAL_MODE"));
         ++i)
        Step();
    EXPECT_EQ(Mode(musu), ModeId("MUSUBIME_NORMAL_MODE"));
    EXPECT_EQ(Mode(tada), ModeId("TADASUME_NORMAL_MODE"));
    // Each captured the other's waist.
    EXPECT_NEAR(musu->blackboard.FindVector(KeysBC::ActTargetPosition).x, tadaWaist.x, 1.0f);
    EXPECT_NEAR(musu->blackboard.FindVector(KeysBC::ActTargetPosition).y, tadaWaist.y, 1.0f);
    EXPECT_NEAR(tada->blackboard.FindVector(KeysBC::ActTargetPosition).x, musuWaist.x, 1.0f);
    const Math::Vector4 musuAt = musu->GetWorldMatrix().r[3];
    const Math::Vector4 tadaAt = tada->GetWorldMatrix().r[3];
    EXPECT_NEAR(musuAt.x, tadaWaist.x, 1.0f);
    EXPECT_NEAR(musuAt.z, tadaWaist.z, 1.0f);
    EXPECT_NEAR(tadaAt.x, musuWaist.x, 1.0f);
    EXPECT_NEAR(tadaAt.z, musuWaist.z, 1.0f);
}

// Without a partner in the call mode the answer warps in place: the
// search's no-ground point is refused.
TEST_F(PairWorldTest, AnAnswerWithoutACallerWarpsInPlace)
{
    SetMotion(18, 0.5f);
    SetMotion(20, 1.0f);
    MakePair(true, false);
    const Math::Vector4 before = tada->GetWorldMatrix().r[3];
    RequestState(tada, Request{TadaState::CHANGE_WARP_CALL, 20.0f});
    for (int32_t i = 0; i < 150; ++i) {
        Step();
        ASSERT_GT(tada->GetWorldMatrix().r[3].y, -1000.0f);
    }
    EXPECT_NEAR(tada->GetWorldMatrix().r[3].x, before.x, 1.0f);
    EXPECT_NEAR(tada->GetWorldMatrix().r[3].z, before.z, 1.0f);
}

// A call nobody answers idles until its time runs out; leaving gives the
// normal mode back.
TEST_F(PairWorldTest, AnUnansweredCallIdlesAndLeavesTheCallMode)
{
    MakePair(false);
    const Math::Vector4 before = musu->GetWorldMatrix().r[3];
    musu->blackboard.GetInt(KeysBC::Mode) = ModeId("MUSUBIME_CHANGE_WARP_CALL_MODE");
    RequestState(musu, Request{MusuState::CHANGE_WARP_CALL, 0.5f});
    Step();
    for (int32_t i = 0; i < 20; ++i) {
        Step();
        EXPECT_EQ(History(musu).back().motion, 0);
    }
    Steps(20);
    EXPECT_NE(musu->blackboard.FindInt(KeysBC::LastMoveState), MusuState::CHANGE_WARP_CALL);
    EXPECT_NE(Mode(musu), ModeId("MUSUBIME_CHANGE_WARP_CALL_MODE"));
    EXPECT_GT(musu->GetWorldMatrix().r[3].y, -1000.0f);
    (void)before;
}

TEST_F(PairWorldTest, BothKindsRunWithoutAPlayer)
{
    CharacterObject* m = Spawn(kPairMusuType, Math::Vector4{0.0f, 0.0f, 600.0f, 1.0f});
    CharacterObject* t = Spawn(kPairTadaType, Math::Vector4{300.0f, 0.0f, 600.0f, 1.0f});
    ASSERT_NE(m, nullptr);
    ASSERT_NE(t, nullptr);
    for (int32_t i = 0; i < 60; ++i) {
        Step();
        ASSERT_GT(m->GetWorldMatrix().r[3].y, -1000.0f);
        ASSERT_GT(t->GetWorldMatrix().r[3].y, -1000.0f);
    }
}

class PairFailureInjectionTest : public PairWorldTest {
protected:
    static constexpr int32_t kFramesOnPartialTree = 20;
};

TEST_F(PairFailureInjectionTest, EveryAllocationOfOneBuildCanFailWithoutHarm)
{
    AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    for (const int32_t type : {kPairMusuType, kPairTadaType}) {
        SCOPED_TRACE(type);
        CharacterObject* c = SpawnWithoutBehavior(type, Math::Vector4{0.0f, 0.0f, 600.0f, 1.0f}, 180.0f);
        ASSERT_NE(c, nullptr);
        // The roots are the character arena's, every other node the behaviour arena's.
        const uint32_t dropped = CharacterAct::GetDroppedNodeCount();
        behaviorArena.FailNext(100000);
        ASSERT_TRUE(CharacterObject::CreateBehavior(c));
        behaviorArena.FailNext(0);
        auto* host = HostOf(c);
        ASSERT_NE(host, nullptr);
        EXPECT_NE(host->comRoot, nullptr);
        EXPECT_NE(host->moveRoot, nullptr);
        EXPECT_NE(host->initializeRoot, nullptr);
        EXPECT_NE(host->padControlRoot, nullptr);
        EXPECT_EQ(static_cast<Act::CompositeBehaviorNode*>(host->comRoot)->GetChildCount(), 0);
        EXPECT_GT(CharacterAct::GetDroppedNodeCount() - dropped, 0u);
        c->InstallBehavior(nullptr, nullptr);
        ASSERT_TRUE(CharacterObject::CreateBehavior(c));
        Steps(kFramesOnPartialTree);
        c->InstallBehavior(nullptr, nullptr);
        const auto nodeBlocks = [&] {
            return behaviorArena.LiveCount() - static_cast<int32_t>(c->blackboard.GetEntryCount());
        };
        const int32_t characterBase = characterArena.LiveCount();
        const int32_t behaviorBase = nodeBlocks();
        for (const System::ArenaIndex arena : {System::kArenaCharacter, System::kArenaBehavior}) {
            SCOPED_TRACE(arena == System::kArenaCharacter ? "character arena" : "behaviour arena");
            const int32_t fired = ForEachAllocationFailure(
                arena, {}, [&](int32_t) { CharacterObject::CreateBehavior(c); },
                [&](int32_t k) {
                    Steps(kFramesOnPartialTree);
                    c->InstallBehavior(nullptr, nullptr);
                    EXPECT_EQ(characterArena.LiveCount(), characterBase) << "failing allocation " << k;
                    EXPECT_EQ(nodeBlocks(), behaviorBase) << "failing allocation " << k;
                });
            EXPECT_GT(fired, 0);
        }
    }
}

}  // namespace
