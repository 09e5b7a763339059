#include "app/scene/scene_flow.h"

#include "game/story/scene_selection.h"

namespace Game::SceneFlow {
namespace {

int32_t g_outgameDestination = kDestinationTitleMenu;
bool g_photoModeActive = false;

}  // namespace

int32_t GetCurrentStartPoint() { return GetSelectedStartPoint(); }
void SetCurrentStartPoint(int32_t startPoint) { SetSelectedStartPoint(startPoint); }
bool GetResumeFlag() { return IsResumeFromSave(); }
void SetResumeFlag(bool resume) { SetResumeFromSave(resume); }
int32_t GetOutgameDestination() { return g_outgameDestination; }
void SetOutgameDestination(int32_t destination) { g_outgameDestination = destination; }
bool IsPhotoModeActive() { return g_photoModeActive; }
void SetPhotoModeActive(bool active) { g_photoModeActive = active; }

void ResetSceneFlow()
{
    SetSelectedStartPoint(-1);
    SetResumeFromSave(false);
    g_outgameDestination = kDestinationTitleMenu;
    g_photoModeActive = false;
}

}  // namespace Game::SceneFlow
