#include "qmgl/shader/accessory/gbuffer_accessory.h"

#include <new>

#include "qmgl/shader/accessory/gbuffer_type_registry.h"
#include "qmgl/shader/shader.h"

namespace qmgl {

namespace {

constexpr uint8_t kPixelStage = 2;
enum GBufferParameter : int32_t { kMaterialId, kDrawId, kGBufferParameterCount };
const S_SHADER_PARAMETER_DESC kGBufferParameters[kGBufferParameterCount] = {
    {"nMtrID", kPixelStage, kParameterInt, 0},
    {"drawID", kPixelStage, kParameterInt, 0},
};

// Stores an int inline; dirty when the value or the inline mode changes.
void SetInlineInt(CShaderParameterSet* set, int32_t index, int32_t value)
{
    if (set == nullptr || index < 0 || index >= set->GetParameterCount())
        return;
    const bool wasInline = set->Records()[index].sourceMode == kSourceInline;
    set->SetConstant(index, kParameterInt, 1, &value);
    if (!wasInline)
        set->m_dirtyMask |= CShaderParameterSet::DirtyBit(index);
}

}  // namespace

bool CGBufferAccessory::Construct(const S_SHADER_ACCESSORY_ENTRY* entry)
{
    const int32_t type = GetAttributeValue(entry, "ShaderType", 0);
    if (type < 0)
        return false;
    CGBufferTypeRegistry* registry = GetGBufferTypeRegistry();
    if (registry->Find(&type) == nullptr) {
        S_GBUFFER_TYPE_RECORD* record = registry->Add(&type);
        if (record == nullptr)
            return false;
        record->shaderType = type;
        record->depthInMrt = GetAttributeValue(entry, "DepthInMRT", 0);
        record->mrtCount = GetAttributeValue(entry, "MRTNum", 0);
    }
    m_parameterCount = kGBufferParameterCount;
    return true;
}

const S_SHADER_PARAMETER_TABLE* CGBufferAccessory::BindParameters(const S_SHADER_PARAMETER_TABLE* table)
{
    if (m_parameterCount == 0)
        return table;
    m_table.next = table;
    m_table.firstIndex = table != nullptr ? table->firstIndex + table->count : 0;
    m_table.count = static_cast<uint32_t>(m_parameterCount);
    m_table.entries = kGBufferParameters;
    return &m_table;
}

bool CGBufferAccessory::InitParameters(CShader* shader)
{
    if (m_parameterCount == 0)
        return true;
    SetInlineInt(shader->GetOwnSet(), static_cast<int32_t>(m_table.firstIndex) + kMaterialId, 0);
    SetInlineInt(shader->GetOwnSet(), static_cast<int32_t>(m_table.firstIndex) + kDrawId, 0);
    return true;
}

void CGBufferAccessory::Apply(CShader* shader)
{
    CShaderParameterSet* set = shader->GetOwnSet();
    const int32_t index = static_cast<int32_t>(m_table.firstIndex) + kDrawId;
    if (m_parameterCount == 0 || set == nullptr || index >= set->GetParameterCount() ||
        (set->m_useMask & CShaderParameterSet::DirtyBit(index)) == 0)
        return;
    SetInlineInt(set, index, NextDrawId(shader));
}

uint32_t CGBufferCreator::GetParameterCount(const S_SHADER_ACCESSORY_ENTRY*) const { return kGBufferParameterCount; }

bool CGBufferCreator::Construct(void* memory, const S_SHADER_ACCESSORY_ENTRY* entry, CShaderFile*)
{
    auto* accessory = new (memory) CGBufferAccessory;
    if (accessory->Construct(entry))
        return true;
    accessory->~CGBufferAccessory();
    return false;
}

CGBufferCreator* GetGBufferCreator()
{
    static CGBufferCreator creator;
    creator.EnsureLinked();
    return &creator;
}

}  // namespace qmgl
