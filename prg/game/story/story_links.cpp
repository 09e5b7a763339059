#include "game/story/story_links.h"

#include "game/story/story_data/data_manage.h"
#include "game/story/event_script/event_script_control.h"
#include "game/story/event_script/script_variables.h"
#include "game/story/start_point.h"

namespace Game::Story::Links {
namespace {

namespace LinkedScript = EventScript;

LinkedScript::EventScriptControl* LinkedControl() { return LinkedScript::EventScriptControl::GetInstance(); }

static_assert(kStoryFlagBytes == LinkedScript::kStoryFlagBlockSize);
static_assert(kPersistentFlagBytes == LinkedScript::kPersistentFlagBlockSize);
static_assert(kVariableBytes == LinkedScript::kVariableBlockSize);

}  // namespace

const StartPoint& StartPointOf(int32_t index)
{
    const StartPoint* point = GetStartPoint(index);
    return point != nullptr ? *point : *GetStartPoint(kEndStartPoint);
}

int32_t GetStoryStep() { return LinkedScript::GetVariable(LinkedScript::kStoryStepVariable); }
void SetStoryStep(int32_t step) { LinkedScript::SetVariable(LinkedScript::kStoryStepVariable, step); }
void ClearScriptState()
{
    LinkedScript::GetStoryFlags().Clear();
    LinkedScript::GetPersistentFlags().Clear();
    LinkedScript::ClearVariables();
}
void ClearStoryFlags() { LinkedScript::GetStoryFlags().Clear(); }
void ClearPersistentFlag(int32_t bit) { LinkedScript::SetPersistentFlag(bit, false); }
void CopyOutStoryFlags(uint8_t* out) { LinkedScript::CopyOutStoryFlags(out); }
void CopyInStoryFlags(const uint8_t* in) { LinkedScript::CopyInStoryFlags(in); }
void CopyOutPersistentFlags(uint8_t* out) { LinkedScript::CopyOutPersistentFlags(out); }
void CopyInPersistentFlags(const uint8_t* in) { LinkedScript::CopyInPersistentFlags(in); }
void CopyOutVariables(uint8_t* out) { LinkedScript::CopyOutVariables(out); }
void CopyInVariables(const uint8_t* in) { LinkedScript::CopyInVariables(in); }

bool UpdateEvents(double ticks) { return LinkedControl()->Update(ticks); }
void StartMissionEvents(int32_t eventId, int32_t startPoint) { LinkedControl()->StartMissionEvents(eventId, startPoint); }
void RestoreEvents(const int32_t* ids) { LinkedControl()->RestoreEvents(ids); }
void ResetEvents() { LinkedControl()->Reset(); }
void StopEvents() { LinkedControl()->Stop(); }
bool GetControlMissionMark(int32_t which)
{
    return which == 0 ? LinkedControl()->GetMissionMark() : LinkedControl()->GetMissionMark2();
}
int32_t CollectEventIds(int32_t* out, int32_t capacity) { return LinkedControl()->CollectEventIds(out, capacity); }

void ParseStoryData(const uint8_t* image, size_t size) { DataManage::GetInstance()->Parse(image, size); }
void ResetStoryData() { DataManage::GetInstance()->Reset(); }
int32_t GetStoryDataBase() { return DataManage::GetInstance()->GetBase(); }

}  // namespace Game::Story::Links
