// Game::ZoneManager: moves the game from one zone to the next while the
// update thread runs. A request pauses the game, releases the old zone, loads
// the new zone's set into the zone bank, optionally places the player on a
// stage, and resumes. It runs its own four-entry ring of states:
//   1 idle, 2 begin, 3 release, 4 wait zone, 5 place, 6 wait stage,
//   7 enable stage, 8 place player, 9 hide, 10 resume (0: none).
// One Update runs every state that can finish without waiting.
//
// What it needs of the rest of the game (loading screen, pause counter,
// banks, stages, sound, second screen, player) goes through ZoneSurroundings,
// which the in-game scene installs (the game's own: ZoneGameSurroundings);
// without one those steps are skipped and every wait is over at once.
//
// A request is refused while a request runs or is queued (busy); a table
// request counts as pending from the call on.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "character/collision/collision_probe.h"
#include "game/environment/zone/zone_change_table.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CCollisionObject;
class CCollisionWorld;
}  // namespace qmgl

namespace Game {

class ZoneSurroundings {
public:
    virtual ~ZoneSurroundings() = default;
    // Loading screen; IsLoadingScreenHiding is true until it has gone.
    virtual void ShowLoadingScreen() = 0;
    virtual void HideLoadingScreen() = 0;
    virtual bool IsLoadingScreenHiding() = 0;
    // One count of the game's pause counter.
    virtual void PauseUp() = 0;
    virtual void PauseDown() = 0;
    virtual void SetStageAreasEnabled(bool enabled) = 0;
    virtual void ResetSubtitle() = 0;
    virtual void ReleaseSoundEffectSet(int32_t set) = 0;
    // Second-screen map.
    virtual void SetMapZone(uint32_t zone, uint32_t subZone) = 0;
    virtual void ShowGuideMap() = 0;
    virtual void HideGuideMap() = 0;
    // The zone load set of (zone, sub-zone): RequestZoneLoadSet asks the zone
    // bank for it and answers false without one; IsZoneLoadSetLoaded is true
    // once the bank holds it.
    virtual bool RequestZoneLoadSet(uint32_t zone, uint32_t subZone) = 0;
    virtual bool IsZoneLoadSetLoaded(uint32_t zone, uint32_t subZone) = 0;
    // Hands the set's area collision, sound layout and route data out, and
    // takes them back (also clearing the characters' zone pointers and slot 0
    // of the zone bank).
    virtual void InstallZoneData(uint32_t zone, uint32_t subZone) = 0;
    virtual void ReleaseZoneData(uint32_t zone, uint32_t subZone) = 0;
    // Stages: release the background bank, move the stage-area probe and
    // re-evaluate, whether a stage area is current, load / poll / enable the
    // request's stage, and the refresh of the stages' environment areas.
    virtual void ReleaseBackgroundStages() = 0;
    virtual void PlaceStageProbe(const Math::Vector4& position) = 0;
    virtual bool HasCurrentStageArea() = 0;
    virtual bool AreStageAreaLoadsReady() = 0;
    virtual void RequestStage(uint32_t stage) = 0;
    virtual bool IsStageLoaded(uint32_t stage) = 0;
    virtual void EnableStage(uint32_t stage) = 0;
    virtual void RefreshStageEnvironmentAreas() = 0;
    // The player placed at `matrix` facing `direction` (motion restarted, the
    // companion's act, the camera request), standing on `stage`.
    virtual void PlacePlayer(const Math::Matrix44& matrix, const Math::Vector4& direction, uint32_t stage) = 0;
    // The party-event group the zone walls join; negative: none.
    virtual int32_t GetWallEventGroup() = 0;
};

// One extra wall box; the object's attribute record (what the probes read)
// holds the attribute word, which is also the object's category.
struct ZoneWall {
    qmgl::CCollisionObject* object = nullptr;
    uint32_t attributeWord = 0;
    uint32_t objectFlags = 0;
    Collision::SurfaceAttributes surface;
};

class ZoneManager {
public:
    static constexpr int32_t kRingSize = 4;
    static constexpr int32_t kWallCount = 5;
    static constexpr uint32_t kWallZone = 15;  // the zone with extra walls
    static constexpr uint32_t kZoneLimit = 30;  // explicit zones below this

    enum State : int32_t {
        kNone = 0, kIdle, kBegin, kRelease, kWaitZone, kPlace, kWaitStage, kEnableStage,
        kPlacePlayer, kHide, kResume,
    };

    static ZoneManager* GetInstance();
    // Tells the characters the current zone from now on.
    ZoneManager();
    ~ZoneManager();
    ZoneManager(const ZoneManager&) = delete;
    ZoneManager& operator=(const ZoneManager&) = delete;

    void SetSurroundings(ZoneSurroundings* surroundings) { m_surroundings = surroundings; }
    ZoneSurroundings* GetSurroundings() const { return m_surroundings; }
    // Idle, nothing current or pending.
    void Reset();
    // Takes a reference on `world` (null: none) for the zone walls.
    void SetCollisionWorld(qmgl::CCollisionWorld* world);
    // Releases the current zone, unpauses, and goes to state 0.
    void Release();
    // Removes the walls and drops the world.
    void Shutdown();

    bool IsBusy() const;
    void RequestZone(int32_t index);
    void RequestZoneChange(uint32_t zone, uint32_t subZone);
    void RequestZoneChangeAt(uint32_t zone, uint32_t subZone, uint32_t stage, const Math::Vector4& position,
                             float yaw);
    uint32_t GetZoneGroup() const;
    static uint32_t GetTableZone(int32_t index);
    static int32_t FindTableIndexByStage(uint32_t stage);

    // Once per update step, before the banks.
    void Update();
    uint64_t GetStepCount() const { return m_steps; }

    int32_t GetState() const { return m_ring[m_read & 3]; }
    // The zone number of the zone in place; 0 before any zone is placed.
    int32_t GetCurrentZone() const { return static_cast<int32_t>(m_currentZone); }
    uint32_t GetCurrentSubZone() const { return m_currentSubZone; }
    void SetCurrentZone(int32_t zone) { m_currentZone = static_cast<uint32_t>(zone); }
    void SetCurrentZone(uint32_t zone, uint32_t subZone)
    {
        m_currentZone = zone;
        m_currentSubZone = subZone;
    }
    bool IsPaused() const { return m_paused != 0; }
    const ZoneChangeRecord* GetRequest() const { return m_request; }
    const ZoneWall& GetWall(int32_t i) const { return m_walls[i]; }

private:
    void Queue(int32_t state);
    void Advance();
    // Runs the state at the read index; false when it waits.
    bool RunState(int32_t state);
    void Begin(const ZoneChangeRecord* record, bool fromTable);
    void ReleaseZone();
    bool InstallZone();
    void CreateZoneWalls();
    void RemoveZoneWalls();
    void PlacePlayer();

    int32_t m_ring[kRingSize] = {};
    int32_t m_read = 0;
    int32_t m_write = 0;
    uint32_t m_currentZone = 0;
    uint32_t m_currentSubZone = 0;
    int32_t m_pendingIndex = 0;
    // Separate from the index, so that row 0 can be pending.
    bool m_tablePending = false;
    const ZoneChangeRecord* m_request = nullptr;
    uint8_t m_paused = 0;
    uint8_t m_fromTable = 0;
    ZoneChangeRecord m_explicitRecord;
    ZoneSurroundings* m_surroundings = nullptr;
    qmgl::CCollisionWorld* m_world = nullptr;
    ZoneWall m_walls[kWallCount];
    uint64_t m_steps = 0;
};

}  // namespace Game
