// Game::Ghost::GhostManager: spawns and removes the ghosts that no story
// event places by hand. Its three parts, each with its own kind of ghost
// found by the spawn parameter (the load-set instance its character was
// made with): the trace ghost (0, GhostTrace), the zone ghost (1,
// ZoneGhost) and the encounters (2, GhostEncounter).
//
// The parts come from the game arena; a part whose allocation failed stays
// null and only its own operations do nothing (or answer 0, null or -1).
//
// Thread rules: update thread only; no lock.
#pragma once
#include <cstdint>

#include "game/ghost/ghost_aliases.h"
#include "qmgl/core/math/math_types.h"

namespace Character {
class CharacterObject;
}

namespace Game::RouteSearch {
class CharPath;
}

namespace Game::Ghost {

// The trace ghost's part (spawn parameter 0); built in ghost_trace.h.
class GhostTrace;
struct ZoneGhost;
struct GhostEncounter;

// The other names its callers use are in ghost_aliases.h.
class GhostManager : public GhostManagerAliases<GhostManager> {
public:
    // Built on first use.
    static GhostManager* GetInstance();

    GhostManager();
    ~GhostManager();
    GhostManager(const GhostManager&) = delete;
    GhostManager& operator=(const GhostManager&) = delete;

    // Releases the parts' ghosts and drops the parts; every operation then
    // does nothing.
    void Dispose();
    // Dispose, then fresh parts.
    void Reset();
    // The zone ghost, the encounters with the step, then the trace;
    // nothing for a step of exactly 0 (the game is paused).
    void Update(float step);

    // Releases every encounter ghost (spawn parameter 2).
    void RemoveAllGhosts();
    void SetZoneGhostEnabled(uint8_t flag);
    // Releases the zone ghost's characters and forgets its row; a ready
    // load set stays held.
    void ResetZoneGhost();
    void SetEncountersEnabled(uint8_t flag);
    // Sends the encounter away (with the wish for a new choice when the
    // flag is set) and returns its loading to idle.
    void CancelEncounter(uint8_t reselect);
    // Selects the encounter zone map (the character bank's set number).
    void SetEncounterTable(int32_t tableIndex);
    // 0 none, 1 appeared in this update, 2 present, 3 gone in this update.
    int32_t GetEncounterPresence() const;
    // True when the character exists and is an encounter ghost (spawn
    // parameter 2); false without the encounter part.
    bool IsEncounterGhost(const Character::CharacterObject* character) const;
    // The touch interaction's ghost (mode 1): the loaded scripted group's
    // first ghost that could be put; null otherwise (and without the part).
    Character::CharacterObject* SpawnScriptedEncounter(int32_t mode);

    // The trace's operations; without the trace part they do nothing or
    // answer false, -1, 0 or null.
    bool GetTracePoint(Math::Vector4* out);
    void SetTraceRoute(int32_t stage, int32_t routeId);
    int32_t GetTraceRoute(int32_t stage) const;
    void ClearTraceRoutes();
    void SetTraceForced(uint8_t flag);
    uint8_t IsTraceForced() const;
    void SetTraceSpawnFlag(uint8_t flag);
    const RouteSearch::CharPath* GetCurrentTraceRoute() const;
    // The story graph is about to free its nodes (see GhostTrace).
    void OnRouteGraphCleared();

    // The save block: 30 little-endian route ids at kSaveOffset of the
    // game-data block, 120 bytes. ReadSave also sets the trace's cached
    // stage to 0.
    static constexpr int32_t kSaveOffset = 34616;
    static constexpr int32_t kSaveSize = 120;
    void ReadSave(const uint8_t* gameData);
    // True when every saved route id is -1 (none) or a route number (0 and
    // up).
    static bool IsSaveReadable(const uint8_t* gameData);
    void WriteSave(uint8_t* gameData) const;
    // The new-game block: every route id -1.
    static void InitSaveBlock(uint8_t* gameData);

    // Releases the zone ghosts alone; the zone part keeps its row and state.
    void ReleaseZoneGhosts();
    // A ghost of that type and id that the next SpawnScriptedEncounter
    // creates once, in place of the encounter's: the touch-flow tests have
    // no load sets to put one.
    void ArmTouchGhost(int32_t type, uint16_t id)
    {
        m_touchGhostArmed = true;
        m_touchGhostType = type;
        m_touchGhostId = id;
    }

    // A touch start takes the trace ghost away at once: the held ghost is
    // released through the item spawner, the trace forgets it (key and
    // state 0) and its suppressed flag stays as it was.
    void ReleaseSpawnSlot();

    // Null after Dispose or when its allocation failed.
    ZoneGhost* GetZoneGhost() const { return m_zoneGhost; }
    GhostEncounter* GetEncounter() const { return m_encounter; }
    GhostTrace* GetTrace() const { return m_trace; }

private:
    void CreateParts();

    bool m_created = false;
    ZoneGhost* m_zoneGhost = nullptr;
    GhostEncounter* m_encounter = nullptr;
    GhostTrace* m_trace = nullptr;
    bool m_touchGhostArmed = false;
    int32_t m_touchGhostType = 0;
    uint16_t m_touchGhostId = 0;
};

}  // namespace Game::Ghost
