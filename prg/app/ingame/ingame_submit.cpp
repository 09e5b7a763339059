#include "app/ingame/ingame_scene_impl.h"

namespace Game {

void IngameScene::IngameSceneImpl::SubmitPlayFrame(Graphics::RenderFrame* /*frame*/) {}
void IngameScene::IngameSceneImpl::SubmitPhotoPhaseFrame(Graphics::RenderFrame* /*frame*/) {}
void IngameScene::IngameSceneImpl::SubmitPhotoModeFrame(Graphics::RenderFrame* /*frame*/) {}
void IngameScene::IngameSceneImpl::SubmitMovieFrame(Graphics::RenderFrame* /*frame*/) {}
void IngameScene::IngameSceneImpl::SubmitCutsceneFrame(Graphics::RenderFrame* /*frame*/) {}

}  // namespace Game
