// The pieces the in-game submission hooks share: the post effects with the
// frame's HDR object, the stage, character and item draws, the rain, the
// HUD's screen state, and the effects and weather that close every frame.
//
// Private to the in-game scene's files. Thread rules: update thread, while
// the frame record is the update side's.
#pragma once

#include "app/ingame/ingame_scene_impl.h"

namespace Graphics {
class RenderFrame;
}

namespace Game {

// Which post-effect package the frame's HDR object runs.
enum SubmitHdrVariant : int32_t {
    kHdrNormal,        // the monitoring-camera one while that view shows
    kHdrAlwaysNormal,  // the in-game one whatever shows
    kHdrCutscene,      // the cutscene one
};

// The play frames' post-effect request (vignetting, outside cutscenes), the
// post-effect manager advanced by `timeStep` (this update step's one
// advance: every submission hook that shows the world calls this once), and
// an HDR object of the variant filled and queued when the frame has room
// for one.
void SubmitPostEffects(Graphics::RenderFrame* frame, float timeStep, SubmitHdrVariant variant);
void DrawStages(Graphics::RenderFrame* frame);
void DrawCharacters(Graphics::RenderFrame* frame);
void DrawItems(Graphics::RenderFrame* frame);
// The rain areas' share of the frame and its exclusive boxes; cutscenes
// keep the weather's parameters as their rain operation set them.
void SubmitRain(Graphics::RenderFrame* frame, bool copyParameters);
// Post effects, stages, rain, characters and items, in the play order.
void SubmitSceneParts(Graphics::RenderFrame* frame, float timeStep, SubmitHdrVariant variant);
// The HUD's screen state after a step (nothing while the layouts show
// screen state 5): 1 while a text window shows a message or full text, 3
// with the Finder raised, 1 while the zones load or during the steps that
// hide the HUD; otherwise, when not paused, the HUD may show.
void SubmitHudState(IngameScene::IngameSceneImpl::Step step, bool paused);
// Whether a step is one of those that hide the HUD.
bool IsHudHiddenStep(IngameScene::IngameSceneImpl::Step step);
// The effects' draws, then the weather with the common rain textures, then
// the wind areas (which give the frame nothing).
void SubmitEffectsAndWeather(Graphics::RenderFrame* frame);

}  // namespace Game
