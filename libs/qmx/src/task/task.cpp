#include "qmx/task/task.h"

#include <cstdint>

namespace qmx::task {

bool S_TASK::Prepare(uint8_t group0, uint8_t group1, uint8_t group2, uint8_t group3,
                     TaskFunction taskFunction)
{
    *this = S_TASK{};
    if (uint32_t{group0} + group1 + group2 + group3 > kTaskSlotCount)
        return false;
    groupSizes[0] = group0;
    groupSizes[1] = group1;
    groupSizes[2] = group2;
    groupSizes[3] = group3;
    function = taskFunction;
    command = S_COMMAND{kCommandRunOne, this};
    return true;
}

bool S_TASK::SetBuffer(uint32_t index, const void* pointer, uint32_t size)
{
    if (index >= groupSizes[0] || index >= kTaskSlotCount)
        return false;
    const auto address = reinterpret_cast<uintptr_t>(pointer);
    slots[index] = S_TASK_SLOT{address, size};
    return address % kTaskBufferAlignment == 0 && size % kTaskBufferAlignment == 0 &&
           size <= kTaskBufferLimit;
}

bool S_TASK::SetScalar(uint32_t index, uint64_t value)
{
    const uint32_t slot = ScalarSlot(index);
    if (slot == kTaskSlotCount)
        return false;
    slots[slot].value = value;
    return true;
}

void S_TASK_BATCH::Prepare(S_TASK* first, uint32_t taskCount)
{
    count = taskCount;
    tasks = first;
    command = S_COMMAND{kCommandRunBatch, this};
}

bool RunTaskInline(S_TASK* task)
{
    if (task == nullptr || task->function == nullptr)
        return false;
    void* address = task;
    return task->function(&address, task) == 0;
}

bool RunBatchInline(S_TASK_BATCH* batch)
{
    if (batch == nullptr)
        return false;
    for (uint32_t i = 0; i < batch->count; ++i) {
        if (!RunTaskInline(&batch->tasks[i]))
            return false;
    }
    return true;
}

}  // namespace qmx::task
