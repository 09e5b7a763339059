// The system rows (144, 183-185, 224, 225, 288, 292-295, 305-311, 315).
#include "game/story/event_script/world_opcodes/opcodes_systems.h"

#include "game/game_effect_services.h"
#include "game/ghost/ghost_manager.h"
#include "game/ghost/ghost_trace.h"
#include "game/route_search/area_lookup.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_operands.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/search/search_object.h"
#include "game/story/story_manager.h"
#include "game/touch/touch_machine.h"
#include "game/touch/touchmode_manager.h"

namespace Game::Story::EventScript {
namespace {

Ghost::GhostTrace* Trace() { return Ghost::GhostManager::GetInstance()->GetTrace(); }

// --- ghosts ---

uint32_t SetGhostModeValue(ScriptThread* thread)
{
    Ghost::GhostManager::GetInstance()->SetTraceForced(static_cast<uint8_t>(thread->GetOperand(1) != 0));
    return kResultAdvance;
}

// The scripts' hold on the random encounters: 305 switches them off and on
// again, 306 calls off the group drawn for the zone (its ghosts are sent
// away, its loading returns to idle, and no new draw is asked for). The
// zone ghost's switch is the scene begin's and its reset the bank's.
uint32_t SetGhostSwitchA(ScriptThread* thread)
{
    Ghost::GhostManager::GetInstance()->SetEncountersEnabled(static_cast<uint8_t>(thread->GetOperand(1) != 0));
    return kResultAdvance;
}

uint32_t ResetGhostRecord(ScriptThread*)
{
    Ghost::GhostManager::GetInstance()->CancelEncounter(0);
    return kResultAdvance;
}

uint32_t ClearGhosts(ScriptThread*)
{
    Ghost::GhostManager::GetInstance()->RemoveAllGhosts();
    return kResultAdvance;
}

// The trace takes the route at once when the zone is the current one.
uint32_t SetGhostZoneArea(ScriptThread* thread)
{
    Ghost::GhostManager::GetInstance()->SetTraceRoute(thread->GetOperand(1), thread->GetOperand(2));
    return kResultAdvance;
}

// The trace's route table back to its new state: no stage has a route. Its
// switches have rows of their own and stay; a held ghost stays until the
// trace lets it go.
uint32_t ResetGhostSubsystem(ScriptThread*)
{
    Ghost::GhostManager::GetInstance()->ClearTraceRoutes();
    return kResultAdvance;
}

uint32_t SetGhostSwitchB(ScriptThread* thread)
{
    Ghost::GhostManager::GetInstance()->SetTraceSpawnFlag(static_cast<uint8_t>(thread->GetOperand(1) != 0));
    return kResultAdvance;
}

uint32_t SetGhostRelease(ScriptThread* thread)
{
    if (Ghost::GhostTrace* trace = Trace())
        trace->SetSuppressed(static_cast<uint8_t>(thread->GetOperand(1) != 0));
    return kResultAdvance;
}

// --- story, search ---

uint32_t SetScriptValue2(ScriptThread*)
{
    SetSecondScriptValue(1);
    return kResultAdvance;
}

uint32_t SetSearchHidden(ScriptThread* thread)
{
    SearchObject::SetHidden(thread->GetOperand(1) != 0);
    return kResultAdvance;
}

// --- touch entries ---

uint32_t SetTouchEntry(ScriptThread* thread)
{
    Touchmode::TouchmodeManager::GetInstance()->SetEntryEnabled(thread->GetOperand(1), thread->GetOperand(2) != 0);
    return kResultAdvance;
}

uint32_t StopTouchFlow(ScriptThread*)
{
    if (Touchmode::TouchRunner* runner = Touchmode::TouchmodeManager::GetInstance()->GetRunner())
        runner->Stop();
    return kResultAdvance;
}

// Kinds 0-3 are the door poses: opening, open, closing, shut.
uint32_t PlayTouchEntryMotion(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    Touchmode::TouchmodeManager::GetInstance()->SetDoorPose(operands.Int(1), operands.Int(2), operands.Fixed(3));
    return kResultAdvance;
}

// --- effects ---

uint32_t StartScriptEffect(ScriptThread* thread)
{
    Game::StartScriptEffect(thread->GetOperand(1));
    return kResultAdvance;
}

uint32_t StopScriptEffect(ScriptThread* thread)
{
    Game::StopScriptEffect(thread->GetOperand(1));
    return kResultAdvance;
}

// --- route graph room groups: list A the avoided rooms, B the low-priority ones ---

int32_t AreaId(const ScriptThread* thread)
{
    // In 64 bits and wrapped: any pair of script words gives some id.
    const int64_t id = int64_t{thread->GetOperand(1)} * kAreaIdMapScale + int64_t{thread->GetOperand(2)} * kAreaIdAreaScale;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(id)));
}

template <void (RouteSearch::AreaLookup::*kEdit)(int32_t)>
uint32_t EditAreaList(ScriptThread* thread)
{
    if (StoryManager* story = StoryManager::GetInstance())
        if (RouteSearch::AreaLookup* graph = story->GetRouteGraph())
            (graph->*kEdit)(AreaId(thread));
    return kResultAdvance;
}

}  // namespace

void InstallSystemHandlers(HandlerEntry* table)
{
    using RouteSearch::AreaLookup;
    static constexpr OpcodeRow kRows[] = {
        {kOpSetGhostModeValue, SetGhostModeValue},
        {kOpSetScriptValue2, SetScriptValue2},
        {kOpSetTouchEntry, SetTouchEntry},
        {kOpStopTouchFlow, StopTouchFlow},
        {kOpStartScriptEffect, StartScriptEffect},
        {kOpStopScriptEffect, StopScriptEffect},
        {kOpPlayTouchEntryMotion, PlayTouchEntryMotion},
        {kOpAddAreaListA, EditAreaList<&AreaLookup::AddAvoidedRoomGroup>},
        {kOpRemoveAreaListA, EditAreaList<&AreaLookup::RemoveAvoidedRoomGroup>},
        {kOpAddAreaListB, EditAreaList<&AreaLookup::AddLowPriorityRoomGroup>},
        {kOpRemoveAreaListB, EditAreaList<&AreaLookup::RemoveLowPriorityRoomGroup>},
        {kOpSetGhostSwitchA, SetGhostSwitchA},
        {kOpResetGhostRecord, ResetGhostRecord},
        {kOpClearGhosts, ClearGhosts},
        {kOpSetGhostZoneArea, SetGhostZoneArea},
        {kOpResetGhostSubsystem, ResetGhostSubsystem},
        {kOpSetSearchHidden, SetSearchHidden},
        {kOpSetGhostSwitchB, SetGhostSwitchB},
        {kOpSetGhostRelease, SetGhostRelease},
    };
    InstallOpcodeRows(table, kRows);
}

}  // namespace Game::Story::EventScript
