#include "app/ingame/ingame_scene_impl.h"

namespace Game {

TransitionHolder IngameScene::IngameSceneImpl::StepOpenPauseMenu(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepPauseMenu(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepOpenInventory(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepInventory(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepOpenMap(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepMap(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepOpenStoryMap(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepStoryMap(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepOpenStoryMapAll(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepStoryMapAll(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepBeginGameOver(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepWaitGameOverLayout(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepOpenGameOverMenu(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepGameOverMenu(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepRevive(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepBeginResult(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepWaitResultLayout(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepShowResult(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepCheckResult(Graphics::RenderFrame* /*frame*/) { return {}; }

}  // namespace Game
