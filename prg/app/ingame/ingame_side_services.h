// What the in-game scene's side steps (photo phase, photo mode, pre-rendered
// movies, real-time cutscenes and their skip menus) ask of the game's
// services beyond what they share with the menus (ingame_menu_flow.h): the
// scaled time step, the pad's pause button, the menu sound effect, the
// movie's pause, where a movie came from and the text windows' subtitles.
//
// Private to the in-game scene's files. Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Graphics {
class RenderFrame;
}

namespace Game::IngameSide {

// The frame's time step (0 without a frame or while paused) times the time
// scale.
float ScaledTimeStep(const Graphics::RenderFrame* frame, bool paused);
// Action 44 pressed on pad 0 in this update (and enabled).
bool IsPausePressed();
// The movie manager's pause (nothing without a movie manager).
void SetMoviePause(bool pause);
// The movie running now was chosen in the inventory.
bool IsMovieFromInventory();
// Resets the subtitle of the out-game text window (outgame) or of the
// in-game one; nothing without the window.
void ResetSubtitle(bool outgame);

}  // namespace Game::IngameSide
