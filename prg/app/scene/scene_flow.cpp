#include "app/scene/scene_flow.h"

namespace Game::SceneFlow {
namespace {

int32_t g_currentStartPoint = -1;
bool g_resumeFlag = false;
int32_t g_outgameDestination = kDestinationTitleMenu;
bool g_photoModeActive = false;

}  // namespace

int32_t GetCurrentStartPoint() { return g_currentStartPoint; }
void SetCurrentStartPoint(int32_t startPoint) { g_currentStartPoint = startPoint; }
bool GetResumeFlag() { return g_resumeFlag; }
void SetResumeFlag(bool resume) { g_resumeFlag = resume; }
int32_t GetOutgameDestination() { return g_outgameDestination; }
void SetOutgameDestination(int32_t destination) { g_outgameDestination = destination; }
bool IsPhotoModeActive() { return g_photoModeActive; }
void SetPhotoModeActive(bool active) { g_photoModeActive = active; }

void ResetSceneFlow()
{
    g_currentStartPoint = -1;
    g_resumeFlag = false;
    g_outgameDestination = kDestinationTitleMenu;
    g_photoModeActive = false;
}

}  // namespace Game::SceneFlow
