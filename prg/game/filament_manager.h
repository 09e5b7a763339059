// Game::FilamentManager: the threads the raised Finder draws towards the
// ghosts, hints and items in view. Until the filaments exist this stands in
// under their names and counts the calls the Finder makes, for its tests.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace qmgl {
class CCamera;
}

namespace Game {

class FilamentManager {
public:
    static void Clear();
    static void TrackFinderGhosts(const qmgl::CCamera* view);
    static void TrackFinderHints(const qmgl::CCamera* view);
    static void TrackFinderItems(const qmgl::CCamera* view);
    static void UpdateAlert();
    // The navigate family, driven by the in-game event layout.
    static void TrackNavigateGhosts(const qmgl::CCamera* view);
    static void TrackNavigateHints(const qmgl::CCamera* view);
    static void TrackNavigateItems(const qmgl::CCamera* view);
    static void PlaceNavigateGhosts();
    static void PlaceNavigateHints();
    static void PlaceNavigateItems();

    struct CallCounts {
        int32_t clears = 0;
        int32_t ghostTracks = 0;
        int32_t hintTracks = 0;
        int32_t itemTracks = 0;
        int32_t alertUpdates = 0;
        int32_t navigateTracks = 0;
        int32_t navigatePlacements = 0;
    };
    // The calls since the last take; the counts go back to 0.
    static CallCounts TakeCallCounts();

    // The raised Finder's placement of its three families, turned by the
    // angle (minus the Finder's total roll); the stand-in keeps the last
    // angle of each and counts the calls.
    static void PlaceFinderGhosts(float angle);
    static void PlaceFinderHints(float angle);
    static void PlaceFinderItems(float angle);
    struct Placements {
        int32_t calls = 0;  // of all three
        float ghostAngle = 0.0f;
        float hintAngle = 0.0f;
        float itemAngle = 0.0f;
    };
    static Placements TakePlacements();
    // Whether every ghost (hint) target has its filament shown; the HUD
    // tells of ghosts near and hints pending otherwise. Settable until
    // the filaments answer it.
    static bool IsEveryGhostFilamentShown();
    static bool IsEveryHintFilamentShown();
    static void SetEveryFilamentShown(bool ghosts, bool hints);
};

}  // namespace Game
