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

namespace Character {
class CharacterObject;
}

namespace Game::Ghost {

// The trace ghost's part (spawn parameter 0); built in ghost_trace.h.
class GhostTrace;
struct ZoneGhost;
struct GhostEncounter;

class GhostManager {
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
    // first ghost that could be put; null otherwise.
    Character::CharacterObject* SpawnScriptedEncounter(int32_t mode);

    // The names other callers know these operations by.
    void BeginRun() { Reset(); }
    void EndRun() { Dispose(); }
    void SetGhostSet(int32_t tableIndex) { SetEncounterTable(tableIndex); }
    void ResetGhostSet(uint8_t reselect) { CancelEncounter(reselect); }
    bool HasGhostState2(const Character::CharacterObject* character) const { return IsEncounterGhost(character); }
    // The scripted encounter's ghost; a ghost armed by ArmTouchGhost
    // (touch-flow tests without load sets) comes first, once.
    Character::CharacterObject* SpawnTouchGhost(int32_t mode);
    void ArmTouchGhost(int32_t type, uint16_t id)
    {
        m_touchGhostArmed = true;
        m_touchGhostType = type;
        m_touchGhostId = id;
    }
    // The release half of ResetZoneGhost: the zone ghosts go, the part
    // keeps its row and state.
    void RemoveInstanceOneCharacters();

    // The spawn slot: the character the spawner placed last, which a touch
    // start releases. Until the trace holds it only tests fill it.
    void FillSpawnSlot(int32_t type, uint16_t id);
    bool IsSpawnSlotFilled() const { return m_spawnSlotFilled; }
    // With a filled slot: releases its character (when it still exists)
    // and empties the slot.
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
    bool m_spawnSlotFilled = false;
    int32_t m_spawnSlotType = 0;
    uint16_t m_spawnSlotId = 0;
    bool m_touchGhostArmed = false;
    int32_t m_touchGhostType = 0;
    uint16_t m_touchGhostId = 0;
};

}  // namespace Game::Ghost
