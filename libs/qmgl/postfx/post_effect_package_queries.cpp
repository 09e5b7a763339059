// The package's queries by index and by name hash, and direct value writes.
#include <cstring>

#include "qmgl/postfx/post_effect_name.h"
#include "qmgl/postfx/post_effect_package.h"

namespace qmgl {
namespace {

// Index of the first record whose name hash matches, or -1.
template <class Record>
int64_t FindByHash(const Record* records, uint32_t count, const char* name)
{
    if (name == nullptr)
        return -1;
    const uint32_t hash = HashPostEffectName(name);
    for (uint32_t n = 0; n < count; ++n) {
        if (records[n].nameHash == hash)
            return n;
    }
    return -1;
}

}  // namespace

void CPostEffectPackage::SetSizeOverride(int32_t width, int32_t height)
{
    m_sizeOverride = true;
    m_overrideWidth = width;
    m_overrideHeight = height;
}

void CPostEffectPackage::GetScreenSize(int32_t* width, int32_t* height) const
{
    if (!m_sizeOverride)
        return;
    *width = m_overrideWidth;
    *height = m_overrideHeight;
}

const S_QPS_PARAMETER* CPostEffectPackage::GetParameterRecord(uint32_t index) const
{
    return index < m_parameterCount ? &m_parameters[index] : nullptr;
}

const S_QPS_RENDER_TARGET* CPostEffectPackage::GetRenderTargetRecord(uint32_t index) const
{
    return index < m_targetCount ? &m_targets[index] : nullptr;
}

bool CPostEffectPackage::SetBinding(uint32_t target, S_TEXTURE* texture)
{
    if (m_bindings == nullptr || target >= m_targetCount)
        return false;
    m_bindings[target] = texture;
    return true;
}

const S_QPS_SIZE* CPostEffectPackage::GetSizeRecord(uint32_t index) const
{
    return index < m_sizeCount ? &m_sizes[index] : nullptr;
}

const S_QPS_PASS* CPostEffectPackage::GetPassRecord(uint32_t index) const
{
    return index < m_passCount ? &m_passes[index] : nullptr;
}

const S_QPS_ENTRY* CPostEffectPackage::GetEntryRecord(uint32_t index) const
{
    return index < m_entryCount ? &m_entries[index] : nullptr;
}

const S_QPS_ENTRY_STATE* CPostEffectPackage::GetEntryStateRecord(uint32_t index) const
{
    return index < m_entryStateCount ? &m_entryStates[index] : nullptr;
}

S_QPS_ENTRY_STATE* CPostEffectPackage::GetEntryState(uint32_t entry) const
{
    if (entry >= m_entryCount || m_entries[entry].entryState == kQpsNoIndex16)
        return nullptr;
    return &m_entryStates[m_entries[entry].entryState];
}

S_POST_EFFECT_ENTRY* CPostEffectPackage::GetEntry(uint32_t index) const
{
    return m_entryObjects != nullptr && index < m_entryCount ? &m_entryObjects[index] : nullptr;
}

const S_QPS_MASK* CPostEffectPackage::GetParameterMask(uint32_t pass, uint32_t parameter) const
{
    if (pass >= m_passCount || parameter >= m_parameterCount)
        return nullptr;
    return &m_parameterMasks[uint64_t{pass} * m_parameterCount + parameter];
}

const S_QPS_MASK* CPostEffectPackage::GetSamplerMask(uint32_t pass, uint32_t sampler) const
{
    if (pass >= m_passCount || sampler >= m_samplerCount)
        return nullptr;
    return &m_samplerMasks[uint64_t{pass} * m_samplerCount + sampler];
}

S_TEXTURE* CPostEffectPackage::GetBinding(uint32_t target) const
{
    return m_bindings != nullptr && target < m_targetCount ? m_bindings[target] : nullptr;
}

bool CPostEffectPackage::GetParameterInfo(uint32_t index, S_POST_EFFECT_PARAMETER_INFO* info) const
{
    if (index >= m_parameterCount || info == nullptr)
        return false;
    const S_QPS_PARAMETER& parameter = m_parameters[index];
    if (parameter.exposed == 0)
        return false;
    info->name = GetText(parameter.name);
    info->semantic = parameter.semanticHash != 0 ? GetText(parameter.semantic) : nullptr;
    info->reported16 = parameter.reported16;
    info->type = parameter.type;
    info->reported[0] = parameter.reported24;
    info->reported[1] = parameter.reported25;
    info->reported[2] = parameter.elementCount;
    info->reported[3] = parameter.reported27;
    info->hasAnnotation = parameter.annotation != kQpsNoIndex16;
    info->size = parameter.size;
    return true;
}

bool CPostEffectPackage::GetParameterInfoByName(const char* name, S_POST_EFFECT_PARAMETER_INFO* info) const
{
    const int64_t index = FindByHash(m_parameters, m_parameterCount, name);
    return index >= 0 && GetParameterInfo(static_cast<uint32_t>(index), info);
}

bool CPostEffectPackage::GetParameterValue(uint32_t index, void** value, uint32_t* size) const
{
    if (index >= m_parameterCount)
        return false;
    const S_QPS_PARAMETER& parameter = m_parameters[index];
    if (value != nullptr)
        *value = parameter.size != 0 ? m_parameterData + parameter.offset : nullptr;
    if (size != nullptr)
        *size = parameter.size;
    return true;
}

void* CPostEffectPackage::GetParameterValueByName(const char* name, uint32_t* size) const
{
    const int64_t index = FindByHash(m_parameters, m_parameterCount, name);
    void* value = nullptr;
    if (index < 0 || !GetParameterValue(static_cast<uint32_t>(index), &value, size))
        return nullptr;
    return value;
}

bool CPostEffectPackage::GetAnnotation(uint32_t parameter, S_POST_EFFECT_ANNOTATION_INFO* info) const
{
    if (parameter >= m_parameterCount || info == nullptr)
        return false;
    const uint16_t index = m_parameters[parameter].annotation;
    if (index == kQpsNoIndex16 || index >= m_annotationCount)
        return false;
    const S_QPS_ANNOTATION& annotation = m_annotations[index];
    for (uint32_t n = 0; n < 3; ++n)
        info->texts[n] = (annotation.flags >> n & 1u) != 0 ? GetText(annotation.texts[n]) : nullptr;
    info->value = annotation.value;
    std::memcpy(info->vectors, reinterpret_cast<const uint8_t*>(&annotation) + 16, sizeof(info->vectors));
    return true;
}

bool CPostEffectPackage::GetAnnotationByName(const char* parameterName, S_POST_EFFECT_ANNOTATION_INFO* info) const
{
    const int64_t index = FindByHash(m_parameters, m_parameterCount, parameterName);
    return index >= 0 && GetAnnotation(static_cast<uint32_t>(index), info);
}

bool CPostEffectPackage::GetRenderTargetInfo(uint32_t index, S_POST_EFFECT_TARGET_INFO* info) const
{
    if (index >= m_targetCount || info == nullptr)
        return false;
    const S_QPS_RENDER_TARGET& target = m_targets[index];
    info->name = GetText(target.name);
    info->semantic = target.semanticHash != 0 ? GetText(target.semantic) : nullptr;
    info->hasSize = target.sizeIndex != kQpsNoIndex16;
    return true;
}

bool CPostEffectPackage::GetRenderTargetInfoByName(const char* name, S_POST_EFFECT_TARGET_INFO* info) const
{
    const int64_t index = FindByHash(m_targets, m_targetCount, name);
    return index >= 0 && GetRenderTargetInfo(static_cast<uint32_t>(index), info);
}

bool CPostEffectPackage::GetRenderTargetSize(uint32_t index, S_POST_EFFECT_TARGET_SIZE* size) const
{
    if (index >= m_targetCount || size == nullptr || m_targets[index].sizeIndex == kQpsNoIndex16)
        return false;
    const S_QPS_SIZE& record = m_sizes[m_targets[index].sizeIndex];
    *size = S_POST_EFFECT_TARGET_SIZE{record.format,     record.baseWidth,   record.baseHeight,
                                      record.widthScale, record.heightScale, record.renderTarget};
    return true;
}

bool CPostEffectPackage::GetRenderTargetSizeByName(const char* name, S_POST_EFFECT_TARGET_SIZE* size) const
{
    const int64_t index = FindByHash(m_targets, m_targetCount, name);
    return index >= 0 && GetRenderTargetSize(static_cast<uint32_t>(index), size);
}

bool CPostEffectPackage::GetSamplerInfo(uint32_t index, S_POST_EFFECT_SAMPLER_INFO* info) const
{
    if (index >= m_samplerCount || info == nullptr)
        return false;
    const S_QPS_SAMPLER& sampler = m_samplers[index];
    info->name = GetText(sampler.name);
    info->semantic = GetText(sampler.semantic);
    info->source = m_samplerStates[sampler.samplerState].source;
    return true;
}

bool CPostEffectPackage::GetSamplerInfoByName(const char* name, S_POST_EFFECT_SAMPLER_INFO* info) const
{
    const int64_t index = FindByHash(m_samplers, m_samplerCount, name);
    return index >= 0 && GetSamplerInfo(static_cast<uint32_t>(index), info);
}

bool CPostEffectPackage::GetPassInfo(uint32_t index, S_POST_EFFECT_PASS_INFO* info) const
{
    if (index >= m_passCount || info == nullptr)
        return false;
    info->name = GetText(m_passes[index].name);
    info->entryCount = m_passes[index].entryCount;
    return true;
}

bool CPostEffectPackage::GetPassInfoByName(const char* name, S_POST_EFFECT_PASS_INFO* info) const
{
    const int64_t index = FindByHash(m_passes, m_passCount, name);
    return index >= 0 && GetPassInfo(static_cast<uint32_t>(index), info);
}

bool CPostEffectPackage::GetEntryInfo(uint32_t index, S_POST_EFFECT_ENTRY_INFO* info) const
{
    if (index >= m_entryCount || info == nullptr)
        return false;
    info->name = GetText(m_entries[index].name);
    info->reported20 = m_entries[index].reported20;
    return true;
}

bool CPostEffectPackage::GetEntryInfoByName(const char* name, S_POST_EFFECT_ENTRY_INFO* info) const
{
    const int64_t index = FindByHash(m_entries, m_entryCount, name);
    return index >= 0 && GetEntryInfo(static_cast<uint32_t>(index), info);
}

uint32_t CPostEffectPackage::CountRenderTargetsOfKind(uint32_t kind) const
{
    uint32_t count = 0;
    for (uint32_t n = 0; n < m_targetCount; ++n)
        count += m_targets[n].kind == kind ? 1 : 0;
    return count;
}

bool CPostEffectPackage::WriteMatching(uint32_t hash, bool bySemantic, const void* bytes, uint32_t length)
{
    if (bytes == nullptr)
        return false;
    bool written = false;
    for (uint32_t n = 0; n < m_parameterCount; ++n) {
        const S_QPS_PARAMETER& parameter = m_parameters[n];
        const uint32_t own = bySemantic ? parameter.semanticHash : parameter.nameHash;
        if (own != hash || parameter.size < length || parameter.size == 0)
            continue;
        std::memcpy(m_parameterData + parameter.offset, bytes, length);
        written = true;
    }
    return written;
}

bool CPostEffectPackage::SetConstant(const char* name, const void* bytes, uint32_t length)
{
    return name != nullptr && WriteMatching(HashPostEffectName(name), false, bytes, length);
}

bool CPostEffectPackage::SetConstantBySemantic(const char* semantic, const void* bytes, uint32_t length)
{
    return semantic != nullptr && WriteMatching(HashPostEffectName(semantic), true, bytes, length);
}

}  // namespace qmgl
