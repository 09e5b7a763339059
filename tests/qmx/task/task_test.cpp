#include "qmx/task/task.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using qmx::task::S_TASK;
using qmx::task::S_TASK_BATCH;

TEST(TaskRecord, SetBufferStoresGroupZeroPairsAndTellsWhetherTheyAreUsable)
{
    alignas(16) static uint8_t block[16400 + 16];
    struct Case {
        const char* name;
        uint32_t index;
        const void* pointer;
        uint32_t size;
        bool result;
        bool stored;
    };
    const Case cases[] = {
        {"aligned block", 0, block, 256, true, true},
        {"largest block", 2, block, 16384, true, true},
        {"too large", 1, block, 16400, false, true},
        {"size not whole units", 1, block, 24, false, true},
        {"pointer off by one", 0, block + 1, 32, false, true},
        {"past group 0", 3, block, 16, false, false},
    };
    for (const Case& c : cases) {
        S_TASK task;
        ASSERT_TRUE(task.Prepare(3, 0, 0, 22, nullptr));
        EXPECT_EQ(task.SetBuffer(c.index, c.pointer, c.size), c.result) << c.name;
        const bool stored = c.index < 25 && task.slots[c.index].value ==
                                                reinterpret_cast<uintptr_t>(c.pointer) &&
                            task.slots[c.index].size == c.size;
        EXPECT_EQ(stored, c.stored) << c.name;
    }
}

TEST(TaskRecord, ScalarsFollowTheBufferGroups)
{
    struct Case {
        uint8_t groups[4];
        uint32_t firstScalarSlot;
    };
    const Case cases[] = {{{0, 0, 0, 25}, 0}, {{3, 0, 0, 22}, 3}, {{2, 0, 0, 23}, 2},
                          {{1, 2, 3, 19}, 6}};
    for (const Case& c : cases) {
        S_TASK task;
        ASSERT_TRUE(task.Prepare(c.groups[0], c.groups[1], c.groups[2], c.groups[3], nullptr));
        const uint32_t last = c.groups[3] - 1u;
        EXPECT_TRUE(task.SetScalar(0, 0x1111));
        EXPECT_TRUE(task.SetScalar(last, 0x2222));
        EXPECT_FALSE(task.SetScalar(last + 1, 0x3333));
        EXPECT_EQ(task.slots[c.firstScalarSlot].value, 0x1111u);
        EXPECT_EQ(task.slots[24].value, 0x2222u);
        EXPECT_EQ(task.GetScalar(0), 0x1111u);
        EXPECT_EQ(task.GetScalar(last), 0x2222u);
        EXPECT_EQ(task.GetScalar(last + 1), 0u);
    }
    // Groups set by hand past the slots never reach outside the record.
    S_TASK task;
    task.groupSizes[0] = 20;
    task.groupSizes[3] = 20;
    EXPECT_FALSE(task.SetScalar(10, 1));
    EXPECT_EQ(task.GetScalar(10), 0u);
}

TEST(TaskRecord, PrepareSetsTheRunOneCommandAndRefusesOversizedGroups)
{
    S_TASK task;
    EXPECT_TRUE(task.Prepare(1, 0, 0, 24, nullptr));
    EXPECT_EQ(task.command.word, qmx::task::kCommandRunOne);
    EXPECT_EQ(task.command.pointer, &task);
    EXPECT_FALSE(task.Prepare(1, 0, 0, 25, nullptr));
    EXPECT_EQ(task.command.pointer, nullptr);
}

int32_t AppendScalar(void* context, S_TASK* task)
{
    // The context is a word holding the record's address.
    if (*static_cast<S_TASK**>(context) != task)
        return 99;
    auto* log = reinterpret_cast<std::vector<uint64_t>*>(task->GetScalar(0));
    log->push_back(task->GetScalar(1));
    return static_cast<int32_t>(task->GetScalar(2));
}

TEST(TaskRecord, InlineRunsStopAtTheFirstFailure)
{
    std::vector<uint64_t> log;
    S_TASK tasks[4];
    const int32_t results[4] = {0, 0, 5, 0};
    for (uint32_t i = 0; i < 4; ++i) {
        tasks[i].Prepare(0, 0, 0, 25, &AppendScalar);
        tasks[i].SetScalar(0, reinterpret_cast<uint64_t>(&log));
        tasks[i].SetScalar(1, 10 + i);
        tasks[i].SetScalar(2, static_cast<uint64_t>(results[i]));
    }
    EXPECT_TRUE(qmx::task::RunTaskInline(&tasks[0]));
    EXPECT_FALSE(qmx::task::RunTaskInline(&tasks[2]));
    log.clear();
    S_TASK_BATCH batch;
    batch.Prepare(tasks, 4);
    EXPECT_EQ(batch.command.word, qmx::task::kCommandRunBatch);
    EXPECT_FALSE(qmx::task::RunBatchInline(&batch));
    EXPECT_EQ(log, (std::vector<uint64_t>{10, 11, 12}));
    batch.Prepare(tasks, 2);
    EXPECT_TRUE(qmx::task::RunBatchInline(&batch));
}

}  // namespace
