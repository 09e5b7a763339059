// Game::CharacterBankManager: the bank of character load sets, 12 slots of
// 4 MiB. Beside the common bank behaviour it keeps one record per slot that
// says what the slot is reserved for: ghost-set slots (the ghost manager's
// encounter loads, instance 2), ghost slots (its zone-ghost loads,
// instance 1) and event slots (lent to the event manager). The fixed groups
// of the character bank set use instance 0, so one character set can be
// held three times independently.
//
// Thread rules: update thread only; no lock.
#pragma once
#include <cstdint>
#include <vector>

#include "system/singleton_ptr.h"
#include "system/bank/bank_manager.h"

namespace Game {

struct CharacterSlotRecord {
    int32_t ghostSet = 0;   // 0 none; else the slot takes instance-2 loads
    int32_t ghostSlot = 0;  // 1: the slot takes instance-1 loads
    int32_t eventSlot = 0;  // 1: lent to the event manager
};

class CharacterBankManager : public BankManager,
                             public stxx::singleton<CharacterBankManager, System::SingletonPolicy>,
                             public System::SingletonPolicy::context<CharacterBankManager> {
public:
    static constexpr uint64_t kSlotSize = 0x400000;
    static constexpr uint64_t kBudget = 0x700000;
    static constexpr int32_t kSlotCount = 12;
    // Load-set instances of the three uses.
    static constexpr uint32_t kFixedInstance = 0;
    static constexpr uint32_t kGhostInstance = 1;
    static constexpr uint32_t kGhostSetInstance = 2;

    static CharacterBankManager* GetInstance();

    CharacterBankManager() = default;
    ~CharacterBankManager() override = default;

    // The base Initialize, then one zero record per slot and no ghost loads.
    void Initialize(uint64_t slotSize, uint64_t budget, int32_t slotCount);
    void Initialize() { Initialize(kSlotSize, kBudget, kSlotCount); }
    // The base ReleaseAll; the records go until the next Initialize.
    void ReleaseAll();

    // Slot records. A slot outside the records reads 0 and takes no write.
    int32_t GetGhostSet(int32_t slot) const;
    void SetGhostSet(int32_t slot, int32_t value);
    bool IsGhostSlot(int32_t slot) const;
    void SetGhostSlot(int32_t slot, bool on);
    bool HasGhostSet(int32_t slot) const { return GetGhostSet(slot) != 0; }
    bool IsEventSlot(int32_t slot) const;
    void SetEventSlot(int32_t slot, bool on);
    int32_t GetRecordCount() const { return static_cast<int32_t>(m_slotRecords.size()); }

    // Places a character's set or a load group in the first fitting run of
    // ghost slots (instance 1) or ghost-set slots (instance 2); stores and
    // returns the command number, 0 when no run fits.
    uint32_t LoadGhostCharacter(int32_t characterType);
    uint32_t LoadGhostGroup(int32_t group);
    uint32_t LoadGhostSetCharacter(int32_t characterType);
    uint32_t LoadGhostSetGroup(int32_t group);
    bool IsGhostLoadDone() const { return m_ghostLoadCommand != 0 && IsCommandDone(m_ghostLoadCommand); }
    bool IsGhostSetLoadDone() const
    {
        return m_ghostSetLoadCommand != 0 && IsCommandDone(m_ghostSetLoadCommand);
    }

    // Removes the ghost manager's zone ghost and releases every occupied
    // group starting on a ghost slot; the last release number, 0 when none.
    uint32_t ReleaseGhostSlots();
    // The same for the encounter ghosts and the ghost-set slots.
    uint32_t ReleaseGhostSetSlots();
    // Releases every occupied requested group whose first slot passes `test`.
    uint32_t ReleaseMarkedSlots(bool (*test)(const CharacterBankManager&, int32_t slot));

    // Slots of the current bank set's description (the pending one's when a
    // switch is pending) that are ghost slots / have a ghost set.
    int32_t CountGhostSlots() const;
    int32_t CountGhostSetSlots() const;

private:
    using RecordArray =
        std::vector<CharacterSlotRecord, System::arena_allocator<CharacterSlotRecord, System::get_game_allocator>>;

    uint32_t PlaceGhostLoad(const System::LoadsetList& list, int32_t slotCount, uint32_t instance);
    bool IsUsable(int32_t slot, uint32_t instance) const;
    const CharacterSlotRecord* Record(int32_t slot) const;
    CharacterSlotRecord* Record(int32_t slot);

    RecordArray m_slotRecords;
    uint32_t m_ghostSetLoadCommand = 0;
    uint32_t m_ghostLoadCommand = 0;
};

}  // namespace Game
