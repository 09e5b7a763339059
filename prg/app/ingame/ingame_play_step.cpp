#include "app/ingame/ingame_scene_impl.h"

namespace Game {

TransitionHolder IngameScene::IngameSceneImpl::StepPlay(Graphics::RenderFrame* /*frame*/) { return {}; }
int32_t IngameScene::IngameSceneImpl::CheckPhotoModeAvailable() { return 0; }
bool IngameScene::IngameSceneImpl::CloseRefusalMessage() { return false; }
void IngameScene::IngameSceneImpl::SetTextWindowsVisible(bool /*visible*/) {}
void IngameScene::IngameSceneImpl::EnterPhotoMode() {}

}  // namespace Game
