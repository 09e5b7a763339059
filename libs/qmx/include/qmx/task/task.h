// Task and batch records of the task system. The client owns every record,
// keeps it alive until the task has run, and may reuse it after a Barrier or
// WaitAll that follows it.
//
// A record is prepared by clearing it (value-initialise), setting the group
// sizes, the function, and the run-one command (Prepare does all three).
// Parameter slots split into four consecutive groups: group 0 holds input
// buffers (pointer and size), groups 1 and 2 further buffer groups, group 3
// scalar words.
#pragma once
#include <atomic>
#include <cstdint>

namespace qmx::task {

struct S_TASK;

// Command words the controller thread acts on.
constexpr int32_t kCommandRunOne = static_cast<int32_t>(0x80000000u);
constexpr int32_t kCommandRunBatch = static_cast<int32_t>(0x80000001u);
constexpr int32_t kCommandBarrier = static_cast<int32_t>(0x80000002u);
constexpr int32_t kCommandWaitAll = static_cast<int32_t>(0x80000004u);
constexpr int32_t kCommandStop = static_cast<int32_t>(0x80000005u);

// Parameter slots of a task record.
constexpr uint32_t kTaskSlotCount = 25;
// Task buffers are 16-byte-aligned blocks of at most this many bytes.
constexpr uint32_t kTaskBufferLimit = 16384;
constexpr uint32_t kTaskBufferAlignment = 16;

// A command for the controller: the word and the record it applies to.
struct S_COMMAND {
    int32_t word = 0;
    void* pointer = nullptr;
};
static_assert(sizeof(S_COMMAND) == 16, "commands travel as 16-byte queue payloads");

struct S_TASK_SLOT {
    uint64_t value = 0;  // pointer or scalar
    uint32_t size = 0;   // buffer bytes; 0 for scalars
};

// The work of a task: 0 on success. `context` points to a word holding the
// task record's address.
using TaskFunction = int32_t (*)(void* context, S_TASK* task);

struct S_TASK {
    S_TASK_SLOT slots[kTaskSlotCount];
    S_COMMAND command;              // {run one, this record}
    TaskFunction function = nullptr;
    uint8_t groupSizes[4] = {};     // slots per group; the sum is at most 25
    // Set when the task is dispatched (for a batch's task, by the worker that
    // claims it); the worker adds one after the function returns, or, for
    // the tasks of a batch it ran back to back, their number after the last
    // of them (release: the tasks' effects come first).
    std::atomic<uint32_t>* completionCounter = nullptr;
    const char* label = nullptr;    // set at dispatch: the controller's name

    // Clears the record and sets its groups, function and run-one command.
    // False (record cleared only) when the groups add up to more than 25.
    bool Prepare(uint8_t group0, uint8_t group1, uint8_t group2, uint8_t group3,
                 TaskFunction taskFunction);

    // Stores a group-0 buffer. False with nothing stored when `index` is not
    // below the group-0 size; otherwise stores it and answers whether the
    // pointer and size are multiples of 16 and the size is at most 16,384.
    bool SetBuffer(uint32_t index, const void* pointer, uint32_t size);
    // Group-3 scalars: false (or 0) when `index` is not below the group-3 size.
    bool SetScalar(uint32_t index, uint64_t value);
    uint64_t GetScalar(uint32_t index) const
    {
        const uint32_t slot = ScalarSlot(index);
        return slot == kTaskSlotCount ? 0 : slots[slot].value;
    }

private:
    // The slot of scalar `index`, or the slot count when there is none (also
    // for group sizes set by hand that add up past the slots).
    uint32_t ScalarSlot(uint32_t index) const
    {
        if (index >= groupSizes[3])
            return kTaskSlotCount;
        const uint32_t slot = uint32_t{groupSizes[0]} + groupSizes[1] + groupSizes[2] + index;
        return slot < kTaskSlotCount ? slot : kTaskSlotCount;
    }
};

struct S_TASK_BATCH {
    uint32_t count = 0;
    S_TASK* tasks = nullptr;  // `count` records one after the other
    S_COMMAND command;        // {run batch, this record}

    // Sets the tasks and the run-batch command.
    void Prepare(S_TASK* first, uint32_t taskCount);
};

// Runs the task's function on the calling thread; true when it returned 0.
bool RunTaskInline(S_TASK* task);
// Runs the batch's tasks in array order on the calling thread, stopping after
// the first that fails; true when every task returned 0.
bool RunBatchInline(S_TASK_BATCH* batch);

}  // namespace qmx::task
