#include "act/group_c/tadasume/tadasume_behavior.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "act/group_c/tadasume/tadasume_names.h"
#include "act/group_c/tadasume/tadasume_selectors.h"
#include "character/act/act_command_queue.h"
#include "character/act/act_macro_data_behavior.h"
#include "support/act/fake_character_world.h"
#include "support/act/kagome_tree_rig.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
namespace Tada = CharacterAct::TADASUME_ComBehavior;
namespace TadaState = CharacterAct::TADASUME_ComBehavior::TadaState;
using testsupport::DrawRange;
using testsupport::FakeCharacterWorld;
using testsupport::WeightsOf;

constexpr int32_t kTadaType = 49;
constexpr int32_t kTadaPartnerType = 48;
constexpr int32_t kTadaPairSlot = 7;

std::string TadaNode(const char* node) { return std::string("CharacterAct::TADASUME_ComBehavior::") + node; }

class TadasumeBehaviorTest : public FakeCharacterWorld {
protected:
    void SetUp() override
    {
        FakeCharacterWorld::SetUp();
        tada = Spawn(kTadaType, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        ASSERT_NE(tada, nullptr);
        ASSERT_NE(HostOf(tada), nullptr);
    }
    void TearDown() override
    {
        Character::ActCommandQueue::ClearModeSlot(kTadaPairSlot);
        FakeCharacterWorld::TearDown();
    }

    // Normal mode, last state 1, no time left, 600 hit points, the target
    // 1000 away (unless `distances` is false), the counters 0, 0, 900.
    static void WriteBase(Act::Blackboard& bb, bool distances)
    {
        bb.GetInt(KeysBC::Mode) = ModeId("TADASUME_NORMAL_MODE");
        bb.GetInt(KeysBC::LastMoveState) = TadaState::STAND;
        bb.GetFloat(KeysBC::MoveTime) = 0.0f;
        bb.GetInt(KeysBC::HitPoints) = 600;
        bb.GetFloat(KeysBC::HitPointRatio) = 1.0f;
        if (distances) {
            bb.GetFloat(KeysBC::DistanceToTarget) = 1000.0f;
            bb.GetFloat(KeysBC::HorizontalDistanceToTarget) = 1000.0f;
        }
        bb.GetInt(KeysBC::ActionCounter) = 0;
        bb.GetInt(KeysBC::ActionRepeatCount) = 0;
        bb.GetInt(KeysBC::ModeCounter) = 900;
        bb.GetBool(KeysBC::ShotHit) = false;
        bb.GetBool(KeysBC::Stunned) = false;
    }

    Decision DecideFrom(const std::function<void(Act::Blackboard&)>& change, const std::vector<DrawRange>& draws,
                        bool distances = true)
    {
        EXPECT_TRUE(testsupport::FindDraws(draws)) << "no generator state gives these draws";
        return Decide(tada, [&](Act::Blackboard& bb) {
            WriteBase(bb, distances);
            if (change)
                change(bb);
        });
    }
    template <class T>
    T* Node()
    {
        return testsupport::FindNode<T>(HostOf(tada)->comRoot);
    }
    int32_t Value(const Act::BlackboardKey<int32_t>& key) const { return tada->blackboard.FindInt(key); }

    Character::CharacterObject* tada = nullptr;
};

TEST_F(TadasumeBehaviorTest, InstallationBuildsTheTreesAndWritesThePairMarker)
{
    Character::ActMacroDataBehavior* host = HostOf(tada);
    EXPECT_EQ(static_cast<Act::CompositeBehaviorNode*>(host->comRoot)->GetChildCount(), 16);
    EXPECT_EQ(static_cast<Act::CompositeBehaviorNode*>(host->padControlRoot)->GetChildCount(), 3);
    ASSERT_EQ(host->GetActTableLength(), Tada::kTadasumeStateCount);
    for (int32_t i = 0; i < host->GetActTableLength(); ++i)
        EXPECT_EQ(host->actTable.first[i], i);
    EXPECT_EQ(static_cast<int32_t>(host->macros.GetCount()), Tada::kTadasumeMacroCount);
    EXPECT_EQ(tada->blackboard.FindInt(KeysBC::ModeCounter), 900);
    EXPECT_EQ(Character::ActCommandQueue::GetModeSlot(kTadaPairSlot), -1);
    Spawn(kTadaPartnerType, Math::Vector4{0.0f, 0.0f, 3000.0f, 1.0f});
    Spawn(kTadaType, Math::Vector4{0.0f, 0.0f, 500.0f, 1.0f});
    EXPECT_EQ(Character::ActCommandQueue::GetModeSlot(kTadaPairSlot), ModeId("PAIR_MODE"));
}

TEST_F(TadasumeBehaviorTest, TheMiddleBandsWeighByTheCounters)
{
    const auto guard = [](int32_t a, int32_t cooldown) {
        return [a, cooldown](Act::Blackboard& bb) {
            bb.GetInt(KeysBC::Mode) = ModeId("TADASUME_GUARD_MODE");
            bb.GetFloat(KeysBC::DistanceToTarget) = 400.0f;
            bb.GetInt(KeysBC::ActionCounter) = a;
            bb.GetInt(KeysBC::ModeCounter) = cooldown;
        };
    };
    Decision d = DecideFrom(guard(3, 5), {{0, 65535}, {0, 65535}, {0, 65535}});
    EXPECT_EQ(WeightsOf(Node<Tada::GUARD_MIDDLE_RANGE_ACTION>()), (std::vector<int32_t>{20, 0, -7, -1, -5, -1, 0}));
    EXPECT_EQ(Value(KeysBC::ActionCounter), 8);
    EXPECT_EQ(Value(KeysBC::ActionRepeatCount), 8);
    EXPECT_TRUE(d.moveState == TadaState::GUARD_MOVE_LEFT || d.moveState == TadaState::GUARD_MOVE_RIGHT);
    DecideFrom(guard(30, 0), {{0, 0}, {0, 65535}, {0, 65535}});
    EXPECT_EQ(WeightsOf(Node<Tada::GUARD_MIDDLE_RANGE_ACTION>()), (std::vector<int32_t>{20, 0, 0, 26, 22, 26, 0}));
    DecideFrom([](Act::Blackboard& bb) { bb.GetFloat(KeysBC::DistanceToTarget) = 400.0f; },
               {{0, 0}, {0, 65535}, {0, 65535}});
    EXPECT_EQ(WeightsOf(Node<Tada::MIDDLE_RANGE_ACTION>()), (std::vector<int32_t>{20, 0, 10}));
    EXPECT_EQ(Value(KeysBC::ActionCounter), 1);
    EXPECT_EQ(Value(KeysBC::ActionRepeatCount), 8);
}

TEST_F(TadasumeBehaviorTest, TheHoldAnswersAMusubimesPairCall)
{
    Character::CharacterObject* musu = Spawn(kTadaPartnerType, Math::Vector4{0.0f, 0.0f, 3000.0f, 1.0f});
    ASSERT_NE(musu, nullptr);
    musu->blackboard.GetInt(KeysBC::Mode) = ModeId("MUSUBIME_CHANGE_WARP_CALL_MODE");
    EXPECT_EQ(ModeId("MUSUBIME_CHANGE_WARP_CALL_MODE"), 144);
    const auto hold = [](Act::Blackboard& bb) { bb.GetFloat(KeysBC::MoveTime) = 5.0f; };
    Decision d = DecideFrom(hold, {});
    EXPECT_EQ(d.node, TadaNode("CHECK_STATUS"));
    EXPECT_EQ(d.mode, 127);
    EXPECT_EQ(d.mode, ModeId("TADASUME_CHANGE_WARP_READY_MODE"));
    EXPECT_EQ(d.moveState, TadaState::CHANGE_WARP_CALL);
    EXPECT_EQ(d.moveTime, 20.0f);
    using Bb = Act::Blackboard;
    struct Row {
        const char* name;
        std::function<void(Bb&)> change;
    };
    const Row rows[] = {
        {"view blocked", [](Bb& bb) { bb.GetBool(KeysBC::PlayerViewBlocked) = true; }},
        {"an enemy slowed", [](Bb& bb) { bb.GetUInt(KeysBC::SlowedEnemyCount) = 1; }},
        {"in the mirror attack", [](Bb& bb) { bb.GetInt(KeysBC::LastMoveState) = TadaState::MIRROR_ATTACK; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        d = DecideFrom(
            [&](Bb& bb) {
                hold(bb);
                row.change(bb);
            },
            {});
        EXPECT_EQ(d.node, TadaNode("CHECK_STATUS"));
        EXPECT_EQ(d.mode, ModeId("TADASUME_NORMAL_MODE"));
        EXPECT_FALSE(d.entered);
        EXPECT_EQ(Value(KeysBC::ModeCounter), 899);
    }
}

TEST_F(TadasumeBehaviorTest, AHitEndsTheHoldButForAnUnstunnedWarpCharge)
{
    const auto hit = [](bool stunned) {
        return [stunned](Act::Blackboard& bb) {
            bb.GetFloat(KeysBC::MoveTime) = 5.0f;
            bb.GetBool(KeysBC::ShotHit) = true;
            bb.GetBool(KeysBC::Stunned) = stunned;
            bb.GetInt(KeysBC::LastMoveState) = TadaState::WARP_ATTACK4;
        };
    };
    Decision d = DecideFrom(hit(false), {});
    EXPECT_EQ(d.node, TadaNode("CHECK_STATUS"));
    EXPECT_EQ(d.moveState, TadaState::WARP_ATTACK4);
    d = DecideFrom(hit(true), {});
    EXPECT_EQ(d.node, TadaNode("DAMAGE_REACTION_L"));
    EXPECT_EQ(d.moveState, TadaState::DAMAGE_REACTION);
}

TEST_F(TadasumeBehaviorTest, WithoutADistanceItStepsBack)
{
    for (const uint16_t step : {uint16_t{0}, uint16_t{65535}}) {
        SCOPED_TRACE(step);
        const Decision d = DecideFrom({}, {{step, step}}, false);
        EXPECT_EQ(d.node, TadaNode("MOVE_BACK"));
        EXPECT_EQ(d.moveState, TadaState::MOVE_BACK);
        EXPECT_FLOAT_EQ(d.moveTime, step == 0 ? 2.667f : 4.334f);
    }
}

TEST_F(TadasumeBehaviorTest, AWarpAttackDrawsItsPasses)
{
    struct Row {
        uint16_t passStep;
        int32_t passes;
    };
    for (const Row row : {Row{0, 3}, Row{30000, 4}, Row{65535, 5}}) {
        SCOPED_TRACE(row.passes);
        // The normal middle band with only the warp attack to draw.
        const Decision d = DecideFrom(
            [](Act::Blackboard& bb) {
                bb.GetFloat(KeysBC::DistanceToTarget) = 400.0f;
                bb.GetInt(KeysBC::ActionCounter) = 5;
            },
            {{65535, 65535}, {row.passStep, row.passStep}});
        EXPECT_EQ(d.node, TadaNode("WARP_ATTACK3"));
        EXPECT_EQ(d.moveState, TadaState::WARP_ATTACK3);
        EXPECT_EQ(d.moveTime, 100.0f);
        EXPECT_EQ(Value(KeysBC::RepeatCount), row.passes);
        EXPECT_EQ(Value(KeysBC::ActionCounter), 0);
    }
}

class TadasumePadControlTest : public TadasumeBehaviorTest {
public:
    using TadasumeBehaviorTest::HoldActions;
};

TEST_F(TadasumePadControlTest, APadWarpAttackStartsOnlyWhenNotRunning)
{
    SetPadControl(tada, true);
    HoldActions({11, 8});
    Decision d = DecideFrom(
        [](Act::Blackboard& bb) {
            bb.GetInt(KeysBC::LastMoveState) = TadaState::WARP_ATTACK1;
            bb.GetInt(KeysBC::RepeatCount) = 1;
            bb.GetFloat(KeysBC::MoveTime) = 50.0f;
        },
        {});
    EXPECT_EQ(d.moveState, TadaState::WARP_ATTACK1);
    EXPECT_EQ(Value(KeysBC::RepeatCount), 1);
    EXPECT_FALSE(d.entered);
    d = DecideFrom({}, {});
    EXPECT_EQ(d.node, TadaNode("PAD_CONTROL"));
    EXPECT_EQ(d.moveState, TadaState::WARP_ATTACK1);
    EXPECT_EQ(d.moveTime, 100.0f);
    EXPECT_EQ(Value(KeysBC::RepeatCount), 3);
    HoldActions({9, 10, 15});
    d = DecideFrom({}, {});
    EXPECT_EQ(d.moveState, TadaState::CLOSE_BOX);
    EXPECT_EQ(d.moveTime, 0.0f);
}

}  // namespace
