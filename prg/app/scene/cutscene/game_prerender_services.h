// Game::GamePrerenderServices: the in-game prerender manager's services as
// the game gives them, its default. Around a movie they reach the game's
// layout manager (the movie's layout kind), the game's sound (the BGM
// control with its hold, the voices, the sound effects, the sound
// layouts), the in-game text window's subtitle, the common screen fade, the
// ghost catalogue and the movie's script timelines; the movie manager, the
// extras, collection and costume answers stay the base's.
//
// Thread rules: update thread only, as the manager.
#pragma once

#include "app/scene/cutscene/prerender_services.h"

namespace Game {

class GamePrerenderServices : public PrerenderServices {
public:
    void RequestLayout(int32_t kind) override;
    // False without a layout manager: nothing could load the kind.
    bool IsLayoutLoaded(int32_t kind) override;
    void UnloadLayout(int32_t kind) override;
    void StopBgm(int32_t fadeMilliseconds) override;
    void PlayBgm(int32_t bgmId, float gain, int32_t offsetMilliseconds) override;
    // The manager holds the control right after stopping the music: the
    // hold is the control's stop-and-hold, so that the automatic choice
    // plays nothing under the movie's own music.
    void HoldBgmControl(bool hold) override;
    bool IsBgmActiveOrBusy() override;
    void SuspendSoundLayouts(int32_t fadeMilliseconds) override;
    void ResumeSoundLayouts(int32_t fadeMilliseconds) override;
    void StopAllVoices() override;
    void PauseSoundEffects(bool pause) override;
    void StopSoundEffectsWithKey(uint32_t key, int32_t fadeMilliseconds) override;
    void CloseSubtitle() override;
    bool ResetScreenFade() override;
    // Type 0 black, 1 white; a movie without a fade-out (2) covers nothing.
    void StartScreenFadeOut(int32_t type, int32_t frames) override;
    // The defeat movies of the special ghosts record them in the catalogue.
    void GhostMovieHook(int32_t id) override;
    // A held script resource: every operation of its cut named "global"
    // runs over the window, without an event player. Any other resource
    // carries no timelines.
    void AdvanceTimelines(qmgl::CSafeResource* resource, float fromFrame, float frameCount) override;
};

}  // namespace Game
