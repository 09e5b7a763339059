// The pooled layout list of plain records (see list_core.h for the node
// pool). At with an index at or past the count yields the list's default
// element, every byte 0.
//
// Thread rules: none; the owner serialises use.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "qmgl/scl/container/container_interfaces.h"
#include "qmgl/scl/container/list_core.h"

namespace qmgl::scl::prvt {

template <class T>
class S_SCL_LIST_EX final : public IList<T> {
    static_assert(std::is_trivially_copyable_v<T>, "list values are copied byte-wise");
    static_assert(alignof(T) <= 8, "list values are 8-byte aligned in their nodes");

public:
    S_SCL_LIST_EX() : m_core(sizeof(T)) {}

    const T* At(uint32_t index) const override { return Value(m_core.At(index)); }
    T* At(uint32_t index) override { return Value(m_core.At(index)); }
    uint32_t GetCount() const override { return m_core.GetCount(); }
    uint32_t GetCapacity() const override { return m_core.GetCapacity(); }
    int32_t GetContainerKind() const override { return kContainerList; }
    bool IsEmpty() const override { return m_core.GetCount() == 0; }
    uint64_t GetAllocatedSize() const override { return uint64_t{m_core.GetCapacity()} * m_core.GetNodeSize(); }

    void Clear() override { m_core.Clear(); }
    int32_t Release() override
    {
        m_core.Release();
        return 0;
    }
    bool Add(const T& value) override { return m_core.Add(&value); }
    void Swap(uint32_t a, uint32_t b) override { m_core.Swap(a, b); }
    void Grow(uint32_t n) override { m_core.Grow(n); }
    bool GrowBy(CAllocatorHolder* holder, uint32_t n) { return m_core.GrowBy(holder, n); }
    void Reserve(uint32_t n) override { m_core.Reserve(n); }
    bool RemoveLast(T* out) override { return m_core.RemoveLast(out); }
    bool Insert(uint32_t index, const T& value) override { return m_core.Insert(index, &value); }
    void RemoveAt(uint32_t index) override { m_core.RemoveAt(index); }

    bool SetHolder(CAllocatorHolder* holder) { return m_core.SetHolder(holder); }
    bool AttachNodes(void* memory, uint32_t count) { return m_core.AttachNodes(memory, count); }
    uint32_t GetFlags() const { return m_core.GetFlags(); }
    static constexpr uint32_t NodeSize() { return sizeof(ListNode) + ((sizeof(T) + 7u) & ~7u); }

    // Walking and editing in place.
    ListNode* First() const { return m_core.First(); }
    ListNode* Next(const ListNode* node) const { return m_core.Next(node); }
    static T* ValueOf(ListNode* node) { return static_cast<T*>(ListCore::ValueOf(node)); }
    // Before `position` (null: at the end); the new node or null.
    ListNode* InsertBefore(ListNode* position, const T& value) { return m_core.InsertBefore(position, &value); }
    void Remove(ListNode* node) { m_core.Remove(node); }

private:
    T* Value(void* slot) const
    {
        if (slot != nullptr)
            return static_cast<T*>(slot);
        // The default element: zero again, whatever a caller wrote into it.
        std::memset(static_cast<void*>(&m_default), 0, sizeof(T));
        return &m_default;
    }

    ListCore m_core;
    mutable T m_default{};
};

}  // namespace qmgl::scl::prvt
