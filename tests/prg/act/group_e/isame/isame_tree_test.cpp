// ISAME's decisions: Decide on an installed behaviour with the keys set
// directly (the committed act, no time left, kHitPoints 100 since its
// default 0 is death, kBuddyDistance 10000, the target at distance d both
// ways and level), the draws scripted and counted.
#include "act/group_e/isame/isame_nodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "act/act_time.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/isame/isame_names.h"
#include "character/act/act_macro_data_behavior.h"
#include "support/act/fake_character_world.h"
#include "system/input/input.h"

namespace {

namespace KeysE = CharacterAct::KeysE;
namespace IsameAct = CharacterAct::ISAME_ComBehavior::IsameAct;
using Bb = Act::Blackboard;
using CharacterAct::ISAME_ComBehavior::kIsameType;
using CharacterAct::ISAME_ComBehavior::kOuse2Type;
using testsupport::DrawRange;

std::string IsameNode(const char* node) { return std::string("CharacterAct::ISAME_ComBehavior::") + node; }

// Draw values that pick the lower or upper half of an even choice.
constexpr DrawRange kLowHalf{0, 32767};
constexpr DrawRange kHighHalf{32768, 65535};
constexpr DrawRange kAny{0, 65535};

class IsameTreeTest : public testsupport::FakeCharacterWorld {
public:
    using FakeCharacterWorld::HoldActions;

protected:
    void SetUp() override
    {
        FakeCharacterWorld::SetUp();
        isame = Spawn(kIsameType, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        ASSERT_NE(isame, nullptr);
        ASSERT_NE(HostOf(isame), nullptr);
    }

    static void WriteBase(Bb& bb, int32_t act, float d)
    {
        bb.GetInt(Act::Keys::CurrentAct) = act;
        bb.GetFloat(KeysE::kActTimer) = 0.0f;
        bb.GetInt(KeysE::kHitPoints) = 100;
        bb.GetFloat(KeysE::kBuddyDistance) = 10000.0f;
        bb.GetFloat(KeysE::kTargetDistance) = d;
        bb.GetFloat(KeysE::kTargetFlatDistance) = d;
        bb.GetFloat(KeysE::kTargetHeightOffset) = 0.0f;
    }

    Decision DecideFrom(int32_t act, float d, const std::function<void(Bb&)>& change,
                        const std::vector<DrawRange>& draws = {})
    {
        EXPECT_TRUE(testsupport::FindDraws(draws)) << "no generator state gives these draws";
        peeked = testsupport::PeekDraws(static_cast<int32_t>(draws.size()) + 4);
        return Decide(isame, [&](Bb& bb) {
            WriteBase(bb, act, d);
            if (change)
                change(bb);
        });
    }
    float Peeked(size_t i) const { return testsupport::DrawValueOf(peeked.at(i)); }
    int32_t Int(const Act::BlackboardKey<int32_t>& key) const { return isame->blackboard.FindInt(key); }

    template <class T>
    T* FindRootChild()
    {
        auto* root = static_cast<Act::CompositeBehaviorNode*>(HostOf(isame)->comRoot);
        for (int32_t i = 0; i < root->GetChildCount(); ++i)
            if (auto* found = dynamic_cast<T*>(root->GetChild(i)))
                return found;
        return nullptr;
    }
    static std::vector<int32_t> WeightsOf(const Act::CompositeBehaviorNode* band)
    {
        std::vector<int32_t> w;
        for (int32_t i = 0; i < band->GetChildCount(); ++i)
            w.push_back(band->GetChild(i)->GetPriority());
        return w;
    }

    Character::CharacterObject* isame = nullptr;
    std::vector<uint16_t> peeked;
};

TEST_F(IsameTreeTest, InstallationStandsForTwoSecondsWithTheStartingUrgesAndMovesNothing)
{
    const Bb& bb = isame->blackboard;
    EXPECT_EQ(bb.FindInt(KeysE::kAct), IsameAct::STAND);
    EXPECT_EQ(bb.FindFloat(KeysE::kActTimer), 2.0f);
    EXPECT_EQ(bb.FindInt(KeysE::kAttackUrge), 100);
    EXPECT_EQ(bb.FindInt(KeysE::kApproachUrge), 0);
    EXPECT_EQ(bb.FindInt(KeysE::kWaitUrge), 0);
    EXPECT_EQ(bb.FindInt(KeysE::kBuddyGrappleSteps), 0);
    EXPECT_EQ(HostOf(isame)->owner.acting, nullptr) << "Initialize answered 0: no Move";
    const auto* root = static_cast<Act::CompositeBehaviorNode*>(HostOf(isame)->comRoot);
    EXPECT_EQ(root->GetChildCount(), 28);
}

TEST_F(IsameTreeTest, LargeHitsGoDownTogetherOrReactAlone)
{
    struct Row {
        const char* name;
        uint32_t hitTogether;
        int32_t act;
        DrawRange r;
        int32_t expected;
        float time;  // < 0: 10 + 5 r
    };
    const Row rows[] = {
        {"three hit together", 3, IsameAct::STAND, kAny, IsameAct::DOWN, -1.0f},
        {"two, int(2r) 1", 2, IsameAct::STAND, kHighHalf, IsameAct::DAMAGE_REACTION_L2, 999.0f},
        {"two, int(2r) 0", 2, IsameAct::STAND, kLowHalf, IsameAct::DAMAGE_REACTION_L, 999.0f},
        {"two during a grasp", 2, IsameAct::GRASP, kLowHalf, IsameAct::DAMAGE_REACTION_L2, 999.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Decision d = DecideFrom(row.act, 1000.0f, [&](Bb& bb) {
            bb.GetBool(KeysE::kLargeDamage) = true;
            bb.GetUInt(KeysE::kSameTypeLargeDamageCount) = row.hitTogether;
        }, {row.r});
        EXPECT_EQ(d.moveState, row.expected);
        EXPECT_FLOAT_EQ(d.moveTime, row.time < 0.0f ? 10.0f + 5.0f * Peeked(0) : row.time);
        EXPECT_EQ(d.draws, 1) << "the draw is made even when the grasp decides";
    }
}

TEST_F(IsameTreeTest, TheLongRangeRanksByTheUrgeBeforeRaisingIt)
{
    struct Row {
        const char* name;
        int32_t urge;
        uint32_t slotWait;
        int32_t act;
        float time;
        int32_t urgeAfter;
        int32_t kindStateAfter;
    };
    const Row rows[] = {
        {"urge 15: the tie goes by child order", 15, 0, IsameAct::MOVE_TO_TARGET, 7.833f, 17, 0},
        {"urge 16: the attack", 16, 0, IsameAct::ATTACK, 999.0f, 0, 1},
        {"urge 16, another attacks: the dive", 16, 1, IsameAct::WATER_DIVE, 999.0f, 18, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        isame->blackboard.GetInt(KeysE::kKindState) = 0;
        const Decision d = DecideFrom(IsameAct::STAND, 600.0f, [&](Bb& bb) {
            bb.GetInt(KeysE::kAttackUrge) = row.urge;
            bb.GetUInt(KeysE::kAttackSlotWait) = row.slotWait;
        });
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_FLOAT_EQ(d.moveTime, row.time);
        EXPECT_EQ(Int(KeysE::kAttackUrge), row.urgeAfter);
        EXPECT_EQ(Int(KeysE::kKindState), row.kindStateAfter);
        EXPECT_EQ(d.draws, 0) << "a priority selection draws nothing";
    }
    auto* longRange = FindRootChild<CharacterAct::ISAME_ComBehavior::LONG_RANGE_ACTION>();
    ASSERT_NE(longRange, nullptr);
    EXPECT_EQ(WeightsOf(longRange), (std::vector<int32_t>{25, 20, 20, 26, 26, 18}));
}

TEST_F(IsameTreeTest, TheMiddleRangeRightAfterInstallationWeighsTheAttacksHeavily)
{
    auto* middle = FindRootChild<CharacterAct::ISAME_ComBehavior::MIDDLE_RANGE_ACTION>();
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(WeightsOf(middle), (std::vector<int32_t>{14, 18, 18, 1, 1, 1, 1}));
    // The first draw value picks the first child: the move keeps the urge.
    const Decision d = DecideFrom(IsameAct::STAND, 400.0f, {}, {{0, 0}});
    EXPECT_EQ(d.node, IsameNode("MOVE_TO_TARGET"));
    EXPECT_EQ(WeightsOf(middle), (std::vector<int32_t>{14, 18, 18, 115, 115, 115, 105}));
    EXPECT_EQ(Int(KeysE::kAttackUrge), 104);
    // The last picks the dive, which keeps it too; a fly attack resets it.
    isame->blackboard.GetInt(KeysE::kAttackUrge) = 0;
    Decision dive = DecideFrom(IsameAct::STAND, 400.0f, {}, {{65535, 65535}});
    EXPECT_EQ(dive.moveState, IsameAct::WATER_DIVE);
    EXPECT_EQ(WeightsOf(middle), (std::vector<int32_t>{14, 18, 18, 15, 15, 15, 5}));
    EXPECT_EQ(Int(KeysE::kAttackUrge), 4);
    // 14 + 18 + 18 = 50 of 100: t = 50 is the first fly attack.
    const Decision fly = DecideFrom(IsameAct::STAND, 400.0f, {}, {{32768, 32768}});
    EXPECT_EQ(fly.moveState, IsameAct::FLY_ATTACK1);
    EXPECT_EQ(Int(KeysE::kAttackUrge), 0);
}

TEST_F(IsameTreeTest, TwoAttacksOrAFarTargetWarpRandomly)
{
    for (const auto& [name, kindState, flat] :
         {std::tuple{"two attacks", 2, 400.0f}, std::tuple{"flat 800.1", 0, 800.1f}}) {
        SCOPED_TRACE(name);
        const Decision d = DecideFrom(IsameAct::STAND, 400.0f, [&](Bb& bb) {
            bb.GetInt(KeysE::kKindState) = kindState;
            bb.GetFloat(KeysE::kTargetFlatDistance) = flat;
        }, {kAny, kAny, kAny, kAny});
        EXPECT_EQ(d.node, IsameNode("WARP_RANDOM"));
        EXPECT_EQ(d.moveState, IsameAct::WARP_RANDOM);
        EXPECT_FLOAT_EQ(d.moveTime, 1.5f + 1.5f * Peeked(0));
        EXPECT_FLOAT_EQ(d.distance, 450.0f + 150.0f * Peeked(1));
        EXPECT_FLOAT_EQ(d.angle, 270.0f * Peeked(2) - 135.0f);
        EXPECT_FLOAT_EQ(d.height, 100.0f * Peeked(3));
        EXPECT_EQ(Int(KeysE::kKindState), 0);
        EXPECT_EQ(d.draws, 4);
    }
    // After the warp has run out the ISAME stands.
    const Decision d = DecideFrom(IsameAct::WARP_RANDOM, 400.0f, [](Bb& bb) {
        bb.GetFloat(KeysE::kAngleFromTargetSigned) = -45.0f;
    });
    EXPECT_EQ(d.moveState, IsameAct::STAND);
    EXPECT_FLOAT_EQ(d.moveTime, 45.0f / 90.0f + 1.5f);
}

TEST_F(IsameTreeTest, AfterAnAttackTheIsameStepsBackOrWarps)
{
    Decision d = DecideFrom(IsameAct::WATER_GRAPPLE, 400.0f, {}, {kLowHalf, kAny, kAny, kAny, kAny});
    EXPECT_EQ(d.moveState, IsameAct::WARP_RANDOM) << "even pick, low half";
    d = DecideFrom(IsameAct::WATER_GRAPPLE, 400.0f, {}, {kHighHalf});
    EXPECT_EQ(d.moveState, IsameAct::MOVE_BACK) << "even pick, high half";
    d = DecideFrom(IsameAct::ATTACK, 299.0f, {}, {kAny});
    EXPECT_EQ(d.node, IsameNode("MOVE_BACK"));
    EXPECT_FLOAT_EQ(d.moveTime, 7.833f);
    // At 300 no transition: the middle range decides (its first child).
    d = DecideFrom(IsameAct::ATTACK, 300.0f, {}, {{0, 0}});
    EXPECT_EQ(d.node, IsameNode("MOVE_TO_TARGET"));
    EXPECT_EQ(d.moveState, IsameAct::MOVE_TO_TARGET);
}

TEST_F(IsameTreeTest, AfterADiveTheIsameGrapplesOutOfTheWaterUnlessAnotherAttacks)
{
    Decision d = DecideFrom(IsameAct::WATER_DIVE, 400.0f, {}, {kAny});
    EXPECT_EQ(d.moveState, IsameAct::WATER_GRAPPLE);
    EXPECT_EQ(Int(KeysE::kKindState), 1);
    d = DecideFrom(IsameAct::WATER_DIVE, 400.0f, [](Bb& bb) { bb.GetUInt(KeysE::kAttackSlotWait) = 2; }, {kAny});
    EXPECT_EQ(d.moveState, IsameAct::WATER_APPEAR);
    EXPECT_EQ(d.moveTime, 999.0f);
}

TEST_F(IsameTreeTest, WithoutATargetTheIsameSinks)
{
    const Decision d = DecideFrom(IsameAct::STAND, -1.0f, [](Bb& bb) { bb.GetFloat(KeysE::kTargetHeightOffset) = -1.0f; });
    EXPECT_EQ(d.node, IsameNode("MOVE_DOWN"));
    EXPECT_EQ(d.moveState, IsameAct::MOVE_DOWN);
    EXPECT_FLOAT_EQ(d.moveTime, 1.0f + 1.0f / 150.0f);
}

TEST_F(IsameTreeTest, TurnsOnlyPast45DegreesAndRisesToATargetAbove)
{
    struct Row {
        float signedAngle;
        float height;
        int32_t act;
        float time;
    };
    const Row rows[] = {
        {45.0f, 0.0f, IsameAct::MOVE_TO_TARGET, 7.833f},
        {-45.0f, 0.0f, IsameAct::MOVE_TO_TARGET, 7.833f},
        {45.1f, 0.0f, IsameAct::TURN_RIGHT, 999.0f},
        {-45.1f, 0.0f, IsameAct::TURN_LEFT, 999.0f},
        {0.0f, 250.0f, IsameAct::MOVE_UP, 4.5f},
        {0.0f, -450.0f, IsameAct::MOVE_DOWN, 4.0f},  // 600 < 675
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.signedAngle);
        SCOPED_TRACE(row.height);
        const Decision d = DecideFrom(IsameAct::STAND, 600.0f, [&](Bb& bb) {
            bb.GetFloat(KeysE::kTargetAngleSigned) = row.signedAngle;
            bb.GetFloat(KeysE::kTargetHeightOffset) = row.height;
            bb.GetInt(KeysE::kAttackUrge) = 0;
        });
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_FLOAT_EQ(d.moveTime, row.time);
    }
}

TEST_F(IsameTreeTest, OverlapSidestepsByTheNeighboursSide)
{
    struct Row {
        float angle;
        int32_t act;
        float base;
    };
    const Row rows[] = {
        {0.0f, IsameAct::MOVE_BACK, 2.0f},        {45.0f, IsameAct::MOVE_LEFT, 3.0f},
        {-45.0f, IsameAct::MOVE_RIGHT, 3.0f},     {135.0f, IsameAct::MOVE_TO_TARGET, 3.0f},
        {-135.0f, IsameAct::MOVE_TO_TARGET, 3.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.angle);
        const Decision d = DecideFrom(IsameAct::STAND, 600.0f, [&](Bb& bb) {
            bb.GetUInt(KeysE::kCountedCount) = 2;
            bb.GetFloat(KeysE::kNearestOtherDistance) = 29.0f;
            bb.GetFloat(KeysE::kNearestOtherAngle) = row.angle;
        }, {kAny});
        EXPECT_EQ(d.node, IsameNode("OVERLAP_CHECK"));
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_FLOAT_EQ(d.moveTime, row.base + 2.0f * Peeked(0));
    }
}

TEST_F(IsameTreeTest, TheStatusHoldKeepsTheActAndASmallHitAloneKeepsItToo)
{
    Decision d = DecideFrom(IsameAct::MOVE_LEFT, 600.0f, [](Bb& bb) { bb.GetFloat(KeysE::kActTimer) = 3.0f; });
    EXPECT_EQ(d.node, IsameNode("CHECK_STATUS"));
    EXPECT_EQ(d.moveState, IsameAct::MOVE_LEFT);
    d = DecideFrom(IsameAct::FLY_ATTACK2, 80.0f, [](Bb& bb) {
        bb.GetFloat(KeysE::kActTimer) = 900.0f;
        bb.GetBool(KeysE::kSmallDamage) = true;
    });
    EXPECT_EQ(d.node, IsameNode("DAMAGE_REACTION_S"));
    EXPECT_EQ(d.moveState, IsameAct::FLY_ATTACK2);
    EXPECT_EQ(d.draws, 0);
}

TEST_F(IsameTreeTest, TheSummonModesHoldTheCharacter)
{
    const int32_t bos = ModeId("ISAME_BOS_SUMMON_MODE");
    const int32_t bosSuccess = ModeId("ISAME_BOS_SUMMON_SUCCESS_MODE");
    for (const int32_t mode : {bos, bosSuccess}) {
        SCOPED_TRACE(mode);
        Decision d = DecideFrom(IsameAct::STAND, 600.0f, [&](Bb& bb) {
            bb.GetInt(KeysE::kMode) = mode;
            bb.GetBool(KeysE::kLargeDamage) = false;
        });
        EXPECT_EQ(d.moveState, IsameAct::BOS_SUMMON_WATER_GRAPPLE);
        EXPECT_EQ(d.moveTime, 999.0f);
        d = DecideFrom(IsameAct::STAND, 600.0f, [&](Bb& bb) {
            bb.GetInt(KeysE::kMode) = mode;
            bb.GetBool(KeysE::kLargeDamage) = true;
        });
        EXPECT_EQ(d.moveState, IsameAct::BOS_SUMMON_DAMAGE_REACTION);
        EXPECT_EQ(d.moveTime, 999.0f);
        EXPECT_EQ(d.mode, mode);
    }
    const int32_t bob = ModeId("ISAME_BOB_SUMMON_MODE");
    Decision d = DecideFrom(IsameAct::STAND, 600.0f, [&](Bb& bb) { bb.GetInt(KeysE::kMode) = bob; });
    EXPECT_EQ(d.moveState, IsameAct::INIT_BOB_SUMMON_MODE);
    EXPECT_EQ(d.moveTime, 1.0f);
    EXPECT_EQ(Int(KeysE::kAttackUrge), 0);
    EXPECT_EQ(Int(KeysE::kKindCounter), 1);
    // Once: the act in force is kept and nothing written.
    d = DecideFrom(IsameAct::MOVE_TO_TARGET, 600.0f, [&](Bb& bb) {
        bb.GetInt(KeysE::kMode) = bob;
        bb.GetInt(KeysE::kAttackUrge) = 7;
    });
    EXPECT_EQ(d.node, IsameNode("BOB_SUMMON_MODE"));
    EXPECT_EQ(d.moveState, IsameAct::MOVE_TO_TARGET);
    EXPECT_EQ(d.moveTime, 0.0f);
    EXPECT_EQ(Int(KeysE::kAttackUrge), 7);
    isame->blackboard.GetInt(KeysE::kKindCounter) = 0;
    d = DecideFrom(IsameAct::STAND, 600.0f, [&](Bb& bb) { bb.GetInt(KeysE::kMode) = ModeId("ISAME_BOB_UNION_MODE"); });
    EXPECT_EQ(d.moveState, IsameAct::INIT_BOB_UNION_MODE);
}

TEST_F(IsameTreeTest, ActMacrosSetTheirModeAndAct)
{
    const int32_t normal = ModeId("ISAME_NORMAL_MODE");
    const int32_t event = ModeId("ISAME_EVENT_MODE");
    struct Row {
        const char* macro;
        int32_t mode;
        int32_t act;
        float time;
    };
    const Row rows[] = {
        {"ISAME_STAND_LOOP", event, IsameAct::EVENT_STAND, Act::kNoTimeLimit},
        {"ISAME_M01A_WATER_APPEAR1", event, IsameAct::EVENT_M01A_WATER_APPEAR1, 999.0f},
        {"CMN_ENEMY_COMBAT", normal, IsameAct::STAND, 1.0f},
        {"CMN_SNEAK_WANDERING_STAND", normal, IsameAct::EVENT_CMN_STAND, Act::kNoTimeLimit},
        {"BETA_ISAME_APP_KUMITUKI_KILL", event, IsameAct::EVENT_APP_WALK_M01A, Act::kNoTimeLimit},
        {"BREAK_HAND_UNION", ModeId("ISAMES_HAND_READY_MODE"), IsameAct::HAND_UNION_ATTACK_BROKEN, 999.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.macro);
        const Decision d = DecideFrom(IsameAct::STAND, 600.0f, [&](Bb& bb) {
            bb.GetInt(KeysE::kMode) = ModeId("ISAMES_HAND_READY_MODE");
            bb.GetInt(KeysE::kMacroRequest) = MacroId(row.macro);
        });
        EXPECT_EQ(d.node, IsameNode("CHECK_EVENT_BEGIN"));
        EXPECT_EQ(d.mode, row.mode);
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_EQ(d.moveTime, row.time);
        EXPECT_EQ(d.macro, -1);
    }
    const Decision d = DecideFrom(IsameAct::STAND, 600.0f, [&](Bb& bb) {
        bb.GetInt(KeysE::kMacroRequest) = MacroId("CMN_SNEAK_WATCHMOVE_WARP");
    }, {kAny, kAny});
    EXPECT_FLOAT_EQ(d.distance, 400.0f + 50.0f * Peeked(0));
    EXPECT_FLOAT_EQ(d.angle, 90.0f * Peeked(1) - 45.0f);
    EXPECT_EQ(d.height, 0.0f);
}

TEST_F(IsameTreeTest, TheEventModeEndsWithItsTimeAndARanOutGraspWalksOn)
{
    const int32_t event = ModeId("ISAME_EVENT_MODE");
    Decision d = DecideFrom(IsameAct::GRASP, 600.0f, [&](Bb& bb) { bb.GetInt(KeysE::kMode) = event; });
    EXPECT_EQ(d.node, IsameNode("CHECK_EVENT_END"));
    EXPECT_EQ(d.moveState, IsameAct::EVENT_WALK_M01A);
    EXPECT_EQ(d.moveTime, Act::kNoTimeLimit);
    EXPECT_EQ(d.mode, event);
    d = DecideFrom(IsameAct::EVENT_STAND, 600.0f, [&](Bb& bb) { bb.GetInt(KeysE::kMode) = event; });
    EXPECT_EQ(d.mode, ModeId("ISAME_NORMAL_MODE"));
    EXPECT_NE(d.node, IsameNode("CHECK_EVENT_END"));
}

TEST_F(IsameTreeTest, PadControlPicksTheActByRowAndAction)
{
    struct Row {
        const char* name;
        int32_t row;
        int32_t pick;
        int32_t act;
        const char* mode;   // null: unchanged
        const char* macro;  // null: none
    };
    const Row rows[] = {
        {"11 and 8", 11, 8, IsameAct::STAND, nullptr, "ISAME_SUDDEN_GRASP"},
        {"11 and 6", 11, 6, IsameAct::EVENT_OUSE_HAKOGRASP_ATTACK, "ISAME_NORMAL_MODE", nullptr},
        {"12 and 6", 12, 6, IsameAct::STAND, "ISAME_BOS_SUMMON_MODE", nullptr},
        {"9 and 16", 9, 16, IsameAct::ATTACK, nullptr, nullptr},
        {"10 and 15", 10, 15, IsameAct::WATER_DIVE, nullptr, nullptr},
    };
    SetPadControl(isame, true);
    const int32_t start = ModeId("ISAME_EVENT_MODE");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HoldActions({row.row, row.pick});
        const Decision d = DecideFrom(IsameAct::MOVE_LEFT, 600.0f, [&](Bb& bb) {
            bb.GetInt(KeysE::kMode) = start;
            bb.GetInt(KeysE::kMacroRequest) = -1;
        });
        EXPECT_EQ(d.node, IsameNode("PAD_CONTROL"));
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_EQ(d.moveTime, 0.0f);
        EXPECT_EQ(d.mode, row.mode != nullptr ? ModeId(row.mode) : start);
        EXPECT_EQ(d.macro, row.macro != nullptr ? MacroId(row.macro) : -1);
    }
    HoldActions({9, 16});
    const Decision d = DecideFrom(IsameAct::STAND, 600.0f, [](Bb& bb) { bb.GetBool(KeysE::kGraspRequest) = true; });
    EXPECT_EQ(d.node, IsameNode("GRASP")) << "a grasp wins over the pad";
}

TEST_F(IsameTreeTest, AUnionIsCalledWithThreeIsameOrAnOuse2)
{
    const auto call = [&] {
        return DecideFrom(IsameAct::STAND, 600.0f, [](Bb& bb) {
            bb.GetBool(KeysE::kTargetDown) = true;
            bb.GetUInt(KeysE::kSameTypeCount) = 2;
        });
    };
    Decision d = call();
    EXPECT_NE(d.moveState, IsameAct::HAND_UNION_ATTACK_WAIT) << "two ISAME alone never call";
    Character::CharacterObject* ouse2 = SpawnWithoutBehavior(kOuse2Type, Math::Vector4{0.0f, 0.0f, 2000.0f, 1.0f});
    ASSERT_NE(ouse2, nullptr);
    d = call();
    EXPECT_EQ(d.node, IsameNode("HAND_UNION_CALL"));
    EXPECT_EQ(d.moveState, IsameAct::HAND_UNION_ATTACK_WAIT);
    EXPECT_EQ(d.moveTime, Act::kNoTimeLimit);
    // An ISAME in a summon mode blocks every call.
    Character::CharacterObject* other = Spawn(kIsameType, Math::Vector4{500.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_NE(other, nullptr);
    other->blackboard.GetInt(KeysE::kMode) = ModeId("ISAME_BOB_UNION_MODE");
    d = call();
    EXPECT_NE(d.moveState, IsameAct::HAND_UNION_ATTACK_WAIT);
    // One calling: the others answer, but not one already waiting.
    other->blackboard.GetInt(KeysE::kMode) = ModeId("ISAMES_HAND_CALL_MODE");
    d = DecideFrom(IsameAct::STAND, 600.0f, {});
    EXPECT_EQ(d.node, IsameNode("HAND_UNION_RESPONSE"));
    EXPECT_EQ(d.moveState, IsameAct::HAND_UNION_ATTACK_WAIT);
    d = DecideFrom(IsameAct::HAND_UNION_ATTACK_WAIT, 600.0f, [](Bb& bb) { bb.GetFloat(KeysE::kActTimer) = Act::kNoTimeLimit; });
    EXPECT_EQ(d.node, IsameNode("CHECK_STATUS")) << "the wait is held";
}

TEST_F(IsameTreeTest, AReadyMemberAttacksUnlessItIsHitOrAnotherBrokeOff)
{
    const int32_t ready = ModeId("ISAMES_HAND_READY_MODE");
    Decision d = DecideFrom(IsameAct::HAND_UNION_ATTACK_WAIT, 600.0f, [&](Bb& bb) {
        bb.GetInt(KeysE::kMode) = ready;
        bb.GetFloat(KeysE::kActTimer) = Act::kNoTimeLimit;
    });
    EXPECT_EQ(d.node, IsameNode("HAND_UNION_ATTACK"));
    EXPECT_EQ(d.moveState, IsameAct::HAND_UNION_ATTACK);
    EXPECT_EQ(d.moveTime, 999.0f);
    d = DecideFrom(IsameAct::HAND_UNION_ATTACK_WAIT, 600.0f, [&](Bb& bb) {
        bb.GetInt(KeysE::kMode) = ready;
        bb.GetBool(KeysE::kSmallDamage) = true;
    });
    EXPECT_EQ(d.node, IsameNode("HAND_UNION_BREAK"));
    EXPECT_EQ(d.moveState, IsameAct::HAND_UNION_ATTACK_BROKEN);
    EXPECT_EQ(d.moveTime, 999.0f);
    Character::CharacterObject* other = Spawn(kIsameType, Math::Vector4{500.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_NE(other, nullptr);
    other->blackboard.GetInt(KeysE::kMode) = ModeId("ISAMES_HAND_BROKEN_MODE");
    d = DecideFrom(IsameAct::HAND_UNION_ATTACK, 600.0f, [&](Bb& bb) { bb.GetInt(KeysE::kMode) = ready; });
    EXPECT_EQ(d.moveState, IsameAct::HAND_UNION_ATTACK_BROKEN);
}

}  // namespace
