#include "qmx/task/index_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "support/recording_allocator.h"

namespace {

using qmx::task::detail::CIndexQueue;

struct Command {
    int32_t word;
    uint64_t pointer;
};

// Entries are (producer << 32 | sequence): every one of `perProducer`
// entries of each producer was taken exactly once, and each taker saw one
// producer's entries in the order they were put in.
void ExpectEveryEntryOnceInProducerOrder(const std::vector<std::vector<uint64_t>>& seen,
                                         uint64_t producers, uint64_t perProducer)
{
    std::vector<uint8_t> count(producers * perProducer, 0);
    for (const std::vector<uint64_t>& taken : seen) {
        std::vector<int64_t> last(producers, -1);
        for (uint64_t value : taken) {
            const uint64_t producer = value >> 32;
            const uint64_t index = value & 0xFFFFFFFFu;
            ASSERT_LT(producer, producers);
            ASSERT_LT(index, perProducer);
            ++count[producer * perProducer + index];
            ASSERT_GT(static_cast<int64_t>(index), last[producer]);
            last[producer] = static_cast<int64_t>(index);
        }
    }
    for (uint64_t i = 0; i < count.size(); ++i)
        ASSERT_EQ(count[i], 1) << i;
}

TEST(IndexQueue, InitializeChecksCapacityAndPayload)
{
    struct Case {
        const char* name;
        uint32_t capacity;
        uint32_t payloadSize;
        bool accepted;
    };
    const Case cases[] = {
        {"largest capacity", 65535, 8, true},
        {"capacity past the index range", 65536, 8, false},
        {"dummy only", 1, 8, false},
        {"smallest useful", 2, 8, true},
        {"command payload", 128, 16, true},
        {"pad record payload", 32, 128, true},
        {"payload too large", 128, 129, false},
        {"no payload", 128, 0, false},
    };
    for (const Case& c : cases) {
        testsupport::RecordingAllocator allocator;
        CIndexQueue queue;
        EXPECT_EQ(queue.Initialize(&allocator, c.capacity, c.payloadSize), c.accepted) << c.name;
        EXPECT_EQ(allocator.LiveCount(), c.accepted ? 1 : 0) << c.name;
        queue.Shutdown();
        EXPECT_EQ(allocator.LiveCount(), 0) << c.name;
    }
}

TEST(IndexQueue, HoldsCapacityLessOneInOrderAndTheNextEnqueueWaitsForANode)
{
    testsupport::RecordingAllocator allocator;
    CIndexQueue queue;
    ASSERT_TRUE(queue.Initialize(&allocator, 128, sizeof(Command)));
    for (int32_t i = 0; i < 127; ++i) {
        const Command command{i, 0xABCD000000000000ull + uint64_t(i)};
        queue.Enqueue(&command);
    }
    // Every node is now an entry or the dummy.
    const Command refused{-1, 0};
    EXPECT_FALSE(queue.TryEnqueue(&refused));

    std::atomic<bool> enqueued{false};
    std::thread late([&] {
        const Command command{127, 127};
        queue.Enqueue(&command);
        enqueued.store(true, std::memory_order_release);
    });
    Command out{};
    ASSERT_TRUE(queue.TryDequeue(&out));  // returns a node; the late enqueue can finish
    EXPECT_EQ(out.word, 0);
    late.join();
    EXPECT_TRUE(enqueued.load(std::memory_order_acquire));
    for (int32_t i = 1; i <= 127; ++i) {
        ASSERT_TRUE(queue.TryDequeue(&out)) << i;
        EXPECT_EQ(out.word, i);
        EXPECT_EQ(out.pointer, i == 127 ? 127u : 0xABCD000000000000ull + uint64_t(i));
    }
    EXPECT_FALSE(queue.TryDequeue(&out));
}

TEST(IndexQueue, KeepsWorkingAfterTheTagsWrap)
{
    testsupport::RecordingAllocator allocator;
    CIndexQueue queue;
    ASSERT_TRUE(queue.Initialize(&allocator, 4, sizeof(uint64_t)));
    // Each pair moves head and tail once: 70,000 pairs carry the 16-bit tags
    // past 65,535 and back through 0.
    for (uint64_t i = 0; i < 70000; ++i) {
        queue.Enqueue(&i);
        const uint64_t second = i + 1000000;
        queue.Enqueue(&second);
        uint64_t out = 0;
        ASSERT_TRUE(queue.TryDequeue(&out));
        ASSERT_EQ(out, i);
        ASSERT_TRUE(queue.TryDequeue(&out));
        ASSERT_EQ(out, second);
        ASSERT_FALSE(queue.TryDequeue(&out));
    }
}

TEST(IndexQueue, FourProducersAndFourConsumersKeepEveryElementExactlyOnce)
{
    constexpr uint32_t kProducers = 4;
    constexpr uint32_t kConsumers = 4;
    constexpr uint64_t kPerProducer = 20000;  // 80,000 entries: every tag wraps
    constexpr uint64_t kTotal = kPerProducer * kProducers;

    testsupport::RecordingAllocator allocator;
    CIndexQueue queue;
    // A small pool keeps producers waiting for nodes and nodes cycling fast.
    ASSERT_TRUE(queue.Initialize(&allocator, 16, sizeof(uint64_t)));
    std::atomic<uint64_t> taken{0};
    std::vector<std::vector<uint64_t>> seen(kConsumers);
    std::vector<std::thread> threads;
    for (uint32_t p = 0; p < kProducers; ++p) {
        threads.emplace_back([&queue, p] {
            for (uint64_t i = 0; i < kPerProducer; ++i) {
                const uint64_t value = uint64_t{p} << 32 | i;
                queue.Enqueue(&value);
            }
        });
    }
    for (uint32_t c = 0; c < kConsumers; ++c) {
        threads.emplace_back([&, c] {
            seen[c].reserve(kTotal);
            while (taken.load(std::memory_order_relaxed) < kTotal) {
                uint64_t value = 0;
                if (queue.TryDequeue(&value)) {
                    seen[c].push_back(value);
                    taken.fetch_add(1, std::memory_order_relaxed);
                } else {
                    std::this_thread::yield();
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    std::vector<uint8_t> count(kTotal, 0);
    for (uint32_t c = 0; c < kConsumers; ++c) {
        std::vector<int64_t> lastOfProducer(kProducers, -1);
        for (uint64_t value : seen[c]) {
            const uint32_t producer = static_cast<uint32_t>(value >> 32);
            const uint64_t index = value & 0xFFFFFFFFu;
            ASSERT_LT(producer, kProducers);
            ASSERT_LT(index, kPerProducer);
            ++count[producer * kPerProducer + index];
            // One producer's entries come out in the order it put them in.
            EXPECT_GT(static_cast<int64_t>(index), lastOfProducer[producer]);
            lastOfProducer[producer] = static_cast<int64_t>(index);
        }
    }
    uint64_t missing = 0;
    uint64_t repeated = 0;
    for (uint8_t n : count) {
        missing += n == 0;
        repeated += n > 1;
    }
    EXPECT_EQ(missing, 0u);
    EXPECT_EQ(repeated, 0u);
    uint64_t rest = 0;
    EXPECT_FALSE(queue.TryDequeue(&rest));
}

// Two nodes: every entry reuses the one free node, so each node goes round
// the pool far more often than a 16-bit tag could tell apart, while two
// producers and two consumers race on it (and sleep while it is taken).
TEST(IndexQueue, OneNodeReusedPastSixtyFiveThousandTimesKeepsEveryEntry)
{
    constexpr uint64_t kPerProducer = 70000;  // 140,000 entries: 70,000 trips per node
    testsupport::RecordingAllocator allocator;
    CIndexQueue queue;
    ASSERT_TRUE(queue.Initialize(&allocator, 2, sizeof(uint64_t)));
    std::vector<std::vector<uint64_t>> seen(2);
    std::vector<std::thread> threads;
    for (uint64_t p = 0; p < 2; ++p) {
        threads.emplace_back([&queue, p] {
            for (uint64_t i = 0; i < kPerProducer; ++i) {
                const uint64_t value = p << 32 | i;
                queue.Enqueue(&value);
            }
        });
    }
    for (uint32_t c = 0; c < 2; ++c) {
        threads.emplace_back([&, c] {
            seen[c].reserve(kPerProducer);
            for (uint64_t i = 0; i < kPerProducer; ++i) {
                uint64_t value = 0;
                queue.Dequeue(&value);
                seen[c].push_back(value);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    ExpectEveryEntryOnceInProducerOrder(seen, 2, kPerProducer);
    uint64_t rest = 0;
    EXPECT_FALSE(queue.TryDequeue(&rest));
}

// A thread that enqueues and dequeues may keep the node its dequeue freed
// for its own next enqueue; a thread that only dequeues keeps none. Either
// way no node is lost: the other threads lose at most that one spare.
TEST(IndexQueue, SpareNodesStayWithTheirThreadAndNoneIsLost)
{
    constexpr uint32_t kCapacity = 16;
    testsupport::RecordingAllocator allocator;
    CIndexQueue queue;
    ASSERT_TRUE(queue.Initialize(&allocator, kCapacity, sizeof(uint64_t)));
    uint64_t value = 0;
    for (value = 0; value < kCapacity - 1; ++value)
        ASSERT_TRUE(queue.TryEnqueue(&value));
    std::thread consumer([&] {
        for (uint64_t expected = 0; expected < kCapacity - 1; ++expected) {
            uint64_t out = 0;
            ASSERT_TRUE(queue.TryDequeue(&out));
            EXPECT_EQ(out, expected);
        }
    });
    consumer.join();
    // The consumer pooled every node it freed: the queue fills up again.
    for (value = 0; value < kCapacity - 1; ++value)
        EXPECT_TRUE(queue.TryEnqueue(&value)) << value;
    EXPECT_FALSE(queue.TryEnqueue(&value));

    // Draining here may leave this thread a spare: another thread then finds
    // one node fewer, and this thread's next enqueue uses the spare.
    uint64_t out = 0;
    for (uint64_t expected = 0; expected < kCapacity - 1; ++expected) {
        ASSERT_TRUE(queue.TryDequeue(&out));
        EXPECT_EQ(out, expected);
    }
    uint32_t producerEntries = 0;
    std::thread producer([&] {
        for (uint64_t next = 100; queue.TryEnqueue(&next); ++next)
            ++producerEntries;
    });
    producer.join();
    uint32_t ownEntries = 0;
    for (uint64_t next = 200; queue.TryEnqueue(&next); ++next)
        ++ownEntries;
    EXPECT_GE(producerEntries, kCapacity - 2);
    EXPECT_LE(ownEntries, 1u);
    EXPECT_EQ(producerEntries + ownEntries, kCapacity - 1);
    for (uint32_t i = 0; i < producerEntries; ++i) {
        ASSERT_TRUE(queue.TryDequeue(&out));
        EXPECT_EQ(out, 100 + i);
    }
    if (ownEntries == 1) {
        ASSERT_TRUE(queue.TryDequeue(&out));
        EXPECT_EQ(out, 200u);
    }
    EXPECT_FALSE(queue.TryDequeue(&out));
}

// Threads that each enqueue and then dequeue, over and over, recycle their
// spares while they race on head and tail: every entry comes out once.
TEST(IndexQueue, ThreadsDoingPairsKeepEveryEntryExactlyOnce)
{
    constexpr uint32_t kThreads = 4;
    constexpr uint64_t kPairs = 20000;
    testsupport::RecordingAllocator allocator;
    CIndexQueue queue;
    ASSERT_TRUE(queue.Initialize(&allocator, 128, sizeof(uint64_t)));
    std::vector<std::vector<uint64_t>> seen(kThreads);
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            seen[t].reserve(kPairs);
            for (uint64_t i = 0; i < kPairs; ++i) {
                const uint64_t value = uint64_t{t} << 32 | i;
                queue.Enqueue(&value);
                // Each thread enqueues before it dequeues: an entry is there.
                uint64_t out = 0;
                queue.Dequeue(&out);
                seen[t].push_back(out);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    ExpectEveryEntryOnceInProducerOrder(seen, kThreads, kPairs);
    uint64_t rest = 0;
    EXPECT_FALSE(queue.TryDequeue(&rest));
}

TEST(IndexQueue, BlockingDequeueWaitsForAnEntryBeingLinked)
{
    testsupport::RecordingAllocator allocator;
    CIndexQueue queue;
    ASSERT_TRUE(queue.Initialize(&allocator, 8, sizeof(uint64_t)));
    uint64_t out = 0;
    std::thread consumer([&] { queue.Dequeue(&out); });
    const uint64_t value = 0x5EED;
    queue.Enqueue(&value);
    consumer.join();
    EXPECT_EQ(out, value);
}

}  // namespace
