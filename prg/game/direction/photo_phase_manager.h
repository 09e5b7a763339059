// Game::Direction::PhotoPhaseManager: what follows a Finder shot in the
// story's photo phases (a shot happened, a photo event or a hint was taken).
// Until the photo phases exist this stands in under their names and keeps
// every call in a log for the Finder's tests.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

namespace Game::Direction {

class PhotoPhaseManager {
public:
    // A shot: 2 with enemies present, else 1; and whether it is a burst shot.
    static void NoteShot(int32_t kind, bool burstShot);
    static void StartEvent(int32_t eventId, bool burstShot);
    static void StartHint(int32_t hintId, bool burstShot);

    enum class CallKind : int32_t { Shot, Event, Hint };
    struct Call {
        CallKind kind;
        int32_t value;
        bool burstShot;
    };
    // The calls since the last take, oldest first; the log is emptied.
    static std::vector<Call> TakeCallLog();

    // Whether a photo phase runs (screen effects step aside). Settable
    // until the phases themselves are built; false by default.
    static bool IsActive();
    static void SetActive(bool active);
};

}  // namespace Game::Direction
