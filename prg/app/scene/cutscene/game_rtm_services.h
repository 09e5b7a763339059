// Game::GameRtmServices: the in-game cutscene manager's services as the
// game gives them, its default. While an event plays, its event sound mode
// stops the voices and stops and holds the music, so that no music of the
// stage plays under the event (the event plays its own, and one without
// music ends at its end frame instead of waiting for music that loops);
// leaving the mode lets the music's own choice run again. What it does not
// override stays the base's "off".
//
// Thread rules: update thread only, as the manager.
#pragma once

#include "app/scene/cutscene/ingame_rtm_services.h"

namespace Game {

class GameRtmServices : public IngameRtmServices {
public:
    void EnterEventSound() override;
    void LeaveEventSound() override;
    // An event that starts counts as a watched movie for the unlockable extras.
    void ReleaseMovie(int32_t eventId) override;

    // A watched event tells the ghost catalogue, as a started movie does:
    // the special ghosts' defeat events record their ghosts.
    void MarkEventWatched(int32_t eventId) override;
};

}  // namespace Game
