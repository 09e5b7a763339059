#include "game/story/story_links.h"

#include "game/story/start_point.h"

// SEAM: until the event-script machine and the story data land, the script
// state here is a minimal one of the manager's own (variable 0 only) and the
// control calls do nothing.
namespace Game::Story::Links {
namespace {

int32_t g_storyStep = -1;

}  // namespace

bool ReadStartPoint(int32_t index, StartPointFields* out)
{
    *out = StartPointFields{};
    const StartPoint* point = GetStartPoint(index);
    if (point == nullptr)
        return false;
    out->playerKind = ResolvePlayerKind(*point);
    out->missionBankEntry = point->missionBankEntry;
    return true;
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

void ParseStoryData(const uint8_t*, size_t) {}
void ResetStoryData() {}
int32_t GetStoryDataBase() { return 0; }

}  // namespace Game::Story::Links
