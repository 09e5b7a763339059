#include "qmgl/shader/shader_parameter_set.h"

#include <cstring>

namespace qmgl {
namespace {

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

}  // namespace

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

}  // namespace qmgl
