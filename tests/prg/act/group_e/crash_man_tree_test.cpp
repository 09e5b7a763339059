// CRASH_MAN's decisions: Decide on an installed behaviour with the keys
// set directly (kHitPoints 100, since its default 0 is death), the draws
// scripted and counted.
#include "act/group_e/crash_man_nodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "act/act_time.h"
#include "act/group_e/crash_man_names.h"
#include "act/group_e/group_e_keys.h"
#include "character/act/act_macro_data_behavior.h"
#include "support/act/fake_character_world.h"
#include "system/input/input.h"

namespace {

namespace KeysE = CharacterAct::KeysE;
namespace CrashManAct = CharacterAct::CRASH_MAN_ComBehavior::CrashManAct;
using testsupport::DrawRange;
using Bb = Act::Blackboard;

using CharacterAct::CRASH_MAN_ComBehavior::kCrashManType;

std::string CrashNodeName(const char* node) { return std::string("CharacterAct::CRASH_MAN_ComBehavior::") + node; }

class CrashManTreeTest : public testsupport::FakeCharacterWorld {
public:
    using FakeCharacterWorld::HoldActions;

protected:
    void SetUp() override
    {
        FakeCharacterWorld::SetUp();
        crash = Spawn(kCrashManType, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        ASSERT_NE(crash, nullptr);
        ASSERT_NE(HostOf(crash), nullptr);
    }

    // The act in force (committed), no time left, 100 hit points, the
    // target 1000 away (also horizontally) and straight ahead.
    static void WriteBase(Bb& bb, int32_t act)
    {
        bb.GetInt(Act::Keys::CurrentAct) = act;
        bb.GetFloat(KeysE::kActTimer) = 0.0f;
        bb.GetInt(KeysE::kHitPoints) = 100;
        bb.GetFloat(KeysE::kTargetDistance) = 1000.0f;
        bb.GetFloat(KeysE::kTargetFlatDistance) = 1000.0f;
    }

    Decision DecideFrom(int32_t act, const std::function<void(Bb&)>& change, const std::vector<DrawRange>& draws = {})
    {
        EXPECT_TRUE(testsupport::FindDraws(draws)) << "no generator state gives these draws";
        peeked = testsupport::PeekDraws(static_cast<int32_t>(draws.size()) + 2);
        return Decide(crash, [&](Bb& bb) {
            WriteBase(bb, act);
            if (change)
                change(bb);
        });
    }
    float Peeked(size_t i) const { return testsupport::DrawValueOf(peeked.at(i)); }
    int32_t Int(const Act::BlackboardKey<int32_t>& key) const { return crash->blackboard.FindInt(key); }

    Character::CharacterObject* crash = nullptr;
    std::vector<uint16_t> peeked;
};

TEST_F(CrashManTreeTest, InstallationStandsForTwoSecondsWithTheStartingUrgesAndMovesNothing)
{
    const Bb& bb = crash->blackboard;
    EXPECT_EQ(bb.FindInt(KeysE::kAct), CrashManAct::STAND);
    EXPECT_EQ(bb.FindFloat(KeysE::kActTimer), 2.0f);
    EXPECT_EQ(bb.FindInt(KeysE::kAttackUrge), 30);
    EXPECT_EQ(bb.FindInt(KeysE::kApproachUrge), 0);
    EXPECT_EQ(bb.FindInt(KeysE::kWaitUrge), 0);
    // Initialize answered 0: no Move ran.
    EXPECT_EQ(HostOf(crash)->owner.acting, nullptr);
}

TEST_F(CrashManTreeTest, DeathAndTheMorrowHitsPain)
{
    Decision d = DecideFrom(CrashManAct::STAND, [](Bb& bb) { bb.GetInt(KeysE::kHitPoints) = 0; });
    EXPECT_EQ(d.node, CrashNodeName("DEAD_REACTION"));
    EXPECT_EQ(d.moveState, CrashManAct::DEAD_REACTION);
    EXPECT_EQ(d.moveTime, 20.0f);
    struct Row {
        DrawRange r;
        int32_t act;
    };
    for (const Row& row : {Row{{32768, 65535}, CrashManAct::MORROW_REACTION}, Row{{0, 32767}, CrashManAct::PAIN}}) {
        d = DecideFrom(CrashManAct::STAND, [](Bb& bb) { bb.GetBool(KeysE::kMorrowDamage) = true; }, {row.r});
        EXPECT_EQ(d.node, CrashNodeName("MORROW_REACTION"));
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_EQ(d.moveTime, 20.0f);
        EXPECT_EQ(d.draws, 1);
    }
}

TEST_F(CrashManTreeTest, TheStatusHoldKeepsTheActUntilASmallHit)
{
    Decision d = DecideFrom(CrashManAct::MOVE_FRONT, [](Bb& bb) { bb.GetFloat(KeysE::kActTimer) = 20.0f; });
    EXPECT_EQ(d.node, CrashNodeName("CHECK_STATUS"));
    EXPECT_EQ(d.moveState, CrashManAct::MOVE_FRONT);
    EXPECT_EQ(d.draws, 0);
    d = DecideFrom(CrashManAct::MOVE_FRONT, [](Bb& bb) {
        bb.GetFloat(KeysE::kActTimer) = 20.0f;
        bb.GetBool(KeysE::kSmallDamage) = true;
    }, {{0, 0}});
    EXPECT_EQ(d.node, CrashNodeName("DASH_CLOSE")) << "the damage nodes below decided";
}

TEST_F(CrashManTreeTest, APainedGhostCloseByGoesForTheLegsOneTimeInN)
{
    struct Row {
        const char* name;
        float flat;
        int32_t lost;  // max - hp
        int32_t act;
    };
    const Row rows[] = {
        {"n 1 (lost 2)", 149.0f, 2, CrashManAct::LEGS_GRAPPLE},
        {"n 1 (lost 3)", 149.0f, 3, CrashManAct::LEGS_GRAPPLE},
        {"n 0 (lost 0)", 149.0f, 0, CrashManAct::PAIN},
        {"n 0 (lost 1)", 149.0f, 1, CrashManAct::PAIN},
        {"too far", 150.0f, 2, CrashManAct::PAIN},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Decision d = DecideFrom(CrashManAct::PAIN, [&](Bb& bb) {
            bb.GetFloat(KeysE::kActTimer) = 5.0f;
            bb.GetFloat(KeysE::kTargetFlatDistance) = row.flat;
            bb.GetInt(KeysE::kMaxHitPoints) = 100 + row.lost;
        });
        EXPECT_EQ(d.node, CrashNodeName("CHECK_STATUS"));
        EXPECT_EQ(d.moveState, row.act);
        if (row.act == CrashManAct::LEGS_GRAPPLE) {
            EXPECT_EQ(d.moveTime, 20.0f);
        }
    }
}

TEST_F(CrashManTreeTest, ASmallHitRaisesTheUrgesAndSometimesCountersWithADash)
{
    Decision d = DecideFrom(CrashManAct::STAND, [](Bb& bb) { bb.GetBool(KeysE::kSmallDamage) = true; }, {{0, 21844}});
    EXPECT_EQ(d.node, CrashNodeName("DASH_CLOSE"));
    EXPECT_EQ(d.moveState, CrashManAct::DASH_CLOSE);
    EXPECT_EQ(d.moveTime, 8.0f);
    EXPECT_EQ(Int(KeysE::kAttackUrge), 40);
    EXPECT_EQ(Int(KeysE::kApproachUrge), 10);
    EXPECT_EQ(d.draws, 2);
    // A grapple in force is never countered; the act goes on.
    d = DecideFrom(CrashManAct::CLIMB_GRAPPLE, [](Bb& bb) { bb.GetBool(KeysE::kSmallDamage) = true; }, {{0, 21844}});
    EXPECT_EQ(d.moveState, CrashManAct::CLIMB_GRAPPLE);
    EXPECT_EQ(Int(KeysE::kAttackUrge), 50);
    EXPECT_EQ(Int(KeysE::kApproachUrge), 20);
}

TEST_F(CrashManTreeTest, TwoGrapplesWithoutAWarpWarpTheGhostAway)
{
    const Decision d = DecideFrom(CrashManAct::STAND, [](Bb& bb) {
        bb.GetInt(KeysE::kWaitUrge) = 2;
        bb.GetFloat(KeysE::kAngleFromTargetSigned) = -90.0f;
    }, {{0, 65535}, {0, 65535}});
    EXPECT_EQ(d.node, CrashNodeName("WARP_RANDOM"));
    EXPECT_EQ(d.moveState, CrashManAct::WARP_RANDOM);
    EXPECT_FLOAT_EQ(d.moveTime, 90.0f / 180.0f + 1.0f);
    EXPECT_FLOAT_EQ(d.distance, 500.0f + 200.0f * Peeked(0));
    EXPECT_FLOAT_EQ(d.angle, 360.0f * Peeked(1) - 180.0f);
    EXPECT_EQ(d.height, 0.0f);
    EXPECT_EQ(Int(KeysE::kWaitUrge), 0);
    EXPECT_EQ(Int(KeysE::kAttackUrge), 0);
    EXPECT_EQ(d.draws, 2);
}

TEST_F(CrashManTreeTest, AfterAWarpATurnOrAttackWarpGrabsTheLegsAndARandomOneStands)
{
    Decision d = DecideFrom(CrashManAct::TURN_WARP, {});
    EXPECT_EQ(d.node, CrashNodeName("SURPRIZE_LEGS_GRAPPLE"));
    EXPECT_EQ(d.moveState, CrashManAct::SURPRIZE_LEGS_GRAPPLE);
    EXPECT_EQ(d.moveTime, 999.0f);
    EXPECT_EQ(Int(KeysE::kWaitUrge), 1);
    d = DecideFrom(CrashManAct::WARP_RANDOM, [](Bb& bb) { bb.GetFloat(KeysE::kAngleFromTargetSigned) = 45.0f; });
    EXPECT_EQ(d.node, CrashNodeName("STAND"));
    EXPECT_EQ(d.moveState, CrashManAct::STAND);
    EXPECT_FLOAT_EQ(d.moveTime, 45.0f / 90.0f + 1.0f);
}

TEST_F(CrashManTreeTest, AFullyLockedFinderFarAwayProvokesADash)
{
    const Decision d = DecideFrom(CrashManAct::STAND, [](Bb& bb) {
        bb.GetFloat(KeysE::kTargetDistance) = 600.0f;
        bb.GetFloat(KeysE::kTargetFlatDistance) = 600.0f;
        bb.GetBool(KeysE::kFullyLocked) = true;
        bb.GetInt(KeysE::kAttackUrge) = 20;
    });
    EXPECT_EQ(d.node, CrashNodeName("DASH_CLOSE"));
    EXPECT_EQ(d.moveState, CrashManAct::DASH_CLOSE);
    EXPECT_EQ(d.moveTime, 8.0f);
    EXPECT_EQ(Int(KeysE::kAttackUrge), 30);
}

TEST_F(CrashManTreeTest, TheSafeWarpsClauses)
{
    struct Row {
        const char* name;
        std::function<void(Bb&)> change;
        bool warps;
    };
    const Row rows[] = {
        {"occluded 241 steps", [](Bb& bb) {
             bb.GetBool(KeysE::kTargetOccluded) = true;
             bb.GetInt(KeysE::kSafeWarpSteps) = 241;
         }, true},
        {"occluded 240 steps", [](Bb& bb) {
             bb.GetBool(KeysE::kTargetOccluded) = true;
             bb.GetInt(KeysE::kSafeWarpSteps) = 240;
         }, false},
        {"91 steps with the room clause", [](Bb& bb) {
             bb.GetBool(KeysE::kTargetOccluded) = true;
             bb.GetInt(KeysE::kSafeWarpSteps) = 91;
             bb.GetBool(KeysE::kPlayerRoomFlag) = true;
         }, true},
        {"height offset -500.5", [](Bb& bb) { bb.GetFloat(KeysE::kTargetHeightOffset) = -500.5f; }, true},
        {"height offset -500", [](Bb& bb) { bb.GetFloat(KeysE::kTargetHeightOffset) = -500.0f; }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Decision d = DecideFrom(CrashManAct::STAND, [&](Bb& bb) {
            // Middle range, facing the target: the range selectors come next.
            bb.GetFloat(KeysE::kTargetDistance) = 400.0f;
            bb.GetFloat(KeysE::kTargetFlatDistance) = 400.0f;
            bb.GetBool(KeysE::kTargetOccluded) = false;
            bb.GetBool(KeysE::kPlayerRoomFlag) = false;
            bb.GetInt(KeysE::kSafeWarpSteps) = 0;
            bb.GetFloat(KeysE::kTargetHeightOffset) = 0.0f;
            row.change(bb);
        }, {{0, 65535}, {0, 65535}});
        if (row.warps) {
            EXPECT_EQ(d.node, CrashNodeName("SAFE_WARP"));
            EXPECT_EQ(d.moveState, CrashManAct::SAFE_WARP);
            EXPECT_EQ(d.moveTime, 2.0f);
            EXPECT_FLOAT_EQ(d.distance, 350.0f + 100.0f * Peeked(0));
            EXPECT_FLOAT_EQ(d.angle, 90.0f * Peeked(1) - 45.0f);
        } else {
            EXPECT_NE(d.node, CrashNodeName("SAFE_WARP"));
            EXPECT_NE(d.moveState, CrashManAct::SAFE_WARP);
        }
    }
}

TEST_F(CrashManTreeTest, TheCompanionGrappleNeedsMoreThan900StepsAndACloseCompanion)
{
    Decision d = DecideFrom(CrashManAct::STAND, [](Bb& bb) {
        bb.GetInt(KeysE::kBuddyGrappleSteps) = 901;
        bb.GetFloat(KeysE::kBuddyDistance) = 400.0f;
        bb.GetFloat(KeysE::kPlayerDistance) = 1000.0f;
    });
    EXPECT_EQ(d.node, CrashNodeName("BUDDY_GRAPPLE"));
    EXPECT_EQ(d.moveState, CrashManAct::BUDDY_GRAPPLE);
    EXPECT_EQ(d.moveTime, Act::kNoTimeLimit);
    for (const auto& [steps, buddy] : {std::pair{901, 500.0f}, std::pair{900, 400.0f}}) {
        d = DecideFrom(CrashManAct::STAND, [&](Bb& bb) {
            bb.GetInt(KeysE::kBuddyGrappleSteps) = steps;
            bb.GetFloat(KeysE::kBuddyDistance) = buddy;
            bb.GetFloat(KeysE::kPlayerDistance) = 1000.0f;
        });
        EXPECT_NE(d.moveState, CrashManAct::BUDDY_GRAPPLE) << steps << " steps, companion at " << buddy;
    }
}

TEST_F(CrashManTreeTest, TurnsPastTheirThresholds)
{
    Decision d = DecideFrom(CrashManAct::STAND, [](Bb& bb) {
        bb.GetFloat(KeysE::kTargetAngle) = 60.0f;
        bb.GetFloat(KeysE::kTargetAngleSigned) = -60.0f;
    });
    EXPECT_EQ(d.node, CrashNodeName("TURN_LEFT"));
    EXPECT_EQ(d.moveState, CrashManAct::TURN_LEFT);
    EXPECT_EQ(d.moveTime, 20.0f);
    // Right needs more than 50: at 48 no turn, the range selectors decide.
    d = DecideFrom(CrashManAct::STAND, [](Bb& bb) {
        bb.GetFloat(KeysE::kTargetAngle) = 48.0f;
        bb.GetFloat(KeysE::kTargetAngleSigned) = 48.0f;
        bb.GetFloat(KeysE::kTargetDistance) = 600.0f;
    }, {{0, 0}});
    EXPECT_NE(d.moveState, CrashManAct::TURN_RIGHT);
    EXPECT_NE(d.moveState, CrashManAct::TURN_LEFT);
}

TEST_F(CrashManTreeTest, TheRangeBandsByDistance)
{
    struct Row {
        float distance;
        const char* band;
    };
    const Row rows[] = {
        {299.9f, "SHORT_RANGE_ACTION"}, {300.0f, "MIDDLE_RANGE_ACTION"}, {499.9f, "MIDDLE_RANGE_ACTION"},
        {500.0f, "LONG_RANGE_ACTION"},  {-1.0f, "SHORT_RANGE_ACTION"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.distance);
        const Decision d = DecideFrom(CrashManAct::STAND, [&](Bb& bb) {
            bb.GetFloat(KeysE::kTargetDistance) = row.distance;
            bb.GetFloat(KeysE::kTargetFlatDistance) = row.distance;
        }, {{0, 0}});
        const Act::BehaviorNode* parent = nullptr;
        auto* root = static_cast<Act::CompositeBehaviorNode*>(HostOf(crash)->comRoot);
        for (int32_t i = 0; i < root->GetChildCount() && parent == nullptr; ++i) {
            auto* band = dynamic_cast<Act::CompositeBehaviorNode*>(root->GetChild(i));
            if (band == nullptr)
                continue;
            for (int32_t j = 0; j < band->GetChildCount(); ++j)
                if (band->GetChild(j) == d.chosen)
                    parent = band;
        }
        ASSERT_NE(parent, nullptr) << d.node;
        EXPECT_NE(std::string(typeid(*parent).name()).find(row.band), std::string::npos) << d.node;
    }
}

TEST_F(CrashManTreeTest, TheRangeSelectorsWeighByTheUrgesBeforeRaisingThem)
{
    using CharacterAct::CRASH_MAN_ComBehavior::LONG_RANGE_ACTION;
    using CharacterAct::CRASH_MAN_ComBehavior::MIDDLE_RANGE_ACTION;
    auto* root = static_cast<Act::CompositeBehaviorNode*>(HostOf(crash)->comRoot);
    const auto weightsOf = [&](auto* band) {
        std::vector<int32_t> w;
        for (int32_t i = 0; i < band->GetChildCount(); ++i)
            w.push_back(band->GetChild(i)->GetPriority());
        return w;
    };
    MIDDLE_RANGE_ACTION* middle = nullptr;
    LONG_RANGE_ACTION* longRange = nullptr;
    for (int32_t i = 0; i < root->GetChildCount(); ++i) {
        if (auto* m = dynamic_cast<MIDDLE_RANGE_ACTION*>(root->GetChild(i)))
            middle = m;
        if (auto* l = dynamic_cast<LONG_RANGE_ACTION*>(root->GetChild(i)))
            longRange = l;
    }
    ASSERT_NE(middle, nullptr);
    ASSERT_NE(longRange, nullptr);
    // Fresh urges (30, 0); the draw picks the dash, which keeps them.
    Decision d = DecideFrom(CrashManAct::STAND, [](Bb& bb) {
        bb.GetFloat(KeysE::kTargetDistance) = 400.0f;
        bb.GetFloat(KeysE::kTargetFlatDistance) = 400.0f;
    }, {{0, 0}});
    EXPECT_EQ(d.node, CrashNodeName("DASH_CLOSE"));
    EXPECT_EQ(weightsOf(middle), (std::vector<int32_t>{70, 20, 40, 15, 25}));
    EXPECT_EQ(Int(KeysE::kAttackUrge), 40);
    EXPECT_EQ(Int(KeysE::kApproachUrge), 5);

    crash->blackboard.GetInt(KeysE::kAttackUrge) = 30;
    crash->blackboard.GetInt(KeysE::kApproachUrge) = 0;
    d = DecideFrom(CrashManAct::STAND, [](Bb& bb) { bb.GetFloat(KeysE::kTargetDistance) = 600.0f; }, {{0, 0}});
    EXPECT_EQ(weightsOf(longRange), (std::vector<int32_t>{-5, -5, 15, 15, 25}));
    // With only the walk, the attack warp and the turn warp drawable, the
    // first draw is the walk.
    EXPECT_EQ(d.node, CrashNodeName("MOVE_FRONT"));
    EXPECT_EQ(Int(KeysE::kAttackUrge), 40);
    EXPECT_EQ(Int(KeysE::kApproachUrge), 10);
    EXPECT_EQ(d.draws, 2) << "the pick and the walk's length";
}

TEST_F(CrashManTreeTest, ActMacrosStartTheirActsAtOnce)
{
    Decision d = DecideFrom(CrashManAct::STAND, [](Bb& bb) {
        bb.GetInt(KeysE::kMacroRequest) = MacroId("CMN_ENEMY_WARP_APPEAR");
    }, {{0, 65535}, {0, 65535}});
    EXPECT_EQ(d.node, CrashNodeName("CHECK_EVENT_BEGIN"));
    EXPECT_EQ(d.mode, ModeId("CRASH_MAN_NORMAL_MODE"));
    EXPECT_EQ(d.moveState, CrashManAct::EVENT_CMN_WARP_APPEAR);
    EXPECT_EQ(d.moveTime, 1.0f);
    EXPECT_FLOAT_EQ(d.distance, 350.0f + 50.0f * Peeked(0));
    EXPECT_FLOAT_EQ(d.angle, 40.0f * Peeked(1) - 20.0f);
    EXPECT_EQ(d.macro, -1);
    d = DecideFrom(CrashManAct::STAND, [](Bb& bb) { bb.GetInt(KeysE::kMacroRequest) = MacroId("CMN_ENEMY_STAND"); });
    EXPECT_EQ(d.moveState, CrashManAct::EVENT_CMN_STAND);
    EXPECT_EQ(d.moveTime, Act::kNoTimeLimit);
    EXPECT_EQ(d.draws, 0);
    // A macro of another kind's list stays pending for whoever knows it.
    const int32_t foreign = MacroId("KAGOME_KINDAN");
    ASSERT_GE(foreign, 0);
    d = DecideFrom(CrashManAct::STAND, [&](Bb& bb) { bb.GetInt(KeysE::kMacroRequest) = foreign; });
    EXPECT_EQ(d.macro, foreign);
    EXPECT_NE(d.node, CrashNodeName("CHECK_EVENT_BEGIN"));
}

TEST_F(CrashManTreeTest, TheEventModeHoldsTheTreeOnlyWhileTheActsTimeRuns)
{
    const int32_t event = ModeId("CRASH_MAN_EVENT_MODE");
    Decision d = DecideFrom(CrashManAct::EVENT_CMN_STAND, [&](Bb& bb) {
        bb.GetInt(KeysE::kMode) = event;
        bb.GetFloat(KeysE::kActTimer) = 5.0f;
    });
    EXPECT_EQ(d.node, CrashNodeName("CHECK_EVENT_END"));
    EXPECT_EQ(d.mode, event);
    EXPECT_EQ(d.moveState, CrashManAct::EVENT_CMN_STAND);
    d = DecideFrom(CrashManAct::EVENT_CMN_STAND, [&](Bb& bb) { bb.GetInt(KeysE::kMode) = event; }, {{0, 0}});
    EXPECT_EQ(d.mode, ModeId("CRASH_MAN_NORMAL_MODE"));
    EXPECT_NE(d.node, CrashNodeName("CHECK_EVENT_END"));
}

TEST_F(CrashManTreeTest, PadControlPicksTheActByRowAndAction)
{
    struct Row {
        const char* name;
        std::vector<int32_t> held;
        int32_t act;
    };
    const Row rows[] = {
        {"10 and 15", {10, 15}, CrashManAct::WARP_RANDOM},
        {"10, 16 and 15", {10, 16, 15}, CrashManAct::DOWN_GRAPPLE},
        {"9 and 8", {9, 8}, CrashManAct::DEAD_REACTION},
        {"9 and 10 alone", {9, 10}, CrashManAct::MOVE_FRONT},
        {"none", {}, CrashManAct::STAND},
    };
    SetPadControl(crash, true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        switch (row.held.size()) {
        case 0: HoldActions({}); break;
        case 2: HoldActions({row.held[0], row.held[1]}); break;
        default: HoldActions({row.held[0], row.held[1], row.held[2]}); break;
        }
        const Decision d = DecideFrom(CrashManAct::MOVE_FRONT_FAST, {}, {{0, 65535}, {0, 65535}});
        EXPECT_EQ(d.node, CrashNodeName("PAD_CONTROL"));
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_EQ(d.moveTime, 0.0f);
        if (row.act == CrashManAct::WARP_RANDOM) {
            EXPECT_FLOAT_EQ(d.distance, 500.0f + 200.0f * Peeked(0));
            EXPECT_FLOAT_EQ(d.angle, 90.0f * Peeked(1) - 45.0f);
        } else {
            EXPECT_EQ(d.draws, 0);
        }
    }
    // A large hit still wins over the pad.
    HoldActions({9, 16});
    Decision d = DecideFrom(CrashManAct::STAND, [](Bb& bb) { bb.GetBool(KeysE::kLargeDamage) = true; });
    EXPECT_EQ(d.node, CrashNodeName("DAMAGE_REACTION_L"));
    EXPECT_EQ(d.moveState, CrashManAct::DAMAGE_REACTION);
    // Without a pad entry nothing is held.
    System::Input::Shutdown();
    ASSERT_EQ(System::Input::GetPad(0), nullptr);
    d = DecideFrom(CrashManAct::MOVE_FRONT_FAST, [](Bb& bb) { bb.GetBool(KeysE::kLargeDamage) = false; });
    EXPECT_EQ(d.node, CrashNodeName("PAD_CONTROL"));
    EXPECT_EQ(d.moveState, CrashManAct::STAND);
    EXPECT_EQ(d.moveTime, 0.0f);
}

}  // namespace
