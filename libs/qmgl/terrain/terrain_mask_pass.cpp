// The full kind's mask pass: the base ranges with the mask variation into
// the bound targets, then the screen-buffer pass without depth offset or
// depth writes. Every state command records only what differs from the
// device's state, so putting the saved states back costs nothing where
// nothing changed.
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/terrain/blend_map_terrain_shader.h"
#include "qmgl/terrain/terrain_data.h"
#include "qmgl/terrain/terrain_renderer.h"

namespace qmgl {

namespace {

// The variation the mask pass forces on every range.
constexpr uint32_t kTerrainMaskVariationKey = 0x30000000;
constexpr uint32_t kMaskPassTargets = 8;
// Write-mask words: the target in the low argument byte, then red, green,
// blue (bits 24-26) and alpha (bit 28); the device's mask keeps them in
// bits 0-2 and 3.
constexpr uint32_t kMaskPassRgbShift = 24;
constexpr uint32_t kMaskPassAlphaBit = 0x10000000;
constexpr uint32_t kMaskPassRgb = 0x7;
constexpr uint32_t kMaskPassAlpha = 0x8;
constexpr uint32_t kMaskPassAll = 0xF;

void RecordTargetWriteMask(CGraphicsDevice* device, uint32_t target, uint32_t mask)
{
    const uint32_t word = MakeCommand(DL_SET_WRITE_MASK, target) | (mask & kMaskPassRgb) << kMaskPassRgbShift |
                          ((mask & kMaskPassAlpha) != 0 ? kMaskPassAlphaBit : 0u);
    device->RecordStateCommand(&word, 1);
}

void RecordTargetBlend(CGraphicsDevice* device, uint32_t target, bool on)
{
    RecordStateSwitch(device, DL_SET_BLEND_ENABLE, target | (on ? 1u : 0u) << 8);
}

}  // namespace

void CTerrainDataQMFK::DrawMaskPass(CGraphicsDevice* device, const CTerrainDrawList& list, bool colourOff)
{
    if (m_shader == nullptr || device == nullptr)
        return;
    uint32_t targets = device->GetRenderTargetCount();
    if (targets > kMaskPassTargets)
        targets = kMaskPassTargets;
    uint32_t savedMasks[kMaskPassTargets] = {};
    bool savedBlend[kMaskPassTargets] = {};
    for (uint32_t i = 0; i < targets; ++i) {
        savedMasks[i] = device->GetColorWriteMask(i);
        savedBlend[i] = device->IsBlendEnabled(i);
    }
    const bool savedAlphaTest = device->IsAlphaTestEnabled();
    for (uint32_t i = 0; i < targets; ++i) {
        RecordTargetWriteMask(device, i, colourOff ? 0u : kMaskPassAll);
        RecordTargetBlend(device, i, false);
    }
    RecordStateSwitch(device, DL_SET_ALPHA_TEST, 0);

    m_shader->SetForcedVariation(m_shader->FindVariationKey(kTerrainMaskVariationKey));
    DrawPatches(device, list, m_shader, m_shader, kTerrainDrawMask);
    m_shader->SetForcedVariation(-1);

    for (uint32_t i = 0; i < targets; ++i) {
        RecordTargetWriteMask(device, i, savedMasks[i]);
        RecordTargetBlend(device, i, savedBlend[i]);
    }
    RecordStateSwitch(device, DL_SET_ALPHA_TEST, savedAlphaTest ? 1 : 0);

    const float savedOffset = m_depthOffset;
    const bool savedDepthWrite = device->IsDepthWriteEnabled();
    m_depthOffset = 0.0f;
    RecordStateSwitch(device, DL_SET_DEPTH_WRITE, 0);
    DrawScreenBuffer(device, list);
    m_depthOffset = savedOffset;
    RecordStateSwitch(device, DL_SET_DEPTH_WRITE, savedDepthWrite ? 1 : 0);
}

}  // namespace qmgl
