#include "qmgl/terrain/terrain_drawing.h"

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/context/graphics_context.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"
#include "qmgl/terrain/blend_map_terrain_shadow_shader.h"
#include "qmgl/terrain/terrain_data.h"
#include "qmgl/terrain/terrain_draw_list.h"
#include "qmgl/terrain/terrain_renderer.h"

namespace qmgl {

namespace {

// The render context's stage index of hull programs.
constexpr uint32_t kHullStage = 2;

// The topology a range draws with.
uint32_t RangeTopology(const S_TERRAIN_DRAW_RANGE& range, const CShader& shader)
{
    if ((range.flags & kTerrainRangeAlternative) == 0)
        return kTopologyTriangleStrip;
    const CRenderContext* context = shader.GetRenderContext();
    const bool hull = context != nullptr && context->GetProgram(kHullStage) != nullptr;
    return hull ? kTopologyPatchList : kTopologyTriangleList;
}

}  // namespace

bool TerrainRangeRun(const S_TERRAIN_PATCH& patch, uint32_t mode, uint32_t zone, uint32_t* first, uint32_t* end)
{
    const uint32_t h = patch.firstRange;
    const bool ab = (patch.flags & kTerrainPatchZonesAB) != 0;
    const bool c = (patch.flags & kTerrainPatchZoneC) != 0;
    if (mode == kTerrainDrawMain) {
        if (!ab && !c)
            return false;
        mode = ab && c ? kTerrainDrawByZone : (ab ? kTerrainDrawZonesAB : kTerrainDrawZoneC);
    }
    uint32_t from = 0, to = 0;
    switch (mode) {
    case kTerrainDrawScreenBuffer:
        if ((patch.flags & kTerrainPatchDetail) == 0)
            return false;
        from = h + 1;
        to = h + patch.detailEnd;
        break;
    case kTerrainDrawShadow:
    case kTerrainDrawBase:
    case kTerrainDrawMask:
        from = h;
        to = h + 1;
        break;
    case kTerrainDrawSimple:
        from = h + 1;
        to = h + patch.runEnd;
        break;
    case kTerrainDrawZonesAB:
        if (!ab)
            return false;
        from = h + patch.detailEnd;
        to = h + patch.zoneBEnd;
        break;
    case kTerrainDrawZoneC:
        if (!c)
            return false;
        from = h + patch.zoneBEnd;
        to = h + patch.runEnd;
        break;
    case kTerrainDrawByZone:
        if (!ab || !c)
            return false;
        if (zone == 1) {
            from = h + patch.detailEnd;
            to = h + patch.zoneAEnd;
        } else if (zone == 2) {
            from = h + patch.zoneAEnd;
            to = h + patch.zoneBEnd;
        } else if (zone == 3) {
            from = h + patch.zoneBEnd;
            to = h + patch.runEnd;
        } else {
            return false;
        }
        break;
    default:
        return false;
    }
    *first = from;
    *end = to;
    return from < to;
}

void CTerrainData::DrawPatches(CGraphicsDevice* device, const CTerrainDrawList& list, CShader* shader,
                               ITerrainRenderer* renderer, uint32_t mode)
{
    if (device == nullptr || list.Count() == 0 || shader == nullptr || renderer == nullptr)
        return;
    if (!shader->Begin())
        return;
    const bool zones = UsesLodZones();
    renderer->BeginTerrain();
    const int32_t passes = shader->BeginPasses();
    for (int32_t pass = 0; pass < passes; ++pass) {
        if (!shader->BeginPass(pass))
            break;
        renderer->BeginTerrainPass(device, mode, pass);
        renderer->SetDescription(m_desc);
        renderer->SetLayers(m_layerPack, m_layers, m_layerExtensions);
        for (uint32_t i = 0; i < list.Count(); ++i) {
            const S_TERRAIN_DRAW_ENTRY& entry = list.Entry(i);
            const S_TERRAIN_PATCH* patch = entry.patch;
            if (patch == nullptr || patch->param < 0 || static_cast<uint32_t>(patch->param) >= m_counts.params)
                continue;
            const S_TERRAIN_PATCH_PARAM& params = m_params[patch->param];
            uint32_t zone = 0;
            if (zones) {
                Math::Vector4 plane;
                zone = list.GetMorphPlane(&plane, i, patch->level);
                renderer->SetMorph(plane, patch->level);
            }
            uint32_t first = 0, end = 0;
            // Runs were checked against the range table at load; the bound
            // keeps a list from another terrain from reading past it.
            if (!TerrainRangeRun(*patch, mode, zone, &first, &end) || end > m_counts.ranges)
                continue;
            renderer->SetPatch(params, list.World(), m_desc.drawConstant, entry.nearDistance);
            device->BindVertexFormat(m_vertexFormat);
            device->BindVertexBuffer(0, m_vertexBuffer, m_vertexStride, m_vertexBase + patch->vertexOffset);
            device->BindIndexBuffer(m_indexBuffer);
            for (uint32_t r = first; r < end; ++r) {
                const S_TERRAIN_DRAW_RANGE& range = m_ranges[r];
                if (!renderer->BeginDrawRange(device, range, r - first))
                    continue;
                renderer->SetDrawRange(range, params);
                shader->ApplyParameters();
                const uint32_t words[3] = {DL_DRAW_INDEXED | RangeTopology(range, *shader) << 16,
                                           range.firstIndex + m_indexBase + patch->indexOffset, range.indexCount};
                device->RecordDrawCommand(words, 3);
                renderer->EndDrawRange(device);
            }
        }
        shader->EndPass();
    }
    shader->EndPasses();
    shader->End();
    renderer->SetLayers(nullptr, nullptr, nullptr);
}

void CTerrainData::DrawShadow(CGraphicsDevice* device, const CTerrainDrawList& list)
{
    DrawPatches(device, list, m_shadowShader, m_shadowShader, kTerrainDrawShadow);
}

}  // namespace qmgl
