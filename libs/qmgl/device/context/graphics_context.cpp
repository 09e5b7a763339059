#include "qmgl/device/context/graphics_context.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "host/gpu/context/context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/thread_object.h"
#include "qmgl/device/device_tags.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {
namespace {

// One step of an 8-bit alpha reference on the 0-1 scale.
constexpr float kAlphaStep = 0.003921569f;
// The 26-bit signed depth-bias field.
constexpr double kDepthBiasFieldMax = (1 << 25) - 1;
constexpr double kDepthBiasFieldMin = -(1 << 25);
// Device topology values of engine topologies 0-4, and the first patch list.
constexpr uint32_t kTopologyTable[5] = {1, 2, 3, 4, 5};
constexpr uint32_t kPatchListBase = 32;
constexpr uint32_t kMaxControlPoints = 32;

double DepthBiasFactor(int32_t format)
{
    switch (format) {
    case kEngineFormatD24S8:
    case kEngineFormatD24S8Alias: return 16777215.0;
    case kEngineFormatD16:
    case kEngineFormatD16Alias: return 65535.0;
    case kEngineFormatD32:
    case kEngineFormatD32Alias:
    case kEngineFormatD32S8:
    case kEngineFormatD32S8Alias: return 16777216.0;
    default: return 0.0;
    }
}

}  // namespace

float ComputeAlphaThreshold(bool enabled, uint32_t function, uint32_t reference)
{
    if (!enabled)
        return -FLT_MAX;
    switch (function) {
    case kCompareNever: return FLT_MAX;
    case kCompareEqual: return reference == 255 ? 1.0f : -FLT_MAX;
    case kCompareGreater: return (static_cast<float>(reference) + 0.1f) * kAlphaStep;
    case kCompareNotEqual: return reference == 0 ? 0.0003921569f : -FLT_MAX;
    case kCompareGreaterEqual: return static_cast<float>(reference) * kAlphaStep;
    default: return -FLT_MAX;
    }
}

uint64_t ApplyDepthBias(uint64_t key, bool enabled, int32_t depthFormat, float constantBias, float slopeScale)
{
    key &= ~rasterizer_key::kBiasMask;
    if (!enabled || depthFormat == kNoDepthTarget)
        return key;
    // Clamped in double before the conversion: a large or NaN bias must not
    // overflow the integer or spill out of its 26 bits.
    double bias = static_cast<double>(constantBias) * DepthBiasFactor(depthFormat);
    if (std::isnan(bias))
        bias = 0.0;
    bias = std::fmin(std::fmax(bias, kDepthBiasFieldMin), kDepthBiasFieldMax);
    const auto integer = static_cast<int32_t>(bias);
    uint32_t slopeBits;
    std::memcpy(&slopeBits, &slopeScale, sizeof(slopeBits));
    const uint64_t biasBits = (static_cast<uint64_t>(static_cast<uint32_t>(integer)) << rasterizer_key::kDepthBias) &
                              0xFFFFFFC0ull;
    return key | biasBits | static_cast<uint64_t>(slopeBits) << rasterizer_key::kSlopeScale;
}

uint32_t MapTopology(uint32_t topology, uint32_t controlPoints)
{
    if (topology < 5)
        return kTopologyTable[topology];
    if (topology == kTopologyPatchList && controlPoints >= 1 && controlPoints <= kMaxControlPoints)
        return kPatchListBase + controlPoints;
    return 0;
}

CGraphicsContext::CGraphicsContext()
{
    for (StageBindings& stage : m_stages)
        std::memset(&stage, 0, sizeof(stage));
    for (StageBindings& stage : m_stages) {
        for (uint64_t& key : stage.samplerKeys)
            key = kUnusedSamplerKey;
    }
    // Streams hold per-vertex data until a binding says otherwise.
    std::memset(m_streamValues, 1, sizeof(m_streamValues));
    std::memset(m_recordedStreamValues, 1, sizeof(m_recordedStreamValues));
    SetDefaultRenderState();
}

void CGraphicsContext::SetDefaultRenderState()
{
    m_fillMode = 3;
    m_cullMode = 2;
    m_depthBiasEnable = false;
    m_depthBiasSlope = 0.0f;
    m_depthBiasConstant = 0.0f;
    m_rasterizerKey = kDefaultRasterizerKey;
    for (uint32_t& function : m_blendFunctions)
        function = kDefaultBlendFunction;
    for (uint32_t& word : m_blendExtension)
        word = kDefaultBlendFunction;
    m_blendKey = 0xFFFFFFFFull | BlendFunctionToKeyBits(kDefaultBlendFunction);
    m_depthStencilKey = kDefaultDepthStencilKey;
    m_stencilReference = 0;
    m_alphaTestEnable = false;
    m_alphaFunction = kCompareAlways;
    m_alphaReference = 0;
    m_alphaThreshold = -FLT_MAX;
    m_clipPlaneMask = 0;
    m_geometryScalarF = 1.0f;
    m_topology = kTopologyNone;
    m_dirty |= kDirtyRasterizer | kDirtyBlend | kDirtyDepthStencil;
}

CGraphicsContext::~CGraphicsContext()
{
    ReleaseBatchBuffers();
    if (m_lock != nullptr)
        CSafeResource::Release(m_lock);
    m_lock = nullptr;
    m_samplerCache.Finalize();
    m_rasterizerCache.Finalize();
    m_blendCache.Finalize();
    m_depthStencilCache.Finalize();
    ReleaseConstantShadows();
    ReleaseQueryPools();
    if (m_hostContext != nullptr)
        m_hostContext->Release();
    m_hostContext = nullptr;
}

void CGraphicsContext::Destroy()
{
    if (m_immediate)
        return;
    if (CGraphicsDevice* device = GetDevice())
        device->DestroyContext(this);
}

bool CGraphicsContext::Initialize(const S_CONTEXT_STATE_DESC& stateDesc, IMemoryAllocator* allocator,
                                  CCriticalSectionObject* lock, S_TARGET_STACK_ENTRY* stackStorage)
{
    m_allocator = allocator;
    m_lock = lock;
    m_stateDesc = stateDesc;
    m_targetStack = stackStorage;
    m_targetCapacity = stateDesc.targetStackDepth;
    m_targetTop = -1;
    return m_samplerCache.Initialize(allocator, stateDesc.samplerLimit, false) &&
           m_rasterizerCache.Initialize(allocator, stateDesc.rasterizerLimit, false) &&
           m_blendCache.Initialize(allocator, stateDesc.blendLimit, true) &&
           m_depthStencilCache.Initialize(allocator, stateDesc.depthStencilLimit, false);
}

bool CGraphicsContext::InitializeDeviceObjects(const S_CONTEXT_DESC& desc, uint32_t framesInFlight)
{
    m_immediate = m_hostContext != nullptr && m_hostContext->GetType() == host::gpu::ContextType::Immediate;
    m_framesInFlight = framesInFlight;
    m_annotations = !desc.noAnnotationInterface && m_hostContext != nullptr && m_hostContext->QueryAnnotations() >= 0;
    m_contextDesc = desc;
    return (framesInFlight == 0 || CreateQueryPools(framesInFlight)) && CreateBatchBuffers(desc);
}

void CGraphicsContext::Release()
{
    ReleaseBatchBuffers();
    m_2dMode = false;
    m_2dVertexOverride = nullptr;
    m_2dPixelOverride = nullptr;
    InvalidateBindings();
    FlushSamplerCache();
    FlushRasterizerCache();
    FlushBlendCache();
    FlushDepthStencilCache();
    ReleaseConstantShadows();
    ReleaseQueryPools();
}

void CGraphicsContext::ReleaseConstantShadows()
{
    IMemoryAllocator* allocator = m_shadowAllocator;
    for (uint32_t stage = 0; stage < kShaderStages; ++stage) {
        for (ConstantSlot& slot : m_stages[stage].constants) {
            if (slot.shadow != nullptr && allocator != nullptr)
                allocator->Free(slot.shadow);
            slot = ConstantSlot{};
        }
        m_constantDirty[stage] = 0;
    }
}

bool CGraphicsContext::AllocateConstantShadow(uint32_t stage, uint32_t slot, uint32_t keepBytes, uint32_t newSize)
{
    if (stage >= kShaderStages || slot >= kConstantBufferSlots)
        return false;
    // Shadows come from the device allocator; the context keeps which one, so
    // that it can free them after the device has gone.
    if (m_shadowAllocator == nullptr) {
        CGraphicsDevice* device = GetDevice();
        m_shadowAllocator = device != nullptr && device->GetDeviceAllocator() != nullptr ? device->GetDeviceAllocator()
                                                                                          : m_allocator;
    }
    IMemoryAllocator* allocator = m_shadowAllocator;
    if (allocator == nullptr)
        return false;
    auto* shadow = static_cast<uint8_t*>(allocator->AllocateAlignedCleared(newSize > 0 ? newSize : 16, 16, &kDeviceTag));
    if (shadow == nullptr)
        return false;
    ConstantSlot& entry = m_stages[stage].constants[slot];
    uint32_t keep = keepBytes < newSize ? keepBytes : newSize;
    keep = keep < entry.shadowSize ? keep : entry.shadowSize;
    if (entry.shadow != nullptr) {
        std::memcpy(shadow, entry.shadow, keep);
        allocator->Free(entry.shadow);
    }
    entry.shadow = shadow;
    entry.shadowSize = newSize;
    return true;
}

CGraphicsDevice* CGraphicsContext::GetDevice()
{
    return CGraphicsDevice::GetProcessDevice();
}

void CGraphicsContext::AttachHostContext(host::gpu::Context* context)
{
    if (context != nullptr)
        context->AddRef();
    if (m_hostContext != nullptr)
        m_hostContext->Release();
    m_hostContext = context;
    m_immediate = context != nullptr && context->GetType() == host::gpu::ContextType::Immediate;
}

void CGraphicsContext::InvalidateBindings()
{
    for (uint32_t stage = 0; stage < kShaderStages; ++stage) {
        StageBindings& bindings = m_stages[stage];
        for (auto*& view : bindings.views)
            view = nullptr;
        for (uint64_t& key : bindings.samplerKeys)
            key = kUnusedSamplerKey;
        bindings.samplerBatch = 0;
        bindings.samplerDirty = 0;
        for (ConstantSlot& slot : bindings.constants) {
            slot.buffer = nullptr;
            slot.boundSize = 0;
        }
        m_constantDirty[stage] = 0;
    }
    m_vertexShader = nullptr;
    m_pixelShader = nullptr;
    m_hullShader = nullptr;
    m_domainShader = nullptr;
    m_geometryShader = nullptr;
    m_computeShader = nullptr;
    m_vertexFormat = nullptr;
    m_indexBuffer = nullptr;
    m_indexFormat = 0;
    for (VertexBufferSlot& slot : m_vertexBuffers)
        slot = VertexBufferSlot{};
    for (auto*& view : m_computeUavs)
        view = nullptr;
    for (auto*& view : m_pixelUavs)
        view = nullptr;
    for (uint32_t slot = 0; slot < kStreamOutputSlots; ++slot) {
        m_streamOutputs[slot] = nullptr;
        m_streamOutputOffsets[slot] = 0;
    }
    m_topology = kTopologyNone;
    m_controlPoints = 0;
}

const uint8_t* CGraphicsContext::GetConstantShadow(uint32_t stage, uint32_t slot) const
{
    if (stage >= kShaderStages || slot >= kConstantBufferSlots)
        return nullptr;
    return m_stages[stage].constants[slot].shadow;
}

uint32_t CGraphicsContext::GetConstantShadowSize(uint32_t stage, uint32_t slot) const
{
    if (stage >= kShaderStages || slot >= kConstantBufferSlots)
        return 0;
    return m_stages[stage].constants[slot].shadowSize;
}

}  // namespace qmgl
