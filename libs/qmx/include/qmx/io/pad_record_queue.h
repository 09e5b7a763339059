// qmx::io::CPadRecordQueue: the lock-free queue that carries pad records
// from the input thread to the update thread, built on the task system's
// index queue.
//
// A fixed pool of nodes (32 as the pads build it), one of which is always the
// queue's dummy, so at most nodeCount - 1 records wait at once; a record that
// finds no free node is dropped.
//
// Thread rules: one producer (Enqueue) and one consumer (Dequeue) at a time,
// which may be different threads. Initialize and Finalize run while neither
// is active.
#pragma once
#include <cstdint>

#include "qmx/io/hw_pad_record.h"
#include "qmx/task/index_queue.h"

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

    uint32_t GetNodeCount() const { return m_queue.GetCapacity(); }

private:
    qmx::task::detail::CIndexQueue m_queue;
};

}  // namespace qmx::io
