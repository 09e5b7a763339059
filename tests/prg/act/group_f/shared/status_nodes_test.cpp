// Group F's status and companion nodes and the start-up root over the nine
// kinds.
#include <gtest/gtest.h>

#include <cstdint>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "support/arena_scope.h"
#include "support/act/group_f_node_rig.h"
#include "support/random_script.h"

namespace {

namespace KeysF = CharacterAct::KeysF;
using namespace CharacterAct::GroupF;
using testsupport::CheckGroupFNode;
using testsupport::GroupFNodeCheck;
using testsupport::GroupFNodeRunner;
using testsupport::RunGroupFNode;

constexpr float kStatusNoLimit = 3.4028235e38f;

const GroupFNodeRunner kGrasp[kKindCount] = GROUP_F_NODE_TABLE(RunGroupFNode, GRASP);
const GroupFNodeCheck kBuddyGrasp[kKindCount] = GROUP_F_NODE_TABLE(CheckGroupFNode, BUDDY_GRASP_TRANSITION);
const GroupFNodeRunner kBuddyToSafe[kKindCount] = GROUP_F_NODE_TABLE(RunGroupFNode, BUDDY_TO_SAFE);
const GroupFNodeRunner kCheckStatus[kKindCount] = GROUP_F_NODE_TABLE(RunGroupFNode, CHECK_STATUS);
const GroupFNodeRunner kSafeWarp[kKindCount] = GROUP_F_NODE_TABLE(RunGroupFNode, SAFE_WARP);
const GroupFNodeRunner kBuddyGrapple[kKindCount] = GROUP_F_NODE_TABLE(RunGroupFNode, BUDDY_GRAPPLE);
const GroupFNodeRunner kInitialize[kKindCount] = GROUP_F_NODE_TABLE(RunGroupFNode, Initialize);

// The acts of the status nodes per kind, written from the kinds' tables.
struct KindActs {
    int32_t grasp;
    int32_t buddyGraspAct;  // what BUDDY_GRASP_TRANSITION answers to
    int32_t buddyGrapple;
    int32_t buddyToSafe;
    int32_t safeWarp;
};
const KindActs kActs[kKindCount] = {
    {1, 18, 36, 37, 38},  // HAKOME_K looks for its flying attack
    {1, 1, 36, 37, 38},   // HAKOME_G
    {2, 2, 52, 53, 54},   // KUBITSURI_K
    {2, 2, 42, 43, 44},   // KUBITSURI_G
    {2, 2, 35, 36, 37},   // TOBIORI_K
    {2, 2, 34, 35, 36},   // TOBIORI_G
    {2, 2, 33, 34, 35},   // JISHOU_K
    {2, 2, 29, 30, 31},   // JISHOU_G
    {21, 21, 22, 23, 24}, // YUUKON_K
};

TEST(GroupFStatusNodes, GraspHoldsTheLinkedActEveryStep)
{
    testsupport::ArenaScope arenas;
    for (int32_t k = 0; k < kKindCount; ++k) {
        SCOPED_TRACE(k);
        Act::Blackboard bb;
        EXPECT_FALSE(kGrasp[k](bb).checked);
        bb.GetBool(KeysF::ActLinkBusy) = true;
        bb.GetFloat(KeysF::ActTimer) = 5.0f;
        const auto result = kGrasp[k](bb);
        EXPECT_TRUE(result.checked);
        EXPECT_EQ(result.answer, Act::kBehaviorSuccess);
        EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), kActs[k].grasp);
        EXPECT_EQ(bb.FindFloat(KeysF::ActTimer), 0.0f);
    }
}

// After a grasp of the companion: BUDDY_TO_SAFE lets her go for 0.1 s.
TEST(GroupFStatusNodes, TheCompanionIsLetGoAfterAGrasp)
{
    testsupport::ArenaScope arenas;
    for (int32_t k = 0; k < kKindCount; ++k) {
        SCOPED_TRACE(k);
        Act::Blackboard bb;
        bb.GetInt(KeysF::CurrentAct) = kActs[k].buddyGraspAct;
        EXPECT_FALSE(kBuddyGrasp[k](bb));  // the player is the target
        bb.GetInt(KeysF::TargetChoice) = 1;
        EXPECT_TRUE(kBuddyGrasp[k](bb));
        if (kActs[k].buddyGraspAct != kActs[k].grasp) {
            bb.GetInt(KeysF::CurrentAct) = kActs[k].grasp;
            EXPECT_FALSE(kBuddyGrasp[k](bb));
        }
        const auto result = kBuddyToSafe[k](bb);
        EXPECT_EQ(result.answer, Act::kBehaviorSuccess);
        EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), kActs[k].buddyToSafe);
        EXPECT_EQ(bb.FindFloat(KeysF::ActTimer), 0.1f);
    }
}

// While the timer runs the act stays; a shot hit lets the reactions in.
TEST(GroupFStatusNodes, CheckStatusKeepsTheActWhileItsTimerRuns)
{
    testsupport::ArenaScope arenas;
    for (int32_t k = 0; k < kKindCount; ++k) {
        SCOPED_TRACE(k);
        Act::Blackboard bb;
        bb.GetInt(KeysF::CurrentAct) = 3;
        bb.GetFloat(KeysF::TargetHorizontalDistance) = 1000.0f;
        bb.GetFloat(KeysF::ActTimer) = 0.0f;
        EXPECT_FALSE(kCheckStatus[k](bb).checked);
        bb.GetFloat(KeysF::ActTimer) = kStatusNoLimit;
        auto result = kCheckStatus[k](bb);
        EXPECT_TRUE(result.checked);
        EXPECT_EQ(result.answer, Act::kBehaviorSuccess);
        EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), 3);
        bb.GetBool(KeysF::ShotHit) = true;
        result = kCheckStatus[k](bb);
        EXPECT_TRUE(result.checked);
        EXPECT_EQ(result.answer, Act::kBehaviorFailure);
    }
}

TEST(GroupFStatusNodes, HakomeKGrapplesAClosingTargetUnlessRelocated)
{
    struct Case {
        int32_t act;
        float distance;
        bool relocated;
        int32_t nextAct;
        float nextTime;
    };
    const Case cases[] = {
        {0, 44.0f, false, 21, 0.1f},   {12, 44.0f, false, 21, 0.1f}, {22, 10.0f, false, 21, 0.1f},
        {17, 44.9f, false, 21, 0.1f},  {12, 45.0f, false, 12, 3.0f}, {12, 44.0f, true, 12, 3.0f},
        {18, 10.0f, false, 18, 3.0f},  {1, 10.0f, false, 1, 3.0f},
    };
    testsupport::ArenaScope arenas;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "act " << c.act << " distance " << c.distance);
        Act::Blackboard bb;
        bb.GetInt(KeysF::CurrentAct) = c.act;
        bb.GetFloat(KeysF::ActTimer) = 3.0f;
        bb.GetFloat(KeysF::TargetHorizontalDistance) = c.distance;
        bb.GetBool(KeysF::Relocated) = c.relocated;
        EXPECT_EQ(kCheckStatus[kHakomeK](bb).answer, Act::kBehaviorSuccess);
        EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), c.nextAct);
        EXPECT_EQ(bb.FindFloat(KeysF::ActTimer), c.nextTime);
    }
}

TEST(GroupFStatusNodes, TobioriKAttacksACloseTargetOutOfAMoveAway)
{
    struct Case {
        int32_t act;
        float distance;
        float angle;
        uint16_t draw;
        int32_t nextAct;
        int32_t draws;
    };
    const Case cases[] = {
        {13, 150.0f, 90.0f, testsupport::kRandomHalf, 14, 1},   // a draw just above 0.5
        {13, 150.0f, 90.0f, 32767, 15, 1},                        // just below
        {11, 199.0f, 120.0f, 0, 15, 1},                           // 120 is not behind
        {12, 150.0f, 120.5f, 0, 16, 0},                           // behind: no draw
        {13, 200.0f, 90.0f, 0, 13, 0},                            // out of reach
        {14, 150.0f, 90.0f, 0, 14, 0},                            // not a move away
    };
    testsupport::ArenaScope arenas;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "act " << c.act << " angle " << c.angle << " draw " << c.draw);
        Act::Blackboard bb;
        bb.GetInt(KeysF::CurrentAct) = c.act;
        bb.GetFloat(KeysF::ActTimer) = 3.0f;
        bb.GetFloat(KeysF::TargetHorizontalDistance) = c.distance;
        bb.GetFloat(KeysF::TargetAngle) = c.angle;
        testsupport::ScriptNextRandomValue(c.draw);
        const uint32_t seed = qmx::math::GetRandomSeed();
        EXPECT_EQ(kCheckStatus[kTobioriK](bb).answer, Act::kBehaviorSuccess);
        EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), c.nextAct);
        EXPECT_EQ(bb.FindFloat(KeysF::ActTimer), c.nextAct == c.act ? 3.0f : 999.0f);
        EXPECT_EQ(testsupport::DrawsSince(seed), c.draws);
    }
}

TEST(GroupFStatusNodes, SafeWarpComesAfterLongOutOfSightOrFarAboveOrBelow)
{
    struct Case {
        bool areaFlag;
        bool sameRoom;
        bool blocked;
        int32_t steps;
        float height;
        bool warps;
    };
    const Case cases[] = {
        {false, false, true, 240, 0.0f, false}, {false, false, true, 241, 0.0f, true},
        {true, false, true, 91, 0.0f, true},    {true, false, true, 90, 0.0f, false},
        {true, true, true, 91, 0.0f, false},    {true, false, false, 300, 0.0f, false},
        {false, false, false, 0, 500.0f, false}, {false, false, false, 0, 500.5f, true},
        {false, false, false, 0, -500.0f, false}, {false, false, false, 0, -500.5f, true},
    };
    testsupport::ArenaScope arenas;
    for (int32_t k = 0; k < kKindCount; ++k) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << k << " steps " << c.steps << " height " << c.height);
            Act::Blackboard bb;
            bb.GetBool(KeysF::PlayerAreaFlag) = c.areaFlag;
            bb.GetBool(KeysF::SameRoomAsPlayer) = c.sameRoom;
            bb.GetBool(KeysF::PlayerSightBlocked) = c.blocked;
            bb.GetInt(KeysF::StepsSinceSafeWarp) = c.steps;
            bb.GetFloat(KeysF::TargetHeightOffset) = c.height;
            testsupport::ScriptNextRandomValue(testsupport::kRandomOne);
            const uint32_t seed = qmx::math::GetRandomSeed();
            const auto result = kSafeWarp[k](bb);
            EXPECT_EQ(result.checked, c.warps);
            EXPECT_EQ(result.answer, Act::kBehaviorSuccess);
            EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), kActs[k].safeWarp);
            EXPECT_EQ(bb.FindFloat(KeysF::ActTimer), 2.0f);
            EXPECT_EQ(bb.FindFloat(KeysF::ActDistance), 450.0f);
            EXPECT_EQ(testsupport::DrawsSince(seed), 2);
        }
    }
}

TEST(GroupFStatusNodes, BuddyGrappleWaitsForTheCompanionCloseBy)
{
    struct Case {
        int32_t target;
        int32_t wait;
        float buddy;
        bool grapples;
    };
    const Case cases[] = {
        {0, 900, 100.0f, false}, {0, 901, 499.0f, true}, {0, 901, 500.0f, false},
        {1, 901, 100.0f, false}, {0, 0, 100.0f, false},
    };
    testsupport::ArenaScope arenas;
    for (int32_t k = 0; k < kKindCount; ++k) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << k << " wait " << c.wait << " buddy " << c.buddy);
            Act::Blackboard bb;
            bb.GetInt(KeysF::TargetChoice) = c.target;
            bb.GetInt(KeysF::BuddyGrappleWait) = c.wait;
            bb.GetFloat(KeysF::PlayerDistance) = 1000.0f;
            bb.GetFloat(KeysF::BuddyDistance) = c.buddy;
            const auto result = kBuddyGrapple[k](bb);
            EXPECT_EQ(result.checked, c.grapples);
            EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), kActs[k].buddyGrapple);
            EXPECT_EQ(bb.FindFloat(KeysF::ActTimer), kStatusNoLimit);
        }
        // An absent wait counts as 0.
        Act::Blackboard empty;
        EXPECT_FALSE(kBuddyGrapple[k](empty).checked);
    }
}

TEST(GroupFStatusNodes, InitializeSetsTheStartActAndCounters)
{
    constexpr int32_t kNone = -100;
    struct Case {
        int32_t act;
        float time;
        int32_t mode;  // kNone: not written
        int32_t attack;
        int32_t secondary;
        int32_t answer;
    };
    const Case cases[kKindCount] = {
        {0, 1.0f, 0, 0, 0, Act::kBehaviorFailure},       // HAKOME_K
        {0, 1.0f, 1, 0, 0, Act::kBehaviorFailure},       // HAKOME_G
        {0, 1.0f, kNone, 40, 20, Act::kBehaviorSuccess}, // KUBITSURI_K
        {0, 1.0f, kNone, 40, 0, Act::kBehaviorSuccess},  // KUBITSURI_G
        {0, 2.0f, kNone, 0, 0, Act::kBehaviorSuccess},   // TOBIORI_K
        {0, 2.0f, kNone, 30, 0, Act::kBehaviorSuccess},  // TOBIORI_G
        {0, 2.0f, kNone, 30, 0, Act::kBehaviorSuccess},  // JISHOU_K
        {0, 2.0f, kNone, 40, 0, Act::kBehaviorSuccess},  // JISHOU_G
        {0, 2.0f, 1, 0, 0, Act::kBehaviorSuccess},       // YUUKON_K
    };
    testsupport::ArenaScope arenas;
    for (int32_t k = 0; k < kKindCount; ++k) {
        SCOPED_TRACE(k);
        const Case& c = cases[k];
        Act::Blackboard bb;
        bb.GetInt(KeysF::WarpPressure) = 5;
        bb.GetInt(KeysF::StepsSinceSafeWarp) = 7;
        const auto result = kInitialize[k](bb);
        EXPECT_EQ(result.answer, c.answer);
        EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), c.act);
        EXPECT_EQ(bb.FindFloat(KeysF::ActTimer), c.time);
        EXPECT_EQ(bb.FindInt(KeysF::BehaviorMode), c.mode == kNone ? -1 : c.mode);
        EXPECT_EQ(bb.FindInt(KeysF::AttackPressure), c.attack);
        EXPECT_EQ(bb.FindInt(KeysF::SecondaryPressure), c.secondary);
        EXPECT_EQ(bb.FindInt(KeysF::WarpPressure), 0);
        // Only YUUKON_K starts its safe-warp count afresh.
        EXPECT_EQ(bb.FindInt(KeysF::StepsSinceSafeWarp), k == kYuukonK ? 0 : 7);
    }
}

}  // namespace
