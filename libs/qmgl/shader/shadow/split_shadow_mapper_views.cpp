// What the split mapper records around a split: the base's target push and
// caster state (depth bias, the alpha reference pair, write masks), the
// atlas cleared once for all splits, each split's tile with its border as
// viewport (less the rows it shares with a visible neighbour), its tile as
// scissor and its view-projection.
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shadow/split_shadow_mapper.h"

namespace qmgl {

bool CSplitShadowMapper::BeginView(CGraphicsDevice* device, uint32_t split)
{
    ++m_beginCount;
    if (device == nullptr || (m_visibleMask == 0 && m_pendingMask == 0) || split >= m_splitCount || m_saved.open)
        return false;
    const uint32_t source = m_separate ? split : 0u;
    if (m_targets[source] == nullptr || m_targetObjects[source] == nullptr)
        return false;
    CRenderTarget* companion = nullptr;
    CRenderTarget* target = SliceRenderTarget(source, &companion);
    if (target == nullptr)
        return false;
    CRenderContext* context = CRenderContext::AcquireCurrent();
    if (context == nullptr)
        return false;

    const uint32_t last = m_splitCount - 1;
    const uint32_t bit = 1u << split;
    const bool push = !(m_onePush && split > 0);
    const bool lastStep = !(m_onePush && split != last);
    const bool clear = m_separate ? (m_pendingMask & bit) != 0 : split == 0 && (m_pendingMask & AllSplits()) != 0;
    const bool visible = (m_visibleMask & bit) != 0;
    m_pendingMask = (m_visibleMask & bit) | (m_pendingMask & AllSplits() & ~bit);
    const bool pop = m_pendingMask == 0 || lastStep;
    if (push == pop && !clear && !visible) {
        CSafeResource::Release(context);
        return false;
    }
    const S_SHADOW_RECT& rect = m_rects[split];
    S_SHADOW_RECT viewport{rect.x - 1, rect.y - 1, rect.w + 2, rect.h + 2};
    if (!m_separate) {
        // A border row shared with a visible neighbour is that neighbour's.
        if (split != 0 && ((m_visibleMask >> (split - 1)) & 1u) != 0) {
            viewport.y += 1;
            viewport.h -= 1;
        }
        if (split != last && ((m_visibleMask >> (split + 1)) & 1u) != 0)
            viewport.h -= 1;
    }
    const S_SHADOW_RECT scissor = m_separate ? OwnTextureScissor(rect, split == 0, split == last) : rect;
    const S_SLICE_PASS pass{target, companion, push, clear, visible, pop, &viewport, scissor, &m_splitViews[split]};
    if (!OpenSlice(device, context, pass))
        return false;
    m_currentSplit = static_cast<int16_t>(split);
    return true;
}

void CSplitShadowMapper::EndView(CGraphicsDevice* device)
{
    if (CloseSlice(device, !m_onePush || m_currentSplit == static_cast<int16_t>(m_splitCount - 1)))
        m_currentSplit = -1;
}

void CSplitShadowMapper::ApplyReceiverConstants(CShader* shader)
{
    if (shader == nullptr)
        return;
    const S_SHADOW_RECEIVER_SETTINGS settings = ReceiverSettingsOf(*shader);
    WriteSplitReceiverParameters(shader->GetRenderContext(), &settings);
}

void CSplitShadowMapper::WriteSplitReceiverParameters(CRenderContext* context,
                                                      const S_SHADOW_RECEIVER_SETTINGS* settings)
{
    S_CASCADED_RECEIVER in{};
    in.count = m_splitCount;
    in.visible = m_visibleMask;
    Math::Matrix44 views[kMaxShadowSplits];
    for (uint32_t i = 0; i < m_splitCount; ++i)
        views[i] = GetSplitView(i);
    in.views = views;
    in.separate = m_separate;
    in.selectionNeedsSettings = true;
    in.selection = &m_fade;
    in.uv = m_uvTransforms;
    in.depths = nullptr;  // the depth rows follow each split's texture matrix
    in.sentSizes = m_texelSizes;
    in.sentOffsets = m_filterOffsets;
    in.sentUv = m_sentUvTransforms;
    in.sentFilterRows = m_splitFilterRows;
    in.sentDepthRows = m_sentDepthRows;
    WriteCascadedReceiverRows(context, settings, in);
}

}  // namespace qmgl
