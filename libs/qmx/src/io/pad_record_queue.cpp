#include "qmx/io/pad_record_queue.h"

namespace qmx::io {

static_assert(sizeof(S_HW_PAD_RECORD) <= task::detail::CIndexQueue::kMaximumPayloadSize,
              "a record travels whole in one node");

bool CPadRecordQueue::Initialize(qmgl::IMemoryAllocator* allocator, uint32_t nodeCount)
{
    return m_queue.Initialize(allocator, nodeCount, sizeof(S_HW_PAD_RECORD));
}

void CPadRecordQueue::Finalize()
{
    m_queue.Shutdown();
}

bool CPadRecordQueue::Enqueue(const S_HW_PAD_RECORD& record)
{
    return m_queue.TryEnqueue(&record);
}

bool CPadRecordQueue::Dequeue(S_HW_PAD_RECORD* record)
{
    return record != nullptr && m_queue.TryDequeue(record);
}

}  // namespace qmx::io
