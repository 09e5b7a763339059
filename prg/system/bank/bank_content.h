// What a bank should hold, as a list of entries (load sets for a run of
// slots), and the character bank's content: entries plus the 12 slot
// records. Contents come from bank-set descriptions or from the character
// bank's requested slots, and are compared entry by entry to find what a
// switch must release and load.
//
// Bank-set descriptions live in 32 tables selected by the story; a
// description is a list of 8-byte items {kind, first slot, last slot,
// unused, int32 value}: 1 load group `value` into the slots, 2 give the
// slots ghost set `value`, 3 make them ghost slots, 4 make them event slots.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "system/memory/arenas.h"
#include "system/memory/byte_allocator.h"
#include "system/bank/character_bank_manager.h"
#include "system/loadset/loadset_list.h"

namespace Game {

struct BankEntry {
    System::LoadsetList ids;
    uint32_t firstSlot = 0;
    uint32_t slotCount = 0;
};

// Same id count, first slot and slot count, and the same ids in any order.
bool operator==(const BankEntry& a, const BankEntry& b);

struct CharacterBankContent {
    static constexpr int32_t kSlotCount = 12;

    std::vector<BankEntry, System::arena_allocator<BankEntry, System::get_game_allocator>> entries;
    CharacterSlotRecord slots[kSlotCount] = {};

    bool HasEqualEntry(const BankEntry& entry) const;
};

struct BankSetItem {
    enum Kind : uint8_t { kLoadGroup = 1, kGhostSet = 2, kGhostSlot = 3, kEventSlot = 4 };

    uint8_t kind;
    uint8_t firstSlot;
    uint8_t lastSlot;
    uint8_t unused;
    int32_t value;
};
static_assert(sizeof(BankSetItem) == 8, "a bank-set item is 8 bytes");

struct BankSetDescription {
    const BankSetItem* items;
    uint32_t itemCount;
    const BankSetItem* otherItems;  // not used by the bank set
    uint32_t otherItemCount;
    const char* name;
};

struct BankSetTable {
    const BankSetDescription* descriptions;
    uint32_t count;
};

constexpr int32_t kBankSetTableCount = 32;

// Installs the 32 tables (an array of kBankSetTableCount, outliving its
// use); null: the built-in ones.
void SetBankSetTables(const BankSetTable* tables);
// The table of an index 0 to 31, null otherwise.
const BankSetTable* GetBankSetTable(int32_t index);

// Applies a description's items in order to `content`. False, leaving the
// content as it was, when the description has no items; items of other
// kinds are skipped, and so are slots past the 12 records and runs whose
// last slot lies before the first.
bool BuildBankContent(const BankSetDescription& description, CharacterBankContent& content);

// The character bank's requested groups that carry no reservation mark,
// with a copy of its slot records.
void BuildPresentCharacterContent(const CharacterBankManager& bank, CharacterBankContent& content);

// Queues a release of every present entry that `wanted` lacks, then frees
// the ghost-set and ghost slots when their marks differ. The last release
// number of the entries, 0 when none.
uint32_t ReleaseObsoleteEntries(CharacterBankManager& bank, const CharacterBankContent& present,
                                const CharacterBankContent& wanted);
// Queues a load of every entry (instance by the first slot's mark) and
// takes over the slot records, telling the ghost manager of a new ghost set.
// The last load number, 0 when none.
uint32_t ApplyBankContent(CharacterBankManager& bank, const CharacterBankContent& content);

}  // namespace Game
