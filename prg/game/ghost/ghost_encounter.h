// Game::Ghost::GhostEncounter: the ghost manager's encounter part. It draws
// a group of wandering ghosts for the player's zone from a weighted row of
// the encounter tables, has the group's load sets loaded into the
// character bank, puts the group around the player (spawn parameter 2, ids
// 1000 + index in the group) when the group's conditions hold, and sends
// the ghosts away again when the player leaves them behind, the script or
// a direction locks the input, or a story battle takes over.
//
// Counters are seconds of play scaled by the chance factor and capped at
// 1800; the timers run down with the plain step.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "game/ghost/ghost_encounter_tables.h"
#include "system/memory/byte_allocator.h"

namespace Character {
class CharacterObject;
}

namespace Game::Ghost {

// Character id of an encounter group's first ghost.
constexpr uint16_t kFirstEncounterId = 1000;
// The story flag a spawn of group 0 sets.
constexpr int32_t kFirstEncounterStoryFlag = 1024;
// The counters stop here.
constexpr float kEncounterCounterCap = 1800.0f;
// The ground chance's base percentage.
constexpr float kGroundChanceBase = 5.0f;

// The group flags of a group type (0-11); other types have none.
uint32_t GetEncounterGroupFlags(int32_t type);

struct GhostEncounter {
    using CommandList = std::vector<uint32_t, System::arena_allocator<uint32_t, System::get_game_allocator>>;

    uint8_t enabled = 0;
    int32_t presence = 0;      // 0 none, 1 appeared this update, 2 present, 3 gone this update
    int32_t loadState = 0;     // 0 idle, 1 group chosen, 2 loading, 3 loaded
    int32_t dismissing = 0;
    int32_t chosenGroup = -1;
    int32_t activeGroup = -1;  // group whose ghosts are out
    uint8_t reselect = 0;      // the weight row, the stage or the table changed
    uint8_t reselectPending = 0;
    int32_t weightRow = -1;
    int32_t weightRowAtSpawn = -1;
    int32_t tableIndex = 0;    // encounter zone map, 0 none
    int32_t weights[kWeightChoices] = {};
    uint8_t inputLockedBefore = 0;
    uint8_t inputLocked = 0;     // script or direction input
    uint8_t anyInputLocked = 0;  // also layout or touch-mode input
    CommandList loadCommands;
    float absenceTimer = 0.0f;
    float engagementTimer = 0.0f;
    float engagementTime = 0.0f;
    float elapsed = 0.0f;
    uint8_t onSpecialGround = 0;
    float groundTime = 0.0f;
    float groundChance = kGroundChanceBase;
    float groundClock = 0.0f;
    uint8_t senseComplete = 0;
    uint8_t senseCompleteBefore = 0;
    float senseTime = 0.0f;
    uint8_t finderRaised = 0;
    uint8_t finderRaisedBefore = 0;
    float idleMotionTime = 0.0f;
    int32_t zone = -1;

    void Update(float step);
    // Sends the ghosts out away; without a group out only the wish for a
    // new choice is kept.
    void Dismiss(uint8_t reselectFlag);
    // Dismiss, then load state 0.
    void Cancel(uint8_t reselectFlag);
    void SetTable(int32_t index);
    // Looks the zone up in the table's map; a new weight row (or force)
    // asks for a new choice.
    void OnZoneChanged(bool force);
    // The touch interaction's ghost: the loaded scripted group, put at
    // once; null when anything forbids it.
    Character::CharacterObject* SpawnScripted(int32_t mode);

    // 0 none, 1 spawn, 2 variant spawn.
    int32_t Decide();
    // 0 no battle, 1 one of the encounter ghosts, 2 another's.
    static int32_t ClassifyBattle();
    float ChanceFactor() const;

private:
    void UpdateInput();
    void UpdateZone();
    void Sweep();
    void SelectGroup();
    void UpdateLoad();
    void UpdateEngagement(float step);
    void SpawnGroup(bool normal);
    Character::CharacterObject* SpawnItem(const EncounterItem& item, int64_t index, int32_t act) const;
    void UpdateCounters(float step);
    void ResetCounters();
    void UpdatePresence();
};

}  // namespace Game::Ghost
