#include "app/ingame/ingame_scene_impl.h"

namespace Game {

TransitionHolder IngameScene::IngameSceneImpl::StepBeginPhotoPhase(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepPhotoPhase(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepEnterPhotoMode(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepPhotoMode(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepLeavePhotoMode(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepPrerenderMovie(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepOpenMovieSkipMenu(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepMovieSkipMenu(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepCutscene(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepOpenCutsceneSkipMenu(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepCutsceneSkipMenu(Graphics::RenderFrame* /*frame*/) { return {}; }

}  // namespace Game
