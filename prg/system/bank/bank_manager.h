// Game::BankManager: a fixed pool of equal memory slots into which lists of
// load sets are loaded and from which they are released again. Requests are
// numbered commands in a queue; Update carries out one command per update
// step against the load-set manager and waits until the sets are ready or
// released. Callers poll by command number (IsCommandDone) or by list
// (IsLoadsetListLoaded).
//
// Two slot arrays: the current slots change only in Update and say what has
// been carried out; the requested slots change at request time and say what
// has been asked for. A group of slots starts at a slot whose count gives its
// length; only that slot carries the group's ids, instance and state. Walks
// start at slot 0 and step by the count of the slot they stand on; a count
// outside 1 to (slot count - slot) is taken as 1, so no walk loops or leaves
// the array whatever a count says.
//
// Thread rules: update thread only; no lock. Command numbers come from one
// counter shared by every bank.
#pragma once
#include <cstdint>
#include <list>
#include <vector>

#include "system/memory/arenas.h"
#include "system/bank/bank_memory.h"
#include "system/memory/byte_allocator.h"
#include "system/loadset/loadset_list.h"

namespace Game {

// One slot of a slot array.
struct BankSlot {
    enum State : int32_t { kFree = 0, kLoading = 1, kLoaded = 2, kReleasing = 3 };

    System::LoadsetList ids;  // the group's sets (first slot of a group only)
    uint32_t instance = 0;    // load-set instance the ids are held under; 0 when free
    int32_t firstSlot = -1;   // -1 when free
    int32_t count = 1;        // group length; 1 when free
    int32_t state = kFree;

    bool IsFree() const { return state == kFree; }
    void Clear();
};

// A queued request.
struct BankCommand {
    enum Kind : uint32_t { kLoad = 1, kReleaseSlot = 2, kReleaseList = 3, kDiscarded = 4 };

    uint32_t kind = kDiscarded;
    System::LoadsetList ids;  // expanded list; a release's group ids once it starts
    uint32_t instance = 0;
    int32_t slot = -1;       // first slot of the group; -1: chosen when it starts
    int32_t slotCount = -1;  // group length of a load; -1 for releases
    bool started = false;
    uint32_t number = 0;
};

// A slot as the save image keeps it (56 bytes, every field an int32): up to
// 12 ids ending at the first 0xFFFF, the group's first slot (-1: record not
// used) and its length (0 when not used).
struct BankSlotRecord {
    static constexpr int32_t kIdCount = 12;
    static constexpr int32_t kNoId = 0xFFFF;

    int32_t ids[kIdCount];
    int32_t firstSlot;
    int32_t slotCount;

    // All ids 0xFFFF, first slot -1, length 0.
    void MakeNew();
};
static_assert(sizeof(BankSlotRecord) == 56, "a slot record is 56 bytes");

class BankManager {
public:
    enum State : int32_t { kUninitialized = -1, kActive = 0, kReleasingAll = 1 };

    BankManager();
    virtual ~BankManager();
    BankManager(const BankManager&) = delete;
    BankManager& operator=(const BankManager&) = delete;

    // Lays out `slotCount` slots of `slotSize` bytes over the texture arena
    // and makes the bank active. Only for an uninitialised bank; a count of
    // 0 or less does nothing.
    void Initialize(uint64_t slotSize, uint64_t budget, int32_t slotCount);

    // Queues a load of `list` into the group at `slot` (-1: the first run of
    // `slotCount` free slots) under `instance`. Returns the command number,
    // 0 when the list is already requested, `slotCount` is below 1 or the
    // bank is not active.
    uint32_t LoadLoadsetListToSlot(const System::LoadsetList& list, int32_t slot, int32_t slotCount,
                                   uint32_t instance);
    uint32_t LoadLoadsetToSlot(int32_t index, int32_t slot, int32_t slotCount, uint32_t instance);
    // Queues the release of a requested list; cancels its load instead while
    // that has not started (result 0 then). 0 when the list is not requested.
    uint32_t ReleaseLoadsetList(const System::LoadsetList& list, uint32_t instance);
    uint32_t ReleaseLoadset(int32_t index, uint32_t instance);
    // Queues the release of the group at `slot`; -1 queues one per slot
    // index and returns the last number. 0 for any other slot.
    uint32_t ReleaseSlot(int32_t slot);
    // Drops the loads not yet started, queues releases of every occupied
    // group and lets the updates return the bank to uninitialised.
    void ReleaseAll();

    bool IsCommandDone(uint32_t number) const;
    bool HasQueuedCommands() const { return !m_commands.empty(); }
    bool IsLoadsetListRequested(const System::LoadsetList& list, uint32_t instance) const;
    bool IsLoadsetRequested(int32_t index, uint32_t instance) const;
    bool IsLoadsetListLoaded(const System::LoadsetList& list, uint32_t instance) const;
    bool IsLoadsetLoaded(int32_t index, uint32_t instance) const;
    // Free requested slots (groups that are free count one each).
    int32_t CountFreeSlots() const;
    // Replaces `out` with the ids of requested slot `slot`; nothing outside.
    void CopySlotIds(int32_t slot, System::LoadsetList& out) const;
    // First run of `slotCount` free requested slots, -1 when none.
    int32_t FindFreeSlotRun(int32_t slotCount) const;
    bool IsSlotFree(int32_t slot) const;
    // Makes the `recordCount` records new and writes requested slots 0 to
    // min(3, slot count, recordCount) - 1 into them; a slot without ids
    // leaves its record new, one with more than 12 keeps its first 12.
    void WriteSlotRecords(BankSlotRecord* out, int32_t recordCount) const;
    // Writes requested slot `slot` into `out` when it holds ids (its first
    // 12, its first slot and count); leaves `out` alone otherwise.
    void WriteSlotRecord(int32_t slot, BankSlotRecord& out) const;
    // Over the current slots.
    bool AreAllSlotsFree() const;
    bool IsGroupBoundary(int32_t slot) const;
    // Whether a queued release will hit the current group that holds `list`.
    bool IsReleaseQueued(const System::LoadsetList& list, uint32_t instance) const;

    // One step of the command queue; once per update step.
    void Update();
    // Shutdown: releases every current group's sets at once, state -1.
    void ReleaseAllNow();
    // Frees the queue and the slot arrays and gives the memory back.
    void Reset();

    int32_t GetState() const { return m_state; }
    int32_t GetSlotCount() const { return m_slotCount; }
    uint64_t GetBudget() const { return m_budget; }
    const BankSlot* GetCurrentSlot(int32_t slot) const;
    const BankSlot* GetRequestedSlot(int32_t slot) const;
    System::BankMemory& GetMemory() { return m_memory; }

    // The shared command counter: the last number handed out (the first
    // number is 2). For save restores and tests.
    static uint32_t GetCommandCounter();
    static void SetCommandCounter(uint32_t value);

protected:
    using SlotArray = std::vector<BankSlot, System::arena_allocator<BankSlot, System::get_game_allocator>>;
    using CommandQueue = std::list<BankCommand, System::arena_allocator<BankCommand, System::get_game_allocator>>;

    // Copy of `list` with dependent item sets appended and costume
    // replacements applied. False when the arena had no room.
    static bool Expand(const System::LoadsetList& list, System::LoadsetList& out);
    // Same ids in the same order.
    static bool SameList(const System::LoadsetList& a, const System::LoadsetList& b);
    // The step from `slot` to the next group of `slots`.
    int32_t GroupStep(const SlotArray& slots, int32_t slot) const;
    int32_t FindFreeRun(const SlotArray& slots, int32_t slotCount) const;
    // The group of `slots` that holds the expanded `list` (exactListMatch
    // rules), -1 when none.
    int32_t FindSlotHoldingList(const SlotArray& slots, const System::LoadsetList& list,
                                uint32_t instance) const;
    // The first group with `instance` holding every id of `list`, -1.
    int32_t FindGroupHoldingAll(const SlotArray& slots, const System::LoadsetList& list,
                                uint32_t instance) const;
    bool IsBoundary(const SlotArray& slots, int32_t slot) const;
    // The slot a load into `slot` x `slotCount` uses in `slots`, -1 when
    // none fits.
    int32_t ChooseLoadSlot(const SlotArray& slots, int32_t slot, int32_t slotCount) const;
    uint32_t NextCommandNumber() const;

    SlotArray m_currentSlots;
    SlotArray m_requestedSlots;
    int32_t m_state = kUninitialized;
    int32_t m_slotCount = 0;
    System::BankMemory m_memory;
    uint64_t m_budget = 0;
    uint32_t m_exactListMatch = 1;
    CommandQueue m_commands;

private:
    void StartCommand(BankCommand& command);
    void StartLoad(BankCommand& command);
    void StartRelease(BankCommand& command);
    // True when the command is finished and can leave the queue.
    bool AdvanceStarted(BankCommand& command);
    uint32_t QueueSlotRelease(int32_t slot);
};

// Loads each id of a list into a slot group's memory under an instance.
struct LoadLoadsetList {
    qmgl::IMemoryAllocator* allocator;
    uint32_t instance;
    void operator()(const System::LoadsetList& list) const;
};

// Releases each id of a list under an instance, after releasing the live
// characters made from that set with that instance.
struct ReleaseLoadsetList {
    uint32_t instance;
    void operator()(const System::LoadsetList& list) const;
};

}  // namespace Game
