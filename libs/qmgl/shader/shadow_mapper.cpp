#include "qmgl/shader/shadow_mapper.h"

#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/texture.h"
#include "qmgl/shader/shader_parameter_set.h"

namespace qmgl {

namespace {

// Half depth bias, slope-scaled bias, far range, alpha fraction.
constexpr float kDefaultShadowBias[4] = {0.5f, 0.0f, 1.0f, 0.8f};

}  // namespace

CShadowMapper::CShadowMapper()
{
    m_parallelFit.Reset();
    m_pointFit.Reset();
    m_spotFit.Reset();
}

CShadowMapper::CShadowMapper(IMemoryAllocator* allocator, CShaderParameterSet* settings)
    : CShadowMapper()
{
    m_referenceCount = 1;
    m_allocator = allocator;
    m_settings = settings;
    if (settings != nullptr) {
        const int32_t bias = settings->FindParameter("sbias");
        if (bias >= 0)
            settings->SetVector4(bias, kDefaultShadowBias[0], kDefaultShadowBias[1], kDefaultShadowBias[2],
                                 kDefaultShadowBias[3]);
    }
}

CShadowMapper::~CShadowMapper()
{
    for (uint32_t i = 0; i < kShadowMapperViews; ++i)
        m_targets[i] = m_companions[i] = nullptr;
}

void CShadowMapper::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    if (allocator == nullptr)
        return;  // owned elsewhere
    this->~CShadowMapper();
    allocator->Free(this);
}

bool CShadowMapper::SetTarget(const S_TEXTURE* texture, const S_TEXTURE* companion)
{
    m_targets[0] = texture;
    m_companions[0] = companion;
    m_shadowTextures[0] = texture;
    m_pendingMask = (1u << m_viewCount) - 1u;
    m_visibleMask = 0;
    if (texture != nullptr)
        SetTargetSize(texture->width, texture->height);
    return true;
}

bool CShadowMapper::SetTargetKeepViews(const S_TEXTURE* texture, const S_TEXTURE* companion)
{
    m_targets[0] = texture;
    m_companions[0] = companion;
    return true;
}

bool CShadowMapper::SetTargetSlice(const S_TEXTURE* texture, int32_t slice)
{
    m_selectedSlice = slice;
    return SetTarget(texture, nullptr);
}

bool CShadowMapper::SetTargetSliceKeepViews(const S_TEXTURE* texture, int32_t slice)
{
    m_selectedSlice = slice;
    return SetTargetKeepViews(texture, nullptr);
}

void CShadowMapper::SetCompareSampling(bool compare)
{
    m_compareSampling = compare;
}

void CShadowMapper::FitBounds()
{
    switch (m_shadowView.lightKind) {
    case kShadowLightParallel:
        m_parallelFit.targetWidth = m_targetWidth;
        m_parallelFit.targetHeight = m_targetHeight;
        m_parallelFit.FitBounds(&m_lightView, m_shadowView, m_casterList);
        break;
    case kShadowLightPoint:
        m_pointFit.FitBounds(&m_lightView, m_shadowView, m_casterList);
        break;
    case kShadowLightSpot:
        m_spotFit.FitBounds(&m_lightView, m_shadowView, m_casterList);
        break;
    default:
        break;
    }
    m_casterList = nullptr;
}

void CShadowMapper::UpdateViews()
{
    switch (m_shadowView.lightKind) {
    case kShadowLightParallel:
        m_parallelFit.UpdateViews(&m_outputMatrix, &m_lightView, &m_depthParams, &m_shadowView);
        m_validMask = m_parallelFit.valid;
        break;
    case kShadowLightPoint:
        m_pointFit.UpdateViews(&m_outputMatrix, m_lightView, &m_depthParams);
        m_validMask = m_pointFit.valid;
        break;
    case kShadowLightSpot:
        m_spotFit.UpdateViews(&m_outputMatrix, m_lightView, &m_depthParams);
        m_validMask = m_spotFit.valid;
        break;
    default:
        break;
    }
    m_viewsReady = 1;
}

uint32_t CShadowMapper::ParallelCasterTest(CShadowMapper* m, const Math::Matrix44& box)
{
    return m->m_parallelFit.AddCaster(m->m_lightView, box, &m->m_nearestDepth[0]) ? 1u : 0u;
}

uint32_t CShadowMapper::PointCasterTest(CShadowMapper* m, const Math::Matrix44& box)
{
    return m->m_pointFit.AddCaster(m->m_lightView, box, &m->m_nearestDepth[0]) ? 1u : 0u;
}

uint32_t CShadowMapper::SpotCasterTest(CShadowMapper* m, const Math::Matrix44& box)
{
    return m->m_spotFit.AddCaster(m->m_lightView, box, &m->m_nearestDepth[0]) ? 1u : 0u;
}

uint32_t CShadowMapper::AnyReceiverTest(CShadowMapper*, const Math::Matrix44&)
{
    return 1u;
}

ShadowObjectTest CShadowMapper::GetCasterTest(int32_t, S_FRAME_WORD_BUFFER*, uint32_t objectCount)
{
    if (objectCount == 0)
        return nullptr;
    switch (m_shadowView.lightKind) {
    case kShadowLightParallel:
        return &ParallelCasterTest;
    case kShadowLightPoint:
        return &PointCasterTest;
    case kShadowLightSpot:
        return &SpotCasterTest;
    default:
        return nullptr;
    }
}

ShadowObjectTest CShadowMapper::GetReceiverTest(int32_t)
{
    return &AnyReceiverTest;
}

bool CShadowMapper::BeginView(CGraphicsDevice*, uint32_t)
{
    ++m_beginCount;
    return true;
}

void CShadowMapper::EndView(CGraphicsDevice*) {}

bool CShadowMapper::ResetBounds()
{
    switch (m_shadowView.lightKind) {
    case kShadowLightParallel:
        m_parallelFit.Reset();
        break;
    case kShadowLightPoint:
        m_pointFit.Reset();
        break;
    case kShadowLightSpot:
        m_spotFit.Reset();
        break;
    default:
        return false;
    }
    m_nearestDepth[0] = m_nearestDepth[1] = FLT_MAX;
    return true;
}

void CShadowMapper::UpdateTargetFlags() {}

void CShadowMapper::ClearTargetMarks()
{
    m_visibleMask = 0;
}

// The base mapper has no receiver constants of its own; the fitted mappers
// write theirs.
void CShadowMapper::ApplyReceiverConstants(CShader*) {}

}  // namespace qmgl
