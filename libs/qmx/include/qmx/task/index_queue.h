// A lock-free first-in-first-out queue over a fixed pool of nodes, for the
// task system's command and task hand-offs and the pads' record hand-off. A
// dummy node sits at the front; enqueue links at the tail, dequeue moves the
// head, and any thread helps a lagging tail along. Links are 32-bit node
// indices packed with a 32-bit tag into one 64-bit word, so every link
// changes with a single compare-and-swap and a node that went back to the
// pool is not mistaken for its old self (the tag would have to come round
// 2^32 times between a thread's read and its compare-and-swap).
//
// Each node carries a payload of up to 128 bytes (the payload size is fixed
// at Initialize) and fills whole cache lines of its own, so that threads
// working on neighbouring nodes do not contend for one line. A queue of
// capacity n holds at most n - 1 entries.
//
// A thread that both enqueues and dequeues keeps the node its dequeue freed
// as a spare for its next enqueue, in a word of its own: a pair on one
// thread then does not touch the shared pool. A spare counts as in use for
// the other threads; there is at most one per thread and at most capacity /
// 8 in all, and a freed node goes to the shared pool instead while the pool
// is empty or an enqueue sleeps, and while threads lose races on the queue.
// Threads that only dequeue keep no spare.
//
// Any number of threads may Enqueue, TryEnqueue, Dequeue and TryDequeue at
// once after Initialize; Initialize and Shutdown run while no other thread
// uses the queue. The blocking calls sleep (they do not spin) until another
// thread frees a node or links an entry.
#pragma once
#include <atomic>
#include <cstdint>

namespace qmgl {
class IMemoryAllocator;
}

namespace qmx::task::detail {

class CIndexQueue {
public:
    // Largest capacity: the index equal to the capacity means "no node".
    static constexpr uint32_t kMaximumCapacity = 65535;
    // Largest payload a node carries.
    static constexpr uint32_t kMaximumPayloadSize = 128;

    CIndexQueue() = default;
    CIndexQueue(const CIndexQueue&) = delete;
    CIndexQueue& operator=(const CIndexQueue&) = delete;
    ~CIndexQueue() { Shutdown(); }

    // Allocates `capacity` nodes (2 to 65,535) of `payloadSize` bytes (1 to
    // 128). False, with nothing allocated, for values out of range or when
    // the allocation fails.
    bool Initialize(qmgl::IMemoryAllocator* allocator, uint32_t capacity, uint32_t payloadSize);

    // Frees the node array through its allocator; the queue is then empty.
    void Shutdown();

    // Copies `payloadSize` bytes in. Never fails: sleeps while every node is
    // in use, until a dequeue frees one.
    void Enqueue(const void* payload);

    // Copies `payloadSize` bytes in; false at once when every node is in use.
    bool TryEnqueue(const void* payload);

    // Copies the oldest entry out. The caller knows an entry is there or
    // about to be linked (it holds a unit of a semaphore counting entries):
    // it sleeps while the queue looks empty, until an entry is linked.
    void Dequeue(void* payload);

    // Copies the oldest entry out; false at once when the queue is empty.
    bool TryDequeue(void* payload);

    bool IsInitialized() const { return m_nodes != nullptr; }
    uint32_t GetCapacity() const { return m_capacity; }

private:
    struct Node;

    Node& NodeAt(uint32_t index) const;
    // Pool operations: a free node's index or the capacity (no node).
    uint32_t PopFree();
    void PushFree(uint32_t index);
    // The calling thread's spare word, or null when it has none here.
    std::atomic<uint32_t>* SpareSlot() const;
    // The caller's spare node, else one from the pool, else the capacity.
    uint32_t TakeNode();
    // A node the caller's dequeue freed: kept as its spare or pooled.
    void ReleaseNode(uint32_t index);
    // A compare-and-swap of the caller lost to another thread's.
    void NoteLostRace();
    void Link(uint32_t index, const void* payload);
    bool TryDequeueOnce(void* payload, bool* empty);
    // Wakes the sleepers of Enqueue and Dequeue after a node was freed or an
    // entry linked; costs one load when nobody sleeps.
    void WakeSleepers();

    static constexpr uint32_t kLineSize = 64;

    // The three links other threads change, each on a line of its own. They
    // change by compare-and-swap: the payload is written before its node is
    // linked (released by the link's exchange) and read before the head moves
    // past it; a node's pool link is written before the pool head's exchange
    // releases it.
    alignas(kLineSize) std::atomic<uint64_t> m_head{0};
    alignas(kLineSize) std::atomic<uint64_t> m_tail{0};
    alignas(kLineSize) std::atomic<uint64_t> m_freeHead{0};
    // Sleepers: a count that a thread raises before it looks a last time and
    // sleeps on `m_progress`; a thread that frees a node or links an entry
    // bumps `m_progress` and wakes them when the count is not zero. Both
    // sides use sequentially consistent operations, so either the sleeper's
    // last look sees the change or the changer sees the sleeper.
    // `m_wakeWanted` is raised by every sleeper after it reads `m_progress`
    // and taken by the one changer that wakes: the changers behind it, while
    // the woken threads are still on their way, make no system call.
    alignas(kLineSize) std::atomic<uint32_t> m_sleepers{0};
    std::atomic<uint32_t> m_progress{0};
    std::atomic<uint32_t> m_wakeWanted{0};
    // Set while threads lose races on the queue: freed nodes then go to the
    // pool, not to spares. A hint only (relaxed): either value is safe.
    std::atomic<uint32_t> m_contended{0};
    qmgl::IMemoryAllocator* m_allocator = nullptr;
    uint8_t* m_nodes = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_payloadSize = 0;
    uint32_t m_payloadWords = 0;
    uint32_t m_stride = 0;  // bytes from one node to the next: whole lines
    // One line per spare word after the nodes, for thread numbers below
    // the count. A word is only ever read and written by the thread whose
    // number it belongs to (numbers pass between threads with acquire and
    // release), so plain relaxed accesses suffice.
    uint8_t* m_spares = nullptr;
    uint32_t m_spareCount = 0;
};

}  // namespace qmx::task::detail
