#include "qmgl/model/draw/shader_name_registry.h"

#include <cstring>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/resource.h"

namespace qmgl::ShaderNameRegistry {
namespace {

struct RegistryEntry {
    uint32_t hash;
    char name[kMaxNameLength + 1];
};
static_assert(sizeof(RegistryEntry) == 36, "registry entries are 36 bytes");

struct RegistryTable {
    IMemoryAllocator* allocator;
    uint32_t capacity;
    uint32_t count;
    RegistryEntry* Entries() { return reinterpret_cast<RegistryEntry*>(reinterpret_cast<uint8_t*>(this) + kHeaderBytes); }
    static constexpr uint64_t kHeaderBytes = 20;
};

// Read and written only inside the reference-count lock.
RegistryTable* s_table = nullptr;

constexpr S_ALLOCATION_TAG kRegistryTag{7, 0};

struct RegistryLock {
    RegistryLock() { EnterReferenceCountLock(); }
    ~RegistryLock() { LeaveReferenceCountLock(); }
};

}  // namespace

bool CreateOrDestroy(bool create, uint32_t capacity, IMemoryAllocator* allocator)
{
    RegistryLock lock;
    if (!create) {
        if (s_table != nullptr) {
            IMemoryAllocator* owner = s_table->allocator;
            owner->Free(s_table);
            s_table = nullptr;
        }
        return true;
    }
    if (s_table != nullptr)
        return false;
    if (allocator == nullptr)
        allocator = GetEngineContext() != nullptr ? GetEngineContext()->GetAllocator() : nullptr;
    if (allocator == nullptr)
        return false;
    const uint32_t n = capacity > 0 ? capacity : 1;
    const uint64_t bytes = RegistryTable::kHeaderBytes + static_cast<uint64_t>(sizeof(RegistryEntry)) * n;
    void* block = allocator->AllocateAlignedCleared(bytes, 8, &kRegistryTag);
    if (block == nullptr)
        return false;
    s_table = new (block) RegistryTable{allocator, n, 0};
    return true;
}

void Register(uint32_t nameHash, const char* name)
{
    RegistryLock lock;
    if (s_table == nullptr || name == nullptr)
        return;
    RegistryEntry* entries = s_table->Entries();
    for (uint32_t i = 0; i < s_table->count; ++i) {
        if (entries[i].hash == nameHash)
            return;
    }
    if (s_table->count >= s_table->capacity)
        return;
    RegistryEntry& entry = entries[s_table->count++];
    entry.hash = nameHash;
    // At most 31 characters, and always a terminator.
    size_t length = 0;
    while (length < kMaxNameLength && name[length] != '\0')
        ++length;
    std::memcpy(entry.name, name, length);
    entry.name[length] = '\0';
}

const char* Find(uint32_t nameHash)
{
    RegistryLock lock;
    if (s_table == nullptr)
        return nullptr;
    RegistryEntry* entries = s_table->Entries();
    for (uint32_t i = 0; i < s_table->count; ++i) {
        if (entries[i].hash == nameHash)
            return entries[i].name;
    }
    return nullptr;
}

}  // namespace qmgl::ShaderNameRegistry
