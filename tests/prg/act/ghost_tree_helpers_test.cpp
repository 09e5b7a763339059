#include "act/ghost_tree_helpers.h"

#include <gtest/gtest.h>

#include <vector>

#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "character/character_manager.h"
#include "qmgl/core/math/random_index.h"
#include "qmx/math/random.h"
#include "support/arena_scope.h"
#include "support/random_script.h"
#include "support/recording_allocator.h"
#include "system/memory/arenas.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
using testsupport::DrawRange;

TEST(GhostTreeHelpers, RandomRangeDrawsOnlyForARisingRange)
{
    struct Row {
        float a;
        float b;
        uint16_t step;
        float expected;
        int32_t draws;
    };
    const Row rows[] = {
        {5.0f, 5.0f, 0, 5.0f, 0},
        {5.0f, 3.0f, 65535, 5.0f, 0},
        {300.0f, 400.0f, 0, 300.0f, 1},
        {300.0f, 400.0f, 65535, 400.0f, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.a);
        SCOPED_TRACE(row.b);
        testsupport::ScriptNextRandomValue(row.step);
        const uint32_t before = qmx::math::GetRandomSeed();
        EXPECT_EQ(Math::RandomRange(row.a, row.b), row.expected);
        EXPECT_EQ(testsupport::DrawsSince(before), row.draws);
    }
}

TEST(GhostTreeHelpers, WanderParametersTakeTheDistanceDrawFirst)
{
    testsupport::ArenaScope arenas;  // the blackboard's values live in the behaviour arena
    struct Row {
        DrawRange first;
        DrawRange second;
        float distance;
        float angle;
    };
    const Row rows[] = {
        {{0, 0}, {65535, 65535}, 350.0f, 45.0f},
        {{65535, 65535}, {0, 0}, 450.0f, -45.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.distance);
        ASSERT_TRUE(testsupport::FindDraws({row.first, row.second}));
        const uint32_t before = qmx::math::GetRandomSeed();
        Act::Blackboard blackboard;
        CharacterAct::RandomizeWanderParameters(blackboard);
        EXPECT_EQ(blackboard.FindFloat(KeysBC::MoveTime), 2.0f);
        EXPECT_EQ(blackboard.FindFloat(KeysBC::MoveDistance), row.distance);
        EXPECT_EQ(blackboard.FindFloat(KeysBC::MoveAngle), row.angle);
        EXPECT_EQ(testsupport::DrawsSince(before), 2);
    }
}

TEST(GhostTreeHelpers, FindDrawsSetsTheNextDrawsAndPeekLeavesThem)
{
    ASSERT_TRUE(testsupport::FindDraws({{1000, 1000}, {0, 99}, {60000, 65535}}));
    const std::vector<uint16_t> peeked = testsupport::PeekDraws(3);
    ASSERT_EQ(peeked.size(), 3u);
    EXPECT_EQ(peeked[0], 1000);
    EXPECT_LE(peeked[1], 99);
    EXPECT_GE(peeked[2], 60000);
    EXPECT_EQ(qmx::math::Lcg::ValueOf(qmx::math::RandomStep()), peeked[0]);
    EXPECT_EQ(qmx::math::Lcg::ValueOf(qmx::math::RandomStep()), peeked[1]);
}

TEST(GhostTreeHelpers, FadeStatesReadOnlyTheTreesOwnFade)
{
    testsupport::ArenaScope arenas;
    Character::CharacterManager::Initialize();
    Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(28, 1, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(CharacterAct::IsFadedOpaque(*c));
    EXPECT_FALSE(CharacterAct::IsFadedClear(*c));
    // Script transparency below 1 must not keep the tree's fade from
    // counting as done (the product of all fades would).
    c->transparency = 0.5f;
    EXPECT_TRUE(CharacterAct::IsFadedOpaque(*c));
    c->transparency = 1.0f;
    c->fade0.StartFadeOut(0.4f, 0.0f);
    c->fade0.Update(0.2f);
    EXPECT_FALSE(CharacterAct::IsFadedOpaque(*c));
    EXPECT_FALSE(CharacterAct::IsFadedClear(*c));
    c->fade0.Update(0.2f);
    EXPECT_TRUE(CharacterAct::IsFadedClear(*c));
    Character::CharacterManager::Shutdown();
}

// The ids of the probes in the order they ran.
std::vector<int32_t> g_weightProbeLog;

class WeightProbe final : public Act::behavior_macro_detail::action_node {
public:
    explicit WeightProbe(int32_t id) : m_id(id) {}
    int32_t Run(Act::Blackboard&) override
    {
        g_weightProbeLog.push_back(m_id);
        return Act::kBehaviorFailure;
    }

private:
    int32_t m_id;
};

// A weighting composite that addresses its children by position puts a
// weight on the wrong node once a child was dropped; by role it cannot.
TEST(GhostTreeHelpers, RoleWeightsReachTheirNodesAfterADroppedChild)
{
    testsupport::ArenaScope arenas;
    testsupport::RecordingAllocator arena;
    qmgl::IMemoryAllocator* previous = System::ReplaceArena(System::kArenaBehavior, &arena);
    {
        Act::PriorityBehaviorSelector root;
        const uint32_t droppedBefore = CharacterAct::GetDroppedNodeCount();
        WeightProbe* first = CharacterAct::AddRoleChild<WeightProbe>(&root, 1);
        arena.FailNext(1);
        WeightProbe* second = CharacterAct::AddRoleChild<WeightProbe>(&root, 2);
        WeightProbe* third = CharacterAct::AddRoleChild<WeightProbe>(&root, 3);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(second, nullptr);
        ASSERT_NE(third, nullptr);
        EXPECT_EQ(CharacterAct::GetDroppedNodeCount(), droppedBefore + 1);
        CharacterAct::SetRoleWeight(first, 5);
        CharacterAct::SetRoleWeight(second, 7);  // dropped: skipped
        CharacterAct::SetRoleWeight(third, 9);
        EXPECT_EQ(first->GetPriority(), 5);
        EXPECT_EQ(third->GetPriority(), 9);
        Act::Blackboard blackboard;
        g_weightProbeLog.clear();
        EXPECT_EQ(root.Run(blackboard), Act::kBehaviorFailure);
        EXPECT_EQ(g_weightProbeLog, (std::vector<int32_t>{3, 1}));  // the higher weight first
    }
    System::ReplaceArena(System::kArenaBehavior, previous);
}

// The story events' warp placements: two draws (distance first) for the
// appearance and the watch-move warp, fixed placements behind and before.
TEST(GhostTreeHelpers, EventWarpsPlaceAroundTheTargetAtTheirSpans)
{
    struct Row {
        const char* name;
        CharacterAct::EventWarp warp;
        float distance;  // with both draws 1.0
        float angle;
        int32_t draws;
    };
    const Row rows[] = {
        {"appearance", CharacterAct::EventWarp::kAppear, 400.0f, 20.0f, 2},
        {"behind", CharacterAct::EventWarp::kBackAppear, 150.0f, 180.0f, 0},
        {"before", CharacterAct::EventWarp::kSurpriseAppear, 150.0f, 0.0f, 0},
        {"watch move", CharacterAct::EventWarp::kWatchMove, 450.0f, 45.0f, 2},
    };
    testsupport::ArenaScope arenas;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Act::Blackboard bb;
        bb.GetFloat(KeysBC::MoveHeight) = 7.0f;
        ASSERT_TRUE(testsupport::FindDraws({{65535, 65535}, {65535, 65535}}));
        const uint32_t before = qmx::math::GetRandomSeed();
        CharacterAct::RequestEventWarp(bb, row.warp);
        EXPECT_EQ(bb.GetFloat(KeysBC::MoveDistance), row.distance);
        EXPECT_EQ(bb.GetFloat(KeysBC::MoveAngle), row.angle);
        EXPECT_EQ(bb.GetFloat(KeysBC::MoveHeight), 0.0f);
        EXPECT_EQ(testsupport::DrawsSince(before), row.draws);
    }
}

}  // namespace
