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

#include "character/act/blackboard_keys.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace Act {

class Blackboard {
public:
    // A power of two: the bucket of a key is its hash's low bits.
    static constexpr uint32_t kBucketCount = 32;
    static_assert((kBucketCount & (kBucketCount - 1)) == 0, "bucket count must be a power of two");

    struct Entry {
        Entry* next = nullptr;
        const BlackboardKeyDescriptor* key = nullptr;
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
    Entry* Find(const BlackboardKeyDescriptor& key) const;
    // Links a new entry without a value at the head of the key's bucket
    // (making the buckets first); callers Find first. Null without memory
    // or for a size beyond an entry's storage. The entry's type is the
    // key's type once a get fills it; checked builds assert that a get
    // never meets an entry of another type.
    Entry* InsertNode(const BlackboardKeyDescriptor& key, uint64_t size);

    // Get-or-create: the key's value, made with its default when absent.
    // Without memory the answer is a scratch value holding the default, so
    // a write then goes nowhere.
    int32_t& GetInt(const BlackboardKey<int32_t>& key);
    float& GetFloat(const BlackboardKey<float>& key);
    bool& GetBool(const BlackboardKey<bool>& key);
    uint32_t& GetUInt(const BlackboardKey<uint32_t>& key);
    Math::Vector4& GetVector(const BlackboardKey<Math::Vector4>& key);
    void*& GetPointer(const BlackboardKey<void*>& key);

    // Find-with-default: the value, else the key's default when it has the
    // asked type, else 0. Never inserts.
    int32_t FindInt(const BlackboardKey<int32_t>& key) const;
    float FindFloat(const BlackboardKey<float>& key) const;
    bool FindBool(const BlackboardKey<bool>& key) const;
    uint32_t FindUInt(const BlackboardKey<uint32_t>& key) const;
    Math::Vector4 FindVector(const BlackboardKey<Math::Vector4>& key) const;
    void* FindPointer(const BlackboardKey<void*>& key) const;

    // A present key gets its default back; an absent one stays absent.
    void ResetToDefault(const BlackboardKeyDescriptor& key);
    // Releases every entry and the buckets; the next get makes them again.
    void Clear();

    bool IsEmpty() const { return m_buckets == nullptr; }
    uint32_t GetEntryCount() const;

private:
    Entry* GetOrCreate(const BlackboardKeyDescriptor& key, BlackboardType type);

    Entry** m_buckets = nullptr;
    qmgl::IMemoryAllocator* m_allocator = nullptr;
};

}  // namespace Act
