#include "app/ingame/ingame_scene_impl.h"

namespace Game {

TransitionHolder IngameScene::IngameSceneImpl::StepWaitBanks(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepBeginMissionIntro(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepWaitMissionIntro(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepStartRun(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepLoadRun(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepFinishLoad(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepCloseMissionIntro(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepLoadGuideMap(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepWaitGuideMap(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepFadeIn(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepRestart(Graphics::RenderFrame* /*frame*/) { return {}; }
TransitionHolder IngameScene::IngameSceneImpl::StepRestartLoad(Graphics::RenderFrame* /*frame*/) { return {}; }

}  // namespace Game
