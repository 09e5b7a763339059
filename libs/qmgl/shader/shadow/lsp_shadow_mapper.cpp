#include "qmgl/shader/shadow/lsp_shadow_mapper.h"

#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shader_tags.h"

namespace qmgl {

using Math::Matrix44;
using Math::Vector4;

namespace {

constexpr S_SHADER_PARAMETER_DESC kShadowSettings[] = {
    {"sbias", 0x3F, kParameterFloat4, 0},
};
constexpr S_SHADER_PARAMETER_TABLE kShadowSettingsTable{nullptr, 0, 1, kShadowSettings};

// The settings set follows the mapper on a 16-byte boundary.
constexpr uint64_t SettingsOffset()
{
    return (sizeof(CLSPShadowMapper) + 15) & ~uint64_t(15);
}

}  // namespace

const S_SHADER_PARAMETER_TABLE* DefaultShadowSettingsTable()
{
    return &kShadowSettingsTable;
}

CLSPShadowMapper* CLSPShadowMapper::Create(IMemoryAllocator* allocator, const S_SHADER_PARAMETER_TABLE* table)
{
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
        if (allocator == nullptr)
            return nullptr;
    }
    if (table == nullptr)
        table = DefaultShadowSettingsTable();
    const uint64_t size = SettingsOffset() + CShaderParameterSet::SizeFor(table);
    void* block = allocator->AllocateAligned(size, 16, &kShaderTag);
    if (block == nullptr)
        return nullptr;
    std::memset(block, 0, size);
    auto* settings = new (static_cast<uint8_t*>(block) + SettingsOffset()) CShaderParameterSet;
    settings->Init(table);
    return new (block) CLSPShadowMapper(allocator, settings);
}

CLSPShadowMapper::CLSPShadowMapper(IMemoryAllocator* allocator, CShaderParameterSet* settings)
    : CShadowMapper(allocator, settings)
{
    m_fitter.regionVolume.planeMask = kAllVolumePlanes;
    m_fitter.regionVolume.edgeMask = kAllVolumeEdges;
    m_fitter.regionVolume.cornerMask = kAllVolumeCorners;
    m_fitter.shadowView = &m_shadowView;
    m_fitter.params = &m_params;
}

bool CLSPShadowMapper::ResetBounds()
{
    if (m_shadowView.lightKind != kShadowLightParallel || m_fitter.shadowView == nullptr ||
        m_fitter.params == nullptr)
        return false;
    m_fitter.ResetFrame();
    return true;
}

void CLSPShadowMapper::FitBounds()
{
    Vector4 d;
    const float c = LspViewDirection(m_shadowView, &d);
    m_params.SetViewAngle(c);
    if (m_params.warpActive != 0) {
        m_fitter.BuildWarpedLightView(d, c);
        m_fitter.PrepareWarp(m_casterList);
    } else {
        m_fitter.BuildStraightLightView(d);
        m_fitter.PrepareStraight(m_casterList);
    }
    m_casterList = nullptr;
}

void CLSPShadowMapper::UpdateViews()
{
    // The snapping grid is the target's; without a target nothing snaps.
    m_fitter.Fit(&m_outputMatrix, m_targetWidth, m_targetHeight);
    m_lightView = m_fitter.lightView;
    m_validMask = m_fitter.hasData;
    m_casterList = nullptr;
    m_viewsReady = 1;
}

bool CLSPShadowMapper::FitterUsable() const
{
    return m_fitter.regionValid != 0 && (m_params.warpActive == 0 || m_fitter.pointBuffer != nullptr);
}

ShadowObjectTest CLSPShadowMapper::GetCasterTest(int32_t kind, S_FRAME_WORD_BUFFER* frame, uint32_t objectCount)
{
    if (objectCount == 0 || kind != kShadowLightParallel)
        return nullptr;
    if (m_fitter.regionValid == 0) {
        UpdateViews();
        return nullptr;
    }
    if (m_params.warpActive == 0)
        return FitterUsable() ? &BoxCasterTest : nullptr;

    // The reservation must fit the frame buffer, with the word it writes at
    // its end; otherwise there is no test and the buffer stays as it was.
    const uint64_t words = kLspWordsPerObject * objectCount + kLspReservationSlack;
    if (frame == nullptr || frame->current == nullptr || uint64_t(frame->count) + words + 1 > frame->capacity)
        return nullptr;
    uint32_t* old = frame->current;
    uint32_t* next = old + words;
    *next = *old + static_cast<uint32_t>(words);
    frame->current = next;
    frame->count += static_cast<uint32_t>(words);
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(old) + 15) & ~uintptr_t(15);
    m_fitter.pointBuffer = reinterpret_cast<Vector4*>(aligned);
    m_fitter.pointCount = 0;
    m_fitter.pointCapacity = kLspPointsPerObject * objectCount;
    if (!FitterUsable())
        return nullptr;
    return m_params.mode >= 2 ? &HullCasterTest : &WeightedHullCasterTest;
}

ShadowObjectTest CLSPShadowMapper::GetReceiverTest(int32_t kind)
{
    if (kind != kShadowLightParallel)
        return nullptr;
    return m_params.warpActive != 0 ? &HullReceiverTest : &BoxReceiverTest;
}

uint32_t CLSPShadowMapper::HullCaster(const Matrix44& box, bool weighted)
{
    CVolumePointList points;
    CBounds bounds;
    if (!m_fitter.TestHull(&points, &bounds, box))
        return 0;
    m_fitter.AppendPoints(points, weighted);
    m_fitter.casterTestBounds.AddPoint(bounds.min);
    m_fitter.casterTestBounds.AddPoint(bounds.max);
    m_nearestDepth[0] = bounds.min.z;
    m_fitter.hasData = 1;
    return 1;
}

uint32_t CLSPShadowMapper::HullCasterTest(CShadowMapper* mapper, const Matrix44& box)
{
    return static_cast<CLSPShadowMapper*>(mapper)->HullCaster(box, false);
}

uint32_t CLSPShadowMapper::WeightedHullCasterTest(CShadowMapper* mapper, const Matrix44& box)
{
    return static_cast<CLSPShadowMapper*>(mapper)->HullCaster(box, true);
}

uint32_t CLSPShadowMapper::BoxCasterTest(CShadowMapper* mapper, const Matrix44& box)
{
    auto* self = static_cast<CLSPShadowMapper*>(mapper);
    CBounds bounds;
    if (!self->m_fitter.TestBox(&bounds, box))
        return 0;
    self->m_fitter.casterTestBounds.Merge(bounds);
    self->m_nearestDepth[0] = bounds.min.z;
    self->m_fitter.hasData = 1;
    if (self->m_params.stabilise != 0)
        self->m_fitter.nearestObjectDepth = std::fmin(self->m_fitter.nearestObjectDepth, bounds.min.z);
    return 1;
}

uint32_t CLSPShadowMapper::HullReceiverTest(CShadowMapper* mapper, const Matrix44& box)
{
    auto* self = static_cast<CLSPShadowMapper*>(mapper);
    CVolumePointList points;
    CBounds bounds;
    return self->m_fitter.TestHull(&points, &bounds, box) ? 1 : 0;
}

uint32_t CLSPShadowMapper::BoxReceiverTest(CShadowMapper* mapper, const Matrix44& box)
{
    auto* self = static_cast<CLSPShadowMapper*>(mapper);
    CBounds bounds;
    return self->m_fitter.TestBox(&bounds, box) ? 1 : 0;
}

}  // namespace qmgl
