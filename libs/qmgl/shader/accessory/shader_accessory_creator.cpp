#include "qmgl/shader/accessory/shader_accessory_creator.h"

#include <cstring>

#include "qmgl/core/name_hash.h"
#include "qmgl/shader/shader.h"

namespace qmgl {

namespace {

CShaderAccessoryCreator* g_firstCreator = nullptr;

uint64_t AlignAccessory(uint64_t size) { return (size + kAccessoryAlignment - 1) & ~(kAccessoryAlignment - 1); }

bool AddEntry(const S_SHADER_ACCESSORY_ENTRY* entry, uint64_t* size, uint32_t* parameterCount)
{
    if (entry == nullptr)
        return false;
    const CShaderAccessoryCreator* creator = CShaderAccessoryCreator::FindCreator(entry);
    if (creator == nullptr)
        return (entry->flags & kAccessoryRequired) == 0;
    *parameterCount += creator->GetParameterCount(entry);
    *size += AlignAccessory(creator->GetObjectSize(entry));
    return true;
}

}  // namespace

CShaderAccessoryCreator::CShaderAccessoryCreator(const char* name) : m_hash(HashNameX27(name)), m_name(name)
{
    EnsureLinked();
}

bool CShaderAccessoryCreator::IsLinked() const
{
    for (const CShaderAccessoryCreator* creator = g_firstCreator; creator != nullptr; creator = creator->m_next) {
        if (creator == this)
            return true;
    }
    return false;
}

void CShaderAccessoryCreator::EnsureLinked()
{
    if (IsLinked())
        return;
    CShaderAccessoryCreator** link = &g_firstCreator;
    while (*link != nullptr && (*link)->m_hash < m_hash)
        link = &(*link)->m_next;
    m_next = *link;
    *link = this;
}

CShaderAccessoryCreator::~CShaderAccessoryCreator()
{
    for (CShaderAccessoryCreator** link = &g_firstCreator; *link != nullptr; link = &(*link)->m_next) {
        if (*link == this) {
            *link = m_next;
            break;
        }
    }
    m_next = nullptr;
}

CShaderAccessoryCreator* CShaderAccessoryCreator::GetFirst() { return g_firstCreator; }

CShaderAccessoryCreator* CShaderAccessoryCreator::FindCreator(const S_SHADER_ACCESSORY_ENTRY* entry)
{
    if (entry == nullptr)
        return nullptr;
    const char* name = GetAccessoryName(entry);
    for (CShaderAccessoryCreator* creator = g_firstCreator; creator != nullptr; creator = creator->m_next) {
        if (creator->m_hash > entry->nameHash)
            return nullptr;
        if (creator->m_hash == entry->nameHash && std::strcmp(creator->m_name, name) == 0)
            return creator;
    }
    return nullptr;
}

bool ComputeAccessorySize(const CShaderFile* file, uint64_t* size, uint32_t* parameterCount)
{
    *size = 0;
    *parameterCount = 0;
    const uint32_t count = GetAccessoryEntryCount(file);
    for (uint32_t n = 0; n < count; ++n) {
        if (!AddEntry(GetAccessoryEntry(file, n), size, parameterCount))
            return false;
    }
    return true;
}

bool ComputeAccessorySizeForEntries(uint32_t count, const S_SHADER_ACCESSORY_ENTRY* const* entries, uint64_t* size,
                                    uint32_t* parameterCount)
{
    for (uint32_t n = 0; n < count; ++n) {
        if (!AddEntry(entries[n], size, parameterCount))
            return false;
    }
    return true;
}

bool CreateAccessories(void* memory, CShaderFile* file, uint32_t extraCount,
                       const S_SHADER_ACCESSORY_ENTRY* const* extras, CShaderAccessory** chain)
{
    *chain = nullptr;
    auto* at = static_cast<uint8_t*>(memory);
    CShaderAccessory* last = nullptr;
    const uint32_t fileCount = GetAccessoryEntryCount(file);
    for (uint32_t n = 0; n < fileCount + extraCount; ++n) {
        const S_SHADER_ACCESSORY_ENTRY* entry = n < fileCount ? GetAccessoryEntry(file, n) : extras[n - fileCount];
        CShaderAccessoryCreator* creator = CShaderAccessoryCreator::FindCreator(entry);
        if (creator == nullptr)
            continue;
        const uint64_t size = creator->GetObjectSize(entry);
        if (size == 0)
            continue;
        if (!creator->Create(at, entry, file))
            return false;
        auto* accessory = reinterpret_cast<CShaderAccessory*>(at);
        accessory->Link(nullptr, entry);
        if (last != nullptr)
            last->SetNext(accessory);
        else
            *chain = accessory;
        last = accessory;
        at += AlignAccessory(size);
    }
    return *chain != nullptr;
}

bool GatherSharedSets(CShaderAccessory* chain, IMemoryAllocator* allocator, uint32_t callerCount,
                      CShaderParameterSet* const* callerSets, CShaderParameterSet* sets[4], uint32_t* count)
{
    constexpr uint32_t kSlots = kShaderSharedSets;
    const uint32_t own = CShaderAccessory::CollectParameterSets(chain, sets, kSlots, allocator);
    if (own > kSlots || callerCount > kSlots - own)
        return false;
    for (uint32_t n = 0; n < callerCount; ++n)
        sets[own + n] = callerSets[n];
    *count = own + callerCount;
    return true;
}

CShaderAccessoryRegistryScope::CShaderAccessoryRegistryScope() : m_saved(g_firstCreator) { g_firstCreator = nullptr; }

CShaderAccessoryRegistryScope::~CShaderAccessoryRegistryScope() { g_firstCreator = m_saved; }

}  // namespace qmgl
