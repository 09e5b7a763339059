#include "game/story/story_links.h"

#include "game/story/data_manage.h"
#include "game/story/start_point.h"

// SEAM: until the event-script machine lands, the script state here is a
// minimal one of the manager's own (variable 0 only) and the control calls
// do nothing.
namespace Game::Story::Links {
namespace {

int32_t g_storyStep = -1;

}  // namespace

const StartPoint& StartPointOf(int32_t index)
{
    const StartPoint* point = GetStartPoint(index);
    return point != nullptr ? *point : *GetStartPoint(kEndStartPoint);
}

int32_t GetStoryStep() { return g_storyStep; }
void SetStoryStep(int32_t step) { g_storyStep = step; }
void ClearScriptState() { g_storyStep = 0; }
void ClearStoryFlags() {}
void ClearPersistentFlag(int32_t) {}
void CopyOutStoryFlags(uint8_t*) {}
void CopyInStoryFlags(const uint8_t*) {}
void CopyOutPersistentFlags(uint8_t*) {}
void CopyInPersistentFlags(const uint8_t*) {}
void CopyOutVariables(uint8_t*) {}
void CopyInVariables(const uint8_t*) {}

bool UpdateEvents(double) { return false; }
void StartMissionEvents(int32_t, int32_t) {}
void RestoreEvents(const int32_t*) {}
void ResetEvents() {}
void StopEvents() {}
bool GetControlMissionMark(int32_t) { return false; }
int32_t CollectEventIds(int32_t*, int32_t) { return 0; }

void ParseStoryData(const uint8_t* image, size_t size) { DataManage::GetInstance()->Parse(image, size); }
void ResetStoryData() { DataManage::GetInstance()->Reset(); }
int32_t GetStoryDataBase() { return DataManage::GetInstance()->GetBase(); }

}  // namespace Game::Story::Links
