// The request operations of Game::BankManager and its update: how commands
// enter the queue and how the update carries them out one at a time.
#include <new>

#include "system/bank/bank_manager.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_manager.h"

namespace Game {

uint32_t BankManager::LoadLoadsetListToSlot(const System::LoadsetList& list, int32_t slot,
                                            int32_t slotCount, uint32_t instance)
{
    // A group of no slots would be a group the walks cannot step over.
    if (m_state != kActive || slotCount < 1)
        return 0;
    if (IsLoadsetListRequested(list, instance))
        return 0;
    try {
        BankCommand command;
        if (!Expand(list, command.ids))
            return 0;
        command.kind = BankCommand::kLoad;
        command.instance = instance;
        command.slot = slot;
        command.slotCount = slotCount;
        command.number = NextCommandNumber();
        System::LoadsetList requestedIds(command.ids);
        m_commands.push_back(std::move(command));
        const uint32_t number = m_commands.back().number;

        // A slot named outside the array leaves the requested slots as they
        // are; the update then places the load in the first fitting run.
        int32_t target = -1;
        if (slot == -1 || (slot >= 0 && slot < m_slotCount))
            target = ChooseLoadSlot(m_requestedSlots, slot, slotCount);
        if (target >= 0) {
            BankSlot& group = m_requestedSlots[static_cast<size_t>(target)];
            group.ids.splice(group.ids.end(), requestedIds);
            group.instance = instance;
            group.firstSlot = target;
            group.count = slotCount;
            group.state = BankSlot::kLoaded;
        }
        return number;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

uint32_t BankManager::LoadLoadsetToSlot(int32_t index, int32_t slot, int32_t slotCount, uint32_t instance)
{
    try {
        return LoadLoadsetListToSlot(System::LoadsetList{index}, slot, slotCount, instance);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

uint32_t BankManager::ReleaseLoadsetList(const System::LoadsetList& list, uint32_t instance)
{
    if (m_state == kUninitialized || !IsLoadsetListRequested(list, instance))
        return 0;
    try {
        BankCommand command;
        if (!Expand(list, command.ids))
            return 0;
        command.kind = BankCommand::kReleaseList;
        command.instance = instance;

        // A load of the same list that has not started is simply dropped.
        // One that has started is released by this command once it has
        // run: the load-set manager sees one release per load.
        uint32_t result = 0;
        bool cancelled = false;
        for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it) {
            if (it->kind == BankCommand::kLoad && !it->started && it->instance == instance &&
                SameList(it->ids, command.ids)) {
                it->kind = BankCommand::kDiscarded;
                cancelled = true;
                break;
            }
        }
        const int32_t group = FindSlotHoldingList(m_requestedSlots, command.ids, instance);
        if (!cancelled) {
            command.number = NextCommandNumber();
            result = command.number;
            m_commands.push_back(std::move(command));
        }
        if (group >= 0)
            m_requestedSlots[static_cast<size_t>(group)].Clear();
        return result;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

uint32_t BankManager::ReleaseLoadset(int32_t index, uint32_t instance)
{
    try {
        return ReleaseLoadsetList(System::LoadsetList{index}, instance);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

uint32_t BankManager::QueueSlotRelease(int32_t slot)
{
    try {
        BankCommand command;
        command.kind = BankCommand::kReleaseSlot;
        command.slot = slot;
        command.number = NextCommandNumber();
        m_commands.push_back(std::move(command));
        m_requestedSlots[static_cast<size_t>(slot)].Clear();
        return m_commands.back().number;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

uint32_t BankManager::ReleaseSlot(int32_t slot)
{
    if (slot == -1) {
        uint32_t last = 0;
        for (int32_t i = 0; i < m_slotCount; ++i)
            last = ReleaseSlot(i);
        return last;
    }
    if (slot < 0 || slot >= m_slotCount)
        return 0;
    return QueueSlotRelease(slot);
}

void BankManager::ReleaseAll()
{
    for (BankCommand& command : m_commands) {
        if (command.kind == BankCommand::kLoad && !command.started)
            command.kind = BankCommand::kDiscarded;
    }
    for (int32_t i = 0; i < m_slotCount; i += GroupStep(m_currentSlots, i)) {
        if (!m_currentSlots[static_cast<size_t>(i)].IsFree())
            ReleaseSlot(i);
    }
    m_state = kReleasingAll;
}

void BankManager::ReleaseAllNow()
{
    for (int32_t i = 0; i < m_slotCount; i += GroupStep(m_currentSlots, i)) {
        const BankSlot& group = m_currentSlots[static_cast<size_t>(i)];
        if (!group.ids.empty())
            Game::ReleaseLoadsetList{group.instance}(group.ids);
    }
    m_state = kUninitialized;
}

void BankManager::Update()
{
    if (!m_commands.empty()) {
        BankCommand& command = m_commands.front();
        bool finished = false;
        if (command.kind == BankCommand::kDiscarded) {
            finished = true;
        } else if (!command.started) {
            command.started = true;
            StartCommand(command);
        } else {
            finished = AdvanceStarted(command);
        }
        if (finished)
            m_commands.pop_front();
    }
    if (m_state == kReleasingAll && AreAllSlotsFree()) {
        Reset();
        m_state = kUninitialized;
    }
}

void BankManager::StartCommand(BankCommand& command)
{
    switch (command.kind) {
    case BankCommand::kLoad:
        StartLoad(command);
        return;
    case BankCommand::kReleaseSlot:
        if (command.slot < 0 || command.slot >= m_slotCount ||
            m_currentSlots[static_cast<size_t>(command.slot)].IsFree()) {
            command.kind = BankCommand::kDiscarded;
            return;
        }
        StartRelease(command);
        return;
    case BankCommand::kReleaseList:
        command.slot = FindSlotHoldingList(m_currentSlots, command.ids, command.instance);
        if (command.slot < 0) {
            command.kind = BankCommand::kDiscarded;
            return;
        }
        StartRelease(command);
        return;
    default:
        command.kind = BankCommand::kDiscarded;
        return;
    }
}

void BankManager::StartRelease(BankCommand& command)
{
    BankSlot& group = m_currentSlots[static_cast<size_t>(command.slot)];
    try {
        System::LoadsetList ids(group.ids);
        command.ids.swap(ids);
    } catch (const std::bad_alloc&) {
        // Without a copy the release still runs on the group's own ids.
        command.ids.clear();
    }
    command.instance = group.instance;
    Game::ReleaseLoadsetList{group.instance}(group.ids);
    group.state = BankSlot::kReleasing;
}

void BankManager::StartLoad(BankCommand& command)
{
    const int32_t slot = ChooseLoadSlot(m_currentSlots, command.slot, command.slotCount);
    command.slot = slot;
    if (slot < 0) {
        command.kind = BankCommand::kDiscarded;
        return;
    }
    BankSlot& group = m_currentSlots[static_cast<size_t>(slot)];
    if (group.IsFree()) {
        System::QuickAllocator* region = m_memory.AcquireSlots(slot, command.slotCount);
        if (region == nullptr)
            return;  // the group stays free; the next update drops the command
        try {
            System::LoadsetList ids(command.ids);
            Game::LoadLoadsetList{region, command.instance}(command.ids);
            group.ids.swap(ids);
        } catch (const std::bad_alloc&) {
            // The sets are loaded; without a copy of their ids the group
            // could never release them, so they are released again.
            Game::ReleaseLoadsetList{command.instance}(command.ids);
            m_memory.ReleaseSlot(slot);
            return;
        }
        group.state = BankSlot::kLoading;
        group.instance = command.instance;
        group.firstSlot = slot;
        group.count = command.slotCount;
        return;
    }
    if ((group.state == BankSlot::kLoading || group.state == BankSlot::kLoaded) &&
        group.instance == command.instance) {
        System::QuickAllocator* region = m_memory.FindSlot(slot);
        if (region == nullptr)
            region = m_memory.AcquireSlots(slot, group.count);
        try {
            System::LoadsetList ids(command.ids);
            Game::LoadLoadsetList{region, command.instance}(command.ids);
            group.ids.splice(group.ids.end(), ids);
        } catch (const std::bad_alloc&) {
            Game::ReleaseLoadsetList{command.instance}(command.ids);
            return;
        }
        group.state = BankSlot::kLoading;
    }
    // Releasing, or held under another instance: the command goes next time.
}

bool BankManager::AdvanceStarted(BankCommand& command)
{
    if (command.slot < 0 || command.slot >= m_slotCount)
        return true;
    BankSlot& group = m_currentSlots[static_cast<size_t>(command.slot)];
    System::LoadSetManager* sets = System::LoadSetManager::GetInstance();
    if (group.state == BankSlot::kLoading) {
        for (const int32_t id : group.ids) {
            const LoadSet* set = sets->FindLoadSet(static_cast<uint32_t>(id), group.instance);
            if (set == nullptr)
                break;  // a set that is gone counts as if all were ready
            if (!set->IsReady())
                return false;
        }
        group.state = BankSlot::kLoaded;
        return true;
    }
    if (group.state == BankSlot::kReleasing) {
        for (const int32_t id : group.ids) {
            if (!sets->IsReleased(static_cast<uint32_t>(id), group.instance))
                return false;
        }
        m_memory.ReleaseSlot(command.slot);
        group.Clear();
        return true;
    }
    return true;
}

}  // namespace Game
