// The prerender manager's services over a movie player whose answers the
// test sets (playing, preparing, stopped), for the in-game scene's movie
// tests: nothing reaches the movie manager, the extras, the collection,
// the costumes or the vibration, and the music counts as idle.
//
// Header-only, for the game's test program.
#pragma once
#include <cstdint>

#include "app/scene/cutscene/prerender_services.h"

namespace testsupport {

class ScriptedMovieServices final : public Game::PrerenderServices {
public:
    ScriptedMovieServices(bool playing, bool preparing, bool stopped)
        : m_playing(playing), m_preparing(preparing), m_stopped(stopped)
    {
    }

    void RequestPlay(int32_t) override {}
    void RequestStart() override {}
    void RequestStop() override {}
    bool IsMoviePlaying() override { return m_playing; }
    bool IsMoviePreparing() override { return m_preparing; }
    bool IsMovieStopped() override { return m_stopped; }
    int64_t GetMovieElapsedMicroseconds() override { return 0; }
    void ReleaseMovie(int32_t) override {}
    void SetCollectionFlag(int32_t) override {}
    int32_t GetCharacterCostume(int32_t) override { return 0; }
    int32_t GetCostumeValue(int32_t, int32_t) override { return 0; }
    void StopVibration() override {}

private:
    bool m_playing;
    bool m_preparing;
    bool m_stopped;
};

}  // namespace testsupport
