#include "qmgl/shader/accessory/shader_accessory.h"

#include <cstring>

#include "qmgl/core/name_hash.h"
#include "qmgl/shader/accessory/accessory_applies.h"
#include "qmgl/shader/shader_file.h"

namespace qmgl {

namespace {

const S_SHADER_ACCESSORY_ATTRIBUTE* Attributes(const S_SHADER_ACCESSORY_ENTRY* entry)
{
    return reinterpret_cast<const S_SHADER_ACCESSORY_ATTRIBUTE*>(entry + 1);
}

}  // namespace

const char* GetAccessoryName(const S_SHADER_ACCESSORY_ENTRY* entry)
{
    return reinterpret_cast<const char*>(Attributes(entry) + entry->attributeCount);
}

const S_SHADER_ACCESSORY_ATTRIBUTE* FindAttribute(const S_SHADER_ACCESSORY_ENTRY* entry, const char* name)
{
    if (entry == nullptr)
        return nullptr;
    const uint32_t hash = HashNameX27(name);
    const S_SHADER_ACCESSORY_ATTRIBUTE* attributes = Attributes(entry);
    for (uint32_t n = 0; n < entry->attributeCount; ++n) {
        if (attributes[n].nameHash == hash)
            return &attributes[n];
    }
    return nullptr;
}

int32_t GetAttributeValue(const S_SHADER_ACCESSORY_ENTRY* entry, const char* name, int32_t fallback)
{
    const S_SHADER_ACCESSORY_ATTRIBUTE* attribute = FindAttribute(entry, name);
    return attribute != nullptr ? attribute->value : fallback;
}

uint32_t GetAccessoryEntryCount(const CShaderFile* file)
{
    return file != nullptr ? file->GetHeader().accessoryCount : 0;
}

const S_SHADER_ACCESSORY_ENTRY* GetAccessoryEntry(const CShaderFile* file, uint32_t n)
{
    if (file == nullptr || n >= file->GetHeader().accessoryCount)
        return nullptr;
    const uint8_t* image = file->GetImage();
    const uint64_t size = file->GetImageSize();
    const uint64_t table = file->GetHeader().accessoryTable;
    if (table + 4ull * (static_cast<uint64_t>(n) + 1) > size)
        return nullptr;
    uint32_t relative;
    std::memcpy(&relative, image + table + 4ull * n, sizeof(relative));
    const uint64_t at = table + relative;
    // The attributes are read in place: a misaligned entry is refused.
    if (at % alignof(S_SHADER_ACCESSORY_ENTRY) != 0 || at + sizeof(S_SHADER_ACCESSORY_ENTRY) > size)
        return nullptr;
    const auto* entry = reinterpret_cast<const S_SHADER_ACCESSORY_ENTRY*>(image + at);
    // The name lies at 12 + 8n with n from the file: it and its terminator
    // are checked against the image before anything reads them.
    const uint64_t nameAt = at + sizeof(S_SHADER_ACCESSORY_ENTRY) +
                            static_cast<uint64_t>(entry->attributeCount) * sizeof(S_SHADER_ACCESSORY_ATTRIBUTE);
    if (nameAt >= size || std::memchr(image + nameAt, 0, size - nameAt) == nullptr)
        return nullptr;
    return entry;
}

bool CShaderAccessory::MatchesName(const char* name, uint32_t hash) const
{
    return m_entry != nullptr && name != nullptr && hash == m_entry->nameHash &&
           std::strcmp(name, GetAccessoryName(m_entry)) == 0;
}

void CShaderAccessory::DestroyChain(CShaderAccessory* chain)
{
    while (chain != nullptr) {
        CShaderAccessory* next = chain->m_next;
        chain->~CShaderAccessory();
        chain = next;
    }
}

CShaderAccessory* CShaderAccessory::FindInChain(CShaderAccessory* chain, const char* name)
{
    const uint32_t hash = HashNameX27(name);
    for (; chain != nullptr; chain = chain->m_next) {
        if (chain->MatchesName(name, hash))
            return chain;
    }
    return nullptr;
}

bool CShaderAccessory::InitParametersChain(CShaderAccessory* chain, CShader* shader)
{
    for (; chain != nullptr; chain = chain->m_next) {
        if (!chain->InitParameters(shader))
            return false;
    }
    return true;
}

bool CShaderAccessory::IsEnabledChain(CShaderAccessory* chain, intptr_t a, intptr_t b)
{
    for (; chain != nullptr; chain = chain->m_next) {
        if (!chain->IsEnabled(a, b))
            return false;
    }
    return true;
}

bool CShaderAccessory::BeginChain(CShaderAccessory* chain, CShader* shader)
{
    for (; chain != nullptr; chain = chain->m_next) {
        if (!chain->Begin(shader))
            return false;
    }
    return true;
}

void CShaderAccessory::ApplyChain(CShaderAccessory* chain, CShader* shader)
{
    for (; chain != nullptr; chain = chain->m_next) {
        if (chain->m_entry != nullptr)
            CountAccessoryApply(chain->m_entry->nameHash);
        chain->Apply(shader);
    }
}

void CShaderAccessory::EndChain(CShaderAccessory* chain, CShader* shader)
{
    for (; chain != nullptr; chain = chain->m_next)
        chain->End(shader);
}

void CShaderAccessory::RegisterChainBindings(CShaderAccessory* chain, CShader* shader)
{
    for (; chain != nullptr; chain = chain->m_next)
        chain->RegisterBindings(shader);
}

void CShaderAccessory::NotifyChain(CShaderAccessory* chain, int32_t kind, const void* data, void* object,
                                   CShader* shader)
{
    for (; chain != nullptr; chain = chain->m_next)
        chain->Notify(kind, data, object, shader);
}

void CShaderAccessory::HookAChain(CShaderAccessory* chain, intptr_t a, intptr_t b)
{
    for (; chain != nullptr; chain = chain->m_next)
        chain->HookA(a, b);
}

void CShaderAccessory::HookBChain(CShaderAccessory* chain, intptr_t a, intptr_t b)
{
    for (; chain != nullptr; chain = chain->m_next)
        chain->HookB(a, b);
}

const S_SHADER_PARAMETER_TABLE* CShaderAccessory::BindChainParameters(CShaderAccessory* chain,
                                                                      const S_SHADER_PARAMETER_TABLE* table)
{
    for (; chain != nullptr; chain = chain->m_next)
        table = chain->BindParameters(table);
    return table;
}

uint32_t CShaderAccessory::CollectParameterSets(CShaderAccessory* chain, CShaderParameterSet** sets,
                                                uint32_t capacity, IMemoryAllocator* allocator)
{
    uint32_t count = 0;
    for (; chain != nullptr; chain = chain->m_next) {
        CShaderParameterSet* set = chain->GetParameterSet(allocator);
        if (set == nullptr)
            continue;
        if (count < capacity)
            sets[count] = set;
        ++count;
    }
    return count;
}

}  // namespace qmgl
