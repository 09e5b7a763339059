#include "act/group_c/musubime/musubime_behavior.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "act/act_time.h"
#include "act/group_c/musubime/musubime_names.h"
#include "act/group_c/musubime/musubime_selectors.h"
#include "character/act/act_command_queue.h"
#include "character/act/act_macro_data_behavior.h"
#include "support/act/fake_character_world.h"
#include "support/act/kagome_tree_rig.h"
#include "support/random_script.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
namespace Musu = CharacterAct::MUSUBIME_ComBehavior;
namespace MusuState = CharacterAct::MUSUBIME_ComBehavior::MusuState;
using testsupport::DrawRange;
using testsupport::FakeCharacterWorld;
using testsupport::WeightsOf;

constexpr int32_t kMusuType = 48;
constexpr int32_t kMusuPartnerType = 49;
constexpr int32_t kMusuPairSlot = 7;

std::string MusuNode(const char* node) { return std::string("CharacterAct::MUSUBIME_ComBehavior::") + node; }

class MusubimeBehaviorTest : public FakeCharacterWorld {
protected:
    void SetUp() override { FakeCharacterWorld::SetUp(); }
    void TearDown() override
    {
        Character::ActCommandQueue::ClearModeSlot(kMusuPairSlot);
        FakeCharacterWorld::TearDown();
    }

    // MUSUBIME, after a TADASUME when `paired`.
    void MakeMusubime(bool paired)
    {
        if (paired)
            tadasume = Spawn(kMusuPartnerType, Math::Vector4{0.0f, 0.0f, 3000.0f, 1.0f});
        musu = Spawn(kMusuType, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        ASSERT_NE(musu, nullptr);
        ASSERT_NE(HostOf(musu), nullptr);
    }

    // Normal mode, last state 1, no time left, 600 hit points, the target
    // 1000 away, the counters as Initialize leaves them.
    static void WriteBase(Act::Blackboard& bb)
    {
        bb.GetInt(KeysBC::Mode) = ModeId("MUSUBIME_NORMAL_MODE");
        bb.GetInt(KeysBC::LastMoveState) = MusuState::STAND;
        bb.GetFloat(KeysBC::MoveTime) = 0.0f;
        bb.GetInt(KeysBC::HitPoints) = 600;
        bb.GetFloat(KeysBC::HitPointRatio) = 1.0f;
        bb.GetFloat(KeysBC::DistanceToTarget) = 1000.0f;
        bb.GetFloat(KeysBC::HorizontalDistanceToTarget) = 1000.0f;
        bb.GetFloat(KeysBC::DistanceToPlayer) = 1000.0f;
        bb.GetInt(KeysBC::ActionCounter) = 100;
        bb.GetInt(KeysBC::ActionRepeatCount) = 0;
        bb.GetInt(KeysBC::ModeCounter) = 900;
        bb.GetInt(KeysBC::PatternIndex) = 0;
        bb.GetBool(KeysBC::ShotHit) = false;
        bb.GetBool(KeysBC::Stunned) = false;
        bb.GetBool(KeysBC::LockedOn) = false;
    }

    Decision DecideFrom(const std::function<void(Act::Blackboard&)>& change, const std::vector<DrawRange>& draws)
    {
        EXPECT_TRUE(testsupport::FindDraws(draws)) << "no generator state gives these draws";
        peeked = testsupport::PeekDraws(static_cast<int32_t>(draws.size()) + 2);
        return Decide(musu, [&](Act::Blackboard& bb) {
            WriteBase(bb);
            if (change)
                change(bb);
        });
    }

    template <class T>
    T* Node()
    {
        return testsupport::FindNode<T>(HostOf(musu)->comRoot);
    }
    float Peeked(size_t i) const { return testsupport::DrawValueOf(peeked.at(i)); }
    int32_t Blackboard(const Act::BlackboardKey<int32_t>& key) const { return musu->blackboard.FindInt(key); }

    Character::CharacterObject* musu = nullptr;
    Character::CharacterObject* tadasume = nullptr;
    std::vector<uint16_t> peeked;
};

TEST_F(MusubimeBehaviorTest, InstallationBuildsTheTreesAndStartsInNormalMode)
{
    MakeMusubime(false);
    Character::ActMacroDataBehavior* host = HostOf(musu);
    EXPECT_NE(host->comRoot, nullptr);
    EXPECT_NE(host->moveRoot, nullptr);
    EXPECT_NE(host->initializeRoot, nullptr);
    ASSERT_NE(host->padControlRoot, nullptr);
    EXPECT_EQ(static_cast<Act::CompositeBehaviorNode*>(host->padControlRoot)->GetChildCount(), 3);
    EXPECT_EQ(static_cast<Act::CompositeBehaviorNode*>(host->comRoot)->GetChildCount(), 17);
    EXPECT_NE(Musu::MusubimeDecideStateNames().first, Musu::MusubimeMoveStateNames().first);
    ASSERT_EQ(host->GetActTableLength(), Musu::kMusubimeStateCount);
    for (int32_t i = 0; i < host->GetActTableLength(); ++i)
        EXPECT_EQ(host->actTable.first[i], i);
    EXPECT_EQ(static_cast<int32_t>(host->decideModes.GetCount()), Musu::kMusubimeModeCount);
    EXPECT_EQ(static_cast<int32_t>(host->moveModes.GetCount()), Musu::kMusubimeModeCount);
    EXPECT_EQ(static_cast<int32_t>(host->macros.GetCount()), Musu::kMusubimeMacroCount);
    const Act::Blackboard& bb = musu->blackboard;
    EXPECT_EQ(bb.FindInt(KeysBC::Mode), ModeId("MUSUBIME_NORMAL_MODE"));
    EXPECT_EQ(bb.FindInt(KeysBC::ActionCounter), 100);
    EXPECT_EQ(bb.FindInt(KeysBC::ModeCounter), 900);
    EXPECT_EQ(bb.FindInt(KeysBC::PatternIndex), 0);
    EXPECT_EQ(bb.FindInt(KeysBC::MoveState), MusuState::INIT);
}

// The pair marker is the id of "PAIR_MODE" while a TADASUME exists.
TEST_F(MusubimeBehaviorTest, InitializeWritesThePairMarkerFromThePartner)
{
    EXPECT_EQ(ModeId("PAIR_MODE"), 8);
    Character::ActCommandQueue::SetModeSlot(kMusuPairSlot, 3);
    MakeMusubime(false);
    EXPECT_EQ(Character::ActCommandQueue::GetModeSlot(kMusuPairSlot), -1);
    Spawn(kMusuPartnerType, Math::Vector4{0.0f, 0.0f, 3000.0f, 1.0f});
    Spawn(kMusuType, Math::Vector4{0.0f, 0.0f, 500.0f, 1.0f});
    EXPECT_EQ(Character::ActCommandQueue::GetModeSlot(kMusuPairSlot), 8);
}

TEST_F(MusubimeBehaviorTest, TheLongRangeShotIsWeighedByTheGaugeAndThePartner)
{
    for (const bool paired : {false, true}) {
        SCOPED_TRACE(paired ? "with a TADASUME" : "alone");
        MakeMusubime(paired);
        const Decision d = DecideFrom({}, {{65535, 65535}, {0, 65535}, {0, 65535}});
        EXPECT_EQ(d.node, MusuNode("SHOOT1"));
        EXPECT_EQ(d.moveState, MusuState::SHOOT1);
        EXPECT_EQ(d.moveTime, 5.0f);
        EXPECT_EQ(Blackboard(KeysBC::ActionCounter), 0);
        EXPECT_EQ(Blackboard(KeysBC::PatternIndex), 1);
        EXPECT_EQ(WeightsOf(Node<Musu::LONG_RANGE_ACTION>()),
                  (std::vector<int32_t>{10, 10, paired ? 80 : 100}));
    }
}

TEST_F(MusubimeBehaviorTest, TheShotPatternDependsOnThePairMarker)
{
    struct Row {
        const char* name;
        bool paired;
        DrawRange variantStep;
        int32_t variant;
    };
    const Row rows[] = {
        {"paired, 0", true, {0, 1000}, 0},
        {"paired, 20000", true, {19000, 21000}, 1},
        {"paired, 40000", true, {39000, 41000}, 2},
        {"paired, 65535", true, {64000, 65535}, 1},
        {"alone, 65535", false, {64000, 65535}, 2},
    };
    MakeMusubime(true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Character::ActCommandQueue::SetModeSlot(kMusuPairSlot, row.paired ? ModeId("PAIR_MODE") : -1);
        const Decision d = DecideFrom({}, {{40000, 65535}, row.variantStep, {59000, 65535}});
        EXPECT_EQ(d.moveState, MusuState::SHOOT1);
        EXPECT_EQ(Blackboard(KeysBC::ActionVariant), row.variant);
        EXPECT_EQ(Blackboard(KeysBC::RandomPick), 9);
    }
}

TEST_F(MusubimeBehaviorTest, TheRangeBandsWeighTheirChildren)
{
    MakeMusubime(false);
    // Middle band: the weights by the target's angle to MUSUBIME.
    for (const float angle : {45.0f, 46.0f}) {
        SCOPED_TRACE(angle);
        DecideFrom(
            [&](Act::Blackboard& bb) {
                bb.GetFloat(KeysBC::DistanceToTarget) = 400.0f;
                bb.GetFloat(KeysBC::TargetAngleToSelf) = angle;
            },
            {{0, 0}, {0, 65535}, {0, 65535}, {0, 65535}});
        const std::vector<int32_t> expected =
            angle <= 45.0f ? std::vector<int32_t>{0, 15, 5, 100} : std::vector<int32_t>{15, 5, 0, 100};
        EXPECT_EQ(WeightsOf(Node<Musu::MIDDLE_RANGE_ACTION>()), expected);
        EXPECT_EQ(Blackboard(KeysBC::ActionCounter), 108);
    }
    // Short band: the grapple cannot be drawn right after one.
    const Decision d = DecideFrom([](Act::Blackboard& bb) { bb.GetFloat(KeysBC::DistanceToTarget) = 300.0f; },
                                  {{0, 0}, {0, 65535}, {0, 65535}});
    EXPECT_NE(d.moveState, MusuState::STAND_GRAPPLE);
    EXPECT_EQ(WeightsOf(Node<Musu::SHORT_RANGE_ACTION>()), (std::vector<int32_t>{0, 5, 5}));
    EXPECT_EQ(Blackboard(KeysBC::ActionRepeatCount), 10);
}

// Alone, nothing resets the pair call's count: it and the gauges stop at the top.
TEST_F(MusubimeBehaviorTest, ALoneMusubimesCountersStopAtTheTop)
{
    constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
    MakeMusubime(false);
    // Far: the approach is drawn, so the shot gauge is not spent.
    Decision d = DecideFrom(
        [](Act::Blackboard& bb) {
            bb.GetInt(KeysBC::ActionCounter) = kTop - 3;
            bb.GetInt(KeysBC::PatternIndex) = kTop;
        },
        {{0, 0}, {0, 65535}});
    EXPECT_EQ(d.moveState, MusuState::MOVE_TO_TARGET);
    EXPECT_EQ(Blackboard(KeysBC::ActionCounter), kTop);
    EXPECT_EQ(Blackboard(KeysBC::PatternIndex), kTop);
    // Near: the last draw takes a side move or the slide, so the grapple gauge is not spent.
    d = DecideFrom(
        [](Act::Blackboard& bb) {
            bb.GetFloat(KeysBC::DistanceToTarget) = 300.0f;
            bb.GetInt(KeysBC::ActionRepeatCount) = kTop - 3;
            bb.GetInt(KeysBC::PatternIndex) = kTop;
        },
        {{65535, 65535}, {0, 65535}});
    EXPECT_NE(d.moveState, MusuState::STAND_GRAPPLE);
    EXPECT_EQ(Blackboard(KeysBC::ActionRepeatCount), kTop);
    EXPECT_EQ(Blackboard(KeysBC::PatternIndex), kTop);
}

TEST_F(MusubimeBehaviorTest, DecisionsAboveTheModeSubtrees)
{
    MakeMusubime(true);
    using Bb = Act::Blackboard;
    struct Row {
        const char* name;
        std::function<void(Bb&)> change;
        std::vector<DrawRange> draws;
        const char* node;
        int32_t state;
        float time;
        float distance;
    };
    const Row rows[] = {
        {"running state holds",
         [](Bb& bb) { bb.GetFloat(KeysBC::MoveTime) = 5.0f; },
         {},
         "CHECK_STATUS",
         MusuState::STAND,
         5.0f - kFrameTime,
         -1.0f},
        {"hit in a guard move warps",
         [](Bb& bb) {
             bb.GetFloat(KeysBC::MoveTime) = 5.0f;
             bb.GetBool(KeysBC::ShotHit) = true;
             bb.GetInt(KeysBC::LastMoveState) = MusuState::GUARD_MOVE_TO_TARGET;
         },
         {},
         "DAMAGE_WARP_GRAPPLE",
         MusuState::DAMAGE_WARP_GRAPPLE,
         10.0f,
         200.0f},
        {"hit elsewhere is taken",
         [](Bb& bb) {
             bb.GetFloat(KeysBC::MoveTime) = 5.0f;
             bb.GetBool(KeysBC::ShotHit) = true;
             bb.GetInt(KeysBC::LastMoveState) = MusuState::MOVE_TO_TARGET;
         },
         {},
         "DAMAGE_REACTION_S",
         MusuState::MOVE_TO_TARGET,
         5.0f - kFrameTime,
         -1.0f},
        {"half the hit points",
         [](Bb& bb) { bb.GetFloat(KeysBC::HitPointRatio) = 0.5f; },
         {},
         "MODE_CHANGE",
         MusuState::MODE_CHANGE,
         4.0f,
         600.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Decision d = DecideFrom(row.change, row.draws);
        EXPECT_EQ(d.node, MusuNode(row.node));
        EXPECT_EQ(d.moveState, row.state);
        EXPECT_EQ(d.moveTime, row.time);
        if (row.distance >= 0.0f) {
            EXPECT_EQ(d.distance, row.distance);
            EXPECT_EQ(d.angle, 0.0f);
        }
    }
    // The hold counts the lock-on cool-down down.
    DecideFrom([](Bb& bb) { bb.GetFloat(KeysBC::MoveTime) = 5.0f; }, {});
    EXPECT_EQ(Blackboard(KeysBC::ModeCounter), 899);
}

TEST_F(MusubimeBehaviorTest, TheLockOnCounterAnswersOneDecisionInThree)
{
    MakeMusubime(false);
    const auto locked = [](Act::Blackboard& bb) {
        bb.GetBool(KeysBC::LockedOn) = true;
        bb.GetFloat(KeysBC::HorizontalDistanceToTarget) = 600.0f;
        bb.GetInt(KeysBC::ModeCounter) = 0;
    };
    Decision d = DecideFrom(locked, {{0, 0}, {0, 65535}});
    EXPECT_EQ(d.node, MusuNode("MIRROR_ATTACK"));
    EXPECT_EQ(d.moveState, MusuState::MIRROR_ATTACK);
    EXPECT_FLOAT_EQ(d.moveTime, (Peeked(1) * 2.0f + 1.0f) + 3.333f);
    d = DecideFrom(locked, {{65535, 65535}, {0, 65535}, {0, 65535}, {0, 65535}});
    EXPECT_NE(d.moveState, MusuState::MIRROR_ATTACK);
}

TEST_F(MusubimeBehaviorTest, ThePairCallNeedsATadasumeInItsNormalMode)
{
    MakeMusubime(true);
    EXPECT_EQ(tadasume->blackboard.FindInt(KeysBC::Mode), ModeId("TADASUME_NORMAL_MODE"));
    const Decision d = DecideFrom([](Act::Blackboard& bb) { bb.GetInt(KeysBC::PatternIndex) = 8; }, {});
    EXPECT_EQ(d.node, MusuNode("CHANGE_WARP_CALL"));
    EXPECT_EQ(d.moveState, MusuState::CHANGE_WARP_CALL);
    EXPECT_EQ(d.moveTime, 5.0f);
    EXPECT_EQ(d.mode, 144);
    EXPECT_EQ(d.mode, ModeId("MUSUBIME_CHANGE_WARP_CALL_MODE"));
    EXPECT_EQ(Blackboard(KeysBC::PatternIndex), 0);
}

TEST_F(MusubimeBehaviorTest, TheGuardShortBandGrapplesOnlyPastItsGauge)
{
    MakeMusubime(false);
    const auto guard = [](int32_t grapples) {
        return [grapples](Act::Blackboard& bb) {
            bb.GetInt(KeysBC::Mode) = ModeId("MUSUBIME_GUARD_MODE");
            bb.GetFloat(KeysBC::DistanceToTarget) = 250.0f;
            bb.GetInt(KeysBC::ActionCounter) = 20;
            bb.GetInt(KeysBC::ActionRepeatCount) = grapples;
        };
    };
    Decision d = DecideFrom(guard(10), {{0, 65535}, {0, 65535}, {0, 65535}});
    EXPECT_EQ(d.node, MusuNode("WARP_RANDOM"));
    EXPECT_EQ(d.moveState, MusuState::WARP_RANDOM);
    EXPECT_EQ(Blackboard(KeysBC::ActionRepeatCount), 20);
    d = DecideFrom(guard(11), {});
    EXPECT_EQ(d.node, MusuNode("GUARD_STAND_GRAPPLE"));
    EXPECT_EQ(d.moveState, MusuState::GUARD_STAND_GRAPPLE);
    EXPECT_EQ(d.moveTime, 20.0f);
    EXPECT_EQ(Blackboard(KeysBC::ActionRepeatCount), 0);
}

// No node tests the call mode: the committed state runs on.
TEST_F(MusubimeBehaviorTest, InTheCallModeNoNodeAnswers)
{
    MakeMusubime(false);
    const Decision d = DecideFrom(
        [](Act::Blackboard& bb) {
            bb.GetInt(KeysBC::Mode) = ModeId("MUSUBIME_CHANGE_WARP_CALL_MODE");
            bb.GetInt(KeysBC::LastMoveState) = MusuState::CHANGE_WARP_CALL;
        },
        {});
    EXPECT_EQ(d.chosen, nullptr);
    EXPECT_EQ(d.moveState, MusuState::CHANGE_WARP_CALL);
    EXPECT_FALSE(d.entered);
}

TEST_F(MusubimeBehaviorTest, EventMacrosBecomeMoveStates)
{
    MakeMusubime(false);
    struct Row {
        const char* macro;
        int32_t state;
    };
    const Row rows[] = {
        {"CMN_ENEMY_STAND", MusuState::CMN_ENEMY_STAND},
        {"MUSUBIME_HAKOGRASP_CLOSER", MusuState::HAKOGRASP_CLOSER},
        {"MUSUBIME_WALK_IN_WITH_BUDDY", MusuState::WALK_IN_WITH_BUDDY},
        {"MUSUBIME_KUMITUKI", MusuState::EVENT_KUMITUKI},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.macro);
        const Decision d = DecideFrom([&](Act::Blackboard& bb) { bb.GetInt(KeysBC::ActMacro) = MacroId(row.macro); }, {});
        EXPECT_EQ(d.node, MusuNode("EVENT"));
        EXPECT_EQ(d.moveState, row.state);
        EXPECT_EQ(d.moveTime, Act::kNoTimeLimit);
        EXPECT_EQ(d.macro, -1);
    }
}

class MusubimePadControlTest : public MusubimeBehaviorTest {
public:
    using MusubimeBehaviorTest::HoldActions;
};

TEST_F(MusubimePadControlTest, HeldActionsPickAStateOrAMacro)
{
    MakeMusubime(false);
    SetPadControl(musu, true);
    // A macro: the pad fails and the decision tree takes the macro.
    HoldActions({9, 15});
    Decision d = DecideFrom({}, {});
    EXPECT_EQ(d.node, MusuNode("EVENT"));
    EXPECT_EQ(d.moveState, MusuState::HAKOGRASP_CLOSER);
    HoldActions({10, 6});
    d = DecideFrom({}, {});
    EXPECT_EQ(d.node, MusuNode("PAD_CONTROL"));
    EXPECT_EQ(d.moveState, MusuState::MIRROR_ATTACK);
    EXPECT_EQ(d.moveTime, 0.0f);
    HoldActions({9, 6});
    d = DecideFrom({}, {});
    EXPECT_EQ(d.moveState, MusuState::SHOOT1);
    EXPECT_EQ(Blackboard(KeysBC::ActionVariant), 1);
    HoldActions({});
    d = DecideFrom({}, {});
    EXPECT_EQ(d.moveState, MusuState::STAND);
}

}  // namespace
