#include "qmgl/shader/shadow/shadow_mapper.h"

#include "qmgl/core/math/vector_ops.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/shadow/active_shadow_mapper.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shadow/shadow_target_rules.h"

#include <cmath>
#include <cstring>

namespace qmgl {

namespace {

// Half depth bias, slope-scaled bias, far range, alpha fraction.
constexpr float kDefaultShadowBias[4] = {0.5f, 0.0f, 1.0f, 0.8f};

}  // namespace

CShadowMapper::CShadowMapper()
{
    m_viewHolder = ActiveShadowMapperSlot();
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
    // A mapper that goes while it is named as rendering leaves no dangling name.
    if (m_viewHolder != nullptr && *m_viewHolder == this)
        *m_viewHolder = nullptr;
    ReleaseTextureObjects();
    for (uint32_t i = 0; i < kShadowMapperViews; ++i)
    {
        m_targets[i] = nullptr;
        m_companions[i] = nullptr;
    }
}

void CShadowMapper::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    if (allocator == nullptr)
        return;  // owned elsewhere
    this->~CShadowMapper();
    allocator->Free(this);
}

bool CShadowMapper::TargetUsable(const S_TEXTURE* texture)
{
    // A target without room for its one-texel border would give a negative
    // scissor size, so it is refused.
    return IsShadowTargetClass(GetFormatClass(texture->EngineFormat())) && texture->width >= kMinShadowTargetTexels &&
           texture->height >= kMinShadowTargetTexels;
}

void CShadowMapper::TakeSliceTarget(uint32_t slice, S_TEXTURE* texture, const S_TEXTURE* companion)
{
    if (texture != nullptr) {
        m_formatClass = GetFormatClass(texture->EngineFormat());
        m_depthTarget = m_formatClass == kFormatClassDepth;
        texture->sampler0 = ShadowTargetSamplerWord(texture->sampler0, m_depthTarget || m_compareSampling);
    }
    // A device texture stays behind the slice only while its record is the target.
    if (m_targetObjects[slice] != nullptr && &m_targetObjects[slice]->Record() != texture) {
        m_targetObjects[slice]->ReleaseReference();
        m_targetObjects[slice] = nullptr;
    }
    if (m_companionObjects[slice] != nullptr && &m_companionObjects[slice]->Record() != companion) {
        m_companionObjects[slice]->ReleaseReference();
        m_companionObjects[slice] = nullptr;
    }
    m_targets[slice] = texture;
    m_companions[slice] = companion;
    m_shadowTextures[slice] = texture;
}

bool CShadowMapper::SetTarget(S_TEXTURE* texture, const S_TEXTURE* companion)
{
    if (texture != nullptr && !TargetUsable(texture))
        return false;
    TakeSliceTarget(0, texture, companion);
    if (texture != nullptr && m_biasChanged) {
        m_biasChanged = false;
        if (m_settings != nullptr)
            m_settings->SetVector4(BiasRow(), m_slopeBias * 0.5f, m_minimumConstantBias, SettingsRow(BiasRow()).z, SettingsRow(BiasRow()).w);
    }
    m_pendingMask = (1u << m_viewCount) - 1u;
    m_visibleMask = 0;
    m_arrayLayer = -1;
    if (texture != nullptr)
        SetTargetSize(texture->width, texture->height);
    return true;
}

bool CShadowMapper::SetTargetKeepViews(S_TEXTURE* texture, const S_TEXTURE* companion)
{
    const uint32_t dirty = m_pendingMask;
    const uint32_t visible = m_visibleMask;
    const bool taken = SetTarget(texture, companion);
    m_pendingMask = dirty;
    m_visibleMask = visible;
    return taken;
}

bool CShadowMapper::SetTargetSlice(S_TEXTURE* texture, int32_t slice)
{
    if (!SetTarget(texture, nullptr))
        return false;
    if (texture != nullptr) {
        m_selectedSlice = slice;
        m_arrayLayer = slice;
    }
    return true;
}

bool CShadowMapper::SetTargetSliceKeepViews(S_TEXTURE* texture, int32_t slice)
{
    const uint32_t dirty = m_pendingMask;
    const uint32_t visible = m_visibleMask;
    const bool taken = SetTargetSlice(texture, slice);
    m_pendingMask = dirty;
    m_visibleMask = visible;
    return taken;
}

bool CShadowMapper::SetSliceTargets(S_TEXTURE* const* targets, const S_TEXTURE* const* companions, uint32_t count)
{
    if (targets == nullptr || count == 0 || count > static_cast<uint32_t>(m_viewCount) || count > kShadowMapperViews)
        return false;
    int32_t formatClass = kFormatClassNone;
    for (uint32_t i = 0; i < count; ++i) {
        if (targets[i] == nullptr || !TargetUsable(targets[i]))
            return false;
        const int32_t slice = GetFormatClass(targets[i]->EngineFormat());
        if (i != 0 && slice != formatClass)
            return false;
        formatClass = slice;
    }
    for (uint32_t i = 0; i < count; ++i)
        TakeSliceTarget(i, targets[i], companions != nullptr ? companions[i] : nullptr);
    m_pendingMask = (1u << m_viewCount) - 1u;
    m_visibleMask = 0;
    m_arrayLayer = -1;
    SetTargetSize(targets[0]->width, targets[0]->height);
    return true;
}

bool CShadowMapper::TakeSlice(uint32_t slice, bool* clear, bool* draw)
{
    if (slice >= static_cast<uint32_t>(m_viewCount) || slice >= kShadowMapperViews || m_targets[0] == nullptr)
        return false;
    const uint32_t bit = 1u << slice;
    *clear = (m_pendingMask & bit) != 0;
    *draw = (m_visibleMask & bit) != 0;
    // Bit 31 only ever asks a cascade mapper for a new layout; a drawn slice answers it.
    m_pendingMask = (m_pendingMask & ~(bit | 0x80000000u)) | (m_visibleMask & bit);
    return true;
}

void CShadowMapper::SetBiasParameters(float slopeBias, float minimumConstantBias)
{
    m_slopeBias = slopeBias;
    m_minimumConstantBias = minimumConstantBias;
    m_biasChanged = true;
}

bool CShadowMapper::ApplyAutomaticBias()
{
    return ApplyAutomaticBias(m_lightDepthRows[0].z);
}

bool CShadowMapper::ApplyAutomaticBias(float depthScale)
{
    float bias = 0.0f;
    if (m_settings == nullptr ||
        !AutomaticConstantBias(m_worldBias, depthScale, m_minimumConstantBias, &bias))
        return false;
    const Math::Vector4 row = SettingsRow(BiasRow());
    m_settings->SetVector4(BiasRow(), row.x, bias, row.z, row.w);
    return true;
}

int32_t CShadowMapper::BiasRow() const
{
    return m_settings != nullptr ? m_settings->FindParameter("sbias") : -1;
}

Math::Vector4 CShadowMapper::SettingsRow(int32_t index) const
{
    Math::Vector4 row{};
    if (m_settings == nullptr || index < 0 || index >= m_settings->GetParameterCount())
        return row;
    const S_SHADER_PARAMETER& record = m_settings->Records()[index];
    if (CShaderParameterSet::WritableBytes(record) >= sizeof row)
        std::memcpy(&row, CShaderParameterSet::ValueData(record), sizeof row);
    return row;
}

void CShadowMapper::SetLightSize(float size)
{
    m_lightSize = size;
    Math::Vector4 axis{0.0f, -1.0f, 0.0f, 0.0f};
    if (m_shadowView.lightKind == kShadowLightParallel)
        axis = m_shadowView.lightVector;
    else if (m_shadowView.lightKind == kShadowLightSpot)
        axis = m_shadowView.spotDirection;
    axis.w = 0.0f;
    // Start from the axis component of smallest magnitude: its unit vector is
    // the one least parallel to the axis.
    const float ax = std::fabs(axis.x), ay = std::fabs(axis.y), az = std::fabs(axis.z);
    Math::Vector4 seed{0, 0, 0, 0};
    if (ax <= ay && ax <= az)
        seed.x = 1.0f;
    else if (ay <= az)
        seed.y = 1.0f;
    else
        seed.z = 1.0f;
    Math::Vector4 first;
    Math::Vector4 second;
    Math::Vector3NormalizeOrZero(&first, Math::Vector3Cross(axis, seed));
    Math::Vector3NormalizeOrZero(&second, Math::Vector3Cross(axis, first));
    m_samplingAxes[0] = {first.x * size, first.y * size, first.z * size, 0.0f};
    m_samplingAxes[1] = {second.x * size, second.y * size, second.z * size, 0.0f};
    m_lightAxis = axis;
}

void CShadowMapper::SetCompareSampling(bool compare)
{
    m_compareSampling = compare;
    for (S_TEXTURE* target : m_targets) {
        if (target == nullptr)
            continue;
        const bool depth = compare || GetFormatClass(target->EngineFormat()) == kFormatClassDepth;
        const uint32_t kept = target->sampler0 & 0x3FFu;
        target->sampler0 = static_cast<uint16_t>(depth ? kept | kShadowDepthSamplingBits : kept);
    }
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
    // The single slice is drawn when the caster tests found casters; without
    // this a fitted slice would only ever be cleared.
    if (m_shadowView.lightKind >= kShadowLightParallel && m_shadowView.lightKind <= kShadowLightSpot)
        m_visibleMask = m_validMask & 1u;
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

uint32_t CShadowMapper::ParallelReceiverTest(CShadowMapper* m, const Math::Matrix44& box)
{
    return m->m_parallelFit.InWindow(m->m_lightView, box) ? 1u : 0u;
}

uint32_t CShadowMapper::PointReceiverTest(CShadowMapper* m, const Math::Matrix44& box)
{
    return m->m_pointFit.InRange(m->m_lightView, box) ? 1u : 0u;
}

uint32_t CShadowMapper::SpotReceiverTest(CShadowMapper* m, const Math::Matrix44& box)
{
    return m->m_spotFit.InCone(m->m_lightView, box) ? 1u : 0u;
}

ShadowObjectTest CShadowMapper::GetCasterTest(int32_t kind, S_FRAME_WORD_BUFFER*, uint32_t objectCount)
{
    if (objectCount == 0)
        return nullptr;
    // Only a kind whose fit collected casters this frame tests any: a fit
    // that found none (or was never run for that kind) has nothing to widen.
    switch (kind) {
    case kShadowLightParallel:
        return m_parallelFit.hasCasters != 0 ? &ParallelCasterTest : nullptr;
    case kShadowLightPoint:
        return m_pointFit.hasCasters != 0 ? &PointCasterTest : nullptr;
    case kShadowLightSpot:
        return m_spotFit.hasCasters != 0 ? &SpotCasterTest : nullptr;
    default:
        return nullptr;
    }
}

ShadowObjectTest CShadowMapper::GetReceiverTest(int32_t kind)
{
    switch (kind) {
    case kShadowLightParallel:
        return &ParallelReceiverTest;
    case kShadowLightPoint:
        return &PointReceiverTest;
    case kShadowLightSpot:
        return &SpotReceiverTest;
    default:
        return nullptr;
    }
}

bool CShadowMapper::BeginView(CGraphicsDevice* device, uint32_t slice)
{
    ++m_beginCount;
    // An owner that only fits the mapper (no device) draws nothing into it.
    if (device == nullptr)
        return true;
    return RecordSliceBegin(device, slice);
}

void CShadowMapper::EndView(CGraphicsDevice* device)
{
    if (device != nullptr)
        RecordSliceEnd(device);
}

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

void CShadowMapper::UpdateTargetFlags()
{
    for (S_TEXTURE* target : m_targets) {
        if (target == nullptr)
            continue;
        const bool depth = m_compareSampling || GetFormatClass(target->EngineFormat()) == kFormatClassDepth;
        target->sampler1 = static_cast<uint16_t>(depth ? target->sampler1 | kShadowTargetStateBit
                                                      : target->sampler1 & ~kShadowTargetStateBit);
    }
}

void CShadowMapper::ClearTargetMarks()
{
    for (S_TEXTURE* target : m_targets)
        if (target != nullptr)
            target->sampler1 = static_cast<uint16_t>(target->sampler1 & ~kShadowTargetStateBit);
}

}  // namespace qmgl
