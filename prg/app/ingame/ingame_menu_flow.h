// What the in-game menu, map, game-over and result steps share: the pause
// level and the menus' pause kind, the retry rule, the ways out of the
// scene and the way back to the play step.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "app/ingame/ingame_scene.h"

namespace Game::IngameMenu {

// The pause level at which the in-game menus run (pause kind 0 raised).
inline constexpr int32_t kMenuPauseLevel = 2;
// The pause kind that every in-game menu raises while it is open.
inline constexpr int32_t kMenuPauseKind = 0;
// Draw-context kinds of the layout manager.
inline constexpr int32_t kDrawContextPlay = 0;
inline constexpr int32_t kDrawContextMenu = 1;
inline constexpr int32_t kDrawContextMovieFromMenu = 4;
inline constexpr int32_t kDrawContextGameOver = 5;
// The area the maps show where the player stands nowhere on a map.
inline constexpr int32_t kDefaultMapArea = 2900000;

// The pause manager's level.
int32_t GetPauseLevel();
// The stage areas' loading pause brought up to date (raised while the
// governing area's loads are missing, lowered once they are in). The play,
// movie and cutscene steps do it in their own order; a step that waits out
// every pause without them does it first, or a loading pause raised as it
// began would hold it for good.
void UpdateAreaLoadingPause();
void RaiseMenuPause();
void LowerMenuPause();

// A retry restarts the run only while the story has a step to go back to
// (event-script variable 0 is not -1); otherwise it leaves for mission select.
bool CanRestartRun();

// OutgameDestination := destination, and the transition to the out-game
// load scene (from the game arena).
TransitionHolder LeaveToOutgame(int32_t destination);

// The layout kind is loaded (true without a layout manager: nothing waits).
bool IsLayoutReady(int32_t kind);
// Nothing without a layout manager.
void SetDrawContextKind(int32_t kind);
// The in-game text window is drawn again (nothing without it).
void ShowIngameTextWindow();
// The in-game text windows: reset towards play (true) or closed (false).
void ResetIngameWindows(bool toPlay);

// The room id of the route node the player character stands in (her
// current room); kDefaultMapArea without a player character or room.
int32_t GetPlayerAreaId();

// The player's mode update: its HUD's per-frame update with the photo-phase
// flag (argument 1 in the photo phase, 0 in play and revive); nothing
// without a player object.
void UpdatePlayerMode(int32_t argument);

// Manager A emptied and given the pause state and the seven option states
// (the pause menu and the skip menus).
void RegisterPauseStates(IngameScene::IngameSceneImpl& scene);

// step := StepPlay, submit := SubmitPlayFrame; the draw-context kind back
// to play where asked.
void ReturnToPlay(IngameScene::IngameSceneImpl& scene, bool resetDrawContext);

}  // namespace Game::IngameMenu
