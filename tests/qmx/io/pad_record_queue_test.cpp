#include "qmx/io/pad_record_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "qmgl/core/free_list_allocator.h"

namespace {

using qmx::io::CPadRecordQueue;
using qmx::io::S_HW_PAD_RECORD;

class Arena {
public:
    Arena() : m_block(std::malloc(kSize)) { allocator.Initialize(m_block, kSize, 4, 4, 16); }
    ~Arena()
    {
        allocator.Finalize();
        std::free(m_block);
    }
    qmgl::CMemoryAllocator allocator;

private:
    static constexpr uint64_t kSize = 64 * 1024;
    void* m_block;
};

S_HW_PAD_RECORD Numbered(uint32_t sequence)
{
    S_HW_PAD_RECORD record{};
    record.reserved[0] = sequence;
    record.auxBFlag = ~sequence;  // the far end of the record travels too
    return record;
}

TEST(PadRecordQueue, HoldsThirtyOneRecordsAndDropsTheRest)
{
    Arena arena;
    CPadRecordQueue queue;
    ASSERT_TRUE(queue.Initialize(&arena.allocator));
    S_HW_PAD_RECORD out;
    EXPECT_FALSE(queue.Dequeue(&out));

    for (uint32_t i = 0; i < 31; ++i)
        EXPECT_TRUE(queue.Enqueue(Numbered(i))) << i;
    EXPECT_FALSE(queue.Enqueue(Numbered(31))) << "one node is always the dummy";

    ASSERT_TRUE(queue.Dequeue(&out));
    EXPECT_EQ(out.reserved[0], 0u);
    EXPECT_TRUE(queue.Enqueue(Numbered(32))) << "a drained node is free again";
    for (uint32_t expected = 1; expected <= 30; ++expected) {
        ASSERT_TRUE(queue.Dequeue(&out));
        EXPECT_EQ(out.reserved[0], expected);
        EXPECT_EQ(out.auxBFlag, ~expected);
    }
    ASSERT_TRUE(queue.Dequeue(&out));
    EXPECT_EQ(out.reserved[0], 32u);
    EXPECT_FALSE(queue.Dequeue(&out));

    queue.Finalize();
    EXPECT_EQ(arena.allocator.GetAllocationCount(), 0);
}

TEST(PadRecordQueue, RecyclesNodesWithoutLosingOrder)
{
    // Many more records than nodes, in bursts of every size up to the limit.
    Arena arena;
    CPadRecordQueue queue;
    ASSERT_TRUE(queue.Initialize(&arena.allocator, 4));
    uint32_t next = 0;
    uint32_t expected = 0;
    for (int round = 0; round < 1000; ++round) {
        const int burst = round % 4;
        for (int i = 0; i < burst; ++i)
            ASSERT_TRUE(queue.Enqueue(Numbered(next++)));
        S_HW_PAD_RECORD out;
        while (queue.Dequeue(&out))
            ASSERT_EQ(out.reserved[0], expected++);
    }
    EXPECT_EQ(expected, next);
}

TEST(PadRecordQueue, RejectsUnusablePools)
{
    Arena arena;
    CPadRecordQueue queue;
    EXPECT_FALSE(queue.Initialize(nullptr));
    EXPECT_FALSE(queue.Initialize(&arena.allocator, 1));
    EXPECT_FALSE(queue.Initialize(&arena.allocator, 0x10000));
    EXPECT_FALSE(queue.Enqueue(Numbered(0))) << "an uninitialised queue takes nothing";
}

// A producer thread and a consumer thread: every record arrives in order,
// and the only records missing are those the producer saw dropped.
TEST(PadRecordQueue, ProducerAndConsumerThreadsKeepOrder)
{
    constexpr uint32_t kRecords = 1000000;
    Arena arena;
    CPadRecordQueue queue;
    ASSERT_TRUE(queue.Initialize(&arena.allocator));

    std::vector<uint8_t> dropped(kRecords, 0);
    std::atomic<bool> producerDone{false};
    std::thread producer([&] {
        for (uint32_t i = 0; i < kRecords; ++i) {
            if (!queue.Enqueue(Numbered(i)))
                dropped[i] = 1;
        }
        producerDone.store(true, std::memory_order_release);
    });

    std::vector<uint8_t> seen(kRecords, 0);
    bool inOrder = true;
    bool haveLast = false;
    uint32_t last = 0;
    auto take = [&](const S_HW_PAD_RECORD& record) {
        const uint32_t sequence = record.reserved[0];
        if (sequence >= kRecords || (haveLast && sequence <= last) || record.auxBFlag != ~sequence) {
            inOrder = false;
            return;
        }
        seen[sequence] = 1;
        last = sequence;
        haveLast = true;
    };
    S_HW_PAD_RECORD out;
    for (;;) {
        if (queue.Dequeue(&out)) {
            take(out);
        } else if (producerDone.load(std::memory_order_acquire)) {
            while (queue.Dequeue(&out))
                take(out);
            break;
        }
    }
    producer.join();
    EXPECT_TRUE(inOrder);

    uint32_t received = 0;
    uint32_t mismatches = 0;
    for (uint32_t i = 0; i < kRecords; ++i) {
        received += seen[i];
        mismatches += seen[i] == dropped[i] ? 1 : 0;  // each record either arrived or was dropped
    }
    EXPECT_EQ(mismatches, 0u);
    EXPECT_GT(received, 0u);
}

}  // namespace
