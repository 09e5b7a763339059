// The rows that set marks other parts of the game read (the story
// manager's marks B and C, the control's two mission marks) and the save
// point and save request.
#include "system/singleton_ptr.h"
#include "game/story/event_script/core_opcodes/core_opcodes.h"
#include "game/story/event_script/event_script_control.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/event_script/script_variables.h"
#include "game/story/story_manager.h"
#include "system/save/save_data_manager.h"

namespace Game::Story::EventScript {
namespace {

// PrepareSave's kind that collects the live game data.
constexpr int32_t kCollectGameData = 1;

// The story manager that runs the scripts, never one made here: making it
// would reset the story data under the running code.
StoryManager* RunningStoryManager() { return System::SingletonPtr<StoryManager>::Holder().Peek(); }

uint32_t SetStoryMarkB(ScriptThread*)
{
    if (StoryManager* story = RunningStoryManager())
        story->SetScriptMarkB(true);
    return kResultAdvance;
}

uint32_t SetStoryMarkC(ScriptThread*)
{
    if (StoryManager* story = RunningStoryManager())
        story->SetScriptMarkC(true);
    return kResultAdvance;
}

uint32_t SetControlMarkA(ScriptThread*)
{
    EventScriptControl::GetInstance()->SetMissionMark(true);
    return kResultAdvance;
}

uint32_t SetControlMarkB(ScriptThread*)
{
    EventScriptControl::GetInstance()->SetMissionMark2(true);
    return kResultAdvance;
}

// Variable 0 first, so that the collected data holds the new save point.
uint32_t SetSavePoint(ScriptThread* thread)
{
    SetVariable(kStoryStepVariable, thread->GetOperand(1));
    if (System::SaveDataManager* saves = System::SaveDataManager::GetInstance())
        saves->PrepareSave(kCollectGameData);
    return kResultAdvance;
}

// A request refused while another runs is dropped.
uint32_t SaveProgress(ScriptThread*)
{
    if (System::SaveDataManager* saves = System::SaveDataManager::GetInstance())
        saves->RequestSave();
    return kResultAdvance;
}

}  // namespace

void InstallMarkHandlers(HandlerEntry* table)
{
    static constexpr OpcodeRow kRows[] = {
        {kOpSetStoryMarkB, SetStoryMarkB},   {kOpSetStoryMarkC, SetStoryMarkC},
        {kOpSetControlMarkA, SetControlMarkA}, {kOpSetControlMarkB, SetControlMarkB},
        {kOpSetSavePoint, SetSavePoint},     {kOpSaveProgress, SaveProgress},
    };
    InstallOpcodeRows(table, kRows);
}

}  // namespace Game::Story::EventScript
