// A lock-free first-in-first-out queue over a fixed pool of nodes, for the
// task system's command and task hand-offs. A dummy node sits at the front;
// enqueue links at the tail, dequeue moves the head, and any thread helps a
// lagging tail along. Links are 16-bit node indices packed with a 16-bit tag
// into one 32-bit word, so every link changes with a single compare-and-swap
// and a node that went back to the pool is not mistaken for its old self.
//
// Each node carries a payload of up to 16 bytes (the payload size is fixed at
// Initialize). A queue of capacity n holds at most n - 1 entries.
//
// Any number of threads may Enqueue, Dequeue and TryDequeue at once after
// Initialize; Initialize and Shutdown run while no other thread uses the queue.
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
    static constexpr uint32_t kMaximumPayloadSize = 16;

    CIndexQueue() = default;
    CIndexQueue(const CIndexQueue&) = delete;
    CIndexQueue& operator=(const CIndexQueue&) = delete;
    ~CIndexQueue() { Shutdown(); }

    // Allocates `capacity` nodes (2 to 65,535) of `payloadSize` bytes (1 to 16).
    // False, with nothing allocated, for values out of range or when the
    // allocation fails.
    bool Initialize(qmgl::IMemoryAllocator* allocator, uint32_t capacity, uint32_t payloadSize);

    // Frees the node array through its allocator; the queue is then empty.
    void Shutdown();

    // Copies `payloadSize` bytes in. Never fails: waits (yielding) while
    // every node is in use.
    void Enqueue(const void* payload);

    // Copies the oldest entry out. The caller knows an entry is there or
    // about to be linked (it holds a unit of a semaphore counting entries):
    // it yields while the queue looks empty.
    void Dequeue(void* payload);

    // Copies the oldest entry out; false at once when the queue is empty.
    bool TryDequeue(void* payload);

    bool IsInitialized() const { return m_nodes != nullptr; }
    uint32_t GetCapacity() const { return m_capacity; }

    // Pool operations: a free node's index or the capacity (no node).
    uint32_t PopFree();
    void PushFree(uint32_t index);

private:
    struct Node;

    bool TryDequeueOnce(void* payload, bool* empty);

    // Every word below that other threads see is changed by compare-and-swap
    // with full ordering: the payload is written before its node is linked
    // and read before the head moves past it.
    std::atomic<uint32_t> m_head{0};
    std::atomic<uint32_t> m_tail{0};
    qmgl::IMemoryAllocator* m_allocator = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_payloadSize = 0;
    Node* m_nodes = nullptr;
    std::atomic<uint32_t> m_freeHead{0};
};

}  // namespace qmx::task::detail
