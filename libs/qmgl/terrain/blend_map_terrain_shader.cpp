#include "qmgl/terrain/blend_map_terrain_shader.h"

#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/shader_options.h"

namespace qmgl {

CBlendMapTerrainShader::~CBlendMapTerrainShader()
{
    for (uint32_t slot = 0; slot < kTerrainTextureSlots; ++slot)
        SetTerrainTexture(slot, nullptr);
}

void CBlendMapTerrainShader::SetTerrainTexture(uint32_t slot, CResource* texture)
{
    if (slot >= kTerrainTextureSlots)
        return;
    if (texture != nullptr)
        texture->AddReference();
    if (m_terrainTextures[slot] != nullptr)
        m_terrainTextures[slot]->ReleaseReference();
    m_terrainTextures[slot] = texture;
}

uint32_t CBlendMapTerrainShader::GetVariationCount() const
{
    const CShaderFile* file = GetFile();
    if (file == nullptr || file->GetOptionTable(kOptionVariation) == nullptr)
        return 0;
    return file->GetHeader().optionCounts[kOptionVariation];
}

uint32_t CBlendMapTerrainShader::GetVariationKey(int32_t index) const
{
    if (index < 0 || static_cast<uint32_t>(index) >= GetVariationCount())
        return kNoTerrainVariationKey;
    const uint8_t* entry = GetFile()->GetOptionTable(kOptionVariation) +
                           static_cast<uint64_t>(index) * kOptionEntrySizes[kOptionVariation];
    return uint32_t{entry[0]} | uint32_t{entry[1]} << 8 | uint32_t{entry[2]} << 16 | uint32_t{entry[3]} << 24;
}

int32_t CBlendMapTerrainShader::FindVariationKey(uint32_t key) const
{
    const uint32_t count = GetVariationCount();
    for (uint32_t i = 0; i < count; ++i)
        if (GetVariationKey(static_cast<int32_t>(i)) == key)
            return static_cast<int32_t>(i);
    return -1;
}

}  // namespace qmgl
