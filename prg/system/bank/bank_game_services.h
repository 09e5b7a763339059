// What the banks ask of the game above the system: the costume
// substitution of load-set lists, the ghost manager's part in the ghost
// slots, the characters made from a bank's sets, the character parameter
// table and the item data block of the common data, and the in-game events' part in the stage
// bank's save record. Installed by their owners at start-up (tests install
// their own); a service that is not installed does what the bank did with
// no game around it: lists stay as they are, no ghost or character is
// touched, no event holds a stage slot and none is pending, and the event
// slots of the character bank are lent to nobody.
//
// Thread rules: installed during start-up; read on the update thread.
#pragma once
#include <cstdint>

#include "system/loadset/loadset_list.h"

namespace Game {

// The in-game event id that stands for "no event".
constexpr int32_t kNoBankEvent = 0xFFFF;

struct BankGameServices {
    // Replaces the ids of costume-dependent sets in place.
    void (*remapCostumeSets)(System::LoadsetList& ids) = nullptr;
    // The ghost manager: the encounter table of a new ghost set; the zone
    // ghosts go, the zone part keeping its row and state (ghost slots
    // released); every encounter ghost goes and the encounter is cancelled
    // (ghost-set slots released).
    void (*setGhostEncounterTable)(int32_t ghostSet) = nullptr;
    void (*removeZoneGhosts)() = nullptr;
    void (*removeEncounterGhosts)() = nullptr;
    // The characters of `type` made from a set's `instance`: released, or
    // asked for.
    void (*releaseCharacters)(int32_t type, int32_t instance) = nullptr;
    bool (*hasCharacter)(int32_t type, int32_t instance) = nullptr;
    // The common data's character parameter table, once published.
    void (*bindCharacterParamTable)(const void* image, uint64_t size) = nullptr;
    // The common data's item data block, once published.
    void (*bindItemKindData)(const void* image, uint64_t size) = nullptr;
    // The in-game events: whether one holds a stage slot (its record is not
    // saved), the current event id (kNoBankEvent none), the stage slots they
    // reserve, and a saved event to play again.
    bool (*eventHoldsStageSlot)(int32_t slot) = nullptr;
    int32_t (*currentEventId)() = nullptr;
    void (*setEventStageSlotCount)(int32_t count) = nullptr;
    void (*requestEvent)(int32_t eventId) = nullptr;
    // The character-bank slots lent to events: every run dropped, then one
    // run of consecutive event slots (first slot, length).
    void (*clearEventCharacterSlots)() = nullptr;
    void (*addEventCharacterSlots)(int32_t firstSlot, int32_t length) = nullptr;
};

void SetBankGameServices(const BankGameServices& services);
const BankGameServices& GetBankGameServices();

// The services as the banks call them, each with its answer when it is not
// installed.
void RemapCostumeSets(System::LoadsetList& ids);
void SetGhostEncounterTable(int32_t ghostSet);
void RemoveZoneGhosts();
void RemoveEncounterGhosts();
void ReleaseBankCharacters(int32_t type, int32_t instance);
bool HasBankCharacter(int32_t type, int32_t instance);  // false
void BindCommonCharacterTable(const void* image, uint64_t size);
void BindCommonItemTable(const void* image, uint64_t size);
bool EventHoldsStageSlot(int32_t slot);  // false
int32_t CurrentBankEventId();            // kNoBankEvent
void SetEventStageSlotCount(int32_t count);
void RequestBankEvent(int32_t eventId);
void ClearEventCharacterSlots();
void AddEventCharacterSlots(int32_t firstSlot, int32_t length);

}  // namespace Game
