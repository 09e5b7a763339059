#include "qmgl/terrain/blend_map_terrain_shader.h"
#include "qmgl/terrain/blend_map_terrain_shadow_shader.h"
#include "qmgl/terrain/terrain_data.h"

namespace qmgl {

namespace {

// A range key of 0 stands for the base key.
uint32_t ShaderKeyOf(uint16_t rangeKey)
{
    return rangeKey == 0 ? kTerrainDefaultVariationKey : rangeKey;
}

// What a range holds again once no shader is bound: the key's low 16 bits.
uint16_t RangeKeyOf(uint32_t shaderKey)
{
    return static_cast<uint16_t>(shaderKey & 0xFFFFu);
}

// The low four bits of the description's shader-kind byte.
constexpr uint8_t kTerrainKindBits = 0x0F;

}  // namespace

uint32_t CTerrainData::RangeVariationKey(uint32_t range) const
{
    const uint16_t value = m_ranges[range].variation;
    return m_shader != nullptr ? RangeKeyOf(m_shader->GetVariationKey(value)) : value;
}

bool CTerrainData::SetShader(CBlendMapTerrainShader* shader)
{
    if (m_shader != nullptr) {
        for (uint32_t i = 0; i < m_counts.ranges; ++i)
            m_ranges[i].variation = RangeKeyOf(m_shader->GetVariationKey(m_ranges[i].variation));
        m_shader->ReleaseReference();
        m_shader = nullptr;
    }
    if (shader == nullptr)
        return true;
    if (shader->GetTerrainKind() != (m_desc.shaderKindFlags & kTerrainKindBits))
        return false;
    for (uint32_t i = 0; i < m_counts.ranges; ++i) {
        const int32_t index = shader->FindVariationKey(ShaderKeyOf(m_ranges[i].variation));
        if (index < 0 || index > 0xFFFF) {
            for (uint32_t k = 0; k < i; ++k)
                m_ranges[k].variation = RangeKeyOf(shader->GetVariationKey(m_ranges[k].variation));
            return false;
        }
        m_ranges[i].variation = static_cast<uint16_t>(index);
    }
    shader->AddReference();
    m_shader = shader;
    return true;
}

void CTerrainData::ReplaceShader(CBlendMapTerrainShader* shader)
{
    if (shader != nullptr)
        shader->AddReference();
    if (m_shader != nullptr)
        m_shader->ReleaseReference();
    m_shader = shader;
}

bool CTerrainData::SetShadowShader(CBlendMapTerrainShadowMapShader* shader)
{
    if (shader != nullptr)
        shader->AddReference();
    if (m_shadowShader != nullptr)
        m_shadowShader->ReleaseReference();
    m_shadowShader = shader;
    return true;
}

}  // namespace qmgl
