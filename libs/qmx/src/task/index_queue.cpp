#include "qmx/task/index_queue.h"

#include <cstring>
#include <new>
#include <thread>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"

namespace qmx::task::detail {

namespace {

constexpr uint32_t kIndexMask = 0xFFFFu;

constexpr uint32_t IndexOf(uint32_t link) { return link & kIndexMask; }
constexpr uint32_t TagOf(uint32_t link) { return link >> 16; }
constexpr uint32_t MakeLink(uint32_t tag, uint32_t index)
{
    return ((tag & kIndexMask) << 16) | (index & kIndexMask);
}

}  // namespace

struct CIndexQueue::Node {
    // The queue link: successor index and a tag that grows on every change,
    // also across the node's trips through the pool, so that a thread still
    // holding an old view of this node fails its compare-and-swap.
    std::atomic<uint32_t> next{0};
    // The pool link, kept apart from the queue link so that a node back in
    // the pool never looks like a queue tail to a late enqueue.
    std::atomic<uint32_t> freeNext{0};
    // Written before the node is linked, read before the head moves past it.
    // Relaxed words: a late reader may see a newer payload of a reused node,
    // and then its compare-and-swap on the head fails and the copy is dropped.
    std::atomic<uint64_t> payload[2] = {};
};

bool CIndexQueue::Initialize(qmgl::IMemoryAllocator* allocator, uint32_t capacity,
                             uint32_t payloadSize)
{
    Shutdown();
    if (allocator == nullptr || capacity < 2 || capacity > kMaximumCapacity || payloadSize == 0 ||
        payloadSize > kMaximumPayloadSize)
        return false;
    void* memory = allocator->AllocateAligned(uint64_t{capacity} * sizeof(Node), alignof(Node),
                                              &qmgl::kDefaultTag);
    if (memory == nullptr)
        return false;
    m_nodes = static_cast<Node*>(memory);
    m_capacity = capacity;
    m_payloadSize = payloadSize;
    m_allocator = allocator;
    m_freeHead.store(MakeLink(0, capacity), std::memory_order_relaxed);
    for (uint32_t i = 0; i < capacity; ++i) {
        new (&m_nodes[i]) Node;
        m_nodes[i].next.store(MakeLink(0, capacity), std::memory_order_relaxed);
        PushFree(i);
    }
    const uint32_t dummy = PopFree();
    m_head.store(MakeLink(0, dummy), std::memory_order_relaxed);
    m_tail.store(MakeLink(0, dummy), std::memory_order_relaxed);
    // Other threads get the queue through whatever hands them its owner
    // (thread start, a lock), which orders these stores before their use.
    return true;
}

void CIndexQueue::Shutdown()
{
    if (m_nodes == nullptr)
        return;
    for (uint32_t i = 0; i < m_capacity; ++i)
        m_nodes[i].~Node();
    m_allocator->Free(m_nodes);
    m_nodes = nullptr;
    m_allocator = nullptr;
    m_capacity = 0;
    m_payloadSize = 0;
}

uint32_t CIndexQueue::PopFree()
{
    for (;;) {
        uint32_t head = m_freeHead.load();
        if (IndexOf(head) == m_capacity)
            return m_capacity;
        const uint32_t next = IndexOf(m_nodes[IndexOf(head)].freeNext.load());
        // Only a pop changes the tag: a node popped and pushed back between
        // the two reads leaves a different tag behind.
        if (m_freeHead.compare_exchange_weak(head, MakeLink(TagOf(head) + 1, next)))
            return IndexOf(head);
    }
}

void CIndexQueue::PushFree(uint32_t index)
{
    uint32_t head = m_freeHead.load();
    do {
        m_nodes[index].freeNext.store(head);
    } while (!m_freeHead.compare_exchange_weak(head, MakeLink(TagOf(head), index)));
}

void CIndexQueue::Enqueue(const void* payload)
{
    uint32_t index = PopFree();
    while (index == m_capacity) {
        std::this_thread::yield();
        index = PopFree();
    }
    Node& node = m_nodes[index];
    uint64_t words[2] = {};
    std::memcpy(words, payload, m_payloadSize);
    node.payload[0].store(words[0], std::memory_order_relaxed);
    node.payload[1].store(words[1], std::memory_order_relaxed);
    const uint32_t old = node.next.load(std::memory_order_relaxed);
    node.next.store(MakeLink(TagOf(old) + 1, m_capacity), std::memory_order_relaxed);

    uint32_t tail = 0;
    for (;;) {
        tail = m_tail.load();
        Node& last = m_nodes[IndexOf(tail)];
        uint32_t next = last.next.load();
        if (tail != m_tail.load())
            continue;
        if (IndexOf(next) == m_capacity) {
            // The link's compare-and-swap publishes the payload written above.
            if (last.next.compare_exchange_strong(next, MakeLink(TagOf(next) + 1, index)))
                break;
        } else {
            // The tail lags behind a finished link: move it along and retry.
            m_tail.compare_exchange_strong(tail, MakeLink(TagOf(tail) + 1, IndexOf(next)));
        }
    }
    // A failure means another thread has already moved the tail past us.
    m_tail.compare_exchange_strong(tail, MakeLink(TagOf(tail) + 1, index));
}

bool CIndexQueue::TryDequeueOnce(void* payload, bool* empty)
{
    *empty = false;
    uint32_t head = m_head.load();
    uint32_t tail = m_tail.load();
    const uint32_t next = m_nodes[IndexOf(head)].next.load();
    if (head != m_head.load())
        return false;
    if (IndexOf(head) == IndexOf(tail)) {
        if (IndexOf(next) == m_capacity) {
            *empty = true;
            return false;
        }
        m_tail.compare_exchange_strong(tail, MakeLink(TagOf(tail) + 1, IndexOf(next)));
        return false;
    }
    if (IndexOf(next) == m_capacity)
        return false;  // a view taken across a change of the head: look again
    const Node& first = m_nodes[IndexOf(next)];
    uint64_t words[2] = {first.payload[0].load(std::memory_order_relaxed),
                         first.payload[1].load(std::memory_order_relaxed)};
    if (!m_head.compare_exchange_strong(head, MakeLink(TagOf(head) + 1, IndexOf(next))))
        return false;
    std::memcpy(payload, words, m_payloadSize);
    // The old dummy goes back to the pool; the dequeued node is the new dummy.
    PushFree(IndexOf(head));
    return true;
}

bool CIndexQueue::TryDequeue(void* payload)
{
    bool empty = false;
    while (!TryDequeueOnce(payload, &empty)) {
        if (empty)
            return false;
    }
    return true;
}

void CIndexQueue::Dequeue(void* payload)
{
    bool empty = false;
    while (!TryDequeueOnce(payload, &empty)) {
        if (empty)
            std::this_thread::yield();  // counted but not yet linked
    }
}

}  // namespace qmx::task::detail
