// qmx::io::CPodList<T>: a growable array of plain records over an engine
// allocator. Clear keeps the storage, so a list refilled every frame stops
// allocating once it has reached its working size. Push fails (false)
// instead of throwing when the allocator is exhausted.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"

namespace qmx::io {

template <class T>
class CPodList {
    static_assert(std::is_trivially_copyable_v<T>, "records are moved with memcpy");

public:
    explicit CPodList(qmgl::IMemoryAllocator* allocator = nullptr) : m_allocator(allocator) {}
    ~CPodList() { FreeStorage(); }
    CPodList(const CPodList&) = delete;
    CPodList& operator=(const CPodList&) = delete;

    void SetAllocator(qmgl::IMemoryAllocator* allocator) { m_allocator = allocator; }

    bool Push(const T& value)
    {
        if (m_count == m_capacity && !Grow())
            return false;
        m_data[m_count++] = value;
        return true;
    }

    void Clear() { m_count = 0; }
    void FreeStorage()
    {
        if (m_data != nullptr && m_allocator != nullptr)
            m_allocator->Free(m_data);
        m_data = nullptr;
        m_count = m_capacity = 0;
    }

    uint32_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    T& operator[](uint32_t i) { return m_data[i]; }
    const T& operator[](uint32_t i) const { return m_data[i]; }
    T& Back() { return m_data[m_count - 1]; }

private:
    bool Grow()
    {
        // The doubled capacity must still count in 32 bits.
        if (m_allocator == nullptr || m_capacity > (1u << 30))
            return false;
        const uint32_t capacity = m_capacity == 0 ? 8 : m_capacity * 2;
        void* memory = m_allocator->AllocateAligned(uint64_t{sizeof(T)} * capacity, alignof(T),
                                                    &qmgl::kDefaultTag);
        if (memory == nullptr)
            return false;
        if (m_count != 0)
            std::memcpy(memory, m_data, sizeof(T) * m_count);
        if (m_data != nullptr)
            m_allocator->Free(m_data);
        m_data = static_cast<T*>(memory);
        m_capacity = capacity;
        return true;
    }

    qmgl::IMemoryAllocator* m_allocator;
    T* m_data = nullptr;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
};

}  // namespace qmx::io
