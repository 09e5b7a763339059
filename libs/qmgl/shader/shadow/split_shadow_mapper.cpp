#include "qmgl/shader/shadow/split_shadow_mapper.h"

#include <cmath>

#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/shadow/fit/cascade_shadow_layout.h"
#include "qmgl/shader/shadow/fit/shadow_view.h"

namespace qmgl {

using Math::Matrix44;
using Math::Vector4;

namespace {

// Whether two light views give every point the same light-space depth: the
// same third column (the depth row of a row-vector transform).
bool SameLightDepth(const Matrix44& a, const Matrix44& b)
{
    for (int r = 0; r < 4; ++r)
        if (!(a.r[r].z == b.r[r].z))
            return false;
    return true;
}

}  // namespace

Vector4 SplitAtlasUvTransform(const S_SHADOW_RECT& rect, int32_t width, int32_t height, bool first,
                              bool previousVisible, bool nextVisible)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // A border shared with a visible neighbour belongs to that neighbour.
    float rows = first ? static_cast<float>(rect.h + 2)
                       : static_cast<float>(rect.h + 1 + (previousVisible ? 0 : 1));
    if (nextVisible)
        rows -= 1.0f;
    const float top = nextVisible ? static_cast<float>(rect.y) : static_cast<float>(rect.y - 1);
    return {static_cast<float>(rect.w + 2) / w, rows / h, static_cast<float>(rect.x - 1) / w, top / h};
}

CSplitShadowMapper::CSplitShadowMapper()
{
    Init();
}

CSplitShadowMapper::CSplitShadowMapper(IMemoryAllocator* allocator, CShaderParameterSet* settings)
    : CShadowMapper(allocator, settings)
{
    Init();
}

void CSplitShadowMapper::Init()
{
    for (CLSPShadowFitter& fitter : m_fitters) {
        fitter.shadowView = &m_shadowView;
        fitter.params = &m_params;
        fitter.regionVolume.Close();
    }
    for (S_SHADOW_RECT& rect : m_rects)
        rect = kEmptyCascadeRect;
    m_splitCount = 2;
    m_viewCount = 2;
    m_visibleMask = 0;
    m_pendingMask = AllSplits();
}

bool CSplitShadowMapper::SetSplitCount(uint32_t count)
{
    if (count == 0 || count > kMaxShadowSplits)
        return false;
    m_splitCount = count;
    m_viewCount = static_cast<int32_t>(count);
    m_pendingMask = AllSplits();
    m_visibleMask = 0;
    return true;
}

bool CSplitShadowMapper::SetTarget(S_TEXTURE* texture, const S_TEXTURE* companion)
{
    if (!CShadowMapper::SetTarget(texture, companion))
        return false;
    EnterTargetMode(false);
    return true;
}

bool CSplitShadowMapper::SetSplitTargets(CTextureObject* const* targets, CTextureObject* const* companions,
                                         uint32_t count)
{
    if (!SetSliceTargetTextures(targets, companions, count))
        return false;
    EnterTargetMode(true);
    return true;
}

void CSplitShadowMapper::EnterTargetMode(bool separate)
{
    m_separate = separate;
    m_onePush = false;
    m_pendingMask = AllSplits();
    m_visibleMask = 0;
    if (!m_fixedLayout)
        LayoutTiles(AllSplits());
    UpdateUvTransforms();
}

void CSplitShadowMapper::LayoutTiles(uint32_t visibleMask)
{
    if (!m_separate) {
        LayoutCascadeAtlas(m_targetWidth, m_targetHeight, m_splitCount, visibleMask, m_rects);
        return;
    }
    const bool all = (visibleMask & AllSplits()) == AllSplits();
    for (uint32_t i = 0; i < m_splitCount; ++i) {
        const S_TEXTURE* target = m_targets[i];
        if (target != nullptr && (all || ((visibleMask >> i) & 1u) != 0))
            m_rects[i] = ShadowSliceScissor(target->width, target->height);
    }
}

void CSplitShadowMapper::UpdateUvTransforms()
{
    for (uint32_t i = 0; i < m_splitCount; ++i) {
        if (m_separate) {
            const S_TEXTURE* target = m_targets[i];
            const int32_t width = target != nullptr ? target->width : 1;
            const int32_t height = target != nullptr ? target->height : 1;
            m_uvTransforms[i] = CascadeUvTransform(m_rects[i], width, height, !m_noHalfTexel);
            continue;
        }
        if (m_targetWidth <= 0 || m_targetHeight <= 0)
            continue;
        const bool previous = i != 0 && ((m_visibleMask >> (i - 1)) & 1u) != 0;
        const bool next = i + 1 < m_splitCount && ((m_visibleMask >> (i + 1)) & 1u) != 0;
        m_uvTransforms[i] = SplitAtlasUvTransform(m_rects[i], m_targetWidth, m_targetHeight, i == 0, previous, next);
    }
}

template <class Step>
void CSplitShadowMapper::WithSlice(uint32_t i, Step step)
{
    const float keptNear = m_shadowView.nearZ;
    const float keptFar = m_shadowView.farZ;
    m_shadowView.nearZ = i == 0 ? keptNear : m_splits[i - 1];
    m_shadowView.farZ = m_splits[i];
    step();
    m_shadowView.nearZ = keptNear;
    m_shadowView.farZ = keptFar;
}

void CSplitShadowMapper::FitBounds()
{
    Vector4 d;
    const float c = LspViewDirection(m_shadowView, &d);
    m_params.SetViewAngle(c);
    m_enabledMask = 0;
    for (uint32_t i = 0; i < m_splitCount; ++i) {
        WithSlice(i, [&] {
            if (!(m_shadowView.farZ > m_shadowView.nearZ))
                return;
            CLSPShadowFitter& fitter = m_fitters[i];
            if (m_params.warpActive != 0) {
                fitter.BuildWarpedLightView(d, c);
                fitter.PrepareWarp(m_casterList);
            } else {
                fitter.BuildStraightLightView(d);
                fitter.PrepareStraight(m_casterList);
            }
            if (fitter.regionValid != 0)
                m_enabledMask |= 1u << i;
        });
    }
    m_casterList = nullptr;
}

void CSplitShadowMapper::UpdateViews()
{
    for (uint32_t i = 0; i < m_splitCount; ++i) {
        if (((m_enabledMask >> i) & 1u) == 0)
            continue;
        const S_SHADOW_RECT& rect = m_rects[i];
        WithSlice(i, [&] { m_fitters[i].Fit(&m_splitViews[i], rect.w + 2, rect.h + 2); });
    }
    BuildCascadeSelection(&m_fade, m_splitViews, m_splits, &m_shadowView);
    m_outputMatrix = m_splitViews[0];
    m_lightView = m_fitters[0].lightView;
    m_visibleMask = m_visibleAccumulator & AllSplits();
    m_validMask = m_visibleMask;
    if (m_fixedLayout) {
        UpdateUvTransforms();
    } else if (m_visibleMask != m_pendingMask) {
        LayoutTiles(m_visibleMask);
        UpdateUvTransforms();
    }
    m_viewsReady = 1;
}

Matrix44 CSplitShadowMapper::GetSplitView(uint32_t i) const
{
    if (i >= kMaxShadowSplits)
        i = 0;
    if (i != 0 && ((m_visibleMask >> i) & 1u) == 0) {
        Matrix44 fixed{};
        fixed.r[3].w = 1.0f;
        return fixed;
    }
    return m_splitViews[i];
}

bool CSplitShadowMapper::ResetBounds()
{
    if (m_shadowView.lightKind != kShadowLightParallel)
        return false;
    for (CLSPShadowFitter& fitter : m_fitters) {
        if (fitter.shadowView == nullptr || fitter.params == nullptr)
            return false;
        fitter.ResetFrame();
    }
    m_enabledMask = 0;
    m_visibleAccumulator = 0;
    return true;
}

uint32_t CSplitShadowMapper::BoxCaster(const Matrix44& box)
{
    uint32_t result = 0;
    for (uint32_t i = 0; i < m_splitCount; ++i) {
        if (((m_enabledMask >> i) & 1u) == 0)
            continue;
        CLSPShadowFitter& fitter = m_fitters[i];
        CBounds bounds;
        if (!fitter.TestBox(&bounds, box))
            continue;
        fitter.casterTestBounds.Merge(bounds);
        fitter.hasData = 1;
        result |= 1u << i;
        if (m_params.stabilise != 0)
            fitter.nearestObjectDepth = std::fmin(fitter.nearestObjectDepth, bounds.min.z);
        // A caster of this split may throw its shadow over the boundary into
        // the next split, whose near plane then must not cut it off. The
        // depth carries over only where both splits measure it along the
        // same light axis from the same origin.
        const uint32_t next = i + 1;
        if (next < m_splitCount && ((m_enabledMask >> next) & 1u) != 0 &&
            SameLightDepth(fitter.lightView, m_fitters[next].lightView)) {
            CLSPShadowFitter& after = m_fitters[next];
            // The near value the next split's fit starts from.
            float& nearValue = m_params.stabilise != 0 ? after.nearestObjectDepth : after.casterTestBounds.min.z;
            nearValue = std::fmin(nearValue, bounds.min.z);
        }
    }
    m_visibleAccumulator |= result;
    return result;
}

uint32_t CSplitShadowMapper::HullCaster(const Matrix44& box, bool weighted)
{
    uint32_t result = 0;
    for (uint32_t i = 0; i < m_splitCount; ++i) {
        if (((m_enabledMask >> i) & 1u) == 0)
            continue;
        CLSPShadowFitter& fitter = m_fitters[i];
        CVolumePointList points;
        CBounds bounds;
        if (!fitter.TestHull(&points, &bounds, box))
            continue;
        fitter.AppendPoints(points, weighted);
        fitter.casterTestBounds.AddPoint(bounds.min);
        fitter.casterTestBounds.AddPoint(bounds.max);
        fitter.hasData = 1;
        result |= 1u << i;
    }
    m_visibleAccumulator |= result;
    return result;
}

uint32_t CSplitShadowMapper::BoxCasterTest(CShadowMapper* mapper, const Matrix44& box)
{
    return static_cast<CSplitShadowMapper*>(mapper)->BoxCaster(box);
}

uint32_t CSplitShadowMapper::HullCasterTest(CShadowMapper* mapper, const Matrix44& box)
{
    return static_cast<CSplitShadowMapper*>(mapper)->HullCaster(box, false);
}

uint32_t CSplitShadowMapper::WeightedHullCasterTest(CShadowMapper* mapper, const Matrix44& box)
{
    return static_cast<CSplitShadowMapper*>(mapper)->HullCaster(box, true);
}

uint32_t CSplitShadowMapper::BoxReceiverTest(CShadowMapper* mapper, const Matrix44& box)
{
    auto* self = static_cast<CSplitShadowMapper*>(mapper);
    uint32_t result = 0;
    for (uint32_t i = 0; i < self->m_splitCount; ++i) {
        CBounds bounds;
        if (((self->m_enabledMask >> i) & 1u) != 0 && self->m_fitters[i].TestBox(&bounds, box))
            result |= 1u << i;
    }
    return result;
}

uint32_t CSplitShadowMapper::HullReceiverTest(CShadowMapper* mapper, const Matrix44& box)
{
    auto* self = static_cast<CSplitShadowMapper*>(mapper);
    uint32_t result = 0;
    for (uint32_t i = 0; i < self->m_splitCount; ++i) {
        CVolumePointList points;
        CBounds bounds;
        if (((self->m_enabledMask >> i) & 1u) != 0 && self->m_fitters[i].TestHull(&points, &bounds, box))
            result |= 1u << i;
    }
    return result;
}

ShadowObjectTest CSplitShadowMapper::GetCasterTest(int32_t kind, S_FRAME_WORD_BUFFER* frame, uint32_t objectCount)
{
    if (kind != kShadowLightParallel || objectCount == 0)
        return nullptr;
    if (m_enabledMask == 0) {
        UpdateViews();
        return nullptr;
    }
    if (m_params.warpActive == 0)
        return &BoxCasterTest;
    // One reservation for every split's points; it must fit the frame
    // buffer with the word it writes at its end, else there is no test.
    const uint64_t words = uint64_t(kSplitWordsPerObject) * objectCount * m_splitCount + kSplitReservationSlack;
    if (frame == nullptr || frame->current == nullptr || uint64_t(frame->count) + words + 1 > frame->capacity)
        return nullptr;
    uint32_t* old = frame->current;
    uint32_t* next = old + words;
    *next = *old + static_cast<uint32_t>(words);
    frame->current = next;
    frame->count += static_cast<uint32_t>(words);
    auto* points = reinterpret_cast<Vector4*>((reinterpret_cast<uintptr_t>(old) + 15) & ~uintptr_t(15));
    for (uint32_t i = 0; i < m_splitCount; ++i) {
        m_fitters[i].pointBuffer = points + uint64_t(i) * kSplitPointsPerObject * objectCount;
        m_fitters[i].pointCount = 0;
        m_fitters[i].pointCapacity = kSplitPointsPerObject * objectCount;
    }
    return m_params.mode >= 2 ? &HullCasterTest : &WeightedHullCasterTest;
}

ShadowObjectTest CSplitShadowMapper::GetReceiverTest(int32_t kind)
{
    if (kind != kShadowLightParallel)
        return nullptr;
    return m_params.warpActive != 0 ? &HullReceiverTest : &BoxReceiverTest;
}

}  // namespace qmgl
