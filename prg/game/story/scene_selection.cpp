#include "game/story/scene_selection.h"

namespace Game {
namespace {

// The scene flow hands these on from scene to scene; the story code below
// it reads and sets them, so they live on the story's floor.
int32_t g_selectedStartPoint = -1;
bool g_resumeFromSave = false;

}  // namespace

int32_t GetSelectedStartPoint() { return g_selectedStartPoint; }
void SetSelectedStartPoint(int32_t startPoint) { g_selectedStartPoint = startPoint; }
void SetResumeFromSave(bool resume) { g_resumeFromSave = resume; }
bool IsResumeFromSave() { return g_resumeFromSave; }

}  // namespace Game
