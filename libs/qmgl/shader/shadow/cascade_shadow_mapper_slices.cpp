// What the cascade mapper records around a cascade: the base's target push
// and caster state, the atlas cleared once for all cascades, and each
// cascade's tile as viewport and scissor with its own matrix.
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/shader/shadow/cascade_shadow_mapper.h"
#include "qmgl/shader/render_context.h"

namespace qmgl {

bool CCascadeShadowMapper::BeginView(CGraphicsDevice* device, uint32_t cascade)
{
    ++m_beginCount;
    if (device == nullptr || (m_visibleMask == 0 && m_pendingMask == 0) || cascade >= m_cascadeCount ||
        m_saved.open)
        return false;
    const uint32_t source = m_oneTexturePerCascade ? cascade : 0u;
    if (m_targets[source] == nullptr || (m_oneTexturePerCascade && m_targetObjects[source] == nullptr))
        return false;
    CRenderTarget* companion = nullptr;
    CRenderTarget* target = SliceRenderTarget(source, &companion);
    if (target == nullptr)
        return false;
    CRenderContext* context = CRenderContext::AcquireCurrent();
    if (context == nullptr)
        return false;

    const uint32_t last = m_cascadeCount - 1;
    const uint32_t bit = 1u << cascade;
    const bool push = !m_onePush || cascade == 0;
    const bool lastStep = !m_onePush || cascade == last;
    const bool clear = m_oneTexturePerCascade ? (m_pendingMask & bit) != 0
                                              : cascade == 0 && (m_pendingMask & AllCascades()) != 0;
    const bool visible = (m_visibleMask & bit) != 0;
    const uint32_t oldVisible = m_visibleMask;
    m_pendingMask = (m_visibleMask & bit) | (m_pendingMask & AllCascades() & ~bit);
    const bool pop = lastStep || (oldVisible == 0 && m_pendingMask == 0);
    if (push == pop && !clear && !visible) {
        CSafeResource::Release(context);
        return false;
    }
    if (m_depthTarget)
        ApplyAutomaticBias(m_cascadeDepths[cascade].rows[0].z);
    const S_SHADOW_RECT& rect = m_rects[cascade];
    const S_SHADOW_RECT tile{rect.x - 1, rect.y - 1, rect.w + 2, rect.h + 2};
    const S_SHADOW_RECT scissor = m_oneTexturePerCascade ? OwnTextureScissor(rect, cascade == 0, cascade == last) : rect;
    const S_SLICE_PASS pass{target, companion, push, clear, visible, pop, &tile, scissor, &m_cascadeMatrices[cascade]};
    if (!OpenSlice(device, context, pass))
        return false;
    m_lastCascade = static_cast<int16_t>(cascade);
    return true;
}

void CCascadeShadowMapper::EndView(CGraphicsDevice* device)
{
    if (CloseSlice(device, !m_onePush || m_lastCascade == static_cast<int16_t>(m_cascadeCount - 1)))
        m_lastCascade = -1;
}

}  // namespace qmgl
