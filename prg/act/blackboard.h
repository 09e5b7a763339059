// Act::Blackboard: the small typed key-value store every character carries,
// through which its behaviour passes and tree nodes exchange state. A key's
// entry is made on first use with the key's default; the find operations
// never make one and answer the default instead.
//
// Entries come from the behaviour arena, hang in 32 bucket chains (the low
// five bits of the key's name hash) and never move, so the references the
// get operations answer stay valid until Clear.
//
// Thread rules: update thread only; no lock.
#pragma once
#include <cstdint>

#include "act/blackboard_keys.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace Act {

class Blackboard {
public:
    static constexpr uint32_t kBucketCount = 32;

    struct Entry {
        Entry* next = nullptr;
        const BlackboardKey* key = nullptr;
        void* value = nullptr;
        BlackboardType type = BlackboardType::Int32;
        void (*release)(void* value) = nullptr;
        alignas(16) uint8_t storage[16] = {};
    };

    Blackboard() = default;
    ~Blackboard() { Clear(); }
    Blackboard(const Blackboard&) = delete;
    Blackboard& operator=(const Blackboard&) = delete;

    // The key's entry, null when absent.
    Entry* Find(const BlackboardKey& key) const;
    // Links a new entry without a value at the head of the key's bucket
    // (making the buckets first); callers Find first. Null without memory.
    Entry* InsertNode(const BlackboardKey& key, uint64_t size);

    // Get-or-create: the key's value, made with its default when absent.
    // Without memory the answer is a scratch value holding the default, so
    // a write then goes nowhere.
    int32_t& GetInt(const BlackboardKey& key);
    float& GetFloat(const BlackboardKey& key);
    bool& GetBool(const BlackboardKey& key);
    uint32_t& GetUInt(const BlackboardKey& key);
    Math::Vector4& GetVector(const BlackboardKey& key);
    void*& GetPointer(const BlackboardKey& key);

    // Find-with-default: the value, else the key's default when it has the
    // asked type, else 0. Never inserts.
    int32_t FindInt(const BlackboardKey& key) const;
    float FindFloat(const BlackboardKey& key) const;
    bool FindBool(const BlackboardKey& key) const;
    uint32_t FindUInt(const BlackboardKey& key) const;

    // A present key gets its default back; an absent one stays absent.
    void ResetToDefault(const BlackboardKey& key);
    // Releases every entry and the buckets; the next get makes them again.
    void Clear();

    bool IsEmpty() const { return m_buckets == nullptr; }
    uint32_t GetEntryCount() const;

private:
    Entry* GetOrCreate(const BlackboardKey& key, BlackboardType type);

    Entry** m_buckets = nullptr;
    qmgl::IMemoryAllocator* m_allocator = nullptr;
};

}  // namespace Act
