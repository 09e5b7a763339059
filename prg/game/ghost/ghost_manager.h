// Game::Ghost::GhostManager: spawns and removes the ghosts that no story
// event places by hand. Its parts: the zone ghost (spawn parameter 1, held
// in the character bank under instance 1) and the encounters (spawn
// parameter 2, instance 2). A ghost's spawn parameter is the load-set
// instance its character was made with.
//
// This holds what the character bank needs of it: removing each part's
// ghosts, resetting the zone ghost, cancelling an encounter and selecting
// the encounter table. Spawning and the per-step update come with the rest
// of the ghost code.
//
// Thread rules: update thread only; no lock. Every operation first tests
// its part and does nothing without it.
#pragma once
#include <cstdint>

namespace Character {
class CharacterObject;
}

namespace Game::Ghost {

// The trace ghost's part (spawn parameter 0); built in ghost_trace.h.
class GhostTrace;

// Spawn parameters, which are also the character-bank instances.
constexpr int32_t kZoneGhostSpawn = 1;
constexpr int32_t kEncounterSpawn = 2;

struct ZoneGhost {
    uint8_t enabled = 0;
    int32_t row = -1;          // row of the zone ghost table, -1 none
    int32_t state = 0;         // 0 idle, 1 row found, 2 load requested, 3 ready
    int32_t loadSet = 0xFFFF;  // load set held for the ghost
    uint8_t spawned = 0;
    int32_t loadCommand = 0;   // bank command of the pending load
};

struct GhostEncounter {
    uint8_t enabled = 0;
    int32_t loadState = 0;     // 0 idle, 1 group chosen, 2 loading, 3 loaded
    int32_t dismissing = 0;
    int32_t activeGroup = -1;  // group whose ghosts are out
    uint8_t reselect = 0;
    uint8_t reselectPending = 0;
    int32_t tableIndex = 0;    // encounter zone map, 0 none
};

class GhostManager {
public:
    // Built on first use.
    static GhostManager* GetInstance();

    GhostManager();
    ~GhostManager();
    GhostManager(const GhostManager&) = delete;
    GhostManager& operator=(const GhostManager&) = delete;

    // Drops the parts; every operation then does nothing.
    void Dispose();
    // Dispose, then fresh parts.
    void Reset();

    // Releases the zone ghost's characters and forgets its row; a ready
    // load set stays held.
    void ResetZoneGhost();
    // Releases every encounter ghost (spawn parameter 2).
    void RemoveAllGhosts();
    // Sends the encounter away (reselect flag) and returns its loading to idle.
    void CancelEncounter(uint8_t reselect);
    // Selects the encounter zone map; a new one asks for a new choice.
    void SetEncounterTable(int32_t tableIndex);

    // True when the character exists and is an encounter ghost (spawn
    // parameter 2); false without the encounter part.
    bool IsEncounterGhost(const Character::CharacterObject* character) const;
    // The event scripts' name for the same test.
    bool HasGhostState2(const Character::CharacterObject* character) const { return IsEncounterGhost(character); }

    // The spawn slot: the character the spawner placed last, which a touch
    // start releases. Until the spawner exists only tests fill it.
    void FillSpawnSlot(int32_t type, uint16_t id);
    bool IsSpawnSlotFilled() const { return m_spawnSlotFilled; }
    // With a filled slot: releases its character (when it still exists)
    // and empties the slot.
    void ReleaseSpawnSlot();

    // The ghost a touch brings along. Until the spawner exists a touch
    // ghost is offered by ArmTouchGhost: SpawnTouchGhost then creates that
    // character once (null when none is armed or it cannot be created).
    void ArmTouchGhost(int32_t type, uint16_t id)
    {
        m_touchGhostArmed = true;
        m_touchGhostType = type;
        m_touchGhostId = id;
    }
    Character::CharacterObject* SpawnTouchGhost(int32_t mark);

    // The two enable switches a story scene sets at its start. Until the
    // ghost spawner is built nothing reads them but tests.
    void SetEnableSwitches(uint8_t first, uint8_t second)
    {
        m_enableFirst = first;
        m_enableSecond = second;
    }
    uint8_t GetFirstEnableSwitch() const { return m_enableFirst; }
    uint8_t GetSecondEnableSwitch() const { return m_enableSecond; }
    // 1 when encounter ghosts appeared in this update. Until the encounter
    // update exists its owner (or a test) sets it.
    int32_t GetEncounterPresence() const { return m_encounterPresence; }
    void SetEncounterPresence(int32_t presence) { m_encounterPresence = presence; }

    const ZoneGhost* GetZoneGhost() const { return m_zoneGhost; }
    const GhostEncounter* GetEncounter() const { return m_encounter; }
    // Null after Dispose or when its allocation failed.
    GhostTrace* GetTrace() const { return m_trace; }

private:
    void CreateParts();

    bool m_created = false;
    ZoneGhost* m_zoneGhost = nullptr;
    GhostEncounter* m_encounter = nullptr;
    GhostTrace* m_trace = nullptr;
    bool m_spawnSlotFilled = false;
    int32_t m_spawnSlotType = 0;
    int32_t m_encounterPresence = 0;
    uint16_t m_spawnSlotId = 0;
    bool m_touchGhostArmed = false;
    int32_t m_touchGhostType = 0;
    uint16_t m_touchGhostId = 0;
    uint8_t m_enableFirst = 0;
    uint8_t m_enableSecond = 0;
};

}  // namespace Game::Ghost
