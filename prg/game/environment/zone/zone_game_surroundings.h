// Game::ZoneGameSurroundings: the zone manager's surroundings as the game
// provides them, for the in-game scene to install.
// - Loading screen: the common loading layout; with none installed nothing
//   shows and nothing is waited for. Pause: one count of the loading pause
//   (kind 1).
// - Zone: its load set goes into slot 0 of the zone bank; its stage-area
//   data (its set's or its parent's) joins the stage-area manager when the
//   zone is installed and leaves it when the zone is released, together
//   with the bank's slot.
// - Stages: the stage-area manager is switched off for the change; placing
//   moves its probe and evaluates its areas again at once. The stage to
//   stand on is loaded into the stage bank after the background stages have
//   been let go, and enabled through the game-stage manager, which also
//   refreshes its stages' environment areas when the change ends. A zone or
//   stage without a load set, or one its bank did not take, is not waited
//   for.
// - Player: its character restarts motion 0, is stepped once without time,
//   stands at the request's matrix (model and world) facing the request's
//   direction and loses flag bit 4; the camera goes back to its default
//   mode. Without a player character nothing happens.
// - Zone walls: they join the game-stage manager's push group, so that they
//   push characters as the stages' own walls do.
// - The in-game text window's subtitle starts over when a change begins
//   (no window: nothing); the inventory map opens on the new zone.
// - Second-screen guide map: a table request shows it (its layouts are
//   requested from the layout manager) and every zone release hides it
//   (they are let go again); without a layout manager nothing happens.
// The player object, when there is one, keeps the stage it stands on. The
// companion's act, which the game does not hand out yet, is skipped, as
// for a missing service.
//
// Thread rules: update thread only, as the zone manager.
#pragma once
#include "game/environment/zone/zone_manager.h"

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
    void ResetSubtitle() override;
    void ReleaseSoundEffectSet(int32_t set) override;
    void SetMapZone(uint32_t zone, uint32_t subZone) override;
    void ShowGuideMap() override;
    void HideGuideMap() override;
    bool RequestZoneLoadSet(uint32_t zone, uint32_t subZone) override;
    bool IsZoneLoadSetLoaded(uint32_t zone, uint32_t subZone) override;
    // Hands the zone's stage-area data and sound layout to their managers,
    // and its route data to the story manager's graph.
    void InstallZoneData(uint32_t zone, uint32_t subZone) override;
    // Takes the zone's stage-area data back, clears the sound layout, then
    // lets go of the zone bank's slot, whatever zone it holds.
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
