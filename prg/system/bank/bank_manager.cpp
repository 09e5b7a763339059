#include "system/bank/bank_manager.h"

#include <algorithm>
#include <new>

#include "system/bank/bank_game_services.h"
#include "system/loadset/load_set_id_helper.h"

namespace Game {
namespace {

// The last command number handed out by any bank; the first one is 2.
uint32_t g_commandCounter = 1;

// Every id of `wanted` is among `held`.
bool HoldsAll(const System::LoadsetList& held, const System::LoadsetList& wanted)
{
    for (const int32_t id : wanted) {
        if (std::find(held.begin(), held.end(), id) == held.end())
            return false;
    }
    return true;
}

}  // namespace

bool BankManager::SameList(const System::LoadsetList& a, const System::LoadsetList& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

void BankSlot::Clear()
{
    ids.clear();
    instance = 0;
    firstSlot = -1;
    count = 1;
    state = kFree;
}

BankManager::BankManager()
{
    Reset();
    m_exactListMatch = 1;
}

BankManager::~BankManager()
{
    Reset();
}

uint32_t BankManager::GetCommandCounter()
{
    return g_commandCounter;
}

void BankManager::SetCommandCounter(uint32_t value)
{
    g_commandCounter = value;
}

void BankManager::Initialize(uint64_t slotSize, uint64_t budget, int32_t slotCount)
{
    if (m_state != kUninitialized || slotCount <= 0)
        return;
    try {
        m_currentSlots.resize(static_cast<size_t>(slotCount));
        m_requestedSlots.resize(static_cast<size_t>(slotCount));
    } catch (const std::bad_alloc&) {
        // No room for the arrays: the bank stays uninitialised.
        m_currentSlots.clear();
        m_requestedSlots.clear();
        return;
    }
    m_slotCount = slotCount;
    m_memory.Initialize(slotSize, slotCount, System::get_texture_allocator());
    m_budget = budget;
    m_state = kActive;
}

void BankManager::Reset()
{
    m_commands.clear();
    m_currentSlots.clear();
    m_requestedSlots.clear();
    m_slotCount = 0;
    m_memory.Reset();
    m_budget = 0;
}

const BankSlot* BankManager::GetCurrentSlot(int32_t slot) const
{
    return slot >= 0 && slot < m_slotCount ? &m_currentSlots[static_cast<size_t>(slot)] : nullptr;
}

const BankSlot* BankManager::GetRequestedSlot(int32_t slot) const
{
    return slot >= 0 && slot < m_slotCount ? &m_requestedSlots[static_cast<size_t>(slot)] : nullptr;
}

bool BankManager::Expand(const System::LoadsetList& list, System::LoadsetList& out)
{
    try {
        System::LoadsetList copy(list);
        System::LoadSetIdHelper::GetInstance()->AddDependentItemSets(copy);
        RemapCostumeSets(copy);
        out.swap(copy);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

int32_t BankManager::GroupStep(const SlotArray& slots, int32_t slot) const
{
    // Counts may come from save data: one that would not move forward or
    // would run past the array is taken as 1.
    const int32_t count = slots[static_cast<size_t>(slot)].count;
    return count >= 1 && count <= m_slotCount - slot ? count : 1;
}

bool BankManager::IsBoundary(const SlotArray& slots, int32_t slot) const
{
    if (slot < 0 || slot >= m_slotCount)
        return false;
    if (!slots[static_cast<size_t>(slot)].IsFree())
        return true;
    for (int32_t i = 0; i < m_slotCount && i <= slot; i += GroupStep(slots, i)) {
        if (i == slot)
            return true;
    }
    return false;
}

int32_t BankManager::FindFreeRun(const SlotArray& slots, int32_t slotCount) const
{
    for (int32_t i = 0; i < m_slotCount; i += GroupStep(slots, i)) {
        if (!slots[static_cast<size_t>(i)].IsFree())
            continue;
        int32_t run = 0;
        while (i + run < m_slotCount && slots[static_cast<size_t>(i + run)].IsFree())
            ++run;
        if (run >= slotCount)
            return i;
    }
    return -1;
}

int32_t BankManager::ChooseLoadSlot(const SlotArray& slots, int32_t slot, int32_t slotCount) const
{
    if (slot >= 0 && slot < m_slotCount && slotCount <= m_slotCount - slot) {
        const BankSlot& target = slots[static_cast<size_t>(slot)];
        if (!target.IsFree())
            return slot;  // joins the group there
        // A new group must not lie over another group's slots: their
        // regions would share memory.
        if (IsBoundary(slots, slot)) {
            bool allFree = true;
            for (int32_t i = slot; i < slot + slotCount; ++i)
                allFree = allFree && slots[static_cast<size_t>(i)].IsFree();
            if (allFree)
                return slot;
        }
    }
    return FindFreeRun(slots, slotCount);
}

int32_t BankManager::FindSlotHoldingList(const SlotArray& slots, const System::LoadsetList& list,
                                         uint32_t instance) const
{
    for (int32_t i = 0; i < m_slotCount; i += GroupStep(slots, i)) {
        const BankSlot& group = slots[static_cast<size_t>(i)];
        if (group.instance != instance)
            continue;
        if (m_exactListMatch != 0 ? SameList(group.ids, list) : HoldsAll(group.ids, list))
            return i;
    }
    return -1;
}

int32_t BankManager::FindGroupHoldingAll(const SlotArray& slots, const System::LoadsetList& list,
                                         uint32_t instance) const
{
    for (int32_t i = 0; i < m_slotCount; i += GroupStep(slots, i)) {
        const BankSlot& group = slots[static_cast<size_t>(i)];
        if (group.instance == instance && HoldsAll(group.ids, list))
            return i;
    }
    return -1;
}

uint32_t BankManager::NextCommandNumber() const
{
    uint32_t number = g_commandCounter + 1;
    if (number == 0)
        ++number;
    for (;;) {
        const bool queued = std::any_of(m_commands.begin(), m_commands.end(),
                                        [number](const BankCommand& c) { return c.number == number; });
        if (!queued)
            break;
        ++number;
        if (number == 0)
            ++number;
    }
    g_commandCounter = number;
    return number;
}

bool BankManager::IsCommandDone(uint32_t number) const
{
    return std::none_of(m_commands.begin(), m_commands.end(),
                        [number](const BankCommand& c) { return c.number == number; });
}

bool BankManager::IsLoadsetListRequested(const System::LoadsetList& list, uint32_t instance) const
{
    System::LoadsetList expanded;
    if (!Expand(list, expanded))
        return false;
    return FindGroupHoldingAll(m_requestedSlots, expanded, instance) >= 0;
}

bool BankManager::IsLoadsetRequested(int32_t index, uint32_t instance) const
{
    try {
        return IsLoadsetListRequested(System::LoadsetList{index}, instance);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool BankManager::IsLoadsetListLoaded(const System::LoadsetList& list, uint32_t instance) const
{
    if (!IsLoadsetListRequested(list, instance))
        return false;
    if (IsReleaseQueued(list, instance))
        return false;
    System::LoadsetList expanded;
    if (!Expand(list, expanded))
        return false;
    const int32_t group = FindGroupHoldingAll(m_currentSlots, expanded, instance);
    return group >= 0 && m_currentSlots[static_cast<size_t>(group)].state == BankSlot::kLoaded;
}

bool BankManager::IsLoadsetLoaded(int32_t index, uint32_t instance) const
{
    try {
        return IsLoadsetListLoaded(System::LoadsetList{index}, instance);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool BankManager::IsReleaseQueued(const System::LoadsetList& list, uint32_t instance) const
{
    System::LoadsetList expanded;
    if (!Expand(list, expanded))
        return false;
    const int32_t group = FindSlotHoldingList(m_currentSlots, expanded, instance);
    if (group < 0)
        return false;
    for (const BankCommand& command : m_commands) {
        if (command.kind == BankCommand::kReleaseSlot && command.slot == group)
            return true;
        if (command.kind == BankCommand::kReleaseList &&
            FindSlotHoldingList(m_currentSlots, command.ids, command.instance) == group)
            return true;
    }
    return false;
}

int32_t BankManager::CountFreeSlots() const
{
    int32_t free = 0;
    for (int32_t i = 0; i < m_slotCount; i += GroupStep(m_requestedSlots, i)) {
        if (m_requestedSlots[static_cast<size_t>(i)].IsFree())
            ++free;
    }
    return free;
}

void BankManager::CopySlotIds(int32_t slot, System::LoadsetList& out) const
{
    if (slot < 0 || slot >= m_slotCount)
        return;
    try {
        System::LoadsetList copy(m_requestedSlots[static_cast<size_t>(slot)].ids);
        out.swap(copy);
    } catch (const std::bad_alloc&) {
        out.clear();
    }
}

int32_t BankManager::FindFreeSlotRun(int32_t slotCount) const
{
    return FindFreeRun(m_requestedSlots, slotCount);
}

bool BankManager::IsSlotFree(int32_t slot) const
{
    return slot >= 0 && slot < m_slotCount && m_requestedSlots[static_cast<size_t>(slot)].IsFree();
}

void BankSlotRecord::MakeNew()
{
    for (int32_t& id : ids)
        id = kNoId;
    firstSlot = -1;
    slotCount = 0;
}

void BankManager::WriteSlotRecords(BankSlotRecord* out, int32_t recordCount) const
{
    if (out == nullptr || recordCount <= 0)
        return;
    for (int32_t i = 0; i < recordCount; ++i)
        out[i].MakeNew();
    // At most three records, and never more than the caller has room for:
    // the background bank's record holds one.
    constexpr int32_t kMaxRecords = 3;
    const int32_t slots = std::min({kMaxRecords, m_slotCount, recordCount});
    for (int32_t slot = 0; slot < slots; ++slot)
        WriteSlotRecord(slot, out[slot]);
}

void BankManager::WriteSlotRecord(int32_t slot, BankSlotRecord& out) const
{
    if (slot < 0 || slot >= m_slotCount || static_cast<size_t>(slot) >= m_requestedSlots.size())
        return;
    const BankSlot& requested = m_requestedSlots[static_cast<size_t>(slot)];
    if (requested.ids.empty())
        return;
    int32_t k = 0;
    for (auto it = requested.ids.begin(); it != requested.ids.end() && k < BankSlotRecord::kIdCount; ++it)
        out.ids[k++] = *it;
    out.firstSlot = requested.firstSlot;
    out.slotCount = requested.count;
}

bool BankManager::AreAllSlotsFree() const
{
    for (int32_t i = 0; i < m_slotCount; i += GroupStep(m_currentSlots, i)) {
        if (!m_currentSlots[static_cast<size_t>(i)].IsFree())
            return false;
    }
    return true;
}

bool BankManager::IsGroupBoundary(int32_t slot) const
{
    return IsBoundary(m_currentSlots, slot);
}

}  // namespace Game
