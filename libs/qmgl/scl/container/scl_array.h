// The growable layout array. Storage modes: -1 none yet (nothing can be
// added), 0 a block owned by the array (taken through its allocator
// reference), 1 memory attached by the owner (never freed or grown).
//
// Plain element types are copied byte-wise. A composite element (one that
// is not trivially copyable, such as a record holding arrays of its own) is
// copy-constructed, assigned and destroyed member by member; it must be
// default-constructible and relocatable by copying its bytes, as the layout
// containers are. Elements of a composite array that Clear or RemoveLast let
// go stay constructed, keeping their storage for reuse, until Release or
// destruction destroys them.
//
// Thread rules: none; the owner serialises use.
#pragma once
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "qmgl/scl/container/array_storage.h"
#include "qmgl/scl/container/container_interfaces.h"

namespace qmgl::scl::prvt {

enum ArrayMode : int32_t {
    kArrayNoStorage = -1,
    kArrayOwned = 0,
    kArrayAttached = 1,
};

template <class T>
class S_SCL_ARRAY_EX : public IVector<T> {
    static constexpr bool kPlain = std::is_trivially_copyable_v<T>;
    static constexpr uint64_t kSize = sizeof(T);

public:
    S_SCL_ARRAY_EX() = default;
    // The copy shares the source's allocator and owns a block of exactly the
    // source's count (an empty copy when that allocation fails).
    S_SCL_ARRAY_EX(const S_SCL_ARRAY_EX& other) : m_storage{other.m_storage.allocator}
    {
        CopyFrom(other);
    }
    S_SCL_ARRAY_EX& operator=(const S_SCL_ARRAY_EX& other)
    {
        if (this == &other)
            return *this;
        Release();
        m_storage.allocator.Set(other.m_storage.allocator.GetHolder());
        CopyFrom(other);
        return *this;
    }
    ~S_SCL_ARRAY_EX() override { Release(); }

    const T* At(uint32_t index) const override { return Data() + index; }
    T* At(uint32_t index) override { return Data() + index; }
    uint32_t GetCount() const override { return static_cast<uint32_t>(m_storage.count); }
    uint32_t GetCapacity() const override { return static_cast<uint32_t>(m_storage.capacity); }
    int32_t GetContainerKind() const override { return kContainerArray; }
    bool IsEmpty() const override { return m_storage.count == 0; }
    uint64_t GetAllocatedSize() const override { return m_storage.capacity * kSize; }

    void Clear() override { m_storage.count = 0; }
    int32_t Release() override
    {
        const int32_t previous = m_mode;
        const bool hadData = m_storage.data != nullptr;
        DestroyConstructed();
        if (m_mode == kArrayOwned)
            m_storage.Free();
        else
            m_storage.Forget();
        m_mode = kArrayNoStorage;
        return hadData ? 0 : previous;
    }
    bool Add(const T& value) override
    {
        if (m_mode == kArrayNoStorage)
            return false;
        if (m_storage.count < m_storage.capacity)
            return Append(value);
        if (m_mode == kArrayAttached)
            return false;
        if (!Holds(&value)) {
            if (!m_storage.MakeRoomForOne(kSize))
                return false;
            return Append(value);
        }
        // The value lives in the block that growth may move: copy it first.
        if constexpr (kPlain) {
            alignas(T) unsigned char copy[sizeof(T)];
            std::memcpy(copy, &value, sizeof(T));
            return m_storage.MakeRoomForOne(kSize) && Append(*reinterpret_cast<const T*>(copy));
        } else {
            const T copy(value);
            return m_storage.MakeRoomForOne(kSize) && Append(copy);
        }
    }
    void Swap(uint32_t a, uint32_t b) override
    {
        if (a >= m_storage.count || b >= m_storage.count || a == b)
            return;
        m_storage.SwapBytes(a, b, kSize);
    }
    void Grow(uint32_t n) override
    {
        if (m_mode == kArrayAttached)
            return;
        m_storage.Resize(m_storage.capacity + n, kSize);
        m_mode = kArrayOwned;
    }
    void Reserve(uint32_t n) override
    {
        if (m_mode == kArrayAttached)
            return;
        if (m_storage.capacity < n)
            m_storage.Resize(n, kSize);
        m_mode = kArrayOwned;
    }
    bool RemoveLast(T* out) override
    {
        if constexpr (kPlain) {
            return m_storage.TakeLast(out, kSize);
        } else {
            if (m_storage.count == 0) {
                if (out != nullptr)
                    *out = T{};
                return false;
            }
            --m_storage.count;
            if (out != nullptr)
                *out = Data()[m_storage.count];
            return true;
        }
    }
    void SetCount(uint32_t n) override
    {
        // Past the capacity the count would name memory the array does not have.
        uint64_t count = n < m_storage.capacity ? n : m_storage.capacity;
        if constexpr (!kPlain) {
            for (; m_constructed < count; ++m_constructed)
                new (Data() + m_constructed) T();
        }
        m_storage.count = count;
    }

    // Makes `holder` the array's allocator; refused (false) while the array
    // owns a block, which lives in the old holder's allocator.
    // The preferred holder of the allocator reference (null when none).
    CAllocatorHolder* GetAllocatorHolder() const { return m_storage.allocator.GetHolder(); }
    bool SetAllocator(CAllocatorHolder* holder)
    {
        if (m_mode == kArrayAttached || (m_mode == kArrayOwned && m_storage.data != nullptr))
            return false;
        m_storage.allocator.Set(holder);
        return true;
    }
    // Points the array at `capacity` elements of memory its owner manages;
    // only without storage or over earlier attached memory. Count 0.
    bool Attach(T* memory, uint32_t capacity)
    {
        if (m_mode == kArrayOwned)
            return false;
        DestroyConstructed();
        m_storage.data = reinterpret_cast<unsigned char*>(memory);
        m_storage.capacity = memory != nullptr ? capacity : 0;
        m_storage.count = 0;
        m_mode = kArrayAttached;
        return true;
    }

    // Room for `n` more elements. Owned storage grows in place; attached
    // storage (memory the owner manages) is copied into an owned block from
    // `holder`, the attached memory left as it is. False, changing nothing,
    // when no block could be had or the elements cannot be copied byte-wise.
    bool GrowBy(CAllocatorHolder* holder, uint32_t n)
    {
        if (n == 0)
            return true;
        if (m_mode == kArrayOwned) {
            const uint64_t wanted = m_storage.capacity + n;
            return m_storage.Resize(wanted, kSize);
        }
        if (m_mode != kArrayAttached || holder == nullptr)
            return false;
        if constexpr (!kPlain) {
            return false;
        } else {
            unsigned char* attached = m_storage.data;
            const uint64_t count = m_storage.count;
            const uint64_t wanted = m_storage.capacity + n;
            CAllocatorHolder* previous = m_storage.allocator.GetHolder();
            CAllocatorHolder::Retain(previous);
            m_storage.allocator.Set(holder);
            m_storage.data = nullptr;
            m_storage.capacity = 0;
            if (!m_storage.Resize(wanted, kSize)) {
                m_storage.allocator.Set(previous);
                CAllocatorHolder::Drop(previous);
                m_storage.data = attached;
                m_storage.capacity = wanted - n;
                m_storage.count = count;
                return false;
            }
            CAllocatorHolder::Drop(previous);
            if (count != 0)
                std::memcpy(m_storage.data, attached, count * kSize);
            m_storage.count = count;
            m_mode = kArrayOwned;
            return true;
        }
    }

    int32_t GetMode() const { return m_mode; }
    T* Data() { return reinterpret_cast<T*>(m_storage.data); }
    const T* Data() const { return reinterpret_cast<const T*>(m_storage.data); }
    const AllocatorRef& GetAllocatorRef() const { return m_storage.allocator; }

private:
    bool Holds(const T* value) const
    {
        const auto address = reinterpret_cast<uintptr_t>(value);
        const auto begin = reinterpret_cast<uintptr_t>(m_storage.data);
        return m_storage.data != nullptr && address >= begin && address < begin + m_storage.capacity * kSize;
    }
    // Copies `value` into the free slot at the count.
    bool Append(const T& value)
    {
        if constexpr (kPlain) {
            std::memcpy(static_cast<void*>(Data() + m_storage.count), &value, sizeof(T));
        } else {
            if (m_storage.count < m_constructed)
                Data()[m_storage.count] = value;
            else
                new (Data() + m_storage.count) T(value);
        }
        ++m_storage.count;
        if (m_storage.count > m_constructed)
            m_constructed = m_storage.count;
        return true;
    }
    void CopyFrom(const S_SCL_ARRAY_EX& other)
    {
        m_mode = other.m_mode == kArrayNoStorage ? kArrayNoStorage : kArrayOwned;
        if (m_mode == kArrayNoStorage || other.m_storage.count == 0)
            return;
        if (!m_storage.Resize(other.m_storage.count, kSize))
            return;
        if constexpr (kPlain) {
            std::memcpy(m_storage.data, other.m_storage.data, static_cast<size_t>(other.m_storage.count * kSize));
        } else {
            for (uint64_t i = 0; i < other.m_storage.count; ++i)
                new (Data() + i) T(other.Data()[i]);
        }
        m_storage.count = other.m_storage.count;
        m_constructed = m_storage.count;
    }
    void DestroyConstructed()
    {
        if constexpr (!kPlain) {
            for (uint64_t i = 0; i < m_constructed; ++i)
                Data()[i].~T();
        }
        m_constructed = 0;
    }

    int32_t m_mode = kArrayNoStorage;
    ArrayStorage m_storage;
    uint64_t m_constructed = 0;  // composite elements alive in the block
};

}  // namespace qmgl::scl::prvt
