#include "qmgl/terrain/terrain_data.h"

#include <bit>
#include <cmath>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/device/buffer/vertex_format.h"
#include "qmgl/terrain/blend_map_terrain_shader.h"
#include "qmgl/terrain/blend_map_terrain_shadow_shader.h"
#include "qmgl/terrain/terrain_draw_list.h"

namespace qmgl {

namespace {

// A format code that the device reports for the same depth layout as 5.
constexpr int32_t kDepthFormatAlias = 125;

void ReleaseSet(CTextureSet** set)
{
    if (*set != nullptr)
        (*set)->ReleaseReference();
    *set = nullptr;
}

}  // namespace

bool IsCoarseTerrainDepthFormat(int32_t code)
{
    if (code == kDepthFormatAlias)
        code = 5;
    switch (code) {
    case 5: case 19: case 31: case 32: case 74: case 75: case 78: case 79: case 108: case 109:
        return true;
    default:
        return false;
    }
}

CTerrainData::~CTerrainData()
{
    ReplaceShader(nullptr);
    SetShadowShader(nullptr);
    ReleaseSet(&m_layerPack);
    ReleaseSet(&m_packC);
    if (m_heightMap != nullptr)
        m_heightMap->ReleaseReference();
    if (m_vertexFormat != nullptr)
        CSafeResource::Release(m_vertexFormat);
    if (m_vertexBuffer != nullptr)
        m_vertexBuffer->ReleaseReference();
    if (m_indexBuffer != nullptr)
        m_indexBuffer->ReleaseReference();
}

void CTerrainData::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CTerrainData();
    allocator->Free(this);
}

bool CTerrainData::OnLoaded(CGraphicsDevice*)
{
    return true;
}

float CTerrainData::GetLodScale(const CTerrainDrawList& list, float fov) const
{
    return TerrainLodScale(list.MorphRatio(), m_desc.lodDivisor, fov);
}

float CTerrainData::GetRootLodDistance(float scale, float fov) const
{
    return TerrainRootLodDistance(m_desc.levelCount, m_desc.lodBaseSize, scale, fov);
}

float CTerrainData::GetBaseLodDistance(float scale, float fov) const
{
    return TerrainBaseLodDistance(m_desc.lodBaseSize, scale, fov);
}

float CTerrainData::GetFinestLodDistance(const CTerrainDrawList& list, float fov) const
{
    const float root = GetRootLodDistance(GetLodScale(list, fov), fov);
    return root / std::ldexp(1.0f, static_cast<int>(m_desc.levelCount) - 1);
}

CTerrainDataQMFK::~CTerrainDataQMFK()
{
    ReleaseSet(&m_packA);
    ReleaseSet(&m_packB);
}

bool CTerrainDataQMFK::OnLoaded(CGraphicsDevice* device)
{
    CRenderTarget* depth = device != nullptr ? device->GetDepthTarget() : nullptr;
    const int32_t code = depth != nullptr ? depth->GetEngineFormat() : 0;
    m_depthOffset = std::bit_cast<float>(IsCoarseTerrainDepthFormat(code)
                                             ? kTerrainDepthOffsetCoarseBits
                                             : kTerrainDepthOffsetFineBits);
    m_flags |= kDepthOffsetValid;
    return true;
}

}  // namespace qmgl
