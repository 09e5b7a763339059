#include "qmgl/shader/shadow/cascade_shadow_mapper.h"

#include "qmgl/device/texture/texture.h"

namespace qmgl {

CCascadeShadowMapper::CCascadeShadowMapper()
{
    ResetCascades();
}

CCascadeShadowMapper::CCascadeShadowMapper(IMemoryAllocator* allocator, CShaderParameterSet* settings)
    : CShadowMapper(allocator, settings)
{
    ResetCascades();
}

void CCascadeShadowMapper::ResetCascades()
{
    m_cascadeCount = 2;
    m_viewCount = 2;
    m_visibleMask = 0;
    // The first layout step always lays out.
    m_pendingMask = AllCascades() | kRelayoutBit;
    for (S_SHADOW_RECT& rect : m_rects)
        rect = kEmptyCascadeRect;
}

bool CCascadeShadowMapper::SetCascadeCount(uint32_t count)
{
    if (count == 0 || count > kMaxShadowCascades)
        return false;
    m_cascadeCount = count;
    m_viewCount = static_cast<int32_t>(count);
    m_pendingMask = AllCascades() | kRelayoutBit;
    return true;
}

bool CCascadeShadowMapper::SetTarget(S_TEXTURE* texture, const S_TEXTURE* companion)
{
    if (!CShadowMapper::SetTarget(texture, companion))
        return false;
    EnterTargetMode(false);
    return true;
}

bool CCascadeShadowMapper::SetTargetSlice(S_TEXTURE*, int32_t)
{
    return false;
}

bool CCascadeShadowMapper::SetTargetSliceKeepViews(S_TEXTURE*, int32_t)
{
    return false;
}

bool CCascadeShadowMapper::SetCascadeTargets(S_TEXTURE* const* targets, const S_TEXTURE* const* companions,
                                             uint32_t count)
{
    if (!SetSliceTargets(targets, companions, count))
        return false;
    EnterTargetMode(true);
    return true;
}

bool CCascadeShadowMapper::SetCascadeTargetTextures(CTextureObject* const* targets, CTextureObject* const* companions,
                                                    uint32_t count)
{
    S_TEXTURE* records[kShadowMapperViews] = {};
    const S_TEXTURE* companionRecords[kShadowMapperViews] = {};
    if (!SliceRecords(targets, companions, count, records, companionRecords) ||
        !SetCascadeTargets(records, companionRecords, count))
        return false;
    AdoptSliceObjects(targets, companions, count);
    return true;
}

void CCascadeShadowMapper::EnterTargetMode(bool oneTexturePerCascade)
{
    m_oneTexturePerCascade = oneTexturePerCascade;
    m_onePush = false;
    m_pendingMask = AllCascades() | kRelayoutBit;
    m_visibleMask = 0;
    if (!m_fixedLayout)
        LayOut(AllCascades());
    UpdateUvTransforms();
}

bool CCascadeShadowMapper::ResetBounds()
{
    if (m_shadowView.lightKind != kShadowLightParallel)
        return false;
    m_visibleAccumulator = 0;
    m_fit.validMask = 0;
    for (CParallelShadowFit& fit : m_fit.fits)
        fit.Reset();
    return CShadowMapper::ResetBounds();
}

void CCascadeShadowMapper::CopyTexelSnapping()
{
    for (CParallelShadowFit& fit : m_fit.fits)
        fit.stabilise = m_parallelFit.stabilise;
}

void CCascadeShadowMapper::FitBounds()
{
    m_fit.view = &m_shadowView;
    m_fit.count = m_cascadeCount;
    for (CParallelShadowFit& fit : m_fit.fits) {
        fit.targetWidth = m_targetWidth;
        fit.targetHeight = m_targetHeight;
    }
    CopyTexelSnapping();
    m_fit.FitBounds(m_casterList);
    m_casterList = nullptr;
    m_visibleAccumulator |= m_fit.validMask;
}

void CCascadeShadowMapper::UpdateViews()
{
    m_fit.view = &m_shadowView;
    m_fit.count = m_cascadeCount;
    CopyTexelSnapping();
    m_fit.UpdateViews(m_cascadeMatrices, &m_selection, m_cascadeDepths);
    m_outputMatrix = m_cascadeMatrices[0];
    m_validMask = m_fit.validMask;
    m_viewsReady = 1;
    UpdateLayout();
}

bool CCascadeShadowMapper::UpdateLayout()
{
    m_visibleMask = m_visibleAccumulator & AllCascades();
    if (!m_fixedLayout) {
        if (m_visibleMask == m_pendingMask)
            return false;
        LayOut(m_visibleMask);
    }
    UpdateUvTransforms();
    return true;
}

void CCascadeShadowMapper::Relayout()
{
    if (!m_fixedLayout)
        LayOut(m_visibleMask);
    UpdateUvTransforms();
}

void CCascadeShadowMapper::SetCascadeRect(uint32_t i, const S_SHADOW_RECT& rect)
{
    if (m_fixedLayout && i < kMaxShadowCascades)
        m_rects[i] = rect;
}

void CCascadeShadowMapper::LayOut(uint32_t visibleMask)
{
    if (!m_oneTexturePerCascade) {
        LayoutCascadeAtlas(m_targetWidth, m_targetHeight, m_cascadeCount, visibleMask, m_rects);
        return;
    }
    for (uint32_t i = 0; i < m_cascadeCount; ++i) {
        const S_TEXTURE* target = m_targets[i];
        if (target != nullptr && ((visibleMask >> i) & 1u) != 0)
            m_rects[i] = ShadowSliceScissor(target->width, target->height);
    }
}

void CCascadeShadowMapper::UpdateUvTransforms()
{
    for (uint32_t i = 0; i < m_cascadeCount; ++i) {
        int32_t width = m_targetWidth;
        int32_t height = m_targetHeight;
        if (m_oneTexturePerCascade) {
            const S_TEXTURE* target = m_targets[i];
            width = target != nullptr ? target->width : 1;
            height = target != nullptr ? target->height : 1;
        }
        if (width <= 0 || height <= 0)
            continue;
        m_uvTransforms[i] = CascadeUvTransform(m_rects[i], width, height, !m_noHalfTexel);
    }
}

Math::Matrix44 CCascadeShadowMapper::GetCascadeMatrix(uint32_t i) const
{
    if (i >= kMaxShadowCascades)
        i = 0;
    const uint32_t visible = m_visibleMask | 1u;  // cascade 0 always counts as visible
    if (i != 0 && ((visible >> i) & 1u) == 0) {
        Math::Matrix44 fixed{};
        fixed.r[3].w = 1.0f;
        return fixed;
    }
    return m_cascadeMatrices[i];
}

}  // namespace qmgl
