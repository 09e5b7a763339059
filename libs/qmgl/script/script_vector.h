// The growable array of plain records the script runtime fills its tables
// with: storage comes from the allocator it was given, tagged as script
// memory, and a failed allocation is answered with false, never thrown.
// Records are copied byte-wise, so T must be trivially copyable.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "qmgl/script/script_allocator.h"

namespace qmgl {

template <class T>
class CScriptVector {
    static_assert(std::is_trivially_copyable_v<T>, "records are moved with memcpy");

public:
    CScriptVector() = default;
    explicit CScriptVector(IMemoryAllocator* allocator) : m_allocator(allocator) {}
    CScriptVector(const CScriptVector&) = delete;
    CScriptVector& operator=(const CScriptVector&) = delete;
    ~CScriptVector() { Release(); }

    void SetAllocator(IMemoryAllocator* allocator) { m_allocator = allocator; }
    IMemoryAllocator* GetAllocator() const { return m_allocator; }

    // Makes room for at least `capacity` records; false when the allocation fails.
    bool Reserve(uint64_t capacity)
    {
        if (capacity <= m_capacity)
            return true;
        if (capacity > UINT64_MAX / sizeof(T))
            return false;
        T* grown = static_cast<T*>(ScriptAllocate(m_allocator, capacity * sizeof(T)));
        if (grown == nullptr)
            return false;
        if (m_count > 0)
            std::memcpy(static_cast<void*>(grown), m_data, m_count * sizeof(T));
        ScriptFree(m_allocator, m_data);
        m_data = grown;
        m_capacity = capacity;
        return true;
    }
    // Appends, growing to twice the capacity plus two when full.
    bool PushBack(const T& value)
    {
        if (m_count == m_capacity && !Reserve(m_capacity * 2 + 2))
            return false;
        m_data[m_count++] = value;
        return true;
    }
    void Clear() { m_count = 0; }
    // Frees the storage.
    void Release()
    {
        ScriptFree(m_allocator, m_data);
        m_data = nullptr;
        m_count = 0;
        m_capacity = 0;
    }
    void Swap(CScriptVector& other)
    {
        std::swap(m_allocator, other.m_allocator);
        std::swap(m_data, other.m_data);
        std::swap(m_count, other.m_count);
        std::swap(m_capacity, other.m_capacity);
    }

    uint64_t Size() const { return m_count; }
    uint64_t Capacity() const { return m_capacity; }
    bool Empty() const { return m_count == 0; }
    T* Data() { return m_data; }
    const T* Data() const { return m_data; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_count; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_count; }
    T& operator[](uint64_t index) { return m_data[index]; }
    const T& operator[](uint64_t index) const { return m_data[index]; }

private:
    IMemoryAllocator* m_allocator = nullptr;
    T* m_data = nullptr;
    uint64_t m_count = 0;
    uint64_t m_capacity = 0;
};

}  // namespace qmgl
