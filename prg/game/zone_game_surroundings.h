// Game::ZoneGameSurroundings: the zone manager's surroundings as the game
// provides them, for the in-game scene to install. The loading screen is
// the common loading layout (none installed: nothing shows and nothing is
// waited for), the pause is one count of the loading pause (kind 1), and
// the stage areas are the stage-area manager's (placing moves its probe and
// evaluates its areas again at once); the game-stage manager
// refreshes its stages' environment areas when a change ends. A zone's
// load set goes into slot 0 of the zone bank; the stage to stand on is
// loaded into the stage bank and enabled through the game-stage manager,
// after the background stages have been let go. A zone or stage without a
// load set, or one that its bank did not take, is not waited for. The
// zone's stage-area data (its set's or its parent's) joins the stage-area
// manager when the zone is installed and leaves it when it is released.
//
// Placing the player restarts its character's animation with motion 0,
// steps it once without time, stands it at the request's matrix (model and
// world) facing the request's direction, and takes the placed-flag (bit 4)
// off; without a player character nothing happens.
//
// The steps whose services the game does not hand out yet (the zone's
// sound layout and route search, the in-game subtitle, the sound-effect
// set, the second-screen map, the companion's act, the camera request and
// the player object's stage) are skipped, as for a missing service. A scene
// that has them derives and overrides those operations.
//
// The zone walls join the game-stage manager's push group, so that they
// push characters as the stages' own walls do.
//
// Thread rules: update thread only, as the zone manager.
#pragma once
#include "game/zone_manager.h"

namespace Game {

class ZoneGameSurroundings : public ZoneSurroundings {
public:
    // The loading pause: while its count is above 0 the game stands still.
    static constexpr int32_t kLoadingPauseKind = 1;

    void ShowLoadingScreen() override;
    void HideLoadingScreen() override;
    bool IsLoadingScreenHiding() override;
    void PauseUp() override;
    void PauseDown() override;
    void SetStageAreasEnabled(bool enabled) override;
    void ResetSubtitle() override {}
    void ReleaseSoundEffectSet(int32_t) override {}
    void SetMapZone(uint32_t, uint32_t) override {}
    void ShowGuideMap() override {}
    void HideGuideMap() override {}
    bool RequestZoneLoadSet(uint32_t zone, uint32_t subZone) override;
    bool IsZoneLoadSetLoaded(uint32_t zone, uint32_t subZone) override;
    void InstallZoneData(uint32_t zone, uint32_t subZone) override;
    // Takes the zone's stage-area data back, then lets go of the zone
    // bank's slot, whatever zone it holds.
    void ReleaseZoneData(uint32_t zone, uint32_t subZone) override;
    void ReleaseBackgroundStages() override;
    void PlaceStageProbe(const Math::Vector4& position) override;
    bool HasCurrentStageArea() override;
    bool AreStageAreaLoadsReady() override;
    void RequestStage(uint32_t stage) override;
    bool IsStageLoaded(uint32_t stage) override;
    void EnableStage(uint32_t stage) override;
    void RefreshStageEnvironmentAreas() override;
    void PlacePlayer(const Math::Matrix44& matrix, const Math::Vector4& direction, uint32_t stage) override;
    int32_t GetWallEventGroup() override;
};

}  // namespace Game
