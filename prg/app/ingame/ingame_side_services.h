// What the in-game scene's side steps (photo phase, photo mode, pre-rendered
// movies, real-time cutscenes and their skip menus) ask of the game's
// services, each in one place: the pause level and the scaled time step, the
// pad's pause button, the music and menu sounds, the movie's pause, the draw
// context and the text windows' subtitles.
//
// Private to the in-game scene's files. Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Graphics {
class RenderFrame;
}

namespace Game::IngameSide {

// Draw-context kinds the side steps set and read.
constexpr int32_t kDrawContextPlay = 0;
constexpr int32_t kDrawContextInventory = 1;
// A movie that play started, and one chosen in the inventory.
constexpr int32_t kDrawContextMovie = 3;
constexpr int32_t kDrawContextInventoryMovie = 4;

// The pause level; 0 when there is no pause manager.
int32_t GetPauseLevel();
// Pause kind 0 raised or lowered once.
void ChangeMenuPause(bool raise);
// The frame's time step (0 without a frame or while paused) times the time
// scale.
float ScaledTimeStep(const Graphics::RenderFrame* frame, bool paused);

// Action 44 pressed on pad 0 in this update (and enabled).
bool IsPausePressed();
// Music at gain 1.0, from its start.
void PlayMusic(int32_t id);
void StopMusic(float fadeMs);
// A menu sound effect with the default parameters.
void PlayMenuSe(int32_t id);
// The movie manager's pause (nothing without a movie manager).
void SetMoviePause(bool pause);

void SetDrawContextKind(int32_t kind);
// The movie running now was chosen in the inventory.
bool IsMovieFromInventory();
// Resets the subtitle of the out-game text window (outgame) or of the
// in-game one; nothing without the window.
void ResetSubtitle(bool outgame);
// The in-game text window's open message and subtitle closed, before a
// restart.
void CloseIngameWindows();

}  // namespace Game::IngameSide
