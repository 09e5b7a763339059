// Game::Ghost::GhostBank: what the ghost manager asks of the character bank
// (slots free, loads of the zone ghost and of the encounter groups, their
// command numbers and releases) and of the character bank set. By default
// it answers from the real character bank; tests install a recording bank.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Ghost {

class GhostBank {
public:
    virtual ~GhostBank() = default;

    virtual int32_t CountFreeSlots() const = 0;
    // The bank command number of a load group's request (0: nothing fits).
    virtual uint32_t RequestZoneGhostLoad(int32_t loadSet) = 0;
    virtual uint32_t RequestEncounterLoad(int32_t loadSet) = 0;
    virtual bool IsZoneGhostLoadDone() const = 0;
    virtual bool IsCommandDone(uint32_t command) const = 0;
    // Both releases call back into the ghost manager (ResetZoneGhost;
    // RemoveAllGhosts and CancelEncounter(0)) before the slots go.
    virtual void ReleaseZoneGhostLoad() = 0;
    virtual void ReleaseEncounterLoads() = 0;
    // The slots a load group needs.
    virtual int32_t CountGroupSlots(int32_t loadSet) const = 0;
    // The character bank set has finished switching.
    virtual bool IsBankSetSettled() const = 0;
};

// The bank in use: the installed one, else the character bank's.
GhostBank& GetGhostBank();
// Null puts the character bank back.
void UseGhostBank(GhostBank* bank);

}  // namespace Game::Ghost
