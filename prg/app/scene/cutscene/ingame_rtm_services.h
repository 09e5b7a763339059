// What the in-game event manager asks of the rest of the game around an
// event: the loading indicator, fades, the subtitle window, the effect and
// post-effect pauses, event sound mode, the extras, collection and ghost
// catalogue records. The owners of those systems install an implementation;
// this base does nothing and answers "off" (the movie number comes from the
// pre-rendered movie table), and the manager's default is the game's own
// (game_rtm_services.h).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "game/cutscene/prerender_movie_table.h"

namespace Game {

class IngameRtmServices {
public:
    virtual ~IngameRtmServices() = default;

    virtual void ShowLoading() {}
    virtual void HideLoading() {}
    virtual void SetStoryEvent66Mark() {}
    virtual void ReleaseMovie(int32_t eventId) { (void)eventId; }
    virtual void MarkCollectionObtained(int32_t eventId) { (void)eventId; }
    virtual void MarkEventWatched(int32_t eventId) { (void)eventId; }
    virtual void SetEffectEventPause(bool on) { (void)on; }
    virtual void CancelPostEffect(int32_t priority) { (void)priority; }
    virtual void CloseSubtitle() {}
    virtual void StartFadeIn(int32_t frames) { (void)frames; }
    virtual void StartBlackFadeOut(int32_t frames) { (void)frames; }
    // Sound layout event mode over 500 ms, voices stopped, BGM held, sound
    // effects in event mode; and back.
    virtual void EnterEventSound() {}
    virtual void LeaveEventSound() {}
    // The event's row in the pre-rendered movie table, -1 when none.
    virtual int32_t GetEventMovieNumber(int32_t eventId)
    {
        const PrerenderMovieInfo* row = FindPrerenderMovieRow(eventId);
        return row != nullptr ? row->movieNumber : -1;
    }
    // The stream id of the event's music, -1 for none.
    virtual int32_t GetEventBgmId(int32_t eventId)
    {
        (void)eventId;
        return -1;
    }
};

}  // namespace Game
