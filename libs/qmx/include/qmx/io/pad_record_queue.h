// qmx::io::CPadRecordQueue: the lock-free queue that carries pad records
// from the input thread to the update thread.
//
// A fixed pool of nodes (32 as the pads build it), one of which is always the
// queue's dummy, so at most nodeCount - 1 records wait at once; a record that
// finds no free node is dropped. Links are 32-bit words: the node index in
// the low 16 bits, a tag in the high 16 that every successful exchange
// increments, so that a recycled node never satisfies a stale exchange.
//
// Thread rules: one producer (Enqueue) and one consumer (Dequeue) at a time,
// which may be different threads. Initialize and Finalize run while neither
// is active.
#pragma once
#include <atomic>
#include <cstdint>

#include "qmx/io/hw_pad_record.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace qmx::io {

// The pool every pad builds.
constexpr uint32_t kPadRecordQueueNodes = 32;

class CPadRecordQueue {
public:
    CPadRecordQueue() = default;
    ~CPadRecordQueue() { Finalize(); }
    CPadRecordQueue(const CPadRecordQueue&) = delete;
    CPadRecordQueue& operator=(const CPadRecordQueue&) = delete;

    // Allocates the pool (2 to 65535 nodes); false when that fails.
    bool Initialize(qmgl::IMemoryAllocator* allocator, uint32_t nodeCount = kPadRecordQueueNodes);
    // Frees the pool; waiting records are lost.
    void Finalize();

    // Producer side: false when every node is in use (the record is dropped).
    bool Enqueue(const S_HW_PAD_RECORD& record);
    // Consumer side: the oldest record; false when the queue is empty.
    bool Dequeue(S_HW_PAD_RECORD* record);

    uint32_t GetNodeCount() const { return m_nodeCount; }

private:
    struct Node {
        std::atomic<uint32_t> link;  // queue successor, or free-list successor
        S_HW_PAD_RECORD record;
    };

    uint32_t PopFree();
    void PushFree(uint32_t index);

    // Producer -> consumer: tail swings and node links (release on publish,
    // acquire on read). Consumer -> producer: head and the free list.
    std::atomic<uint32_t> m_head{0};
    std::atomic<uint32_t> m_tail{0};
    std::atomic<uint32_t> m_freeTop{0};
    uint32_t m_null = 0;  // the "no node" index: the node count
    uint32_t m_nodeCount = 0;
    Node* m_nodes = nullptr;
    qmgl::IMemoryAllocator* m_allocator = nullptr;
};

}  // namespace qmx::io
