#include "act/group_c/koro_miko/koro_miko_behavior.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "act/act_time.h"
#include "act/group_c/group_c_builders.h"
#include "act/group_c/koro_miko/koro_miko_leaves.h"
#include "act/group_c/koro_miko/koro_miko_names.h"
#include "act/group_c/koro_miko/koro_miko_selectors.h"
#include "character/act/act_macro_data_behavior.h"
#include "support/act/fake_character_world.h"
#include "support/act/kagome_tree_rig.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
namespace KoroState = CharacterAct::KORO_MIKO_ComBehavior::KoroState;
using testsupport::DrawRange;
using testsupport::FakeCharacterWorld;

constexpr int32_t kKoroMikoType = 45;

float KoroDrawOf(uint16_t v) { return static_cast<float>(v) / 65535.0f; }

std::string KoroNodeName(const char* node) { return std::string("CharacterAct::KORO_MIKO_ComBehavior::") + node; }

// A movement root stand-in that keeps the Mode it was run with.
class ModeProbe final : public Act::behavior_macro_detail::action_node {
public:
    int32_t Run(Act::Blackboard& bb) override
    {
        seen = bb.FindInt(KeysBC::Mode);
        return Act::kBehaviorSuccess;
    }
    int32_t seen = 0;
};

class KoroMikoBehaviorTest : public FakeCharacterWorld {
protected:
    void SetUp() override
    {
        FakeCharacterWorld::SetUp();
        koro = Spawn(kKoroMikoType, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        ASSERT_NE(koro, nullptr);
        ASSERT_NE(HostOf(koro), nullptr);
    }

    // Free, last state 0, no time left, 600 hit points, the target 1000
    // away (also horizontally), the counters 0.
    static void WriteBase(Act::Blackboard& bb)
    {
        bb.GetInt(KeysBC::Mode) = ModeId("KORO_MIKO_FREE_MODE");
        bb.GetInt(KeysBC::LastMoveState) = KoroState::STAND;
        bb.GetFloat(KeysBC::MoveTime) = 0.0f;
        bb.GetInt(KeysBC::HitPoints) = 600;
        bb.GetFloat(KeysBC::DistanceToTarget) = 1000.0f;
        bb.GetFloat(KeysBC::HorizontalDistanceToTarget) = 1000.0f;
        bb.GetFloat(KeysBC::DistanceToPlayer) = 1000.0f;
        bb.GetFloat(KeysBC::DistanceToCompanion) = 1000.0f;
        bb.GetInt(KeysBC::ModeCounter) = 0;
        bb.GetInt(KeysBC::ActionCounter) = 0;
        bb.GetInt(KeysBC::ActionVariant) = 0;
    }

    // The base (unless `base` is false), the change, the draws scripted;
    // then one decision.
    Decision DecideFrom(const std::function<void(Act::Blackboard&)>& change, const std::vector<DrawRange>& draws,
                        bool base = true)
    {
        EXPECT_TRUE(testsupport::FindDraws(draws)) << "no generator state gives these draws";
        peeked = testsupport::PeekDraws(static_cast<int32_t>(draws.size()) + 2);
        return Decide(koro, [&](Act::Blackboard& bb) {
            if (base)
                WriteBase(bb);
            if (change)
                change(bb);
        });
    }

public:
    float Peeked(size_t i) const { return KoroDrawOf(peeked.at(i)); }
    template <class T>
    T* Node()
    {
        return testsupport::FindNode<T>(HostOf(koro)->comRoot);
    }

    Character::CharacterObject* koro = nullptr;
    std::vector<uint16_t> peeked;
};

TEST_F(KoroMikoBehaviorTest, TheThreeTypesGetOneTreeAndTheSwappedMoveNumbers)
{
    Character::ActMacroDataBehavior* first = HostOf(koro);
    for (int32_t type : {45, 46, 47}) {
        SCOPED_TRACE(type);
        Character::CharacterObject* c = type == kKoroMikoType ? koro : Spawn(type, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        Character::ActMacroDataBehavior* host = HostOf(c);
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(host->HasActTable());
        EXPECT_EQ(host->decideModes.GetCount(), 5u);
        EXPECT_EQ(host->moveModes.GetCount(), 3u);
        EXPECT_EQ(host->macros.GetCount(), 22u);
        ASSERT_EQ(host->GetActTableLength(), CharacterAct::KORO_MIKO_ComBehavior::kKoroMikoStateCount);
        for (int32_t i = 0; i < host->GetActTableLength(); ++i) {
            int32_t expected = i;
            if (i == KoroState::WARP_GRAPPLE)
                expected = 41;
            else if (i >= KoroState::EV_STAND && i <= KoroState::CMN_ENEMY_STAND_TURN)
                expected = i - 1;
            EXPECT_EQ(host->actTable.first[i], expected) << i;
            EXPECT_EQ(host->actTable.first[i], first->actTable.first[i]) << i;
        }
        auto* root = static_cast<Act::CompositeBehaviorNode*>(host->comRoot);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetChildCount(), 21);
    }
}

TEST_F(KoroMikoBehaviorTest, InstallationStartsFreeAndStanding)
{
    const Act::Blackboard& bb = koro->blackboard;
    EXPECT_EQ(bb.FindInt(KeysBC::Mode), ModeId("KORO_MIKO_FREE_MODE"));
    EXPECT_EQ(bb.FindInt(KeysBC::MoveState), KoroState::STAND);
    EXPECT_EQ(bb.FindInt(KeysBC::ElapsedFrames), 901);  // 900, and the first Move's frame
    EXPECT_EQ(bb.FindInt(KeysBC::ModeCounter), 0);
    EXPECT_EQ(bb.FindInt(KeysBC::ActionCounter), 0);
}

TEST_F(KoroMikoBehaviorTest, DecisionsFromTheBaseState)
{
    using Bb = Act::Blackboard;
    struct Row {
        const char* name;
        std::function<void(Bb&)> change;
        std::vector<DrawRange> draws;
        std::function<void(const Decision&, KoroMikoBehaviorTest&)> expect;
    };
    const int32_t notice = ModeId("KORO_MIKO_NOTICE_MODE");
    const int32_t free = ModeId("KORO_MIKO_FREE_MODE");
    const auto noticeAt = [notice](int32_t counter) {
        return [notice, counter](Bb& bb) {
            bb.GetInt(KeysBC::Mode) = notice;
            bb.GetInt(KeysBC::ModeCounter) = counter;
        };
    };
    const Row rows[] = {
        {"the free stand",
         {},
         {{0, 0}, {0, 65535}},
         [](const Decision& d, KoroMikoBehaviorTest& t) {
             EXPECT_EQ(d.node, KoroNodeName("FREE_STAND"));
             EXPECT_EQ(d.moveState, KoroState::FREE_STAND);
             EXPECT_FLOAT_EQ(d.moveTime, 1.0f + t.Peeked(1));
         }},
        {"the free double attack keeps the attack urge",
         [](Bb& bb) { bb.GetInt(KeysBC::ActionCounter) = 7; },
         {{65535, 65535}},
         [](const Decision& d, KoroMikoBehaviorTest&) {
             EXPECT_EQ(d.node, KoroNodeName("FREE_INV_ATTACK"));
             EXPECT_EQ(d.moveState, KoroState::INV_DOUBLE_ATTACK);
             EXPECT_EQ(d.moveTime, 30.0f);
             EXPECT_EQ(d.actionCounter, 7);
         }},
        {"a full gauge switches to the notice mode and approaches from afar",
         [](Bb& bb) { bb.GetInt(KeysBC::ModeCounter) = 600; },
         {{0, 0}},
         [notice](const Decision& d, KoroMikoBehaviorTest&) {
             EXPECT_EQ(d.node, KoroNodeName("MOVE_TO_TARGET"));
             EXPECT_EQ(d.moveState, KoroState::MOVE_TO_TARGET);
             EXPECT_EQ(d.moveTime, 29.033335f);
             EXPECT_EQ(d.mode, notice);
         }},
        {"a shot in the notice mode counter-attacks",
         [noticeAt](Bb& bb) {
             noticeAt(300)(bb);
             bb.GetBool(KeysBC::ShotHit) = true;
             bb.GetBool(KeysBC::LockedOn) = true;
             bb.GetFloat(KeysBC::MoveTime) = 5.0f;
             bb.GetFloat(KeysBC::DistanceToTarget) = 350.0f;
         },
         {{0, 0}, {0, 0}},
         [](const Decision& d, KoroMikoBehaviorTest& t) {
             EXPECT_EQ(d.node, KoroNodeName("ATTACK"));
             EXPECT_EQ(d.moveState, KoroState::ATTACK);
             EXPECT_EQ(d.moveTime, 10.0f);
             EXPECT_EQ(d.draws, 2);
             EXPECT_EQ(testsupport::WeightsOf(t.Node<CharacterAct::KORO_MIKO_ComBehavior::DAMAGE_REACTION_S>()),
                       (std::vector<int32_t>{40, 30, 30}));
         }},
        {"a shot from beyond 350 leaves only the double attack",
         [noticeAt](Bb& bb) {
             noticeAt(300)(bb);
             bb.GetBool(KeysBC::ShotHit) = true;
             bb.GetBool(KeysBC::LockedOn) = true;
             bb.GetFloat(KeysBC::MoveTime) = 5.0f;
             bb.GetFloat(KeysBC::DistanceToTarget) = 351.0f;
         },
         {{0, 0}, {0, 0}},
         [](const Decision& d, KoroMikoBehaviorTest& t) {
             EXPECT_EQ(d.node, KoroNodeName("INV_DOUBLE_ATTACK"));
             EXPECT_EQ(d.moveState, KoroState::INV_DOUBLE_ATTACK);
             EXPECT_EQ(testsupport::WeightsOf(t.Node<CharacterAct::KORO_MIKO_ComBehavior::DAMAGE_REACTION_S>()),
                       (std::vector<int32_t>{0, 0, 30}));
         }},
        {"a shot without lock-on only interrupts",
         [noticeAt](Bb& bb) {
             noticeAt(300)(bb);
             bb.GetBool(KeysBC::ShotHit) = true;
             bb.GetFloat(KeysBC::MoveTime) = 5.0f;
             bb.GetFloat(KeysBC::DistanceToTarget) = 350.0f;
         },
         {},
         [](const Decision& d, KoroMikoBehaviorTest&) {
             EXPECT_EQ(d.node, KoroNodeName("DAMAGE_REACTION_S"));
             EXPECT_EQ(d.moveState, KoroState::STAND);
             EXPECT_EQ(d.draws, 0);
         }},
        {"a stun during the double attack knocks down",
         [](Bb& bb) {
             bb.GetBool(KeysBC::Stunned) = true;
             bb.GetBool(KeysBC::ShotHit) = true;
             bb.GetInt(KeysBC::LastMoveState) = KoroState::INV_DOUBLE_ATTACK;
             bb.GetFloat(KeysBC::MoveTime) = 2.0f;
         },
         {{0, 65535}},
         [](const Decision& d, KoroMikoBehaviorTest& t) {
             EXPECT_EQ(d.node, KoroNodeName("DAMAGE_REACTION_L"));
             EXPECT_EQ(d.moveState, KoroState::DOWN);
             EXPECT_FLOAT_EQ(d.moveTime, 15.0f + 5.0f * t.Peeked(0));
             EXPECT_EQ(d.modeCounter, 600);
         }},
        {"a stun late in the double attack reacts by the half pick",
         [](Bb& bb) {
             bb.GetBool(KeysBC::Stunned) = true;
             bb.GetBool(KeysBC::ShotHit) = true;
             bb.GetInt(KeysBC::LastMoveState) = KoroState::INV_DOUBLE_ATTACK;
             bb.GetFloat(KeysBC::MoveTime) = 1.5f;
         },
         {{0, 65535}},
         [](const Decision& d, KoroMikoBehaviorTest& t) {
             EXPECT_EQ(d.moveState, t.Peeked(0) < 0.5f ? KoroState::DAMAGE_REACTION_L2 : KoroState::DAMAGE_REACTION_L);
             EXPECT_EQ(d.moveTime, 10.0f);
             EXPECT_EQ(d.modeCounter, 600);
         }},
        {"a target far behind on the left",
         [noticeAt](Bb& bb) {
             noticeAt(300)(bb);
             bb.GetFloat(KeysBC::AngleToTarget) = 150.0f;
             bb.GetFloat(KeysBC::SignedAngleToTarget) = -150.0f;
         },
         {},
         [](const Decision& d, KoroMikoBehaviorTest&) {
             EXPECT_EQ(d.moveState, KoroState::TURN_LEFT);
             EXPECT_EQ(d.moveTime, 10.0f);
         }},
        {"a target far behind on the right",
         [noticeAt](Bb& bb) {
             noticeAt(300)(bb);
             bb.GetFloat(KeysBC::AngleToTarget) = 150.0f;
             bb.GetFloat(KeysBC::SignedAngleToTarget) = 150.0f;
         },
         {},
         [](const Decision& d, KoroMikoBehaviorTest&) {
             EXPECT_EQ(d.moveState, KoroState::TURN_RIGHT);
             EXPECT_EQ(d.moveTime, 10.0f);
         }},
        {"death below the half",
         [](Bb& bb) { bb.GetInt(KeysBC::HitPoints) = 0; },
         {{32767, 32767}},
         [notice](const Decision& d, KoroMikoBehaviorTest&) {
             EXPECT_EQ(d.node, KoroNodeName("DEAD_REACTION"));
             EXPECT_EQ(d.moveState, KoroState::DEAD_REACTION2);
             EXPECT_EQ(d.moveTime, 10.0f);
             EXPECT_EQ(d.mode, notice);
         }},
        {"death above the half",
         [](Bb& bb) { bb.GetInt(KeysBC::HitPoints) = 0; },
         {{32768, 32768}},
         [](const Decision& d, KoroMikoBehaviorTest&) { EXPECT_EQ(d.moveState, KoroState::DEAD_REACTION); }},
        {"negative hit points are not death",
         [](Bb& bb) { bb.GetInt(KeysBC::HitPoints) = -1; },
         {{0, 0}, {0, 0}},
         [](const Decision& d, KoroMikoBehaviorTest&) { EXPECT_EQ(d.moveState, KoroState::FREE_STAND); }},
        {"the back appearance",
         [](Bb& bb) { bb.GetInt(KeysBC::ActMacro) = MacroId("CMN_ENEMY_WARP_BACK_APPEAR"); },
         {},
         [notice](const Decision& d, KoroMikoBehaviorTest&) {
             EXPECT_EQ(d.node, KoroNodeName("EVENT"));
             EXPECT_EQ(d.moveState, KoroState::EVENT_CMN_WARP_APPEAR);
             EXPECT_EQ(d.moveTime, 1.0f);
             EXPECT_EQ(d.distance, 150.0f);
             EXPECT_EQ(d.angle, 180.0f);
             EXPECT_EQ(d.mode, notice);
             EXPECT_EQ(d.macro, -1);
         }},
        {"the watch-move warp draws the distance first",
         [](Bb& bb) { bb.GetInt(KeysBC::ActMacro) = MacroId("CMN_SNEAK_WATCHMOVE_WARP"); },
         {{65535, 65535}, {0, 0}},
         [free](const Decision& d, KoroMikoBehaviorTest&) {
             EXPECT_EQ(d.moveState, KoroState::CMN_SNEAK_WATCHMOVE_WARP);
             EXPECT_EQ(d.moveTime, Act::kNoTimeLimit);
             EXPECT_EQ(d.distance, 450.0f);
             EXPECT_EQ(d.angle, -45.0f);
             EXPECT_EQ(d.mode, free);  // the sneak macros keep the mode
         }},
        {"a combat macro finishes the state without writing one",
         [](Bb& bb) { bb.GetInt(KeysBC::ActMacro) = MacroId("CMN_ENEMY_COMBAT"); },
         {},
         [notice](const Decision& d, KoroMikoBehaviorTest& t) {
             EXPECT_EQ(d.node, KoroNodeName("EVENT"));
             EXPECT_EQ(d.moveState, KoroState::STAND);
             EXPECT_EQ(d.mode, notice);
             EXPECT_TRUE(t.koro->blackboard.FindBool(KeysBC::MoveStateFinished));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row starts from a freshly installed KORO_MIKO.
        koro = Spawn(kKoroMikoType, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        ASSERT_NE(koro, nullptr);
        row.expect(DecideFrom(row.change, row.draws), *this);
    }
}

TEST_F(KoroMikoBehaviorTest, WhileTimeIsLeftTheGaugeStepsAndTheStateHolds)
{
    const auto running = [](Act::Blackboard& bb) {
        bb.GetFloat(KeysBC::MoveTime) = 5.0f;
        bb.GetInt(KeysBC::ModeCounter) = 600;
    };
    Decision d = DecideFrom(running, {});
    EXPECT_EQ(d.node, KoroNodeName("CHECK_STATUS"));
    EXPECT_EQ(d.moveState, KoroState::STAND);
    EXPECT_EQ(d.modeCounter, 601);
    EXPECT_EQ(koro->blackboard.FindInt(KeysBC::ActionVariant), 1);
    // The gauge stops one above full.
    d = DecideFrom([](Act::Blackboard& bb) { bb.GetFloat(KeysBC::MoveTime) = 5.0f; }, {}, false);
    EXPECT_EQ(d.modeCounter, 601);
    // In the notice mode it falls, to -1 at the least.
    d = DecideFrom(
        [](Act::Blackboard& bb) {
            bb.GetInt(KeysBC::Mode) = ModeId("KORO_MIKO_NOTICE_MODE");
            bb.GetInt(KeysBC::ModeCounter) = 0;
            bb.GetFloat(KeysBC::MoveTime) = 5.0f;
        },
        {});
    EXPECT_EQ(d.modeCounter, -1);
    d = DecideFrom([](Act::Blackboard& bb) { bb.GetFloat(KeysBC::MoveTime) = 5.0f; }, {}, false);
    EXPECT_EQ(d.modeCounter, -1);
}

TEST_F(KoroMikoBehaviorTest, ABusyTargetAfarBringsTheWarpGrapple)
{
    const int32_t notice = ModeId("KORO_MIKO_NOTICE_MODE");
    const auto busyAfar = [](Act::Blackboard& bb) {
        bb.GetFloat(KeysBC::MoveTime) = 5.0f;
        bb.GetFloat(KeysBC::HorizontalDistanceToTarget) = 600.0f;
        bb.GetBool(KeysBC::TargetBusy) = true;
    };
    // Free: the status holds, the mode switches for the next decision.
    Decision d = DecideFrom(
        [&](Act::Blackboard& bb) {
            busyAfar(bb);
            bb.GetInt(KeysBC::ModeCounter) = 100;
        },
        {});
    EXPECT_EQ(d.node, KoroNodeName("CHECK_STATUS"));
    EXPECT_EQ(d.mode, ModeId("KORO_MIKO_WARP_GRAPPLE_MODE"));
    EXPECT_EQ(koro->blackboard.FindInt(KeysBC::ActionVariant), 1);
    d = DecideFrom([](Act::Blackboard& bb) { bb.GetFloat(KeysBC::MoveTime) = 0.0f; }, {{0, 65535}}, false);
    EXPECT_EQ(d.node, KoroNodeName("WARP_GRAPPLE"));
    EXPECT_EQ(d.moveState, KoroState::WARP_GRAPPLE);
    EXPECT_EQ(d.moveTime, 100.0f);
    EXPECT_FLOAT_EQ(d.distance, 300.0f + 50.0f * Peeked(0));
    EXPECT_EQ(d.angle, 0.0f);
    EXPECT_EQ(d.mode, notice);
    EXPECT_EQ(d.modeCounter, 400);
    // Notice: the status switches and lets the warp grapple answer at once.
    d = DecideFrom(
        [&](Act::Blackboard& bb) {
            busyAfar(bb);
            bb.GetInt(KeysBC::Mode) = notice;
        },
        {{0, 0}});
    EXPECT_EQ(d.node, KoroNodeName("WARP_GRAPPLE"));
    EXPECT_EQ(d.moveState, KoroState::WARP_GRAPPLE);
    EXPECT_EQ(d.modeCounter, 400);
}

TEST_F(KoroMikoBehaviorTest, TheMiddleRangeUrgeRaisesTheAttacks)
{
    using CharacterAct::KORO_MIKO_ComBehavior::MIDDLE_RANGE_ACTION;
    const std::vector<std::vector<int32_t>> weights = {
        {30, 30, 20, 10, 15}, {30, 30, 20, 20, 25}, {30, 30, 20, 30, 35}};
    for (size_t i = 0; i < weights.size(); ++i) {
        SCOPED_TRACE(i);
        const Decision d = DecideFrom(
            [i](Act::Blackboard& bb) {
                if (i == 0) {
                    WriteBase(bb);
                    bb.GetInt(KeysBC::Mode) = ModeId("KORO_MIKO_NOTICE_MODE");
                    bb.GetInt(KeysBC::ModeCounter) = 300;
                    bb.GetFloat(KeysBC::DistanceToTarget) = 400.0f;
                }
                bb.GetFloat(KeysBC::MoveTime) = 0.0f;
            },
            {{0, 0}}, false);
        EXPECT_EQ(d.node, KoroNodeName("MOVE_TO_TARGET"));
        EXPECT_EQ(testsupport::WeightsOf(Node<MIDDLE_RANGE_ACTION>()), weights[i]);
    }
    EXPECT_EQ(koro->blackboard.FindInt(KeysBC::ActionCounter), 30);
}

TEST_F(KoroMikoBehaviorTest, AnEventStandIsTimelessAndTheMovementSeesNoMode)
{
    Decision d = DecideFrom([](Act::Blackboard& bb) { bb.GetInt(KeysBC::ActMacro) = MacroId("CMN_ENEMY_STAND"); }, {});
    EXPECT_EQ(d.node, KoroNodeName("EVENT"));
    EXPECT_EQ(d.moveState, KoroState::CMN_ENEMY_STAND);
    EXPECT_EQ(d.moveTime, Act::kNoTimeLimit);
    EXPECT_EQ(d.mode, ModeId("KORO_MIKO_EVENT_MODE"));
    Character::ActMacroDataBehavior* host = HostOf(koro);
    EXPECT_EQ(host->actTable.first[KoroState::CMN_ENEMY_STAND], 39);
    // The movement list lacks the event mode.
    ModeProbe probe;
    Act::BehaviorNode* root = host->moveRoot;
    host->moveRoot = &probe;
    host->Move(&koro->blackboard, koro);
    host->moveRoot = root;
    EXPECT_EQ(probe.seen, -46);
}

class KoroMikoPadControlTest : public KoroMikoBehaviorTest {
public:
    using KoroMikoBehaviorTest::HoldActions;
};

TEST_F(KoroMikoPadControlTest, HeldActionsPickTheScene)
{
    SetPadControl(koro, true);
    HoldActions({9, 15});
    Decision d = DecideFrom({}, {});
    EXPECT_EQ(d.node, KoroNodeName("PAD_CONTROL"));
    EXPECT_EQ(d.moveState, KoroState::JIDOU_M03A_JYUKA_RIVER_FLOAT);
    EXPECT_EQ(d.moveTime, 0.0f);
    const Math::Vector4 target = koro->blackboard.FindVector(KeysBC::ActTargetPosition);
    EXPECT_EQ(target.x, 5000.0f);
    EXPECT_EQ(target.z, 5000.0f);
    EXPECT_EQ(target.w, 0.0f);

    // The macro alone: the pad answers 0 and the decision tree takes it.
    HoldActions({9});
    d = DecideFrom({}, {});
    EXPECT_EQ(d.node, KoroNodeName("EVENT"));
    EXPECT_EQ(d.moveState, KoroState::JIDOU_M03A_JYUKA_RIVER_FLOAT);
    EXPECT_EQ(d.moveTime, Act::kNoTimeLimit);
    EXPECT_EQ(d.mode, ModeId("KORO_MIKO_EVENT_MODE"));
    EXPECT_EQ(d.macro, -1);

    HoldActions({12});
    d = DecideFrom({}, {});
    EXPECT_EQ(d.node, KoroNodeName("PAD_CONTROL"));
    EXPECT_EQ(d.moveState, KoroState::KORO_MIKO_JIDOU_M06A_JYUKA_BROKEN_EYES_WITH_KILLER);

    HoldActions({12, 15});
    d = DecideFrom({}, {});
    EXPECT_EQ(d.moveState, KoroState::STAND);

    HoldActions({6});
    d = DecideFrom([](Act::Blackboard& bb) { bb.GetInt(KeysBC::LastMoveState) = KoroState::FLOAT; }, {});
    EXPECT_EQ(d.moveState, KoroState::FLOAT);

    // The scene macro waits for the next decision of the tree.
    HoldActions({9, 8});
    d = DecideFrom({}, {});
    EXPECT_EQ(d.node, KoroNodeName("PAD_CONTROL"));
    EXPECT_EQ(d.macro, MacroId("KORO_MIKO_JIDOU_M06A_JYUKA_BROKEN_EYES_WITH_KILLER"));
    EXPECT_EQ(d.moveState, KoroState::STAND);
}

TEST(KoroMikoEventNode, AnIndexPastTheListIsClearedAndRefused)
{
    testsupport::ArenaScope arenas;
    CharacterAct::KORO_MIKO_ComBehavior::EVENT event;
    Act::Blackboard bb;
    bb.GetInt(KeysBC::ActMacro) = CharacterAct::KORO_MIKO_ComBehavior::kKoroMikoMacroCount;
    bb.GetInt(KeysBC::MoveState) = KoroState::FLOAT;
    EXPECT_TRUE(event.Check(bb));
    EXPECT_EQ(event.Run(bb), Act::kBehaviorFailure);
    EXPECT_EQ(bb.FindInt(KeysBC::ActMacro), -1);
    EXPECT_EQ(bb.FindInt(KeysBC::MoveState), KoroState::FLOAT);
}

}  // namespace
