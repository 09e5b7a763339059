#include "qmgl/shader/shadow/dual_shadow_mapper.h"

#include <initializer_list>

#include "qmgl/device/texture/texture.h"

namespace qmgl {

CDualShadowMapper::CDualShadowMapper()
{
    ResetFaces();
}

CDualShadowMapper::CDualShadowMapper(IMemoryAllocator* allocator, CShaderParameterSet* settings)
    : CShadowMapper(allocator, settings)
{
    ResetFaces();
}

void CDualShadowMapper::ResetFaces()
{
    m_viewCount = static_cast<int32_t>(kDualShadowFaces);
    m_pendingMask = 3u;
    m_visibleMask = 0;
    for (Math::Matrix44* matrices : {m_faceViews.faceViews, m_faceViews.faceViewProjections})
        for (uint32_t i = 0; i < kDualShadowFaces; ++i) {
            matrices[i] = {};
            matrices[i].r[0].x = matrices[i].r[1].y = matrices[i].r[2].z = matrices[i].r[3].w = 1.0f;
        }
    m_faceViews.nearFar[0] = 1e-4f;
    m_faceViews.nearFar[1] = 1.0f;
    SetFaceLimits(1);
}

void CDualShadowMapper::SetFaceLimits(int32_t height)
{
    const float h = static_cast<float>(height);
    const float half = static_cast<float>(height / 2);
    m_upperFaceEnd = (half - 1.0f) / h;
    m_lowerFaceStart = (half + 1.0f) / h;
}

bool CDualShadowMapper::SetTarget(S_TEXTURE* texture, const S_TEXTURE* companion)
{
    if (!CShadowMapper::SetTarget(texture, companion))
        return false;
    if (texture == nullptr) {
        SetFaceLimits(1);
        return true;
    }
    const int32_t width = texture->width;
    const int32_t half = texture->height / 2;
    m_faceRects[0] = {0, 0, width, half};
    m_faceRects[1] = {0, half, width, half};
    SetFaceLimits(texture->height);
    return true;
}

bool CDualShadowMapper::SetTargetSlice(S_TEXTURE*, int32_t)
{
    return false;
}

bool CDualShadowMapper::SetTargetSliceKeepViews(S_TEXTURE*, int32_t)
{
    return false;
}

bool CDualShadowMapper::ResetBounds()
{
    m_collecting = m_fit.Reset(m_shadowView);
    m_nearestDepth[0] = m_nearestDepth[1] = FLT_MAX;
    return m_collecting;
}

void CDualShadowMapper::FitBounds()
{
    m_fit.FitBounds(m_shadowView, m_casterList);
    m_casterList = nullptr;
}

void CDualShadowMapper::UpdateViews()
{
    m_fit.UpdateViews(&m_faceViews, &m_outputMatrix);
    m_visibleMask = m_fit.faceMask & 3u;
    m_validMask = m_visibleMask;
    m_viewsReady = 1;
}

uint32_t CDualShadowMapper::FaceCasterTest(CShadowMapper* mapper, const Math::Matrix44& box)
{
    auto* dual = static_cast<CDualShadowMapper*>(mapper);
    return dual->m_fit.AddCaster(box, dual->m_nearestDepth);
}

uint32_t CDualShadowMapper::FaceReceiverTest(CShadowMapper* mapper, const Math::Matrix44& box)
{
    return static_cast<CDualShadowMapper*>(mapper)->m_fit.TestReceiver(box);
}

ShadowObjectTest CDualShadowMapper::GetCasterTest(int32_t, S_FRAME_WORD_BUFFER*, uint32_t)
{
    if (!m_collecting) {
        UpdateViews();
        return nullptr;
    }
    return &FaceCasterTest;
}

ShadowObjectTest CDualShadowMapper::GetReceiverTest(int32_t)
{
    return m_collecting ? &FaceReceiverTest : nullptr;
}

bool CDualShadowMapper::TakeFace(uint32_t face, S_DUAL_FACE_STEP* step)
{
    *step = {};
    if ((m_visibleMask == 0 && m_pendingMask == 0) || face >= kDualShadowFaces || m_targets[0] == nullptr)
        return false;
    step->push = !m_onePush || face == 0;
    step->pop = !m_onePush || face == 1;
    step->clear = face == 0 && m_pendingMask != 0;
    const uint32_t bit = 1u << face;
    step->draw = (m_visibleMask & bit) != 0;
    m_pendingMask = (m_pendingMask & ~bit) | (m_visibleMask & bit);
    if (!step->pop) {
        if (!step->push)
            return false;
        if (m_visibleMask == 0 && m_pendingMask == 0)
            step->pop = true;
    }
    return step->draw;
}

S_SHADOW_RECT CDualShadowMapper::GetFaceViewport(uint32_t face) const
{
    const S_SHADOW_RECT& rect = m_faceRects[face & 1u];
    return face == 0 ? S_SHADOW_RECT{rect.x, rect.y, rect.w, rect.h - 1}
                     : S_SHADOW_RECT{rect.x, rect.y + 1, rect.w, rect.h - 1};
}

}  // namespace qmgl
