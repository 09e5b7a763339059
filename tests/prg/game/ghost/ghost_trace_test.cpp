// The ghost trace on a route of the story graph: the point ahead of the
// player, the ghost put once while the sense action is complete (or forced)
// and sent away in a battle, the scripts' suppression, the 30 route words,
// stages outside the table and the graph freeing its nodes.
#include "game/ghost/ghost_trace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "character/character_manager.h"
#include "character/work/ghost_trace_work.h"
#include "game/environment/zone/zone_manager.h"
#include "game/route_search/area_lookup.h"
#include "game/route_search/char_path.h"
#include "game/route_search/route_node.h"
#include "game/story/story_manager.h"
#include "support/arena_exhaustion.h"
#include "support/game/ghost_rig.h"
#include "system/memory/arenas.h"

namespace {

using Game::Ghost::GhostTrace;

constexpr int32_t kTraceStage = 3;
constexpr int32_t kTraceRoute = 7;
constexpr int32_t kTraceSet = 50;
constexpr float kTraceHalfPi = 1.5707964f;
// The sense counter of a complete sense action.
constexpr uint8_t kTraceSenseComplete = 35;

class GhostTraceTest : public testsupport::GhostRig {
protected:
    void SetUp() override
    {
        GhostRig::SetUp();
        ReadyGhostType(GhostTrace::kGhostType, kTraceSet, GhostTrace::kSpawnParameter);
        BuildStraightRoute(kTraceStage, kTraceRoute, {0.0f, 200.0f, 400.0f, 800.0f});
        player = MakePlayer(Math::Vector4{-100.0f, 0.0f, 0.0f, 1.0f}, -1);
        ASSERT_NE(player, nullptr);
        trace.SetRoute(kTraceStage, kTraceRoute);
    }
    void PlaceAt(float x)
    {
        Character::CharacterObject::SetPosition(Game::Player::GetPlayerCharacter(), Math::Vector4{x, 0.0f, 0.0f, 1.0f});
        Game::Player::GetPlayerCharacter()->currentRoom = nullptr;
    }
    static Character::CharacterObject* TraceGhost()
    {
        return Character::CharacterManager::Find(GhostTrace::kGhostType, GhostTrace::kGhostId);
    }
    static int32_t CountTraceGhosts()
    {
        int32_t count = 0;
        Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
        for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next())
            count += c->GetType() == GhostTrace::kGhostType ? 1 : 0;
        return count;
    }

    Game::Player::PlayerObject* player = nullptr;
    GhostTrace trace;
};

TEST_F(GhostTraceTest, ThePointLiesAheadOnTheRoute)
{
    struct Case {
        float playerX;
        float expectedX;
        const char* why;
    };
    const Case cases[] = {
        {100.0f, 400.0f, "past node 0 (180 degrees between the ways): from node 1, 300 ahead"},
        {-100.0f, 200.0f, "before node 0: from node 0, the first node 300 away"},
    };
    for (const Case& c : cases) {
        PlaceAt(c.playerX);
        Math::Vector4 point{};
        ASSERT_TRUE(trace.GetTracePoint(&point)) << c.why;
        EXPECT_EQ(point.x, c.expectedX) << c.why;
        EXPECT_EQ(point.y, 0.0f) << c.why;
        EXPECT_EQ(point.z, 0.0f) << c.why;
        ASSERT_NE(trace.GetCurrentPoint(), nullptr);
        EXPECT_EQ(trace.GetCurrentPoint()->position.x, c.expectedX) << c.why;
    }
    // Outside every area the way is empty: the route node nearest the player.
    PlaceAt(-1000.0f);
    Math::Vector4 point{};
    ASSERT_TRUE(trace.GetTracePoint(&point));
    EXPECT_EQ(point.x, 0.0f);
}

TEST_F(GhostTraceTest, WithoutARouteOrAPlayerThereIsNoPoint)
{
    Math::Vector4 point{};
    GhostTrace empty;
    EXPECT_FALSE(empty.GetTracePoint(&point)) << "no route for the stage";
    Game::Player::ClearPlayerCharacter();
    Character::SetPlayerCharacter(nullptr);
    EXPECT_FALSE(trace.GetTracePoint(&point)) << "no player";
}

TEST_F(GhostTraceTest, TheGhostIsPutOnceWhileTheSenseIsCompleteOrForced)
{
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "forced" : "sense complete");
        PlaceAt(-100.0f);
        player->SetSenseCounter(0);
        trace.Update();
        EXPECT_EQ(TraceGhost(), nullptr) << "neither allowed";
        if (forced)
            trace.SetForced(1);
        else
            player->SetSenseCounter(kTraceSenseComplete);
        trace.Update();
        Character::CharacterObject* ghost = TraceGhost();
        ASSERT_NE(ghost, nullptr);
        EXPECT_EQ(ghost->GetResourceInstance(), GhostTrace::kSpawnParameter);
        EXPECT_EQ(ghost->GetWorldMatrix().r[3].x, 200.0f);
        EXPECT_NEAR(Character::CharacterObject::GetYaw(ghost), kTraceHalfPi, 1e-5f) << "along the route, +x";
        EXPECT_EQ(ghost->flags & 0x10u, 0u);
        EXPECT_NE(ghost->flags & 0x1u, 0u) << "the spawn flag is clear";
        EXPECT_EQ(ghost->blackboard.FindInt(Act::Keys::RequestedAct), GhostTrace::kSpawnAct);
        EXPECT_EQ(ghost->routeWaypoint, trace.GetCurrentPoint());
        EXPECT_EQ(ghost->routeState, trace.GetCurrentRoute());
        EXPECT_EQ(trace.GetState(), GhostTrace::kIdle);
        EXPECT_TRUE(trace.IsHoldingGhost());
        EXPECT_EQ(trace.GetGhostKey().id, GhostTrace::kGhostId);
        EXPECT_EQ(trace.GetGhostKey().category, GhostTrace::kGhostTag);

        // The light it carries.
        ASSERT_NE(ghost->work, nullptr);
        EXPECT_EQ(ghost->workRef.tag, &Character::GhostTraceWork::kDescriptor);
        const auto* light = static_cast<const Character::GhostTraceWork*>(ghost->work);
        EXPECT_EQ(light->traceColour.x, 8.0f);
        EXPECT_EQ(light->traceColour.w, 1.0f);
        EXPECT_EQ(light->traceParameters[1].x, 1.0f / 150.0f);
        EXPECT_EQ(light->traceParameters[1].w, 40000.0f);

        trace.Update();
        EXPECT_EQ(CountTraceGhosts(), 1) << "no second ghost while one is held";
        trace.SetSuppressed(1);
        trace.SetSuppressed(0);
        trace.SetForced(0);
    }
}

TEST_F(GhostTraceTest, ABattleSendsTheGhostAwayAndALaterSpawnRemovesTheStray)
{
    trace.SetForced(1);
    for (const uint32_t battleFlag : {0x10u, 0x4000000u}) {
        SCOPED_TRACE(battleFlag);
        trace.Update();
        Character::CharacterObject* ghost = TraceGhost();
        ASSERT_NE(ghost, nullptr);
        Character::CharacterObject* enemy = Character::CharacterManager::CreateCharacter(9, 500, 0);
        ASSERT_NE(enemy, nullptr);
        enemy->flags |= battleFlag;
        trace.Update();
        EXPECT_EQ(ghost->blackboard.FindInt(Act::Keys::RequestedAct), GhostTrace::kReleaseAct);
        EXPECT_FALSE(trace.IsHoldingGhost());
        EXPECT_EQ(TraceGhost(), ghost) << "told to leave, not removed";
        trace.Update();
        EXPECT_EQ(TraceGhost(), ghost) << "nothing new during the battle";

        Character::CharacterManager::ReleaseCharacter(enemy);
        trace.Update();
        Character::CharacterObject* fresh = TraceGhost();
        ASSERT_NE(fresh, nullptr) << "a new ghost at a fresh point";
        EXPECT_EQ(fresh->blackboard.FindInt(Act::Keys::RequestedAct), GhostTrace::kSpawnAct);
        EXPECT_EQ(CountTraceGhosts(), 1) << "the stray went first";
        EXPECT_TRUE(trace.IsHoldingGhost());
        trace.ReleaseHeldGhost();
    }
}

TEST_F(GhostTraceTest, TheSpawnFlagAlsoClearsTheDrawnBit)
{
    trace.SetForced(1);
    trace.SetSpawnFlag(1);
    trace.Update();
    ASSERT_NE(TraceGhost(), nullptr);
    EXPECT_EQ(TraceGhost()->flags & 0x1u, 0u);
}

TEST_F(GhostTraceTest, SuppressionRemovesTheGhostAtOnceAndKeepsItAway)
{
    trace.SetForced(1);
    trace.Update();
    ASSERT_NE(TraceGhost(), nullptr);
    trace.SetSuppressed(1);
    EXPECT_EQ(TraceGhost(), nullptr) << "removed outright";
    EXPECT_FALSE(trace.IsHoldingGhost());
    EXPECT_EQ(trace.GetState(), GhostTrace::kIdle);
    trace.Update();
    EXPECT_EQ(TraceGhost(), nullptr);
    trace.SetSuppressed(0);
    trace.Update();
    EXPECT_NE(TraceGhost(), nullptr);

    // The release half alone leaves the flag as it was.
    trace.ReleaseHeldGhost();
    EXPECT_EQ(TraceGhost(), nullptr);
    EXPECT_EQ(trace.IsSuppressed(), 0);
}

TEST_F(GhostTraceTest, AStageWithoutARouteSpawnsNothingButAHeldGhostStays)
{
    trace.SetForced(1);
    trace.Update();
    ASSERT_NE(TraceGhost(), nullptr);
    trace.SetRoute(kTraceStage, -1);
    EXPECT_EQ(trace.GetCurrentRoute(), nullptr);
    trace.Update();
    EXPECT_TRUE(trace.IsHoldingGhost()) << "no release condition holds";
    trace.ReleaseHeldGhost();
    trace.Update();
    EXPECT_EQ(TraceGhost(), nullptr);
}

TEST_F(GhostTraceTest, WithoutTheMemoryForTheLightTheGhostIsStillPut)
{
    trace.SetForced(1);
    Math::Vector4 point{};
    ASSERT_TRUE(trace.GetTracePoint(&point));  // the route search holds its room from now on
    {
        testsupport::ArenaExhaustion full(System::get_game_allocator());
        trace.Update();
    }
    Character::CharacterObject* ghost = TraceGhost();
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(dynamic_cast<Character::GhostTraceWork*>(ghost->work), nullptr);
    EXPECT_EQ(ghost->blackboard.FindInt(Act::Keys::RequestedAct), GhostTrace::kSpawnAct);
}

TEST_F(GhostTraceTest, StagesOutsideTheTableHaveNoRoute)
{
    for (const int32_t stage : {-1, GhostTrace::kStageCount, 1000}) {
        SCOPED_TRACE(stage);
        trace.SetRoute(stage, kTraceRoute);
        EXPECT_EQ(trace.GetRoute(stage), -1);
        Game::ZoneManager::GetInstance()->SetCurrentZone(stage);
        trace.SetForced(1);
        trace.Update();
        EXPECT_EQ(trace.GetCurrentRoute(), nullptr) << "the update sees no route";
        EXPECT_EQ(TraceGhost(), nullptr);
    }
    for (int32_t i = 0; i < GhostTrace::kStageCount; ++i)
        EXPECT_EQ(trace.GetRoute(i), i == kTraceStage ? kTraceRoute : -1) << "no word was overwritten: " << i;
}

TEST_F(GhostTraceTest, TheSaveBlockRoundTripsAndReadingKeepsTheCurrentRoute)
{
    uint8_t written[GhostTrace::kSaveBytes];
    trace.WriteSave(written);
    EXPECT_EQ(written[kTraceStage * 4], kTraceRoute);
    EXPECT_EQ(written[kTraceStage * 4 + 3], 0);
    EXPECT_EQ(written[0], 0xFF) << "-1 for a stage without a route";

    uint8_t block[GhostTrace::kSaveBytes];
    for (int32_t i = 0; i < GhostTrace::kSaveBytes; ++i)
        block[i] = static_cast<uint8_t>(i * 7 + 1);
    GhostTrace other;
    other.ReadSave(block);
    uint8_t again[GhostTrace::kSaveBytes];
    other.WriteSave(again);
    EXPECT_EQ(0, std::memcmp(block, again, sizeof(block)));
    EXPECT_EQ(other.GetRoute(0), static_cast<int32_t>(0x160F0801u)) << "little-endian";

    // At stage 0 the cached stage matches after a read: the route in use stays.
    Game::ZoneManager::GetInstance()->SetCurrentZone(0);
    trace.SetRoute(0, kTraceRoute);
    trace.Update();
    ASSERT_NE(trace.GetCurrentRoute(), nullptr);
    uint8_t none[GhostTrace::kSaveBytes];
    std::memset(none, 0xFF, sizeof(none));
    trace.ReadSave(none);
    EXPECT_EQ(trace.GetCachedStage(), 0);
    trace.Update();
    EXPECT_NE(trace.GetCurrentRoute(), nullptr) << "kept until another stage is reported";
    Game::ZoneManager::GetInstance()->SetCurrentZone(kTraceStage);
    trace.Update();
    EXPECT_EQ(trace.GetCurrentRoute(), nullptr) << "stage 3 now reads -1";
}

TEST_F(GhostTraceTest, ClearingTheRoutesForgetsTheCurrentOne)
{
    trace.ClearRoutes();
    EXPECT_EQ(trace.GetCurrentRoute(), nullptr);
    for (int32_t i = 0; i < GhostTrace::kStageCount; ++i)
        EXPECT_EQ(trace.GetRoute(i), -1);
}

TEST_F(GhostTraceTest, AFreedGraphLeavesNoNodeBehind)
{
    Math::Vector4 point{};
    ASSERT_TRUE(trace.GetTracePoint(&point));
    trace.Update();
    ASSERT_NE(trace.GetCurrentPoint(), nullptr);
    trace.OnRouteGraphCleared();
    EXPECT_EQ(trace.GetCurrentRoute(), nullptr);
    EXPECT_EQ(trace.GetCurrentPoint(), nullptr);
    EXPECT_EQ(trace.GetCachedStage(), -1);
    EXPECT_FALSE(trace.GetTracePoint(&point)) << "nothing to follow until the next update";
    trace.Update();
    EXPECT_NE(trace.GetCurrentRoute(), nullptr) << "the next update looks the route up again";
}

}  // namespace
