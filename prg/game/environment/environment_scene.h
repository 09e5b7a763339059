// The in-game scene's share of the environment areas: the light and wind
// managers live for one scene on the scene's collision world, the
// game-stage manager hands each stage's area files to them through the
// environment switch, the areas step once per update, and the player
// character's light-area blend lights each frame it prepares.
//
// Thread rules: the update thread. Built with the stage switch
// (stage_area_switch.cpp).
#pragma once

namespace qmgl {
class CCollisionWorld;
}

namespace Graphics {
class RenderFrame;
}

namespace Game::Environment {

// Creates the light and wind managers on `world` (after the scene made it)
// and the rain manager with its own world, gives the accentuate lights a
// fresh owner (enabled), installs the environment switch on the game-stage
// manager and ends with the weather back at its defaults.
void SetUpSceneAreas(qmgl::CCollisionWorld* world);
// Puts the weather back at its defaults, takes the switch back, releases
// the accentuate lights with their owner and destroys the three managers.
void TearDownSceneAreas();
// A scene restart: down and up again, then every area back to its file's
// enabled state.
void RestartSceneAreas(qmgl::CCollisionWorld* world);
// One update step: the accentuate lights, then the areas: wind, rain and
// light (a step of dt 0 changes no area).
void StepSceneAreas(float dt);
// Hands the player character's blend to `frame` and the post effects with
// the shadows changing hands at 0.5; `playerWet` desaturates. Without a
// player character the manager's dummy area lights the frame.
void SubmitPlayerLightArea(Graphics::RenderFrame* frame, bool playerWet);

// Where the shadows of a blend change hands in the normal scene states.
constexpr float kPlayerShadowSwitch = 0.5f;

}  // namespace Game::Environment
