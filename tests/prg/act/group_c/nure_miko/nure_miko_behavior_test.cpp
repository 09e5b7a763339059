#include "act/group_c/nure_miko/nure_miko_behavior.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "act/act_time.h"
#include "act/group_c/group_c_builders.h"
#include "act/group_c/nure_miko/nure_miko_leaves.h"
#include "act/group_c/nure_miko/nure_miko_names.h"
#include "act/group_c/nure_miko/nure_miko_node_steps.h"
#include "act/group_c/nure_miko/nure_miko_selectors.h"
#include "character/act/act_command_queue.h"
#include "character/act/act_macro_data_behavior.h"
#include "support/act/fake_character_world.h"
#include "support/act/kagome_tree_rig.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
namespace NureState = CharacterAct::NURE_MIKO_ComBehavior::NureState;
namespace Nure = CharacterAct::NURE_MIKO_ComBehavior;
using testsupport::DrawRange;
using testsupport::FakeCharacterWorld;

constexpr int32_t kNureBehaviorType = 42;
// The id of "DISABLED" in the registry, as story events write it.
constexpr int32_t kNureDisabledModeId = 152;

float NureDrawOf(uint16_t v) { return static_cast<float>(v) / 65535.0f; }

std::string NureNodeName(const char* node) { return std::string("CharacterAct::NURE_MIKO_ComBehavior::") + node; }

class NureMikoBehaviorTest : public FakeCharacterWorld {
protected:
    void SetUp() override
    {
        FakeCharacterWorld::SetUp();
        nure = Spawn(kNureBehaviorType, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        ASSERT_NE(nure, nullptr);
        ASSERT_NE(HostOf(nure), nullptr);
    }
    void TearDown() override
    {
        Character::ActCommandQueue::SetModeSlot(Nure::kKaguraSlot, -1);
        Character::ActCommandQueue::SetModeSlot(Nure::kSlideSlot, -1);
        FakeCharacterWorld::TearDown();
    }

    // Combat, last state 0, no time left, 600 hit points, the target 1000
    // away, the counters as Initialize leaves them.
    void WriteBase(Act::Blackboard& bb) const
    {
        bb.GetInt(KeysBC::Mode) = ModeId("NURE_MIKO_COMBAT_MODE");
        bb.GetInt(KeysBC::LastMoveState) = NureState::STAND;
        bb.GetFloat(KeysBC::MoveTime) = 0.0f;
        bb.GetInt(KeysBC::HitPoints) = 600;
        bb.GetFloat(KeysBC::DistanceToTarget) = 1000.0f;
        bb.GetFloat(KeysBC::HorizontalDistanceToTarget) = 1000.0f;
        bb.GetFloat(KeysBC::DistanceToPlayer) = 1000.0f;
        bb.GetInt(KeysBC::ActionCounter) = 0;
        bb.GetInt(KeysBC::ActionRepeatCount) = 0;
        bb.GetInt(KeysBC::ModeCounter) = 15;
    }

    Decision DecideFrom(const std::function<void(Act::Blackboard&)>& change, const std::vector<DrawRange>& draws)
    {
        EXPECT_TRUE(testsupport::FindDraws(draws)) << "no generator state gives these draws";
        peeked = testsupport::PeekDraws(static_cast<int32_t>(draws.size()) + 3);
        return Decide(nure, [&](Act::Blackboard& bb) {
            WriteBase(bb);
            if (change)
                change(bb);
        });
    }
public:
    using FakeCharacterWorld::HostOf;
    // A node of the built tree.
    template <class T>
    T* Find()
    {
        return testsupport::FindNode<T>(HostOf(nure)->comRoot);
    }

    Character::CharacterObject* nure = nullptr;
    std::vector<uint16_t> peeked;

    float Peeked(size_t i) const { return NureDrawOf(peeked.at(i)); }
};

TEST_F(NureMikoBehaviorTest, InstallationStartsInCombatStandingAndMovesOnce)
{
    const Act::Blackboard& bb = nure->blackboard;
    Character::ActMacroDataBehavior* host = HostOf(nure);
    EXPECT_NE(host->comRoot, nullptr);
    EXPECT_NE(host->moveRoot, nullptr);
    EXPECT_NE(host->initializeRoot, nullptr);
    EXPECT_NE(host->padControlRoot, nullptr);
    // Two tables with the same names: the act table is the identity.
    EXPECT_NE(Nure::NureMikoDecideStateNames().first, Nure::NureMikoMoveStateNames().first);
    ASSERT_EQ(host->GetActTableLength(), Nure::kNureMikoStateCount);
    for (int32_t i = 0; i < host->GetActTableLength(); ++i)
        EXPECT_EQ(host->actTable.first[i], i);
    EXPECT_EQ(static_cast<int32_t>(host->decideModes.GetCount()), Nure::kNureMikoDecideModeCount);
    EXPECT_EQ(static_cast<int32_t>(host->moveModes.GetCount()), Nure::kNureMikoMoveModeCount);
    EXPECT_EQ(static_cast<int32_t>(host->macros.GetCount()), Nure::kNureMikoMacroCount);
    EXPECT_EQ(ModeId("DISABLED"), kNureDisabledModeId);

    EXPECT_EQ(bb.FindInt(KeysBC::Mode), ModeId("NURE_MIKO_COMBAT_MODE"));
    EXPECT_EQ(bb.FindInt(KeysBC::MoveState), NureState::STAND);
    EXPECT_EQ(bb.FindFloat(KeysBC::MoveTime), 2.0f);
    EXPECT_EQ(bb.FindInt(KeysBC::ModeCounter), 15);
    EXPECT_EQ(bb.FindInt(KeysBC::ActionCounter), 0);
    // Initialize answered 1: the host moved once.
    EXPECT_EQ(host->owner.acting, nure);
}

TEST_F(NureMikoBehaviorTest, DecisionsFromTheBaseState)
{
    using Bb = Act::Blackboard;
    struct Row {
        const char* name;
        std::function<void(Bb&)> change;
        std::vector<DrawRange> draws;
        std::function<void(const Decision&, NureMikoBehaviorTest&)> expect;
    };
    const int32_t combat = ModeId("NURE_MIKO_COMBAT_MODE");
    const int32_t showEye = ModeId("NURE_MIKO_SHOW_EYE_MODE");
    const auto at500 = [](Bb& bb) { bb.GetFloat(KeysBC::DistanceToTarget) = 500.0f; };
    const Row rows[] = {
        {"far: a random warp",
         {},
         {{0, 65535}, {0, 65535}, {0, 65535}},
         [](const Decision& d, NureMikoBehaviorTest& t) {
             EXPECT_EQ(d.node, NureNodeName("WARP_RANDOM"));
             EXPECT_EQ(d.moveState, NureState::WARP_RANDOM);
             EXPECT_FLOAT_EQ(d.moveTime, 1.5f * t.Peeked(0) + 1.5f);
             EXPECT_FLOAT_EQ(d.distance, 150.0f * t.Peeked(1) + 450.0f);
             EXPECT_FLOAT_EQ(d.angle, 90.0f * t.Peeked(2) - 45.0f);
             EXPECT_EQ(d.draws, 3);
         }},
        {"middle: walking in is drawn first",
         at500,
         {{0, 0}, {0, 65535}},
         [](const Decision& d, NureMikoBehaviorTest& t) {
             auto* middle = t.Find<Nure::MIDDLE_RANGE_ACTION>();
             ASSERT_NE(middle, nullptr);
             EXPECT_EQ(testsupport::WeightsOf(middle), (std::vector<int32_t>{15, 30, 25, 15, 5}));
             EXPECT_EQ(d.actionCounter, 8);
             EXPECT_EQ(d.modeCounter, 17);
             EXPECT_EQ(d.chosen, middle->GetChild(0));
             EXPECT_EQ(d.moveState, NureState::MOVE_TO_TARGET);
             EXPECT_FLOAT_EQ(d.moveTime, 1.5f * t.Peeked(1) + 5.5f);
         }},
        {"middle: a warp in from a stand is refused",
         at500,
         {{20000, 20000}, {0, 65535}},
         [](const Decision& d, NureMikoBehaviorTest& t) {
             auto* middle = t.Find<Nure::MIDDLE_RANGE_ACTION>();
             EXPECT_EQ(d.node, NureNodeName("MOVE_TO_TARGET"));
             EXPECT_NE(d.chosen, middle->GetChild(0)) << "the root's last MOVE_TO_TARGET answers";
             EXPECT_EQ(d.moveState, NureState::MOVE_TO_TARGET);
             EXPECT_EQ(d.draws, 2);
         }},
        {"middle in the zone: a kagura dance",
         [at500](Bb& bb) {
             at500(bb);
             bb.GetBool(KeysBC::PlayerZoneFlag) = true;
         },
         {{50000, 50000}, {0, 65535}},
         [](const Decision& d, NureMikoBehaviorTest& t) {
             EXPECT_EQ(testsupport::WeightsOf(t.Find<Nure::MIDDLE_RANGE_ACTION>()),
                       (std::vector<int32_t>{15, 30, 5, 15, 5}));
             EXPECT_GE(d.moveState, NureState::KAGURA_A);
             EXPECT_LE(d.moveState, NureState::KAGURA_C);
             EXPECT_EQ(d.moveState, NureState::KAGURA_A + std::min(static_cast<int32_t>(3 * t.Peeked(1)), 2));
             EXPECT_EQ(d.moveTime, 100.0f);
             EXPECT_EQ(d.modeCounter, 0);
         }},
        {"a closed kagura slot refuses the dance",
         [at500](Bb& bb) {
             at500(bb);
             bb.GetBool(KeysBC::PlayerZoneFlag) = true;
             Character::ActCommandQueue::SetModeSlot(Nure::kKaguraSlot, kNureDisabledModeId);
         },
         {{50000, 50000}, {0, 65535}},
         [](const Decision& d, NureMikoBehaviorTest&) {
             EXPECT_EQ(d.node, NureNodeName("MOVE_TO_TARGET"));
             EXPECT_EQ(d.moveState, NureState::MOVE_TO_TARGET);
             EXPECT_EQ(d.modeCounter, 17);
         }},
        {"a closed slide slot fails one pick in three, and the root's warp in answers",
         [at500](Bb& bb) {
             at500(bb);
             Character::ActCommandQueue::SetModeSlot(Nure::kSlideSlot, kNureDisabledModeId);
         },
         {{40000, 40000}, {0, 65535}, {50000, 65535}, {0, 65535}, {0, 65535}, {0, 65535}},
         [](const Decision& d, NureMikoBehaviorTest& t) {
             EXPECT_EQ(d.node, NureNodeName("MOVE_WARP"));
             // The root's own MOVE_WARP, its 17th child.
             auto* root = static_cast<Act::CompositeBehaviorNode*>(t.HostOf(t.nure)->comRoot);
             EXPECT_EQ(d.chosen, root->GetChild(16));
             EXPECT_EQ(d.moveState, NureState::MOVE_WARP);
             EXPECT_EQ(d.draws, 6);
         }},
        {"the slide with its pattern",
         at500,
         {{40000, 40000}, {0, 65535}, {0, 65535}},
         [](const Decision& d, NureMikoBehaviorTest& t) {
             EXPECT_EQ(d.node, NureNodeName("MOVE_TO_TARGET_SLIDE"));
             EXPECT_EQ(d.moveState, NureState::MOVE_TO_TARGET_SLIDE);
             EXPECT_FLOAT_EQ(d.moveTime, t.Peeked(1) + 7.0f);
             EXPECT_EQ(t.nure->blackboard.FindInt(KeysBC::PatternIndex),
                       std::min(static_cast<int32_t>(8 * t.Peeked(2)), 7));
         }},
        {"a lasting lock-on opens the eye",
         [](Bb& bb) {
             bb.GetBool(KeysBC::LockedOn) = true;
             bb.GetInt(KeysBC::ActionRepeatCount) = 90;
             bb.GetFloat(KeysBC::HitPointRatio) = 0.1f;
         },
         {{52000, 52000}},
         [showEye](const Decision& d, NureMikoBehaviorTest& t) {
             EXPECT_EQ(d.node, NureNodeName("SHOW_EYE"));
             EXPECT_EQ(d.moveState, NureState::SHOW_EYE);
             EXPECT_EQ(d.moveTime, 30.0f);
             EXPECT_EQ(d.actionCounter, 0);
             EXPECT_EQ(t.nure->blackboard.FindInt(KeysBC::ActionRepeatCount), 0);
             EXPECT_EQ(d.mode, showEye);
         }},
        {"the eye's chance is 0.81 at most",
         [](Bb& bb) {
             bb.GetBool(KeysBC::LockedOn) = true;
             bb.GetInt(KeysBC::ActionRepeatCount) = 90;
             bb.GetFloat(KeysBC::HitPointRatio) = 0.1f;
         },
         {{54000, 54000}, {0, 65535}, {0, 65535}, {0, 65535}},
         [combat](const Decision& d, NureMikoBehaviorTest&) {
             EXPECT_EQ(d.node, NureNodeName("WARP_RANDOM"));
             EXPECT_EQ(d.mode, combat);
         }},
        {"a stun with the eye open floors the character",
         [showEye](Bb& bb) {
             bb.GetInt(KeysBC::Mode) = showEye;
             bb.GetBool(KeysBC::Stunned) = true;
             bb.GetBool(KeysBC::ShotHit) = true;
         },
         {{0, 65535}},
         [combat](const Decision& d, NureMikoBehaviorTest& t) {
             EXPECT_EQ(d.node, NureNodeName("DAMAGE_REACTION_L"));
             EXPECT_EQ(d.moveState, NureState::DOWN);
             EXPECT_FLOAT_EQ(d.moveTime, 2.0f * t.Peeked(0) + 10.0f);
             EXPECT_EQ(d.mode, combat);
         }},
        {"after an attack: the warp away",
         [](Bb& bb) { bb.GetInt(KeysBC::LastMoveState) = NureState::ATTACK; },
         {{0, 0}, {0, 65535}, {0, 65535}, {0, 65535}},
         [](const Decision& d, NureMikoBehaviorTest& t) {
             EXPECT_EQ(d.chosen, t.Find<Nure::ATTACK_TRANSITION>()->GetChild(0));
             EXPECT_EQ(d.moveState, NureState::WARP_RANDOM);
         }},
        {"after an attack: the back-off is refused far away",
         [](Bb& bb) { bb.GetInt(KeysBC::LastMoveState) = NureState::ATTACK; },
         {{65535, 65535}, {0, 65535}, {0, 65535}, {0, 65535}},
         [](const Decision& d, NureMikoBehaviorTest& t) {
             EXPECT_EQ(d.chosen, t.Find<Nure::LONG_RANGE_ACTION>()->GetChild(0));
             EXPECT_EQ(d.moveState, NureState::WARP_RANDOM);
         }},
        {"after the dance's warp: its stand",
         [](Bb& bb) { bb.GetInt(KeysBC::LastMoveState) = NureState::KAGURA_WARP; },
         {{0, 65535}},
         [](const Decision& d, NureMikoBehaviorTest& t) {
             EXPECT_EQ(d.node, NureNodeName("KAGURA_STAND"));
             EXPECT_EQ(d.moveState, NureState::KAGURA_STAND);
             EXPECT_EQ(d.moveTime, 0.4f + t.Peeked(0) * 0.20000002f);
         }},
        {"after the dance's stand: the grapple within 350",
         [](Bb& bb) {
             bb.GetInt(KeysBC::LastMoveState) = NureState::KAGURA_STAND;
             bb.GetFloat(KeysBC::DistanceToTarget) = 320.0f;
         },
         {{65535, 65535}},
         [](const Decision& d, NureMikoBehaviorTest&) {
             EXPECT_EQ(d.node, NureNodeName("KAGURA_GRAPPLE"));
             EXPECT_EQ(d.moveState, NureState::KAGURA_GRAPPLE);
             EXPECT_EQ(d.moveTime, 10.0f);
         }},
        {"after the dance's stand: the attack is refused at 320",
         [](Bb& bb) {
             bb.GetInt(KeysBC::LastMoveState) = NureState::KAGURA_STAND;
             bb.GetFloat(KeysBC::DistanceToTarget) = 320.0f;
         },
         {{0, 0}, {0, 65535}, {0, 65535}, {0, 65535}},
         [](const Decision& d, NureMikoBehaviorTest&) { EXPECT_NE(d.moveState, NureState::KAGURA_ATTACK); }},
        {"the sneak stun macro",
         [](Bb& bb) { bb.GetInt(KeysBC::ActMacro) = MacroId("CMN_SNEAK_DAMAGE_STUN"); },
         {},
         [](const Decision& d, NureMikoBehaviorTest&) {
             EXPECT_EQ(d.node, NureNodeName("EVENT"));
             EXPECT_EQ(d.moveState, NureState::CMN_SNEAK_DAMAGE_STUN);
             EXPECT_EQ(d.moveTime, Act::kNoTimeLimit);
             EXPECT_EQ(d.macro, -1);
         }},
        {"the appearing warp macro",
         [showEye](Bb& bb) {
             bb.GetInt(KeysBC::Mode) = showEye;
             bb.GetInt(KeysBC::ActMacro) = MacroId("CMN_ENEMY_WARP_APPEAR");
         },
         {{0, 65535}, {0, 65535}},
         [combat](const Decision& d, NureMikoBehaviorTest& t) {
             EXPECT_EQ(d.mode, combat);
             EXPECT_EQ(d.moveState, NureState::EVENT_CMN_WARP_APPEAR);
             EXPECT_EQ(d.moveTime, 1.0f);
             EXPECT_FLOAT_EQ(d.distance, 50.0f * t.Peeked(0) + 350.0f);
             EXPECT_FLOAT_EQ(d.angle, 40.0f * t.Peeked(1) - 20.0f);
             EXPECT_EQ(d.height, 0.0f);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        nure = Spawn(kNureBehaviorType, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        ASSERT_NE(nure, nullptr);
        const Decision d = DecideFrom(row.change, row.draws);
        row.expect(d, *this);
        Character::ActCommandQueue::SetModeSlot(Nure::kKaguraSlot, -1);
        Character::ActCommandQueue::SetModeSlot(Nure::kSlideSlot, -1);
    }
}

class NureMikoPadControlTest : public NureMikoBehaviorTest {
public:
    using NureMikoBehaviorTest::HoldActions;
};

TEST_F(NureMikoPadControlTest, HeldActionsPickTheStateWithoutTheDecisionTree)
{
    using T = NureMikoPadControlTest;
    struct Row {
        const char* name;
        std::function<void(T&)> hold;
        int32_t state;
    };
    const Row rows[] = {
        {"nothing held", [](T& t) { t.HoldActions({}); }, NureState::STAND},
        {"action 6 keeps the current state", [](T& t) { t.HoldActions({6}); }, NureState::TURN_LEFT},
        {"9 with 8", [](T& t) { t.HoldActions({9, 8}); }, NureState::KAGURA_A},
        {"9 alone", [](T& t) { t.HoldActions({9}); }, NureState::NURE_MIKO_JIDOU_M06A_JYUKA_SLIDE_ADVANCE},
        {"10 alone", [](T& t) { t.HoldActions({10}); }, NureState::MOVE_BACK},
        {"10 with 15", [](T& t) { t.HoldActions({10, 15}); }, NureState::PUSH_ATTACK},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        nure = Spawn(kNureBehaviorType, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        ASSERT_NE(nure, nullptr);
        SetPadControl(nure, true);
        row.hold(*this);
        const Decision d =
            DecideFrom([](Act::Blackboard& bb) { bb.GetInt(KeysBC::LastMoveState) = NureState::TURN_LEFT; }, {});
        EXPECT_EQ(d.node, NureNodeName("PAD_CONTROL"));
        EXPECT_EQ(d.moveState, row.state);
        EXPECT_EQ(d.moveTime, 0.0f);
        EXPECT_EQ(d.draws, 0);
    }
}

}  // namespace

namespace {

class NureMikoWorldTest : public NureMikoBehaviorTest {
protected:
    void TearDown() override
    {
        // The tree goes back before the host is destroyed.
        for (auto& [host, tree] : m_trees)
            host->comRoot = tree;
        NureMikoBehaviorTest::TearDown();
    }
    // NURE_MIKO deciding only by request.
    void TakeTreeAway(Character::CharacterObject* c)
    {
        Character::ActMacroDataBehavior* host = HostOf(c);
        m_trees.emplace_back(host, host->comRoot);
        host->comRoot = nullptr;
    }

private:
    std::vector<std::pair<Character::ActMacroDataBehavior*, Act::BehaviorNode*>> m_trees;
};

// The whole behaviour pass: the sensor and group keys feed the tree every
// frame, and every committed state is one of NURE_MIKO's.
TEST_F(NureMikoWorldTest, FramesOfAFightCommitOnlyNureMikosStates)
{
    // Seconds of fight at 60 frames each.
    constexpr int32_t kFrames = 240;
    ASSERT_NE(AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}), nullptr);
    Character::CharacterObject* far = Spawn(kNureBehaviorType, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f}, 180.0f);
    ASSERT_NE(far, nullptr);
    Steps(kFrames);
    EXPECT_GT(far->blackboard.FindUInt(KeysBC::DecisionCount), 0u);
    for (const StepRecord& record : History(far)) {
        EXPECT_GE(record.act, 0);
        EXPECT_LT(record.act, Nure::kNureMikoStateCount);
    }
}

// Without a player nothing is placed; the wandering walk alone reappears
// around home, which needs no target.
TEST_F(NureMikoWorldTest, EveryStateRunsAMinuteFrameWithoutAPlayer)
{
    TakeTreeAway(nure);
    for (int32_t state = -1; state < Nure::kNureMikoStateCount; ++state) {
        SCOPED_TRACE(state);
        const size_t from = History(nure).size();
        RequestState(nure, FakeCharacterWorld::Request{state, Act::kNoTimeLimit, 300.0f, 30.0f, 20.0f});
        Steps(60);
        size_t placements = 0;
        for (size_t i = from; i < History(nure).size(); ++i)
            for (const testsupport::ServiceCall& call : History(nure)[i].calls)
                if ((call.service == testsupport::ServiceCall::kPlaceFacing && call.result != 0) ||
                    call.service == testsupport::ServiceCall::kSetPosition)
                    ++placements;
        if (state != NureState::CMN_SNEAK_WANDERING_WALK) {
            EXPECT_EQ(placements, 0u);
        }
    }
}

}  // namespace
