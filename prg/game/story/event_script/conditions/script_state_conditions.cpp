// Conditions on the script machine's own state and the story manager:
// 0-8, 36, 37, 91, 94, 95, 97, 98.
#include "game/story/event_script/conditions/condition_install.h"
#include "game/story/event_script/conditions/condition_support.h"
#include "game/story/event_script/event_script_control.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_variables.h"
#include "game/story/story_manager.h"

namespace Game::Story::EventScript {
namespace {

using Conditions::CompareByCode;
using Conditions::Operand;

bool Always(ScriptThread*, const uint8_t**) { return true; }

bool CompareClock(ScriptThread* thread, const uint8_t** pc)
{
    const double value = static_cast<float>(Operand(thread, pc, 3));
    return CompareByCode(Operand(thread, pc, 2), thread->GetClock(), value);
}

// Any thread of the id counts, so that a live restart beside an ended
// thread of the same id that the list still holds is seen.
bool IsEventActive(ScriptThread* thread, const uint8_t** pc)
{
    const int32_t eventId = Operand(thread, pc, 2);
    if (eventId == kNoEvent)
        return false;
    for (const ScriptThread& other : EventScriptControl::GetInstance()->GetThreads())
        if (!other.IsRemoved() && other.GetEventId() == eventId && other.IsActive())
            return true;
    return false;
}

bool IsMissionCleared(ScriptThread* thread, const uint8_t** pc)
{
    return StoryManager::GetInstance()->HasProgressRecord(Operand(thread, pc, 2));
}

bool IsStoryFlagSet(ScriptThread* thread, const uint8_t** pc) { return GetStoryFlag(Operand(thread, pc, 2)); }

bool IsLocalFlagSet(ScriptThread* thread, const uint8_t** pc) { return thread->GetLocalFlag(Operand(thread, pc, 2)); }

bool IsPersistentFlagSet(ScriptThread* thread, const uint8_t** pc)
{
    return GetPersistentFlag(Operand(thread, pc, 2));
}

bool CompareVariable(ScriptThread* thread, const uint8_t** pc)
{
    return CompareByCode(Operand(thread, pc, 2), GetVariable(Operand(thread, pc, 3)), Operand(thread, pc, 4));
}

bool CompareVariables(ScriptThread* thread, const uint8_t** pc)
{
    return CompareByCode(Operand(thread, pc, 2), GetVariable(Operand(thread, pc, 3)),
                         GetVariable(Operand(thread, pc, 4)));
}

bool HasSelection(ScriptThread* thread, const uint8_t**) { return !thread->Selection().empty(); }

bool CompareSelectionCount(ScriptThread* thread, const uint8_t** pc)
{
    const int64_t count = static_cast<int64_t>(thread->Selection().size());
    return CompareByCode<int64_t>(Operand(thread, pc, 2), count, Operand(thread, pc, 3));
}

bool IsLensSlotSwitched(ScriptThread*, const uint8_t**) { return StoryManager::GetInstance()->GetLensSwitched(); }

bool IsGhostContacted(ScriptThread*, const uint8_t**) { return StoryManager::GetInstance()->GetGhostMark(); }

bool IsDifficulty(ScriptThread* thread, const uint8_t** pc)
{
    return StoryManager::GetInstance()->GetDifficulty() == Operand(thread, pc, 2);
}

bool IsBeginStep(ScriptThread* thread, const uint8_t** pc)
{
    const StoryManager* story = StoryManager::GetInstance();
    return story->IsStepActive() && story->GetBeginStep() == Operand(thread, pc, 2);
}

bool IsStepActive(ScriptThread*, const uint8_t**) { return StoryManager::GetInstance()->IsStepActive(); }

}  // namespace

void InstallScriptStateConditions(HandlerEntry* table)
{
    static constexpr Conditions::TestRow kRows[] = {
        {0, Always},           {1, CompareClock},         {2, IsEventActive},      {3, IsMissionCleared},
        {4, IsStoryFlagSet},   {5, IsLocalFlagSet},       {6, IsPersistentFlagSet}, {7, CompareVariable},
        {8, CompareVariables}, {36, HasSelection},        {37, CompareSelectionCount}, {91, IsLensSlotSwitched},
        {94, IsGhostContacted}, {95, IsDifficulty},       {97, IsBeginStep},       {98, IsStepActive},
    };
    Conditions::InstallTestRows(table, kRows);
}

}  // namespace Game::Story::EventScript
