#include "qmgl/shader/parameter/shader_parameter_set.h"

#include <cstring>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/display_list/display_list_constants.h"
#include "qmgl/shader/shader_tags.h"

namespace qmgl {
namespace {

// Block header of a multi-buffered block: bytes per buffer, -, current buffer, -.
constexpr uint64_t kBlockHeaderBytes = 16;
constexpr uint32_t kBlockBufferIndexOffset = 8;

// Inline: type 5 or 6 with at most four elements, or types 1-4 single values.
bool IsInline(uint8_t type, uint16_t count)
{
    if (type == kParameterInt || type == kParameterBool)
        return count <= 4;
    return type >= kParameterFloat && type <= kParameterFloat4 && count == 0;
}

void InitTable(CShaderParameterSet& set, const S_SHADER_PARAMETER_TABLE* table)
{
    if (table->next != nullptr)
        InitTable(set, table->next);
    for (uint32_t n = 0; n < table->count; ++n) {
        const S_SHADER_PARAMETER_DESC& desc = table->entries[n];
        S_SHADER_PARAMETER& record = set.Records()[table->firstIndex + n];
        std::memset(&record, 0, sizeof(record));
        record.type = desc.type;
        record.sourceMode = IsInline(desc.type, desc.elementCount) ? kSourceInline : kSourceNone;
        record.elementCount = desc.elementCount;
        for (uint32_t stage = 0; stage < kParameterStages; ++stage) {
            int16_t slot = -1;
            if ((desc.stageMask >> stage & 1) != 0)
                slot = static_cast<int16_t>(set.m_stageCounters[stage]++);
            if (stage < 2)
                record.stageSlot[stage] = slot;
            else
                record.extraStageSlot[stage - 2] = slot;
        }
    }
}

// The description of a set-wide index: outer table first, then the chained ones.
const S_SHADER_PARAMETER_DESC* FindDescription(const S_SHADER_PARAMETER_TABLE* table, int32_t index)
{
    if (index < 0)
        return nullptr;
    const auto wanted = static_cast<uint32_t>(index);
    while (table != nullptr && wanted < table->firstIndex)
        table = table->next;
    if (table == nullptr || wanted - table->firstIndex >= table->count)
        return nullptr;
    return &table->entries[wanted - table->firstIndex];
}

void StorePointer(S_SHADER_PARAMETER& record, const void* pointer)
{
    std::memcpy(record.value, &pointer, sizeof(pointer));
}

bool BindMemory(CShaderParameterSet& set, int32_t index, const uint8_t* data, uint64_t bytes, int32_t boundSize,
                uint16_t mode)
{
    const S_SHADER_PARAMETER_DESC* desc = FindDescription(set.m_table, index);
    if (desc == nullptr || IsInline(desc->type, desc->elementCount))
        return false;
    S_SHADER_PARAMETER& record = set.Records()[index];
    record.bindingStamp = 0;
    if (data == nullptr) {
        record.sourceMode = kSourceNone;
        StorePointer(record, nullptr);
        record.boundSize = 0;
        record.elementCount = desc->elementCount;
        set.m_dirtyMask &= ~CShaderParameterSet::DirtyBit(index);
        return true;
    }
    StorePointer(record, data);
    record.sourceMode = mode;
    record.boundSize = boundSize;
    if (record.elementCount == 0)
        return true;
    const uint32_t elementSize = ShaderParameterElementSize(record.type);
    const auto count = static_cast<uint16_t>(elementSize != 0 ? bytes / elementSize : 0);
    const uint32_t oldEnd = static_cast<uint32_t>(record.dirtyStart) + record.dirtyLength;
    const uint16_t start = record.dirtyStart < count ? record.dirtyStart : count;
    const uint32_t end = count < oldEnd ? count : oldEnd;
    record.elementCount = count;
    record.dirtyStart = start;
    record.dirtyLength = static_cast<uint16_t>(end > start ? end - start : 0);
    return true;
}

}  // namespace

CShaderParameterSet* CShaderParameterSet::Create(IMemoryAllocator* allocator, const S_SHADER_PARAMETER_TABLE* table,
                                                 uint64_t extraBytes)
{
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
        if (allocator == nullptr)
            return nullptr;
    }
    const uint64_t size = SizeFor(table) + extraBytes;
    void* block = allocator->AllocateAligned(size, 16, &kShaderTag);
    if (block == nullptr)
        return nullptr;
    std::memset(block, 0, size);
    auto* set = new (block) CShaderParameterSet;
    set->Init(table);
    set->m_allocator = allocator;
    return set;
}

void CShaderParameterSet::Release()
{
    if (--m_referenceCount != 0 || m_allocator == nullptr)
        return;
    IMemoryAllocator* allocator = m_allocator;
    this->~CShaderParameterSet();
    allocator->Free(this);
}

// The table holding `name` and the position in it; false when absent.
static bool Lookup(const S_SHADER_PARAMETER_TABLE* table, const char* name, uint32_t* index, uint32_t* position)
{
    if (name == nullptr)
        return false;
    for (; table != nullptr; table = table->next) {
        for (uint32_t n = 0; n < table->count; ++n) {
            if (std::strcmp(table->entries[n].name, name) == 0) {
                *index = table->firstIndex + n;
                *position = n;
                return true;
            }
        }
    }
    return false;
}

int32_t CShaderParameterSet::FindParameter(const char* name) const
{
    uint32_t index = 0;
    uint32_t position = 0;
    return Lookup(m_table, name, &index, &position) ? static_cast<int32_t>(index) : -1;
}

uint32_t CShaderParameterSet::FindParameterHandle(const char* name) const
{
    uint32_t index = 0;
    uint32_t position = 0;
    return Lookup(m_table, name, &index, &position) ? index | position << 8 : 0xFFFFFFFFu;
}

const char* CShaderParameterSet::GetParameterName(int32_t index) const
{
    const S_SHADER_PARAMETER_DESC* desc = FindDescription(m_table, index);
    return desc != nullptr ? desc->name : nullptr;
}

int32_t CShaderParameterSet::FindParameterAtPosition(uint32_t position, const char* name) const
{
    if (name == nullptr)
        return -1;
    for (const S_SHADER_PARAMETER_TABLE* table = m_table; table != nullptr; table = table->next) {
        if (position < table->count && std::strcmp(table->entries[position].name, name) == 0)
            return static_cast<int32_t>(table->firstIndex + position);
    }
    return -1;
}

bool CShaderParameterSet::SetValuePointer(int32_t index, const void* data, uint32_t size)
{
    return BindMemory(*this, index, size != 0 ? static_cast<const uint8_t*>(data) : nullptr, size,
                      static_cast<int32_t>(size), kSourceValue);
}

bool CShaderParameterSet::SetArrayPointer(int32_t index, const void* data, uint32_t size)
{
    return BindMemory(*this, index, size != 0 ? static_cast<const uint8_t*>(data) : nullptr, size,
                      static_cast<int32_t>(size), kSourceArray);
}

bool CShaderParameterSet::SetBlockPointer(int32_t index, const void* block)
{
    if (block == nullptr)
        return BindMemory(*this, index, nullptr, 0, 0, kSourceBlock);
    uint32_t bytesPerBuffer;
    uint32_t current;
    std::memcpy(&bytesPerBuffer, block, sizeof(bytesPerBuffer));
    std::memcpy(&current, static_cast<const uint8_t*>(block) + kBlockBufferIndexOffset, sizeof(current));
    const uint64_t skip = kBlockHeaderBytes + static_cast<uint64_t>(current) * bytesPerBuffer;
    if (skip > INT32_MAX)
        return false;
    return BindMemory(*this, index, static_cast<const uint8_t*>(block) + skip, bytesPerBuffer,
                      -static_cast<int32_t>(skip), kSourceBlock);
}

void CShaderParameterSet::MarkDirtyRange(int32_t index, uint32_t first, uint32_t count)
{
    if (index < 0 || index >= m_parameterCount)
        return;
    S_SHADER_PARAMETER& record = Records()[index];
    if (record.sourceMode == kSourceInline || ValueData(record) == nullptr)
        return;
    m_dirtyMask |= DirtyBit(index);
    const uint32_t oldEnd = static_cast<uint32_t>(record.dirtyStart) + record.dirtyLength;
    const uint32_t start = record.dirtyStart < first ? record.dirtyStart : first;
    const uint64_t wanted = static_cast<uint64_t>(first) + count;
    const uint64_t end = oldEnd > wanted ? oldEnd : wanted;
    record.dirtyStart = static_cast<uint16_t>(start > 0xFFFF ? 0xFFFF : start);
    const uint64_t length = end - record.dirtyStart;
    record.dirtyLength = static_cast<uint16_t>(length > 0xFFFF ? 0xFFFF : length);
}

void CShaderParameterSet::MarkAllDirty()
{
    for (int32_t index = 0; index < m_parameterCount; ++index) {
        S_SHADER_PARAMETER& record = Records()[index];
        if (record.sourceMode == kSourceNone)
            continue;
        m_dirtyMask |= DirtyBit(index);
        record.dirtyStart = 0;
        const uint16_t program = record.programElementCount[0] > record.programElementCount[1]
                                     ? record.programElementCount[0]
                                     : record.programElementCount[1];
        record.dirtyLength = record.elementCount < program ? record.elementCount : program;
    }
}

void CShaderParameterSet::Commit(CDisplayListContext& list, uint64_t mask)
{
    CommitShaderParameters(*this, list, mask);
}

void CShaderParameterSet::UploadDirect(CDisplayListContext& list, int32_t index, uint32_t count,
                                       const void* rows) const
{
    if (index < 0 || index >= m_parameterCount || rows == nullptr)
        return;
    EmitDirectRows(list, Records()[index], count, rows);
}

uint64_t CShaderParameterSet::SizeFor(const S_SHADER_PARAMETER_TABLE* table)
{
    const uint64_t count = table != nullptr ? static_cast<uint64_t>(table->firstIndex) + table->count : 0;
    return sizeof(CShaderParameterSet) + sizeof(S_SHADER_PARAMETER) * count;
}

void CShaderParameterSet::Init(const S_SHADER_PARAMETER_TABLE* table)
{
    m_dirtyMask = 0;
    m_useMask = 0;
    for (uint64_t& id : m_boundProgram)
        id = 0;
    m_table = table;
    m_allocator = nullptr;
    m_referenceCount = 1;
    m_parameterCount = table != nullptr ? static_cast<int32_t>(table->firstIndex + table->count) : 0;
    for (int32_t& counter : m_stageCounters)
        counter = 0;
    if (table != nullptr)
        InitTable(*this, table);
}

const uint8_t* CShaderParameterSet::ValueData(const S_SHADER_PARAMETER& record)
{
    if (record.sourceMode == kSourceInline)
        return record.value;
    const uint8_t* pointer;
    std::memcpy(&pointer, record.value, sizeof(pointer));
    return pointer;
}

uint64_t CShaderParameterSet::WritableBytes(const S_SHADER_PARAMETER& record)
{
    const uint8_t* data = ValueData(record);
    if (data == nullptr)
        return 0;
    switch (record.sourceMode) {
    case kSourceInline: return kParameterInlineBytes;
    case kSourceValue:
    case kSourceArray: return record.boundSize > 0 ? static_cast<uint64_t>(record.boundSize) : 0;
    case kSourceBlock: {
        uint32_t bytesPerBuffer;
        std::memcpy(&bytesPerBuffer, data + record.boundSize, sizeof(bytesPerBuffer));
        return bytesPerBuffer;
    }
    default: return 0;
    }
}

}  // namespace qmgl
