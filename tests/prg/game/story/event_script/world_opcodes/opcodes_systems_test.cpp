// The system rows: the ghost manager's encounter and trace switches, the
// route graph's room-group lists, the search object, the story's second
// script value and the effects' and accentuate lights' switches, and the
// touch rows without a touch runner.
#include "game/story/event_script/world_opcodes/opcodes_systems.h"

#include <gtest/gtest.h>

#include <vector>

#include "effect/effect_manager.h"
#include "game/environment/light/accentuate_light_manager.h"
#include "game/ghost/ghost_encounter.h"
#include "game/ghost/ghost_manager.h"
#include "game/ghost/ghost_trace.h"
#include "game/environment/zone/zone_manager.h"
#include "game/ghost/zone_ghost.h"
#include "game/route_search/area_lookup.h"
#include "game/story/event_script/world_opcodes/opcodes_world.h"
#include "game/story/search/search_object.h"
#include "game/story/story_manager.h"
#include "game/touch/touchmode_manager.h"
#include "character/character_manager.h"
#include "support/arena_scope.h"
#include "support/game/ghost_rig.h"
#include "support/game/event_script_rig.h"

namespace {

namespace es = Game::Story::EventScript;
using Game::Ghost::GhostManager;

uint32_t RunSystemRow(uint32_t opcode, const std::vector<int32_t>& operands = {})
{
    testsupport::SingleInstruction instruction(static_cast<uint16_t>(opcode), operands);
    return instruction.Run();
}

class SystemOpcodesTest : public ::testing::Test {
protected:
    void SetUp() override { GhostManager::GetInstance()->Reset(); }

    testsupport::ArenaScope arenas;
};

TEST_F(SystemOpcodesTest, GhostRowsDriveTheEncountersAndTheTrace)
{
    GhostManager* ghosts = GhostManager::GetInstance();
    Game::Ghost::GhostTrace* trace = ghosts->GetTrace();
    ASSERT_NE(trace, nullptr);
    ASSERT_NE(ghosts->GetZoneGhost(), nullptr);

    EXPECT_EQ(RunSystemRow(es::kOpSetGhostModeValue, {3}), es::kResultAdvance);
    EXPECT_EQ(trace->IsForced(), 1);
    EXPECT_EQ(RunSystemRow(es::kOpSetGhostSwitchB, {1}), es::kResultAdvance);
    EXPECT_EQ(trace->GetSpawnFlag(), 1);
    EXPECT_EQ(RunSystemRow(es::kOpSetGhostRelease, {1}), es::kResultAdvance);
    EXPECT_EQ(trace->IsSuppressed(), 1);
    EXPECT_EQ(RunSystemRow(es::kOpSetGhostZoneArea, {4, 120}), es::kResultAdvance);
    EXPECT_EQ(trace->GetRoute(4), 120);
    EXPECT_EQ(RunSystemRow(es::kOpSetGhostZoneArea, {30, 5}), es::kResultAdvance) << "no zone 30";
    EXPECT_EQ(trace->GetRoute(30), -1);

    // 309 empties the route table only: the switches have rows of their own.
    EXPECT_EQ(RunSystemRow(es::kOpSetGhostZoneArea, {7, 33}), es::kResultAdvance);
    EXPECT_EQ(RunSystemRow(es::kOpResetGhostSubsystem), es::kResultAdvance);
    for (int32_t stage = 0; stage < 30; ++stage)
        EXPECT_EQ(trace->GetRoute(stage), -1) << stage;
    EXPECT_EQ(trace->IsForced(), 1);
    EXPECT_EQ(trace->GetSpawnFlag(), 1);
    EXPECT_EQ(trace->IsSuppressed(), 1);

    // 305 and 306 are the encounters' (their play is the encounter tests');
    // the zone ghost keeps its switch and its row.
    EXPECT_EQ(RunSystemRow(es::kOpSetGhostSwitchA, {1}), es::kResultAdvance);
    EXPECT_EQ(ghosts->GetEncounter()->enabled, 1);
    EXPECT_EQ(ghosts->GetZoneGhost()->enabled, 0);
    ghosts->GetZoneGhost()->row = 3;
    ghosts->GetEncounter()->loadState = 3;
    EXPECT_EQ(RunSystemRow(es::kOpResetGhostRecord), es::kResultAdvance);
    EXPECT_EQ(ghosts->GetEncounter()->loadState, 0);
    EXPECT_EQ(ghosts->GetEncounter()->reselectPending, 0);
    EXPECT_EQ(ghosts->GetZoneGhost()->row, 3);
    ghosts->GetZoneGhost()->row = -1;
    EXPECT_EQ(RunSystemRow(es::kOpClearGhosts), es::kResultAdvance);

    ghosts->Dispose();
    for (uint32_t opcode : {es::kOpSetGhostModeValue, es::kOpResetGhostSubsystem, es::kOpSetGhostRelease,
                            es::kOpSetGhostSwitchA, es::kOpResetGhostRecord}) {
        EXPECT_EQ(RunSystemRow(opcode, {1}), es::kResultAdvance) << opcode << " without parts";
    }
}

// 309 leaves a ghost the trace holds where it is: the trace lets it go only
// on its own release rules or on 315.
class SystemOpcodesTraceGhostTest : public testsupport::GhostRig {};

TEST_F(SystemOpcodesTraceGhostTest, ClearingTheRoutesKeepsTheHeldGhost)
{
    ASSERT_NE(MakePlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}, kTraceRigStage * 100000 + 1001), nullptr);
    Character::CharacterObject* ghost = PutTraceGhost();
    ASSERT_NE(ghost, nullptr);
    const Character::CharacterKey key = ghost->GetKey();
    Game::Ghost::GhostTrace* trace = Ghosts().GetTrace();

    EXPECT_EQ(RunSystemRow(es::kOpResetGhostSubsystem), es::kResultAdvance);
    EXPECT_EQ(trace->GetRoute(kTraceRigStage), -1);
    EXPECT_EQ(trace->GetCurrentRoute(), nullptr);
    EXPECT_TRUE(trace->IsHoldingGhost());
    EXPECT_EQ(Character::CharacterManager::FindByKey(key), ghost);
    EXPECT_EQ(trace->IsForced(), 1);
    Ghosts().Update(0.25f);
    EXPECT_EQ(Character::CharacterManager::FindByKey(key), ghost) << "no route: the trace idles";

    EXPECT_EQ(RunSystemRow(es::kOpSetGhostRelease, {1}), es::kResultAdvance);
    EXPECT_FALSE(trace->IsHoldingGhost());
    EXPECT_EQ(Character::CharacterManager::FindByKey(key), nullptr);
}

// 308 for the current zone takes the route graph's path of the id at once;
// for another zone it only stores the id.
TEST_F(SystemOpcodesTest, ZoneAreaOfTheCurrentZoneTakesItsPath)
{
    Game::RouteSearch::AreaLookup* graph = Game::Story::StoryManager::GetInstance()->GetRouteGraph();
    Game::RouteSearch::CharPath* path = graph->AddCharPath(77);
    ASSERT_NE(path, nullptr);
    const int32_t current = Game::ZoneManager::GetInstance()->GetCurrentZone();
    ASSERT_LT(current, 29);
    Game::Ghost::GhostTrace* trace = GhostManager::GetInstance()->GetTrace();
    EXPECT_EQ(RunSystemRow(es::kOpSetGhostZoneArea, {current + 1, 77}), es::kResultAdvance);
    EXPECT_EQ(trace->GetCurrentRoute(), nullptr) << "not the current zone";
    EXPECT_EQ(RunSystemRow(es::kOpSetGhostZoneArea, {current, 77}), es::kResultAdvance);
    EXPECT_EQ(trace->GetCurrentRoute(), path);
    // 309 forgets the current route with the table.
    EXPECT_EQ(RunSystemRow(es::kOpResetGhostSubsystem), es::kResultAdvance);
    EXPECT_EQ(trace->GetCurrentRoute(), nullptr);
    EXPECT_EQ(trace->GetRoute(current), -1);
    trace->OnRouteGraphCleared();
    graph->Clear();
}

// 292 twice lists the id once (one 293 takes it away again); the lists hold
// room groups map x 100000 + area x 1000.
TEST_F(SystemOpcodesTest, AreaListsHoldEachRoomGroupOnce)
{
    Game::RouteSearch::AreaLookup* graph = Game::Story::StoryManager::GetInstance()->GetRouteGraph();
    ASSERT_NE(graph, nullptr);
    const Game::RouteSearch::RouteNode* room = graph->AddNode({}, 0, 3 * 100000 + 12 * 1000 + 7, -1, 0, -1);
    const Game::RouteSearch::RouteNode* other = graph->AddNode({}, 0, 3 * 100000 + 13 * 1000, -1, 0, -1);

    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(RunSystemRow(es::kOpAddAreaListA, {3, 12}), es::kResultAdvance);
    EXPECT_TRUE(graph->IsAvoidedRoom(room));
    EXPECT_FALSE(graph->IsAvoidedRoom(other));
    EXPECT_FALSE(graph->IsLowPriorityRoom(room)) << "list B untouched";
    EXPECT_EQ(RunSystemRow(es::kOpRemoveAreaListA, {3, 12}), es::kResultAdvance);
    EXPECT_FALSE(graph->IsAvoidedRoom(room));
    EXPECT_EQ(RunSystemRow(es::kOpRemoveAreaListA, {3, 12}), es::kResultAdvance) << "not listed";

    EXPECT_EQ(RunSystemRow(es::kOpAddAreaListB, {3, 13}), es::kResultAdvance);
    EXPECT_EQ(RunSystemRow(es::kOpAddAreaListB, {3, 13}), es::kResultAdvance);
    EXPECT_TRUE(graph->IsLowPriorityRoom(other));
    EXPECT_EQ(RunSystemRow(es::kOpRemoveAreaListB, {3, 13}), es::kResultAdvance);
    EXPECT_FALSE(graph->IsLowPriorityRoom(other));
    graph->Clear();
    graph->ClearRoomGroups();
}

TEST_F(SystemOpcodesTest, StoryAndSearchMarks)
{
    Game::Story::SetSecondScriptValue(0);
    EXPECT_EQ(RunSystemRow(es::kOpSetScriptValue2), es::kResultAdvance);
    EXPECT_EQ(Game::Story::GetSecondScriptValue(), 1);
    Game::Story::SetSecondScriptValue(0);

    EXPECT_EQ(RunSystemRow(es::kOpSetSearchHidden, {1}), es::kResultAdvance);
    EXPECT_TRUE(Game::SearchObject::IsHidden());
    EXPECT_EQ(RunSystemRow(es::kOpSetSearchHidden, {0}), es::kResultAdvance);
    EXPECT_FALSE(Game::SearchObject::IsHidden());
}

// 326 sets the effects' script switch and the lights' off mark together;
// while the switch is set, 224 starts nothing.
TEST_F(SystemOpcodesTest, AccentuateRowSetsBothSwitches)
{
    Effect::Manager* effects = Effect::Manager::GetInstance();
    auto* lights = Game::AccentuateLight::AccentuateLightManager::GetInstance();
    EXPECT_EQ(RunSystemRow(es::kOpSetAccentuateLights, {5}), es::kResultAdvance);
    EXPECT_EQ(effects->GetScriptSwitch(), 1);
    EXPECT_EQ(lights->disabled, 1);
    EXPECT_EQ(RunSystemRow(es::kOpStartScriptEffect, {12}), es::kResultAdvance);
    EXPECT_FALSE(effects->IsEventEffectRunning(12));
    EXPECT_EQ(RunSystemRow(es::kOpSetAccentuateLights, {0}), es::kResultAdvance);
    EXPECT_EQ(effects->GetScriptSwitch(), 0);
    EXPECT_EQ(lights->disabled, 0);
    for (int32_t number : {275, 12, -1}) {
        EXPECT_EQ(RunSystemRow(es::kOpStartScriptEffect, {number}), es::kResultAdvance) << number;
        EXPECT_FALSE(effects->IsEventEffectRunning(number)) << number << ": no stage effect data";
        EXPECT_EQ(RunSystemRow(es::kOpStopScriptEffect, {number}), es::kResultAdvance) << number;
    }
}

TEST_F(SystemOpcodesTest, TouchRowsWithoutARunnerOnlyGoOn)
{
    ASSERT_EQ(Game::Touchmode::TouchmodeManager::GetInstance()->GetRunner(), nullptr);
    EXPECT_EQ(RunSystemRow(es::kOpSetTouchEntry, {0, 1}), es::kResultAdvance);
    EXPECT_FALSE(Game::Touchmode::TouchmodeManager::GetInstance()->IsEntryEnabled(0));
    EXPECT_EQ(RunSystemRow(es::kOpStopTouchFlow), es::kResultAdvance);
    EXPECT_EQ(RunSystemRow(es::kOpPlayTouchEntryMotion, {-1, 0, 65536}), es::kResultAdvance);
    EXPECT_EQ(RunSystemRow(es::kOpPlayTouchEntryMotion, {0, 4, 65536}), es::kResultAdvance);
}

}  // namespace
