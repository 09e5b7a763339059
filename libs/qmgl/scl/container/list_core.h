// The byte-wise core of the pooled layout list: a doubly linked chain of
// nodes between a begin and an end sentinel, with spare nodes on a free
// list. Nodes come from one block reserved at once, or one by one from the
// list's allocator holder, or from the global fallback holder when that one
// is full. The count and capacity are 16-bit: a list holds at most 65,535
// nodes, and growth stops there rather than wrap.
//
// The typed list (scl_list.h) passes the value size once, at construction.
//
// Thread rules: none; the owner serialises use.
#pragma once
#include <cstdint>

namespace qmgl::scl {
class CAllocatorHolder;
}

namespace qmgl::scl::prvt {

// A node's header; the value follows it, 8-byte aligned.
struct ListNode {
    ListNode* previous;
    ListNode* next;
    void* owner;      // the list the node belongs to
    uint32_t origin;  // NodeOrigin
    uint32_t reserved;
};
static_assert(sizeof(ListNode) == 32, "values start 32 bytes into a node");

enum NodeOrigin : uint32_t {
    kNodeInBlock = 0,      // part of the list's node block (or of attached nodes)
    kNodeFromHolder = 1,   // allocated alone from the list's holder
    kNodeFromFallback = 2, // allocated alone from the fallback holder
};

enum ListFlags : uint32_t {
    kListAttached = 1,       // nodes supplied by the owner (a fixed pool)
    kListPooled = 2,         // node storage set up
    kListBlockOwn = 4,       // the node block came from the list's holder
    kListBlockFallback = 8,  // the node block came from the fallback holder
};

// The most nodes a list can count.
constexpr uint32_t kListMaxNodes = 0xFFFF;
// Single nodes added by a full pooled list.
constexpr uint32_t kListGrowth = 10;

class ListCore {
public:
    explicit ListCore(uint32_t valueSize);
    ~ListCore();
    ListCore(const ListCore&) = delete;
    ListCore& operator=(const ListCore&) = delete;

    static uint32_t NodeSizeFor(uint32_t valueSize) { return sizeof(ListNode) + ((valueSize + 7u) & ~7u); }
    uint32_t GetNodeSize() const { return m_nodeSize; }
    uint32_t GetCount() const { return m_count; }
    uint32_t GetCapacity() const { return m_capacity; }
    uint32_t GetFlags() const { return m_flags; }

    // The value of node `index`, null when index is not below the count.
    void* At(uint32_t index) const;
    void Clear();
    void Release();
    bool Add(const void* value) { return InsertBefore(&m_end, value) != nullptr; }
    bool Insert(uint32_t index, const void* value);
    void RemoveAt(uint32_t index);
    bool RemoveLast(void* out);
    void Swap(uint32_t a, uint32_t b);
    void Grow(uint32_t n);
    void Reserve(uint32_t n);
    // Adds `n` free nodes one by one from `holder` (counted; the list's own
    // holder when it has one), also to a list of attached nodes, whose pool
    // stays as it is. False when fewer than n could be added (those that
    // were stay).
    bool GrowBy(CAllocatorHolder* holder, uint32_t n);

    // Replaces the holder (counting it) while the list has no storage; false
    // afterwards, unless it is the same holder.
    bool SetHolder(CAllocatorHolder* holder);
    CAllocatorHolder* GetHolder() const { return m_holder; }
    // Hands the list `count` nodes of memory its owner manages (count x node
    // size bytes); only on a list without storage.
    bool AttachNodes(void* memory, uint32_t count);

    // Walking and editing in place (the packer keeps sorted lists).
    ListNode* First() const { return m_begin.next != &m_end ? m_begin.next : nullptr; }
    ListNode* Next(const ListNode* node) const { return node->next != &m_end ? node->next : nullptr; }
    static void* ValueOf(ListNode* node) { return reinterpret_cast<unsigned char*>(node) + sizeof(ListNode); }
    // Inserts a copy of `value` before `position` (null: at the end); the new
    // node, or null when no node could be had.
    ListNode* InsertBefore(ListNode* position, const void* value);
    void Remove(ListNode* node);

private:
    ListNode* NodeAt(uint32_t index) const;
    ListNode* TakeFreeNode();
    void PushFree(ListNode* node);
    void ClearValue(ListNode* node);
    static void Unlink(ListNode* node);
    static void LinkBefore(ListNode* node, ListNode* position);
    void* AllocateFromFallback(uint64_t size);

    ListNode m_begin;
    ListNode m_end;
    ListNode m_free;
    uint16_t m_capacity = 0;
    uint16_t m_count = 0;
    CAllocatorHolder* m_holder = nullptr;    // counted
    uint32_t m_flags = 0;
    void* m_block = nullptr;
    // The fallback holder that gave nodes or the block (counted), so that
    // they go back to it even when the global fallback changed meanwhile.
    CAllocatorHolder* m_fallback = nullptr;
    uint32_t m_valueSize;
    uint32_t m_nodeSize;
};

}  // namespace qmgl::scl::prvt
