// Array-backed stack (last in, first out) and queue (first in, first out)
// of plain records. Their storage is always owned: a full one grows as the
// array does. Queue Pop moves the remaining elements down by one.
//
// Thread rules: none; the owner serialises use (the job queue locks around
// its queues).
#pragma once
#include <cstdint>
#include <type_traits>

#include "qmgl/scl/container/array_storage.h"
#include "qmgl/scl/container/container_interfaces.h"

namespace qmgl::scl::prvt {

// The part both shapes share; `Base` is IStack<T> or IQueue<T>.
template <class T, class Base>
class S_SCL_SEQUENCE_EX : public Base {
    static_assert(std::is_trivially_copyable_v<T>, "stack and queue elements are copied byte-wise");

protected:
    static constexpr uint64_t kSize = sizeof(T);

public:
    S_SCL_SEQUENCE_EX() = default;
    S_SCL_SEQUENCE_EX(const S_SCL_SEQUENCE_EX&) = delete;
    S_SCL_SEQUENCE_EX& operator=(const S_SCL_SEQUENCE_EX&) = delete;
    ~S_SCL_SEQUENCE_EX() override { m_storage.Free(); }

    const T* At(uint32_t index) const override { return Data() + index; }
    T* At(uint32_t index) override { return Data() + index; }
    uint32_t GetCount() const override { return static_cast<uint32_t>(m_storage.count); }
    uint32_t GetCapacity() const override { return static_cast<uint32_t>(m_storage.capacity); }
    int32_t GetContainerKind() const override { return kContainerStackOrQueue; }
    bool IsEmpty() const override { return m_storage.count == 0; }
    uint64_t GetAllocatedSize() const override { return m_storage.capacity * kSize; }

    void Clear() override { m_storage.count = 0; }
    int32_t Release() override
    {
        m_storage.Free();
        return 0;
    }
    bool Add(const T& value) override { return Push(value); }
    void Swap(uint32_t a, uint32_t b) override
    {
        if (a < m_storage.count && b < m_storage.count)
            m_storage.SwapBytes(a, b, kSize);
    }
    void Grow(uint32_t n) override { m_storage.Resize(m_storage.capacity + n, kSize); }
    void Reserve(uint32_t n) override
    {
        if (m_storage.capacity < n)
            m_storage.Resize(n, kSize);
    }
    bool RemoveLast(T* out) override { return m_storage.TakeLast(out, kSize); }

    bool Push(const T& value) override
    {
        // A copy first: the value may live in the block that growth moves.
        const T copy = value;
        // The growth call only when the block is full.
        if (m_storage.count == m_storage.capacity && !m_storage.MakeRoomForOne(kSize))
            return false;
        *(Data() + m_storage.count) = copy;
        ++m_storage.count;
        return true;
    }

    // The slot the next push fills, already counted; null when the block
    // cannot grow. A record made in registers is stored straight into it:
    // handed to Push by reference it would be written out and read back
    // whole, which waits for the narrow writes to land when Push is not
    // inlined.
    T* PushSlot()
    {
        if (m_storage.count == m_storage.capacity && !m_storage.MakeRoomForOne(kSize))
            return nullptr;
        return Data() + m_storage.count++;
    }

    // Makes `holder` the allocator; refused while a block is held.
    bool SetAllocator(CAllocatorHolder* holder)
    {
        if (m_storage.data != nullptr)
            return false;
        m_storage.allocator.Set(holder);
        return true;
    }

protected:
    T* Data() { return reinterpret_cast<T*>(m_storage.data); }
    const T* Data() const { return reinterpret_cast<const T*>(m_storage.data); }

    ArrayStorage m_storage;
};

template <class T>
class S_SCL_STACK_EX final : public S_SCL_SEQUENCE_EX<T, IStack<T>> {
    using Sequence = S_SCL_SEQUENCE_EX<T, IStack<T>>;

public:
    bool Push(const T& value) override { return Sequence::Push(value); }
    bool Pop(T* out) override { return this->m_storage.TakeLast(out, Sequence::kSize); }
    T* Peek() override { return this->m_storage.count != 0 ? this->Data() + this->m_storage.count - 1 : nullptr; }
};

template <class T>
class S_SCL_QUEUE_EX final : public S_SCL_SEQUENCE_EX<T, IQueue<T>> {
    using Sequence = S_SCL_SEQUENCE_EX<T, IQueue<T>>;

public:
    bool Push(const T& value) override { return Sequence::Push(value); }
    bool Pop(T* out) override { return this->m_storage.TakeFirst(out, Sequence::kSize); }
    T* Peek() override { return this->m_storage.count != 0 ? this->Data() : nullptr; }
};

}  // namespace qmgl::scl::prvt
