#include "qmgl/shader/shadow/cube_shadow_mapper.h"

#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shadow/fit/shadow_view.h"

namespace qmgl {

namespace {

// Bits 10-15 of the sampler word: the depth-sampling bits, or nothing.
constexpr uint16_t kCubeSamplerKeptBits = 0x3FF;

constexpr S_SHADER_PARAMETER_DESC kCubeSettings[] = {
    {"sbias", 0x3F, kParameterFloat4, 0},
    {"vLit", 0x3F, kParameterFloat4, 0},
    {"mMfW2P", 0x3F, kParameterMatrix, kCubeFaces},
    {"nMfFlg", 0x3F, kParameterInt, 0},
};
constexpr S_SHADER_PARAMETER_TABLE kCubeSettingsTable{nullptr, 0, 4, kCubeSettings};

void Exchange(CTextureObject** slot, CTextureObject* next)
{
    if (next != nullptr)
        next->AddReference();
    if (*slot != nullptr)
        (*slot)->ReleaseReference();
    *slot = next;
}

}  // namespace

int32_t CubeTargetFormatClass(int32_t formatCode)
{
    switch (formatCode) {
    case 0: case 1: case 9: case 10:
        return 0;
    case 2: case 3: case 4: case 11: case 12: case 13: case 22: case 23:
        return 3;
    case 5: case 19: case 20: case 21: case 31: case 32: case 78: case 79:
        return kFormatClassDepth;
    default:
        return INT32_MAX;
    }
}

CCubeShadowMapper::CCubeShadowMapper()
{
    m_viewCount = static_cast<int32_t>(kCubeFaces);
    m_pendingMask = kAllCubeFaces | kCubeTargetClearBit;
    m_volume.Reset();
}

CCubeShadowMapper::CCubeShadowMapper(IMemoryAllocator* allocator, CShaderParameterSet* settings)
    : CShadowMapper(allocator, settings)
{
    m_viewCount = static_cast<int32_t>(kCubeFaces);
    m_pendingMask = kAllCubeFaces | kCubeTargetClearBit;
    m_volume.Reset();
}

CCubeShadowMapper::~CCubeShadowMapper()
{
    Exchange(&m_cubeTarget, nullptr);
    Exchange(&m_cubeCompanion, nullptr);
}

const S_SHADER_PARAMETER_TABLE* CCubeShadowMapper::GetSettingsTable()
{
    return &kCubeSettingsTable;
}

bool CCubeShadowMapper::AttachCube(CTextureObject* texture, int32_t slice, CTextureObject* companion, bool keepMasks)
{
    int32_t formatClass = m_cubeFormatClass;
    if (texture != nullptr) {
        const S_TEXTURE& record = texture->Record();
        const uint32_t kind = record.Kind();
        if (kind != kTextureKindCube && kind != kTextureKindCubeArray)
            return false;
        formatClass = CubeTargetFormatClass(record.EngineFormat());
        if (formatClass == INT32_MAX)
            return false;
        // The view of cube s exists only for s below the cube count.
        if (slice >= 0 && static_cast<uint32_t>(slice) >= record.count)
            return false;
    }
    const uint32_t pending = m_pendingMask;
    const uint32_t visible = m_visibleMask;
    m_cubeFormatClass = formatClass;
    if (texture != nullptr) {
        m_cubeDepth = formatClass == kFormatClassDepth;
        S_TEXTURE& record = texture->Record();
        const bool depthSampling = m_cubeDepth || m_compareSampling;
        record.sampler0 = static_cast<uint16_t>((record.sampler0 & kCubeSamplerKeptBits) |
                                                (depthSampling ? kShadowDepthSamplingBits : 0u));
    }
    Exchange(&m_cubeTarget, texture);
    Exchange(&m_cubeCompanion, companion);
    m_formatClass = m_cubeFormatClass;
    m_depthTarget = m_cubeDepth;
    m_pendingMask = kAllCubeFaces | kCubeTargetClearBit;
    m_visibleMask = 0;
    m_selectedSlice = texture != nullptr && slice >= 0 ? slice : -1;
    if (keepMasks) {
        m_pendingMask = pending;
        m_visibleMask = visible;
    }
    return true;
}

bool CCubeShadowMapper::SetCubeTarget(CTextureObject* texture, CTextureObject* companion)
{
    return AttachCube(texture, -1, companion, false);
}

bool CCubeShadowMapper::SetCubeTargetKeepViews(CTextureObject* texture, CTextureObject* companion)
{
    return AttachCube(texture, -1, companion, true);
}

bool CCubeShadowMapper::SetCubeTargetSlice(CTextureObject* texture, int32_t slice, CTextureObject* companion)
{
    return AttachCube(texture, slice, companion, false);
}

bool CCubeShadowMapper::SetCubeTargetSliceKeepViews(CTextureObject* texture, int32_t slice,
                                                    CTextureObject* companion)
{
    return AttachCube(texture, slice, companion, true);
}

void CCubeShadowMapper::SetCompareSampling(bool compare)
{
    m_compareSampling = compare;
    if (m_cubeTarget == nullptr)
        return;
    S_TEXTURE& record = m_cubeTarget->Record();
    record.sampler0 = static_cast<uint16_t>((record.sampler0 & kCubeSamplerKeptBits) |
                                            (m_cubeDepth || compare ? kShadowDepthSamplingBits : 0u));
}

void CCubeShadowMapper::FitBounds()
{
    m_volume.FitRange(m_shadowView, m_casterList, m_shadowView.casterCount);
    m_casterList = nullptr;
    m_rangeVector = {m_volume.farDistance, 0.0f, 0.0f, 0.0f};
}

void CCubeShadowMapper::UpdateViews()
{
    m_volume.BuildFaceMatrices(m_faceMatrices, &m_distanceMatrix, m_distanceParameters);
    m_visibleMask = m_volume.casterMask & kAllCubeFaces;
    m_validMask = m_visibleMask;
    m_viewsReady = 1;
}

uint32_t CCubeShadowMapper::CasterTest(CShadowMapper* mapper, const Math::Matrix44& box)
{
    auto* cube = static_cast<CCubeShadowMapper*>(mapper);
    return cube->m_volume.AddCaster(box, cube->m_faceNearest);
}

uint32_t CCubeShadowMapper::ReceiverTest(CShadowMapper* mapper, const Math::Matrix44& box)
{
    return static_cast<CCubeShadowMapper*>(mapper)->m_volume.GetCasterFaces(box);
}

ShadowObjectTest CCubeShadowMapper::GetCasterTest(int32_t, S_FRAME_WORD_BUFFER*, uint32_t)
{
    if (m_volume.faceMask != 0)
        return &CasterTest;
    UpdateViews();
    return nullptr;
}

ShadowObjectTest CCubeShadowMapper::GetReceiverTest(int32_t)
{
    return m_volume.faceMask != 0 ? &ReceiverTest : nullptr;
}

bool CCubeShadowMapper::ResetBounds()
{
    m_volume.Reset();
    for (float& nearest : m_faceNearest)
        nearest = FLT_MAX;
    return m_shadowView.lightKind == kShadowLightPoint || m_shadowView.lightKind == kShadowLightSpot;
}

void CCubeShadowMapper::UpdateTargetFlags()
{
    if (m_cubeTarget == nullptr)
        return;
    S_TEXTURE& record = m_cubeTarget->Record();
    const bool depth = m_cubeDepth || m_compareSampling;
    record.sampler1 = static_cast<uint16_t>(depth ? record.sampler1 | kShadowTargetStateBit
                                                  : record.sampler1 & ~kShadowTargetStateBit);
}

void CCubeShadowMapper::ClearTargetMarks()
{
    if (m_cubeTarget != nullptr)
        m_cubeTarget->Record().sampler1 = static_cast<uint16_t>(m_cubeTarget->Record().sampler1 &
                                                                ~kShadowTargetStateBit);
}

}  // namespace qmgl
