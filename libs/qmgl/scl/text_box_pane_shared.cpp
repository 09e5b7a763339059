// The text box with the shared text area: whether it draws from it, the
// regions a draw requests and the main quad placed on region 0, and the
// text the renderer draws into the area before its walk.
#include <cstring>

#include "qmgl/scl/layout_renderer.h"
#include "qmgl/scl/layout_values.h"
#include "qmgl/scl/text_box_pane.h"
#include "qmgl/scl/text_scroller.h"

namespace qmgl::scl {

bool CTextBoxPane::WantsSharedArea() const
{
    return (m_slots.GetFlags() & kFlagNoTargets) == 0 && m_externalTexture == nullptr && GetWidth() > 0 &&
           GetHeight() > 0 && GetWidth() <= m_services.sharedArea[0] && GetHeight() <= m_services.sharedArea[1];
}

void CTextBoxPane::PlaceMainQuad(const S_TEXT_TEXTURE_REGION* region)
{
    S_TEXCOORD* corners = m_mainQuad.GetTexCoords();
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

bool CTextBoxPane::DrawThroughSharedArea(CLayoutRenderer* context, const char16_t* text)
{
    // The regions of the last draw belonged to the area as it was then.
    m_regionMask = 0;
    std::memset(m_regions, 0, sizeof(m_regions));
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
    if (context->AddQuad(&m_mainQuad, &m_item, (GetFlags() & kPaneFactoryMode) != 0, nullptr))
        return true;
    m_regionMask = 0;
    std::memset(m_regions, 0, sizeof(m_regions));
    PlaceMainQuad(nullptr);
    return false;
}

bool CTextBoxPane::GetOffscreenText(uint32_t index, S_TEXT_BOX_TEXT* out) const
{
    if ((m_regionMask & 1u) == 0 || index > 1 || (index == 1 && !IsScrolledOutside()))
        return false;
    *out = S_TEXT_BOX_TEXT{};
    const char16_t* text = GetCurrentText();
    GetJobStyle(&out->style, text);
    // The shadow and outline passes draw the same commands under the main
    // pass, into the main region.
    for (const void*& source : out->sources)
        source = &m_sharedText;
    out->place[0] = static_cast<float>(m_regions[0].words[0]);
    out->place[1] = static_cast<float>(m_regions[0].words[1]);
    out->text = reinterpret_cast<const uint8_t*>(m_sharedText.commands);
    out->length = static_cast<uint32_t>(m_sharedText.count);
    if (index == 1)
        m_scroller->GetScrollOffset(out->position);
    return true;
}

}  // namespace qmgl::scl
