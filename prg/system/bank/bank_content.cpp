#include "system/bank/bank_content.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <vector>

#include "system/bank/bank_game_services.h"
#include "system/bank/load_groups.h"
#include "system/loadset/load_set_id_helper.h"

namespace Game {
namespace {

// The present content reads the requested slots as a save record would:
// at most 16 slots, at most 12 ids each.
constexpr int32_t kRecordSlots = 16;
constexpr size_t kRecordIds = 12;

const BankSetTable* g_tables = nullptr;

const BankSetItem kTestRandom2[] = {{BankSetItem::kGhostSet, 0, 1, 0, 1}};
const BankSetItem kActTest2OuseGroup[] = {{BankSetItem::kLoadGroup, 0, 7, 0, 165}};

// What this build knows of the game's tables: the first rows of table 0.
const BankSetDescription kTable0[] = {
    {nullptr, 0, nullptr, 0, "NONE"},
    {nullptr, 0, nullptr, 0, nullptr},  // not known here
    {kTestRandom2, 1, nullptr, 0, "TEST_RANDOM_2"},
    {kActTest2OuseGroup, 1, nullptr, 0, "ACTTEST2_OUSE_GRP"},
};
const BankSetDescription kNoneOnly[] = {{nullptr, 0, nullptr, 0, "NONE"}};
// Table 15: set 6 reserves one ghost slot and gives three slots ghost set
// 1, whose zone map the encounters read.
const BankSetItem kBochiGhosts[] = {{BankSetItem::kGhostSlot, 8, 8, 0, 0}, {BankSetItem::kGhostSet, 9, 11, 0, 1}};
const BankSetDescription kTable15[] = {
    {nullptr, 0, nullptr, 0, "NONE"},
    {nullptr, 0, nullptr, 0, nullptr},  // 1 to 5: not known here
    {nullptr, 0, nullptr, 0, nullptr},
    {nullptr, 0, nullptr, 0, nullptr},
    {nullptr, 0, nullptr, 0, nullptr},
    {nullptr, 0, nullptr, 0, nullptr},
    {kBochiGhosts, 2, nullptr, 0, "BOCHI_GHOSTS"},
};

const BankSetTable* BuiltInTables()
{
    static const BankSetTable tables[kBankSetTableCount] = {
        {kTable0, 4},    {kNoneOnly, 1}, {kNoneOnly, 1}, {kNoneOnly, 1}, {kNoneOnly, 1}, {kNoneOnly, 1},
        {kNoneOnly, 1},  {kNoneOnly, 1}, {kNoneOnly, 1}, {kNoneOnly, 1}, {kNoneOnly, 1}, {kNoneOnly, 1},
        {kNoneOnly, 1},  {kNoneOnly, 1}, {kNoneOnly, 1}, {kTable15, 7},  {kNoneOnly, 1}, {kNoneOnly, 1},
        {kNoneOnly, 1},  {kNoneOnly, 1}, {kNoneOnly, 1}, {kNoneOnly, 1}, {kNoneOnly, 1}, {kNoneOnly, 1},
        {kNoneOnly, 1},  {kNoneOnly, 1}, {kNoneOnly, 1}, {kNoneOnly, 1}, {kNoneOnly, 1}, {kNoneOnly, 1},
        {kNoneOnly, 1},  {kNoneOnly, 1},
    };
    return tables;
}

bool HasMark(const CharacterSlotRecord& record)
{
    return record.ghostSet != 0 || record.ghostSlot != 0 || record.eventSlot != 0;
}

// The events get the event slots as runs of consecutive slots, in slot
// order, in place of the runs they had.
void LendEventSlots(const CharacterBankContent& content)
{
    ClearEventCharacterSlots();
    int32_t first = -1;
    for (int32_t slot = 0; slot <= CharacterBankContent::kSlotCount; ++slot) {
        const bool event = slot < CharacterBankContent::kSlotCount && content.slots[slot].eventSlot != 0;
        if (event && first < 0)
            first = slot;
        if (!event && first >= 0) {
            AddEventCharacterSlots(first, slot - first);
            first = -1;
        }
    }
}

// Sorted copy of a list's ids.
std::vector<int32_t> Sorted(const System::LoadsetList& list)
{
    std::vector<int32_t> ids(list.begin(), list.end());
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

bool operator==(const BankEntry& a, const BankEntry& b)
{
    if (a.ids.size() != b.ids.size() || a.firstSlot != b.firstSlot || a.slotCount != b.slotCount)
        return false;
    return Sorted(a.ids) == Sorted(b.ids);
}

bool CharacterBankContent::HasEqualEntry(const BankEntry& entry) const
{
    return std::any_of(entries.begin(), entries.end(), [&entry](const BankEntry& e) { return e == entry; });
}

void SetBankSetTables(const BankSetTable* tables)
{
    g_tables = tables;
}

const BankSetTable* GetBankSetTable(int32_t index)
{
    if (index < 0 || index >= kBankSetTableCount)
        return nullptr;
    return &(g_tables != nullptr ? g_tables : BuiltInTables())[index];
}

bool BuildBankContent(const BankSetDescription& description, CharacterBankContent& content)
{
    if (description.items == nullptr)
        return false;
    try {
        CharacterBankContent built;
        built.entries = content.entries;
        std::copy(std::begin(content.slots), std::end(content.slots), built.slots);
        for (uint32_t i = 0; i < description.itemCount; ++i) {
            const BankSetItem& item = description.items[i];
            // A run backwards, or (for marks) past the 12 records, is a
            // broken item: it is skipped rather than written out of bounds.
            if (item.lastSlot < item.firstSlot)
                continue;
            if (item.kind == BankSetItem::kLoadGroup) {
                BankEntry entry;
                System::AppendLoadsetGroup(item.value, entry.ids);
                System::LoadSetIdHelper::GetInstance()->AddDependentItemSets(entry.ids);
                RemapCostumeSets(entry.ids);
                entry.firstSlot = item.firstSlot;
                entry.slotCount = static_cast<uint32_t>(item.lastSlot - item.firstSlot + 1);
                built.entries.push_back(std::move(entry));
                continue;
            }
            const int32_t last = std::min<int32_t>(item.lastSlot, CharacterBankContent::kSlotCount - 1);
            for (int32_t slot = item.firstSlot; slot <= last; ++slot) {
                CharacterSlotRecord& record = built.slots[slot];
                if (item.kind == BankSetItem::kGhostSet)
                    record.ghostSet = item.value;
                else if (item.kind == BankSetItem::kGhostSlot)
                    record.ghostSlot = 1;
                else if (item.kind == BankSetItem::kEventSlot)
                    record.eventSlot = 1;
            }
        }
        content.entries.swap(built.entries);
        std::copy(std::begin(built.slots), std::end(built.slots), content.slots);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void BuildPresentCharacterContent(const CharacterBankManager& bank, CharacterBankContent& content)
{
    content.entries.clear();
    for (int32_t slot = 0; slot < CharacterBankContent::kSlotCount; ++slot) {
        CharacterSlotRecord& record = content.slots[slot];
        record.ghostSet = bank.GetGhostSet(slot);
        record.ghostSlot = bank.IsGhostSlot(slot) ? 1 : 0;
        record.eventSlot = bank.IsEventSlot(slot) ? 1 : 0;
    }
    const int32_t slots = std::min(bank.GetSlotCount(), kRecordSlots);
    try {
        for (int32_t slot = 0; slot < slots; ++slot) {
            const BankSlot* requested = bank.GetRequestedSlot(slot);
            if (requested->ids.empty())
                continue;
            const CharacterSlotRecord marks{bank.GetGhostSet(slot), bank.IsGhostSlot(slot) ? 1 : 0,
                                            bank.IsEventSlot(slot) ? 1 : 0};
            if (HasMark(marks))
                continue;
            BankEntry entry;
            auto end = requested->ids.begin();
            std::advance(end, std::min(requested->ids.size(), kRecordIds));
            entry.ids.assign(requested->ids.begin(), end);
            entry.firstSlot = static_cast<uint32_t>(requested->firstSlot);
            entry.slotCount = static_cast<uint32_t>(requested->count);
            content.entries.push_back(std::move(entry));
        }
    } catch (const std::bad_alloc&) {
        // The content keeps the entries that fitted.
    }
}

uint32_t ReleaseObsoleteEntries(CharacterBankManager& bank, const CharacterBankContent& present,
                                const CharacterBankContent& wanted)
{
    uint32_t last = 0;
    for (const BankEntry& entry : present.entries) {
        if (wanted.HasEqualEntry(entry))
            continue;
        if (const uint32_t number = bank.ReleaseSlot(static_cast<int32_t>(entry.firstSlot)))
            last = number;
    }
    bool ghostSetChanged = false;
    bool ghostSlotChanged = false;
    for (int32_t slot = 0; slot < CharacterBankContent::kSlotCount; ++slot) {
        ghostSetChanged = ghostSetChanged || wanted.slots[slot].ghostSet != present.slots[slot].ghostSet;
        ghostSlotChanged = ghostSlotChanged || wanted.slots[slot].ghostSlot != present.slots[slot].ghostSlot;
    }
    if (ghostSetChanged)
        bank.ReleaseGhostSetSlots();
    if (ghostSlotChanged)
        bank.ReleaseGhostSlots();
    return last;
}

uint32_t ApplyBankContent(CharacterBankManager& bank, const CharacterBankContent& content)
{
    uint32_t last = 0;
    for (const BankEntry& entry : content.entries) {
        uint32_t instance = CharacterBankManager::kFixedInstance;
        if (entry.firstSlot < static_cast<uint32_t>(CharacterBankContent::kSlotCount)) {
            const CharacterSlotRecord& record = content.slots[entry.firstSlot];
            if (record.ghostSet != 0)
                instance = CharacterBankManager::kGhostSetInstance;
            else if (record.ghostSlot != 0)
                instance = CharacterBankManager::kGhostInstance;
        }
        for (const int32_t id : entry.ids) {
            const uint32_t number = bank.LoadLoadsetToSlot(id, static_cast<int32_t>(entry.firstSlot),
                                                           static_cast<int32_t>(entry.slotCount), instance);
            if (number != 0)
                last = number;
        }
    }
    bool ghostSetChanged = false;
    bool eventSlotsChanged = false;
    for (int32_t slot = 0; slot < CharacterBankContent::kSlotCount; ++slot) {
        const CharacterSlotRecord& record = content.slots[slot];
        if (bank.GetGhostSet(slot) != record.ghostSet) {
            bank.SetGhostSet(slot, record.ghostSet);
            ghostSetChanged = true;
        }
        if (bank.IsGhostSlot(slot) != (record.ghostSlot != 0))
            bank.SetGhostSlot(slot, record.ghostSlot != 0);
        if (bank.IsEventSlot(slot) != (record.eventSlot != 0)) {
            bank.SetEventSlot(slot, record.eventSlot != 0);
            eventSlotsChanged = true;
        }
    }
    if (ghostSetChanged) {
        int32_t ghostSet = 0;
        for (int32_t slot = CharacterBankContent::kSlotCount - 1; slot >= 0 && ghostSet == 0; --slot)
            ghostSet = content.slots[slot].ghostSet;
        SetGhostEncounterTable(ghostSet);
    }
    if (eventSlotsChanged)
        LendEventSlots(content);
    return last;
}

}  // namespace Game
