// The sound around the in-game menus: the fixed sequences with which a
// menu opens and closes over play (the music remembered and replaced by the
// menu music, sound effects and sound layouts held), and the music calls of
// the menu, game-over and result steps.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game {

// The music of the open in-game menus (and of a movie left for the inventory).
inline constexpr int32_t kMenuMusicId = 815;
// The sound effect of a menu opened or a skip pressed in play.
inline constexpr int32_t kMenuPressSe = 385;
// Fades of the sequences, milliseconds.
inline constexpr float kMenuMusicStopFadeMs = 200.0f;
inline constexpr uint32_t kMenuLayoutFadeMs = 100;

// The current music is remembered for the pause, the menu music plays at
// gain 1.0, every sound effect is paused and the sound layouts are muted.
void PlayMenuOpenSound();
// The music stops, sound effects resume, the sound layouts are unmuted and
// the remembered music plays again.
void PlayMenuCloseSound();

// kMenuPressSe with the default parameters.
void PlayMenuPressSound();

// Music `id` at gain 1.0 with the default play parameters.
void PlaySceneMusic(int32_t id);
// The music stops with the menus' fade (200 ms).
void StopSceneMusic();
// Sound effects resume and the sound layouts are unmuted, without the music.
void ResumeMenuEffects();
// The music remembered by PlayMenuOpenSound plays again.
void ResumeRememberedMusic();

}  // namespace Game
