#include "character/act/blackboard.h"

#include <cstring>
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/debug_check.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"

namespace Act {
namespace {

uint32_t BucketOfKey(const BlackboardKeyDescriptor& key) { return key.nameHash & (Blackboard::kBucketCount - 1); }

uint32_t BlackboardValueSize(BlackboardType type)
{
    switch (type) {
    case BlackboardType::Int32: return sizeof(int32_t);
    case BlackboardType::Float: return sizeof(float);
    case BlackboardType::Bool: return sizeof(bool);
    case BlackboardType::UInt32: return sizeof(uint32_t);
    case BlackboardType::Vector4: return sizeof(Math::Vector4);
    case BlackboardType::Pointer: return sizeof(void*);
    }
    return 0;
}

// Bool and vector entries carry a release routine that does nothing; the
// others carry none.
void ReleaseBlackboardNothing(void*) {}

// Where a get answers when no entry could be made: the default, so that a
// read sees the right value and a write is lost instead of landing anywhere.
alignas(16) uint8_t g_blackboardScratch[16];

}  // namespace

Blackboard::Entry* Blackboard::Find(const BlackboardKeyDescriptor& key) const
{
    if (m_buckets == nullptr)
        return nullptr;
    for (Entry* e = m_buckets[BucketOfKey(key)]; e != nullptr; e = e->next) {
        if (e->key == &key)
            return e;
    }
    return nullptr;
}

Blackboard::Entry* Blackboard::InsertNode(const BlackboardKeyDescriptor& key, uint64_t size)
{
    if (size > sizeof(Entry::storage))
        return nullptr;
    if (m_buckets == nullptr) {
        qmgl::IMemoryAllocator* allocator = System::get_behavior_allocator();
        if (allocator == nullptr)
            return nullptr;
        void* memory = allocator->Allocate(sizeof(Entry*) * kBucketCount, &qmgl::kDefaultTag);
        if (memory == nullptr)
            return nullptr;
        m_buckets = static_cast<Entry**>(memory);
        for (uint32_t i = 0; i < kBucketCount; ++i)
            m_buckets[i] = nullptr;
        m_allocator = allocator;
    }
    void* memory = m_allocator->Allocate(sizeof(Entry), &qmgl::kDefaultTag);
    if (memory == nullptr)
        return nullptr;
    Entry* entry = ::new (memory) Entry();
    entry->key = &key;
    Entry** bucket = &m_buckets[BucketOfKey(key)];
    entry->next = *bucket;
    *bucket = entry;
    return entry;
}

Blackboard::Entry* Blackboard::GetOrCreate(const BlackboardKeyDescriptor& key, BlackboardType type)
{
    Entry* entry = Find(key);
    if (entry != nullptr && entry->value != nullptr) {
        if (entry->type == type)
            return entry;
        // Typed keys rule this out for gets; an entry made through
        // InsertNode by hand could still disagree. Its bytes are not
        // reinterpreted: the get answers the scratch value instead.
        QM_DEBUG_FAIL("blackboard entry read as another type");
        std::memset(g_blackboardScratch, 0, sizeof(g_blackboardScratch));
        const BlackboardDefault value = key.getDefault();
        if (value.type == type && value.value != nullptr)
            std::memcpy(g_blackboardScratch, value.value, BlackboardValueSize(type));
        return nullptr;
    }
    const BlackboardDefault value = key.getDefault();
    // An entry that InsertNode made without a value is filled like a new one.
    if (entry == nullptr)
        entry = InsertNode(key, BlackboardValueSize(type));
    uint8_t* storage = entry != nullptr ? entry->storage : g_blackboardScratch;
    std::memset(storage, 0, sizeof(g_blackboardScratch));
    // A mismatch between the key's type and the accessor's is a caller's
    // fault; the value then starts at zero rather than as a reinterpretation.
    if (value.type == type && value.value != nullptr)
        std::memcpy(storage, value.value, BlackboardValueSize(type));
    if (entry == nullptr)
        return nullptr;
    entry->value = entry->storage;
    entry->type = type;
    entry->release = (type == BlackboardType::Bool || type == BlackboardType::Vector4) ? ReleaseBlackboardNothing : nullptr;
    return entry;
}

namespace {

template <class T>
T& BlackboardValueOf(Blackboard::Entry* entry)
{
    return *reinterpret_cast<T*>(entry != nullptr ? entry->storage : g_blackboardScratch);
}

template <class T>
T FindBlackboardValue(const Blackboard::Entry* entry, const BlackboardKeyDescriptor& key, BlackboardType type)
{
    T out{};
    if (entry != nullptr && entry->type == type) {
        std::memcpy(&out, entry->storage, sizeof(T));
        return out;
    }
    const BlackboardDefault value = key.getDefault();
    if (value.type == type && value.value != nullptr)
        std::memcpy(&out, value.value, sizeof(T));
    return out;
}

}  // namespace

int32_t& Blackboard::GetInt(const BlackboardKey<int32_t>& key) { return BlackboardValueOf<int32_t>(GetOrCreate(key, BlackboardType::Int32)); }
float& Blackboard::GetFloat(const BlackboardKey<float>& key) { return BlackboardValueOf<float>(GetOrCreate(key, BlackboardType::Float)); }
bool& Blackboard::GetBool(const BlackboardKey<bool>& key) { return BlackboardValueOf<bool>(GetOrCreate(key, BlackboardType::Bool)); }
uint32_t& Blackboard::GetUInt(const BlackboardKey<uint32_t>& key)
{
    return BlackboardValueOf<uint32_t>(GetOrCreate(key, BlackboardType::UInt32));
}
Math::Vector4& Blackboard::GetVector(const BlackboardKey<Math::Vector4>& key)
{
    return BlackboardValueOf<Math::Vector4>(GetOrCreate(key, BlackboardType::Vector4));
}
void*& Blackboard::GetPointer(const BlackboardKey<void*>& key)
{
    return BlackboardValueOf<void*>(GetOrCreate(key, BlackboardType::Pointer));
}

int32_t Blackboard::FindInt(const BlackboardKey<int32_t>& key) const
{
    return FindBlackboardValue<int32_t>(Find(key), key, BlackboardType::Int32);
}
float Blackboard::FindFloat(const BlackboardKey<float>& key) const
{
    return FindBlackboardValue<float>(Find(key), key, BlackboardType::Float);
}
bool Blackboard::FindBool(const BlackboardKey<bool>& key) const
{
    return FindBlackboardValue<bool>(Find(key), key, BlackboardType::Bool);
}
uint32_t Blackboard::FindUInt(const BlackboardKey<uint32_t>& key) const
{
    return FindBlackboardValue<uint32_t>(Find(key), key, BlackboardType::UInt32);
}
Math::Vector4 Blackboard::FindVector(const BlackboardKey<Math::Vector4>& key) const
{
    return FindBlackboardValue<Math::Vector4>(Find(key), key, BlackboardType::Vector4);
}
void* Blackboard::FindPointer(const BlackboardKey<void*>& key) const
{
    return FindBlackboardValue<void*>(Find(key), key, BlackboardType::Pointer);
}

void Blackboard::ResetToDefault(const BlackboardKeyDescriptor& key)
{
    Entry* entry = Find(key);
    if (entry == nullptr)
        return;
    const BlackboardDefault value = key.getDefault();
    std::memset(entry->storage, 0, sizeof(entry->storage));
    if (value.type == entry->type && value.value != nullptr)
        std::memcpy(entry->storage, value.value, BlackboardValueSize(entry->type));
}

void Blackboard::Clear()
{
    if (m_buckets == nullptr)
        return;
    for (uint32_t i = 0; i < kBucketCount; ++i) {
        Entry* entry = m_buckets[i];
        while (entry != nullptr) {
            Entry* next = entry->next;
            if (entry->release != nullptr && entry->value != nullptr)
                entry->release(entry->value);
            entry->~Entry();
            m_allocator->Free(entry);
            entry = next;
        }
    }
    m_allocator->Free(m_buckets);
    m_buckets = nullptr;
    m_allocator = nullptr;
}

uint32_t Blackboard::GetEntryCount() const
{
    uint32_t count = 0;
    if (m_buckets == nullptr)
        return 0;
    for (uint32_t i = 0; i < kBucketCount; ++i) {
        for (const Entry* e = m_buckets[i]; e != nullptr; e = e->next)
            ++count;
    }
    return count;
}

}  // namespace Act
