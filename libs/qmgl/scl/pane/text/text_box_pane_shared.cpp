// The text box with the shared text area: whether it draws from it, the
// regions a draw requests with the main, second and third quad placed on
// them, and the text the renderer draws into the area before its walk (its
// main, shadow and outline pass each into its own region).
#include <cstring>

#include "qmgl/scl/render/layout_renderer.h"
#include "qmgl/scl/layout_values.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "qmgl/scl/pane/text/text_scroller.h"

namespace qmgl::scl {

bool CTextBoxPane::WantsSharedArea() const
{
    return (m_slots.GetFlags() & kFlagNoTargets) == 0 && m_externalTexture == nullptr && GetWidth() > 0 &&
           GetHeight() > 0 && GetWidth() <= m_services.sharedArea[0] && GetHeight() <= m_services.sharedArea[1];
}

void CTextBoxPane::PlaceQuad(CQuadGeometry* quad, const S_TEXT_TEXTURE_REGION* region)
{
    S_TEXCOORD* corners = quad->GetTexCoords();
    GetDefaultTextureQuad(&corners[0], &corners[1], &corners[2], &corners[3]);
    if (region == nullptr)
        return;
    const float areaWidth = static_cast<float>(m_services.sharedArea[0]);
    const float areaHeight = static_cast<float>(m_services.sharedArea[1]);
    const float left = static_cast<float>(region->words[0]) / areaWidth;
    const float top = static_cast<float>(region->words[1]) / areaHeight;
    const float right = static_cast<float>(region->words[0] + static_cast<uint32_t>(GetWidth())) / areaWidth;
    const float bottom = static_cast<float>(region->words[1] + static_cast<uint32_t>(GetHeight())) / areaHeight;
    for (int32_t corner = 0; corner < kCorners; ++corner) {
        corners[corner].u = (corner & 1) != 0 ? right : left;
        corners[corner].v = (corner & 2) != 0 ? bottom : top;
    }
}

void CTextBoxPane::ForgetRegions()
{
    m_regionMask = 0;
    std::memset(m_regions, 0, sizeof(m_regions));
    PlaceMainQuad(nullptr);
    for (CQuadGeometry& quad : m_layerQuads)
        PlaceQuad(&quad, nullptr);
}

bool CTextBoxPane::DrawThroughSharedArea(CLayoutRenderer* context, const char16_t* text)
{
    // The regions of the last draw belonged to the area as it was then.
    ForgetRegions();
    if (context == nullptr || m_services.fonts == nullptr)
        return false;
    if ((m_slots.GetFlags() & kFlagChanged) != 0 || m_sharedText.commands == nullptr) {
        if (!LayOutText(text, false))
            return false;
        m_sharedText.commands = m_commands.GetCount() != 0 ? m_commands.At(0) : nullptr;
        m_sharedText.count = static_cast<int32_t>(m_commands.GetCount());
        m_sharedText.bytes = m_bytes.GetCount() != 0 ? m_bytes.At(0) : nullptr;
        m_sharedText.byteCount = static_cast<int32_t>(m_bytes.GetCount());
    }
    // Main, second and third region, the last two only when wanted. A
    // refusal leaves the pane without regions: nothing is drawn.
    S_TEXT_TEXTURE_REGION regions[kRegionSlots] = {};
    const bool wanted[kRegionSlots] = {true, m_wantLayers[0], m_wantLayers[1]};
    uint8_t mask = 0;
    for (uint32_t n = 0; n < kRegionSlots; ++n) {
        if (!wanted[n])
            continue;
        if (!context->RequestTextureRegion(GetWidth(), GetHeight(), &regions[n]))
            return false;
        mask = static_cast<uint8_t>(mask | (1u << n));
    }
    std::memcpy(m_regions, regions, sizeof(m_regions));
    m_regionMask = mask;
    PlaceMainQuad(&m_regions[0]);
    const float alpha = static_cast<float>(GetEffectiveAlpha()) / 255.0f;
    for (int32_t layer = 0; layer < 2; ++layer) {
        PlaceQuad(&m_layerQuads[layer], &m_regions[layer + 1]);
        m_layerItems[layer].SetAlpha(alpha);
    }
    // The second and third quad (shadow and outline), then the main quad
    // over them, as the render-target path draws its parts under the main
    // text; drawn after it, the shadow would cover the text. All of them or
    // none: a list without room for the set refuses it before any is added.
    const bool copy = (GetFlags() & kPaneFactoryMode) != 0;
    uint64_t copyBytes = 0;
    uint32_t quads = 0;
    for (uint32_t n = 0; n < kRegionSlots; ++n) {
        if (!wanted[n])
            continue;
        const CQuadGeometry& quad = n == 0 ? m_mainQuad : m_layerQuads[n - 1];
        const CTextBoxItem& item = n == 0 ? m_item : m_layerItems[n - 1];
        copyBytes += AlignBlock16(item.GetSnapshotSize()) + AlignBlock16(quad.GetSnapshotSize());
        ++quads;
    }
    bool added = context->HasRoomFor(quads, copyBytes);
    for (int32_t layer = 0; added && layer < 2; ++layer)
        if (wanted[layer + 1])
            added = context->AddQuad(&m_layerQuads[layer], &m_layerItems[layer], copy, nullptr);
    added = added && context->AddQuad(&m_mainQuad, &m_item, copy, nullptr);
    if (added)
        return true;
    // Undone: a node a list already keeps without copying it now answers
    // that it holds no region and is stepped over.
    ForgetRegions();
    return false;
}

bool CTextBoxPane::GetOffscreenText(uint32_t index, S_TEXT_BOX_TEXT* out) const
{
    if ((m_regionMask & 1u) == 0 || index > 1 || (index == 1 && !IsScrolledOutside()))
        return false;
    *out = S_TEXT_BOX_TEXT{};
    const char16_t* text = GetCurrentText();
    GetJobStyle(&out->style, text);
    // As into the render targets: the main pass into the main region, the
    // shadow pass into the second and the outline pass into the third. A
    // pass without its region is not drawn (as without its target).
    const uint8_t passOn[2] = {out->style.shadowOn, out->style.outlineOn};
    for (uint32_t n = 0; n < kRegionSlots; ++n) {
        const bool held = (m_regionMask >> n & 1u) != 0;
        out->sources[n] = held ? &m_sharedText : nullptr;
        out->place[n][0] = static_cast<float>(m_regions[n].words[0]);
        out->place[n][1] = static_cast<float>(m_regions[n].words[1]);
    }
    out->style.shadowOn = out->sources[1] != nullptr ? passOn[0] : 0;
    out->style.outlineOn = out->sources[2] != nullptr ? passOn[1] : 0;
    out->size[0] = GetWidth();
    out->size[1] = GetHeight();
    out->text = reinterpret_cast<const uint8_t*>(m_sharedText.commands);
    out->length = static_cast<uint32_t>(m_sharedText.count);
    if (index == 1)
        m_scroller->GetScrollOffset(out->position);
    return true;
}

}  // namespace qmgl::scl
