#include "qmgl/scl/container/list_core.h"

#include <cstring>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"

namespace qmgl::scl::prvt {

ListCore::ListCore(uint32_t valueSize)
    : m_begin{nullptr, &m_end, this, 0, 0},
      m_end{&m_begin, nullptr, this, 0, 0},
      m_free{nullptr, nullptr, this, 0, 0},
      m_valueSize(valueSize),
      m_nodeSize(NodeSizeFor(valueSize))
{
}

ListCore::~ListCore()
{
    Release();
    CAllocatorHolder::Drop(m_holder);
}

void ListCore::Unlink(ListNode* node)
{
    node->previous->next = node->next;
    node->next->previous = node->previous;
    node->previous = nullptr;
    node->next = nullptr;
}

void ListCore::LinkBefore(ListNode* node, ListNode* position)
{
    node->previous = position->previous;
    node->next = position;
    position->previous->next = node;
    position->previous = node;
}

void ListCore::ClearValue(ListNode* node)
{
    std::memset(ValueOf(node), 0, m_valueSize);
}

void ListCore::PushFree(ListNode* node)
{
    node->previous = &m_free;
    node->next = m_free.next;
    if (m_free.next != nullptr)
        m_free.next->previous = node;
    m_free.next = node;
}

ListNode* ListCore::TakeFreeNode()
{
    ListNode* node = m_free.next;
    if (node == nullptr)
        return nullptr;
    m_free.next = node->next;
    if (node->next != nullptr)
        node->next->previous = &m_free;
    node->previous = nullptr;
    node->next = nullptr;
    return node;
}

ListNode* ListCore::NodeAt(uint32_t index) const
{
    if (index >= m_count)
        return nullptr;
    ListNode* node = m_begin.next;
    for (uint32_t i = 0; i < index; ++i)
        node = node->next;
    return node;
}

void* ListCore::At(uint32_t index) const
{
    ListNode* node = NodeAt(index);
    return node != nullptr ? ValueOf(node) : nullptr;
}

void ListCore::Clear()
{
    while (m_begin.next != &m_end) {
        ListNode* node = m_begin.next;
        Unlink(node);
        ClearValue(node);
        PushFree(node);
    }
    m_count = 0;
}

void ListCore::Release()
{
    // Nodes added one by one (also beyond an attached pool) go back to
    // where they came from; nodes of a block go with the block.
    auto give = [&](ListNode* node) {
        if (node->origin == kNodeFromHolder && m_holder != nullptr)
            m_holder->GetAllocator()->Free(node);
        else if (node->origin == kNodeFromFallback && m_fallback != nullptr)
            m_fallback->GetAllocator()->Free(node);
    };
    while (m_begin.next != &m_end) {
        ListNode* node = m_begin.next;
        Unlink(node);
        give(node);
    }
    while (ListNode* node = TakeFreeNode())
        give(node);
    if (m_block != nullptr) {
        if ((m_flags & kListBlockOwn) != 0 && m_holder != nullptr)
            m_holder->GetAllocator()->Free(m_block);
        else if ((m_flags & kListBlockFallback) != 0 && m_fallback != nullptr)
            m_fallback->GetAllocator()->Free(m_block);
    }
    m_block = nullptr;
    m_capacity = 0;
    m_count = 0;
    m_flags = 0;
    CAllocatorHolder::Drop(m_fallback);
    m_fallback = nullptr;
}

void* ListCore::AllocateFromFallback(uint64_t size)
{
    CAllocatorHolder* fallback = m_fallback != nullptr ? m_fallback : GetGlobalAllocator();
    if (fallback == nullptr || fallback == m_holder || fallback->GetAllocator() == nullptr)
        return nullptr;
    void* memory = fallback->GetAllocator()->AllocateCleared(size, &kLayoutTag);
    if (memory != nullptr && m_fallback == nullptr) {
        CAllocatorHolder::Retain(fallback);
        m_fallback = fallback;
    }
    return memory;
}

void ListCore::Grow(uint32_t n)
{
    if ((m_flags & kListAttached) != 0)
        return;
    // The 16-bit capacity stops growth at its limit instead of wrapping.
    const uint32_t room = kListMaxNodes - m_capacity;
    if (n > room)
        n = room;
    uint32_t added = 0;
    for (; added < n; ++added) {
        uint32_t origin = kNodeFromHolder;
        void* memory = nullptr;
        if (m_holder != nullptr && m_holder->GetAllocator() != nullptr)
            memory = m_holder->GetAllocator()->AllocateCleared(m_nodeSize, &kLayoutTag);
        if (memory == nullptr) {
            origin = kNodeFromFallback;
            memory = AllocateFromFallback(m_nodeSize);
        }
        if (memory == nullptr)
            break;
        auto* node = static_cast<ListNode*>(memory);
        node->owner = this;
        node->origin = origin;
        PushFree(node);
    }
    m_capacity = static_cast<uint16_t>(m_capacity + added);
    m_flags |= kListPooled;
}

bool ListCore::GrowBy(CAllocatorHolder* holder, uint32_t n)
{
    if (m_holder == nullptr && holder != nullptr) {
        CAllocatorHolder::Retain(holder);
        m_holder = holder;
    }
    if (m_holder == nullptr || m_holder->GetAllocator() == nullptr)
        return n == 0;
    const uint32_t before = m_capacity;
    // A list without storage becomes a pooled one.
    const uint32_t flags = m_flags != 0 ? m_flags : static_cast<uint32_t>(kListPooled);
    m_flags = flags & ~static_cast<uint32_t>(kListAttached);
    Grow(n);
    m_flags = flags;
    return m_capacity - before == n;
}

void ListCore::Reserve(uint32_t n)
{
    if ((m_flags & kListAttached) != 0 || n > kListMaxNodes)
        return;
    if (m_flags == 0) {
        if (n == 0)
            return;
        const uint64_t size = static_cast<uint64_t>(n) * m_nodeSize;
        uint32_t blockFlag = kListBlockOwn;
        void* block = nullptr;
        if (m_holder != nullptr && m_holder->GetAllocator() != nullptr)
            block = m_holder->GetAllocator()->AllocateCleared(size, &kLayoutTag);
        if (block == nullptr) {
            blockFlag = kListBlockFallback;
            block = AllocateFromFallback(size);
        }
        if (block == nullptr)
            return;
        // Pushed last to first, so the free list hands them out in address order.
        for (uint32_t i = n; i-- > 0;) {
            auto* node = reinterpret_cast<ListNode*>(static_cast<unsigned char*>(block) + uint64_t{i} * m_nodeSize);
            node->owner = this;
            node->origin = kNodeInBlock;
            PushFree(node);
        }
        m_block = block;
        m_flags |= blockFlag | kListPooled;
        m_capacity = static_cast<uint16_t>(n);
        return;
    }
    if (n > m_capacity) {
        Grow(n - m_capacity);
        return;
    }
    // A smaller reservation reports the smaller capacity; the spare nodes
    // stay on the free list and serve later additions.
    m_flags |= kListPooled;
    m_capacity = static_cast<uint16_t>(n);
}

ListNode* ListCore::InsertBefore(ListNode* position, const void* value)
{
    if (position == nullptr)
        position = &m_end;
    if (m_count >= kListMaxNodes)
        return nullptr;
    if ((m_flags & kListPooled) != 0) {
        if (m_count >= m_capacity && m_free.next == nullptr)
            Grow(kListGrowth);
    } else if ((m_flags & kListAttached) == 0) {
        return nullptr;
    }
    ListNode* node = TakeFreeNode();
    if (node == nullptr)
        return nullptr;
    std::memcpy(ValueOf(node), value, m_valueSize);
    LinkBefore(node, position);
    ++m_count;
    if (m_count > m_capacity)
        m_capacity = m_count;
    return node;
}

bool ListCore::Insert(uint32_t index, const void* value)
{
    ListNode* target = NodeAt(index);
    return InsertBefore(target, value) != nullptr;
}

void ListCore::Remove(ListNode* node)
{
    Unlink(node);
    ClearValue(node);
    PushFree(node);
    --m_count;
}

void ListCore::RemoveAt(uint32_t index)
{
    if (ListNode* node = NodeAt(index))
        Remove(node);
}

bool ListCore::RemoveLast(void* out)
{
    if (m_count == 0) {
        if (out != nullptr)
            std::memset(out, 0, m_valueSize);
        return false;
    }
    ListNode* node = m_end.previous;
    if (out != nullptr)
        std::memcpy(out, ValueOf(node), m_valueSize);
    Remove(node);
    return true;
}

void ListCore::Swap(uint32_t a, uint32_t b)
{
    if (a >= m_count || b >= m_count || a == b)
        return;
    ListNode* x = NodeAt(a);
    ListNode* y = NodeAt(b);
    if (x->next == y) {
        Unlink(y);
        LinkBefore(y, x);
    } else if (y->next == x) {
        Unlink(x);
        LinkBefore(x, y);
    } else {
        ListNode* afterX = x->next;
        ListNode* afterY = y->next;
        Unlink(x);
        Unlink(y);
        LinkBefore(x, afterY);
        LinkBefore(y, afterX);
    }
}

bool ListCore::SetHolder(CAllocatorHolder* holder)
{
    // Nodes and blocks go back to the holder that gave them: while the list
    // has storage, its holder stays.
    if (m_flags != 0)
        return holder == m_holder;
    CAllocatorHolder::Retain(holder);
    CAllocatorHolder::Drop(m_holder);
    m_holder = holder;
    return true;
}

bool ListCore::AttachNodes(void* memory, uint32_t count)
{
    if (m_flags != 0 || memory == nullptr || count > kListMaxNodes)
        return false;
    for (uint32_t i = count; i-- > 0;) {
        auto* node = reinterpret_cast<ListNode*>(static_cast<unsigned char*>(memory) + uint64_t{i} * m_nodeSize);
        std::memset(node, 0, m_nodeSize);
        node->owner = this;
        node->origin = kNodeInBlock;
        PushFree(node);
    }
    m_flags = kListAttached;
    m_capacity = static_cast<uint16_t>(count);
    return true;
}

}  // namespace qmgl::scl::prvt
