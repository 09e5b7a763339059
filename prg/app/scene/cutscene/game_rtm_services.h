// Game::GameRtmServices: the in-game cutscene manager's services as the
// game gives them, its default. While an event plays, its event sound mode
// suspends the sound layouts (over 500 ms), stops the voices, stops and
// holds the music, so that no music of the stage plays under the event (the
// event plays its own, and one without music ends at its end frame instead
// of waiting for music that loops), and puts the sound effects in event mode
// (the playing ones muted, the game-state sounds still); leaving the mode
// undoes each and lets the music's own choice run again.
//
// Around the event it drives the common layouts (the loading indicator,
// the fade over the scene's fade priority, the in-game window's subtitle),
// the effect manager's event pause (the player's body effects hidden), the
// post-effect request the event takes over, the story manager's
// achievement mark of event 66 and the baggage's movie collection, and it
// gives the event player the event's music. What it does not override stays
// the base's "off".
//
// Thread rules: update thread only, as the manager.
#pragma once

#include "app/scene/cutscene/ingame_rtm_services.h"

namespace Game {

class GameRtmServices : public IngameRtmServices {
public:
    void ShowLoading() override;
    void HideLoading() override;
    // The only mark the in-game scene sets in the story manager: its
    // achievement mark, which mission 31's clear reads.
    void SetStoryEvent66Mark() override;
    // The event's entry of the movie collection, when it has one.
    void MarkCollectionObtained(int32_t eventId) override;
    void SetEffectEventPause(bool on) override;
    // The request of that priority in every category.
    void CancelPostEffect(int32_t priority) override;
    void CloseSubtitle() override;
    void StartFadeIn(int32_t frames) override;
    void StartBlackFadeOut(int32_t frames) override;
    void EnterEventSound() override;
    void LeaveEventSound() override;
    // An event that starts counts as a watched movie for the unlockable extras.
    void ReleaseMovie(int32_t eventId) override;

    // A watched event tells the ghost catalogue, as a started movie does:
    // the special ghosts' defeat events record their ghosts.
    void MarkEventWatched(int32_t eventId) override;
    // The music of the event's row in the pre-rendered movie table (the
    // event's number is its row's id); -1 without a row.
    int32_t GetEventBgmId(int32_t eventId) override;
};

}  // namespace Game
