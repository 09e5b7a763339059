#include "qmgl/device/texture/texture.h"
#include "qmgl/terrain/blend_map_terrain_shader.h"
#include "qmgl/terrain/terrain_data.h"
#include "qmgl/terrain/terrain_renderer.h"

namespace qmgl {

void CTerrainData::Draw(CGraphicsDevice* device, const CTerrainDrawList& list, CResource* const* textures,
                        uint32_t count)
{
    CResource* four[kTerrainCallerTextures] = {};
    for (uint32_t i = 0; textures != nullptr && i < count && i < kTerrainCallerTextures; ++i)
        four[i] = textures[i];
    DrawMain(device, list, four[0], four[1], four[2], four[3]);
}

void CTerrainDataQMFK::DrawMain(CGraphicsDevice* device, const CTerrainDrawList& list, CResource* texture0,
                                CResource* texture1, CResource* texture2, CResource* texture3)
{
    if (m_shader == nullptr)
        return;
    CResource* const bound[] = {m_packA, m_packB, texture0, texture1, texture2, texture3, m_packC};
    static_assert(sizeof(bound) / sizeof(bound[0]) == kTerrainTextureSlots - kTerrainSlotPackA);
    for (uint32_t i = 0; i < kTerrainTextureSlots - kTerrainSlotPackA; ++i)
        m_shader->SetTerrainTexture(kTerrainSlotPackA + i, bound[i]);
    DrawPatches(device, list, m_shader, m_shader, kTerrainDrawMain);
    for (uint32_t slot = kTerrainSlotPackA; slot < kTerrainTextureSlots; ++slot)
        m_shader->SetTerrainTexture(slot, nullptr);
}

void CTerrainDataQMFK::DrawScreenBuffer(CGraphicsDevice* device, const CTerrainDrawList& list)
{
    if (m_shader == nullptr)
        return;
    m_shader->SetTerrainTexture(kTerrainSlotPackA, m_packA);
    m_shader->SetDepthOffset(HasDepthOffset() ? m_depthOffset : 0.0f);
    DrawPatches(device, list, m_shader, m_shader, kTerrainDrawScreenBuffer);
    m_shader->SetTerrainTexture(kTerrainSlotPackA, nullptr);
}

void CTerrainDataQMFC::DrawMain(CGraphicsDevice* device, const CTerrainDrawList& list, CResource*, CResource*,
                                CResource*, CResource*)
{
    if (m_shader == nullptr)
        return;
    m_shader->SetTerrainTexture(kTerrainSlotPackC, m_packC);
    DrawPatches(device, list, m_shader, m_shader, kTerrainDrawSimple);
    m_shader->SetTerrainTexture(kTerrainSlotPackC, nullptr);
}

}  // namespace qmgl
