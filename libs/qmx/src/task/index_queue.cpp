#include "qmx/task/index_queue.h"

#include <cstring>
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "thread_number.h"

namespace qmx::task::detail {

namespace {

constexpr uint64_t IndexOf(uint64_t link) { return link & 0xFFFFFFFFu; }
constexpr uint64_t TagOf(uint64_t link) { return link >> 32; }
constexpr uint64_t MakeLink(uint64_t tag, uint64_t index)
{
    return (tag << 32) | (index & 0xFFFFFFFFu);
}

// Pause instructions after the first lost compare-and-swap of a retry loop,
// doubled after each further one up to the cap: threads that keep losing the
// same line step back for a few hundred cycles instead of taking it from the
// winner again at once. Never a wait: the loop retries after the pause.
constexpr uint32_t kFirstBackOff = 4;
constexpr uint32_t kMaximumBackOff = 256;

// Spare words: at most this many per queue, and one for every this many
// nodes, so that spares never hold more than an eighth of the nodes.
constexpr uint32_t kMaximumSpares = 16;
constexpr uint32_t kNodesPerSpare = 8;
// A spare word of a thread that has not enqueued on the queue: its dequeues
// pool what they free (a consumer-only thread would never use a spare).
// The capacity (no node) marks an enqueuing thread without a spare.
constexpr uint32_t kSpareUnused = 0xFFFFFFFFu;

// Spares are used only while the queue is calm: a lost race marks it
// contended, and a thread that then completes this many enqueues without
// losing one marks it calm again. Under contention the round trip through
// the shared pool spaces the threads out; when threads keep spares they meet
// on the head and tail at once and lose far more races there (measured: two
// to three times slower pairs on 4 and 8 threads) than the pool costs.
constexpr uint32_t kCalmEnqueues = 4096;
// Enqueues of this thread since it last lost a race, on any queue.
thread_local uint32_t t_indexQueueCalmEnqueues = 0;

// Brings a line into this core's cache for writing. A line that another
// core wrote last and that this one reads before it writes it (a node
// taken from the pool, the tail before its compare-and-swap) otherwise
// costs two trips between the cores: one to read it, one to take it over.
inline void PrefetchForWrite(const void* address)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(address)));
#else
    __builtin_prefetch(address, 1);
#endif
}

class CBackOff {
public:
    void Pause()
    {
        for (uint32_t i = 0; i < m_pauses; ++i) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        if (m_pauses < kMaximumBackOff)
            m_pauses *= 2;
    }

private:
    uint32_t m_pauses = kFirstBackOff;
};

}  // namespace

struct CIndexQueue::Node {
    // The queue link: successor index and a tag that grows on every change,
    // also across the node's trips through the pool, so that a thread still
    // holding an old view of this node fails its compare-and-swap.
    std::atomic<uint64_t> next{0};
    // The pool link, kept apart from the queue link so that a node back in
    // the pool never looks like a queue tail to a late enqueue.
    std::atomic<uint64_t> freeNext{0};

    // The payload words follow the node. Written before the node is linked,
    // read before the head moves past it. Relaxed words: a late reader may
    // see a newer payload of a reused node, and then its compare-and-swap on
    // the head fails and the copy is dropped.
    std::atomic<uint64_t>* Payload() { return reinterpret_cast<std::atomic<uint64_t>*>(this + 1); }
};

CIndexQueue::Node& CIndexQueue::NodeAt(uint32_t index) const
{
    return *reinterpret_cast<Node*>(m_nodes + uint64_t{index} * m_stride);
}

bool CIndexQueue::Initialize(qmgl::IMemoryAllocator* allocator, uint32_t capacity,
                             uint32_t payloadSize)
{
    Shutdown();
    if (allocator == nullptr || capacity < 2 || capacity > kMaximumCapacity || payloadSize == 0 ||
        payloadSize > kMaximumPayloadSize)
        return false;
    const uint32_t words = (payloadSize + 7) / 8;
    const uint32_t stride = (static_cast<uint32_t>(sizeof(Node)) + words * 8 + kLineSize - 1) / kLineSize * kLineSize;
    uint32_t spares = capacity / kNodesPerSpare;
    if (spares > kMaximumSpares)
        spares = kMaximumSpares;
    if (spares > kThreadNumberCount)
        spares = kThreadNumberCount;
    const uint64_t nodeBytes = uint64_t{capacity} * stride;
    void* memory = allocator->AllocateAligned(nodeBytes + uint64_t{spares} * kLineSize, kLineSize,
                                              &qmgl::kDefaultTag);
    if (memory == nullptr)
        return false;
    m_nodes = static_cast<uint8_t*>(memory);
    m_spares = m_nodes + nodeBytes;
    m_spareCount = spares;
    for (uint32_t i = 0; i < spares; ++i)
        new (m_spares + uint64_t{i} * kLineSize) std::atomic<uint32_t>(kSpareUnused);
    m_capacity = capacity;
    m_payloadSize = payloadSize;
    m_payloadWords = words;
    m_stride = stride;
    m_allocator = allocator;
    m_freeHead.store(MakeLink(0, capacity), std::memory_order_relaxed);
    for (uint32_t i = 0; i < capacity; ++i) {
        Node* node = new (m_nodes + uint64_t{i} * stride) Node;
        for (uint32_t w = 0; w < words; ++w)
            new (&node->Payload()[w]) std::atomic<uint64_t>(0);
        node->next.store(MakeLink(0, capacity), std::memory_order_relaxed);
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
        NodeAt(i).~Node();  // the payload words are trivially destroyed
    m_allocator->Free(m_nodes);
    m_nodes = nullptr;
    m_spares = nullptr;
    m_spareCount = 0;
    m_allocator = nullptr;
    m_capacity = 0;
    m_payloadSize = 0;
    m_payloadWords = 0;
    m_stride = 0;
}

uint32_t CIndexQueue::PopFree()
{
    PrefetchForWrite(&m_freeHead);
    uint64_t head = m_freeHead.load();
    CBackOff backOff;
    for (;;) {
        if (IndexOf(head) == m_capacity)
            return m_capacity;
        // The taker writes the node's payload next.
        PrefetchForWrite(&NodeAt(static_cast<uint32_t>(IndexOf(head))));
        const uint64_t next = IndexOf(NodeAt(static_cast<uint32_t>(IndexOf(head))).freeNext.load(std::memory_order_relaxed));
        // Only a pop changes the tag: a node popped and pushed back between
        // the two reads leaves a different tag behind.
        if (m_freeHead.compare_exchange_weak(head, MakeLink(TagOf(head) + 1, next),
                                             std::memory_order_acquire))
            return static_cast<uint32_t>(IndexOf(head));
        NoteLostRace();
        backOff.Pause();
    }
}

void CIndexQueue::PushFree(uint32_t index)
{
    Node& node = NodeAt(index);
    PrefetchForWrite(&m_freeHead);
    uint64_t head = m_freeHead.load(std::memory_order_relaxed);
    CBackOff backOff;
    for (;;) {
        node.freeNext.store(head, std::memory_order_relaxed);
        if (m_freeHead.compare_exchange_weak(head, MakeLink(TagOf(head), index)))
            break;
        NoteLostRace();
        backOff.Pause();
    }
}

std::atomic<uint32_t>* CIndexQueue::SpareSlot() const
{
    const uint32_t number = CurrentThreadNumber();
    if (number >= m_spareCount)
        return nullptr;
    return reinterpret_cast<std::atomic<uint32_t>*>(m_spares + uint64_t{number} * kLineSize);
}

void CIndexQueue::NoteLostRace()
{
    t_indexQueueCalmEnqueues = 0;
    if (m_contended.load(std::memory_order_relaxed) == 0)
        m_contended.store(1, std::memory_order_relaxed);
}

uint32_t CIndexQueue::TakeNode()
{
    if (t_indexQueueCalmEnqueues < kCalmEnqueues) {
        ++t_indexQueueCalmEnqueues;
    } else if (m_contended.load(std::memory_order_relaxed) != 0) {
        m_contended.store(0, std::memory_order_relaxed);
    }
    std::atomic<uint32_t>* slot = SpareSlot();
    if (slot != nullptr) {
        const uint32_t spare = slot->load(std::memory_order_relaxed);
        if (spare != m_capacity)
            slot->store(m_capacity, std::memory_order_relaxed);
        if (spare < m_capacity)
            return spare;
    }
    return PopFree();
}

void CIndexQueue::ReleaseNode(uint32_t index)
{
    // The node is kept only while the pool still has nodes for the other
    // threads and nobody sleeps for one (a sleeper needs it in the pool), and
    // only while the queue is calm.
    std::atomic<uint32_t>* slot =
        m_contended.load(std::memory_order_relaxed) != 0 ? nullptr : SpareSlot();
    if (slot != nullptr && slot->load(std::memory_order_relaxed) == m_capacity &&
        IndexOf(m_freeHead.load(std::memory_order_relaxed)) != m_capacity && m_sleepers.load() == 0) {
        slot->store(index, std::memory_order_relaxed);
        return;
    }
    PushFree(index);
    WakeSleepers();
}

void CIndexQueue::WakeSleepers()
{
    if (m_sleepers.load() == 0)
        return;
    // A sleeper that raised the flag read the progress before: it is woken
    // by this change. One that raises it after this exchange looks a last
    // time after the change and sees it.
    if (m_wakeWanted.load() == 0 || m_wakeWanted.exchange(0) == 0)
        return;
    m_progress.fetch_add(1);
    m_progress.notify_all();
}

void CIndexQueue::Link(uint32_t index, const void* payload)
{
    // On its way while the payload is written.
    PrefetchForWrite(&m_tail);
    Node& node = NodeAt(index);
    // Whole words by fixed-size copies (no library call for the common
    // payloads of 8 and 16 bytes), then a last partial word padded with zeros.
    const uint8_t* in = static_cast<const uint8_t*>(payload);
    std::atomic<uint64_t>* out = node.Payload();
    const uint32_t whole = m_payloadSize / 8;
    for (uint32_t w = 0; w < whole; ++w) {
        uint64_t word = 0;
        std::memcpy(&word, in + w * 8, 8);
        out[w].store(word, std::memory_order_relaxed);
    }
    if (whole < m_payloadWords) {
        uint64_t word = 0;
        std::memcpy(&word, in + whole * 8, m_payloadSize - whole * 8);
        out[whole].store(word, std::memory_order_relaxed);
    }
    const uint64_t old = node.next.load(std::memory_order_relaxed);
    node.next.store(MakeLink(TagOf(old) + 1, m_capacity), std::memory_order_relaxed);

    uint64_t tail = 0;
    CBackOff backOff;
    bool lost = false;
    for (;;) {
        tail = m_tail.load();
        Node& last = NodeAt(static_cast<uint32_t>(IndexOf(tail)));
        PrefetchForWrite(&last.next);
        uint64_t next = last.next.load();
        if (tail != m_tail.load())
            continue;
        if (IndexOf(next) == m_capacity) {
            // The link's compare-and-swap publishes the payload written above.
            if (last.next.compare_exchange_strong(next, MakeLink(TagOf(next) + 1, index)))
                break;
            lost = true;
            backOff.Pause();
        } else {
            // The tail lags behind a finished link: move it along and retry.
            m_tail.compare_exchange_strong(tail, MakeLink(TagOf(tail) + 1, IndexOf(next)),
                                           std::memory_order_acq_rel);
        }
    }
    // A failure means another thread has already moved the tail past us.
    m_tail.compare_exchange_strong(tail, MakeLink(TagOf(tail) + 1, index), std::memory_order_acq_rel);
    WakeSleepers();
    if (lost)
        NoteLostRace();
}

void CIndexQueue::Enqueue(const void* payload)
{
    uint32_t index = TakeNode();
    while (index == m_capacity) {
        const uint32_t seen = m_progress.load();
        m_sleepers.fetch_add(1);
        m_wakeWanted.store(1);
        index = PopFree();
        if (index == m_capacity)
            m_progress.wait(seen);
        m_sleepers.fetch_sub(1);
        if (index == m_capacity)
            index = PopFree();
    }
    Link(index, payload);
}

bool CIndexQueue::TryEnqueue(const void* payload)
{
    if (m_nodes == nullptr)
        return false;
    const uint32_t index = TakeNode();
    if (index == m_capacity)
        return false;
    Link(index, payload);
    return true;
}

bool CIndexQueue::TryDequeueOnce(void* payload, bool* empty)
{
    *empty = false;
    uint64_t head = m_head.load();
    uint64_t tail = m_tail.load();
    const uint64_t next = NodeAt(static_cast<uint32_t>(IndexOf(head))).next.load();
    if (head != m_head.load())
        return false;
    if (IndexOf(head) == IndexOf(tail)) {
        if (IndexOf(next) == m_capacity) {
            *empty = true;
            return false;
        }
        m_tail.compare_exchange_strong(tail, MakeLink(TagOf(tail) + 1, IndexOf(next)),
                                       std::memory_order_acq_rel);
        return false;
    }
    if (IndexOf(next) == m_capacity)
        return false;  // a view taken across a change of the head: look again
    Node& first = NodeAt(static_cast<uint32_t>(IndexOf(next)));
    uint64_t words[kMaximumPayloadSize / 8];
    const std::atomic<uint64_t>* in = first.Payload();
    for (uint32_t w = 0; w < m_payloadWords; ++w)
        words[w] = in[w].load(std::memory_order_relaxed);
    if (!m_head.compare_exchange_strong(head, MakeLink(TagOf(head) + 1, IndexOf(next)),
                                        std::memory_order_acq_rel))
        return false;
    uint8_t* copy = static_cast<uint8_t*>(payload);
    const uint32_t whole = m_payloadSize / 8;
    for (uint32_t w = 0; w < whole; ++w)
        std::memcpy(copy + w * 8, &words[w], 8);
    if (whole < m_payloadWords)
        std::memcpy(copy + whole * 8, &words[whole], m_payloadSize - whole * 8);
    // The old dummy is free; the dequeued node is the new dummy.
    ReleaseNode(static_cast<uint32_t>(IndexOf(head)));
    return true;
}

bool CIndexQueue::TryDequeue(void* payload)
{
    if (m_nodes == nullptr)
        return false;
    bool empty = false;
    CBackOff backOff;
    while (!TryDequeueOnce(payload, &empty)) {
        if (empty)
            return false;
        NoteLostRace();
        backOff.Pause();
    }
    return true;
}

void CIndexQueue::Dequeue(void* payload)
{
    bool empty = false;
    CBackOff backOff;
    while (!TryDequeueOnce(payload, &empty)) {
        if (!empty) {
            NoteLostRace();
            backOff.Pause();
            continue;
        }
        // Counted but not yet linked: sleep until an entry is linked.
        const uint32_t seen = m_progress.load();
        m_sleepers.fetch_add(1);
        m_wakeWanted.store(1);
        if (TryDequeueOnce(payload, &empty)) {
            m_sleepers.fetch_sub(1);
            return;
        }
        if (empty)
            m_progress.wait(seen);
        m_sleepers.fetch_sub(1);
    }
}

}  // namespace qmx::task::detail
