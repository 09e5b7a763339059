#include "qmx/io/pad_record_queue.h"

#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"

namespace qmx::io {
namespace {

// Largest pool: indices are 16 bits and the null index is the node count.
constexpr uint32_t kMaxNodes = 0xFFFF;

uint32_t IndexOf(uint32_t link)
{
    return link & 0xFFFFu;
}

uint32_t TagOf(uint32_t link)
{
    return link >> 16;
}

uint32_t MakeLink(uint32_t index, uint32_t tag)
{
    return (tag << 16) | (index & 0xFFFFu);
}

}  // namespace

bool CPadRecordQueue::Initialize(qmgl::IMemoryAllocator* allocator, uint32_t nodeCount)
{
    Finalize();
    if (allocator == nullptr || nodeCount < 2 || nodeCount > kMaxNodes)
        return false;
    void* memory = allocator->AllocateAligned(uint64_t{sizeof(Node)} * nodeCount, alignof(Node),
                                              &qmgl::kDefaultTag);
    if (memory == nullptr)
        return false;
    m_allocator = allocator;
    m_nodes = static_cast<Node*>(memory);
    m_nodeCount = nodeCount;
    m_null = nodeCount;
    for (uint32_t i = 0; i < nodeCount; ++i) {
        Node* node = new (&m_nodes[i]) Node;
        node->link.store(MakeLink(i + 1, 0), std::memory_order_relaxed);
        node->record = S_HW_PAD_RECORD{};
    }
    m_freeTop.store(MakeLink(0, 0), std::memory_order_relaxed);
    // One node is the dummy the head always points at.
    const uint32_t dummy = PopFree();
    const uint32_t old = m_nodes[dummy].link.load(std::memory_order_relaxed);
    m_nodes[dummy].link.store(MakeLink(m_null, TagOf(old) + 1), std::memory_order_relaxed);
    m_head.store(MakeLink(dummy, 0), std::memory_order_relaxed);
    m_tail.store(MakeLink(dummy, 0), std::memory_order_release);
    return true;
}

void CPadRecordQueue::Finalize()
{
    if (m_nodes == nullptr)
        return;
    for (uint32_t i = 0; i < m_nodeCount; ++i)
        m_nodes[i].~Node();
    m_allocator->Free(m_nodes);
    m_nodes = nullptr;
    m_nodeCount = 0;
    m_null = 0;
    m_allocator = nullptr;
}

uint32_t CPadRecordQueue::PopFree()
{
    for (;;) {
        uint32_t top = m_freeTop.load(std::memory_order_acquire);
        if (IndexOf(top) == m_null)
            return m_null;
        const uint32_t next = m_nodes[IndexOf(top)].link.load(std::memory_order_relaxed);
        if (m_freeTop.compare_exchange_weak(top, MakeLink(IndexOf(next), TagOf(top) + 1),
                                            std::memory_order_acquire, std::memory_order_relaxed))
            return IndexOf(top);
    }
}

void CPadRecordQueue::PushFree(uint32_t index)
{
    Node& node = m_nodes[index];
    // The new tag fails any exchange still aimed at the node's queue link.
    const uint32_t tag = TagOf(node.link.load(std::memory_order_relaxed)) + 1;
    uint32_t top = m_freeTop.load(std::memory_order_relaxed);
    do {
        node.link.store(MakeLink(IndexOf(top), tag), std::memory_order_relaxed);
    } while (!m_freeTop.compare_exchange_weak(top, MakeLink(index, TagOf(top) + 1),
                                              std::memory_order_release,
                                              std::memory_order_relaxed));
}

bool CPadRecordQueue::Enqueue(const S_HW_PAD_RECORD& record)
{
    if (m_nodes == nullptr)
        return false;
    const uint32_t index = PopFree();
    if (index == m_null)
        return false;
    Node& node = m_nodes[index];
    node.record = record;
    const uint32_t old = node.link.load(std::memory_order_relaxed);
    node.link.store(MakeLink(m_null, TagOf(old) + 1), std::memory_order_relaxed);
    for (;;) {
        uint32_t tail = m_tail.load(std::memory_order_acquire);
        uint32_t next = m_nodes[IndexOf(tail)].link.load(std::memory_order_acquire);
        if (tail != m_tail.load(std::memory_order_acquire))
            continue;
        if (IndexOf(next) == m_null) {
            // Publishes the record: the consumer reads it after an acquire of this link.
            if (m_nodes[IndexOf(tail)].link.compare_exchange_weak(
                    next, MakeLink(index, TagOf(next) + 1), std::memory_order_release,
                    std::memory_order_relaxed)) {
                m_tail.compare_exchange_strong(tail, MakeLink(index, TagOf(tail) + 1),
                                               std::memory_order_release,
                                               std::memory_order_relaxed);
                return true;
            }
        } else {
            // The tail lags behind a node already linked: help it forward.
            m_tail.compare_exchange_strong(tail, MakeLink(IndexOf(next), TagOf(tail) + 1),
                                           std::memory_order_release, std::memory_order_relaxed);
        }
    }
}

bool CPadRecordQueue::Dequeue(S_HW_PAD_RECORD* record)
{
    if (m_nodes == nullptr || record == nullptr)
        return false;
    for (;;) {
        uint32_t head = m_head.load(std::memory_order_acquire);
        uint32_t tail = m_tail.load(std::memory_order_acquire);
        const uint32_t next = m_nodes[IndexOf(head)].link.load(std::memory_order_acquire);
        if (head != m_head.load(std::memory_order_acquire))
            continue;
        if (IndexOf(next) == m_null) {
            if (IndexOf(head) == IndexOf(tail))
                return false;
            continue;
        }
        if (IndexOf(head) == IndexOf(tail)) {
            m_tail.compare_exchange_strong(tail, MakeLink(IndexOf(next), TagOf(tail) + 1),
                                           std::memory_order_release, std::memory_order_relaxed);
            continue;
        }
        *record = m_nodes[IndexOf(next)].record;
        if (m_head.compare_exchange_strong(head, MakeLink(IndexOf(next), TagOf(head) + 1),
                                           std::memory_order_acq_rel, std::memory_order_relaxed)) {
            PushFree(IndexOf(head));
            return true;
        }
    }
}

}  // namespace qmx::io
