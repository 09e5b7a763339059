// Device creation, the frame resources built around the back buffer, and
// shutdown.
#include <cstdio>

#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "host/gpu/display/display_setup.h"
#include "host/gpu/display/output.h"
#include "host/gpu/context/query.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/state_object.h"
#include "host/gpu/display/swap_chain.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/thread_object.h"
#include "qmgl/device/builtin_2d_shaders.h"
#include "qmgl/device/device_tags.h"
#include "qmgl/device/frame_targets.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/buffer/vertex_format.h"

namespace qmgl {
namespace {

// The colour format of the back buffer and the game image, whatever is asked.
constexpr int32_t kBackBufferEngineFormat = 1;
// A depth format of this value means "no depth buffer".
constexpr int32_t kNoDepthFormat = 125;
constexpr uint32_t kQueriesPerFrame = 3;
// The frames in flight Create accepts: one query set each.
constexpr uint32_t kMaxFramesInFlight = 64;

// The 2D vertex: position (three floats), colour (four normalised bytes),
// texture coordinate (two floats); 24 bytes.
constexpr S_VERTEX_ELEMENT k2DVertexElements[] = {
    {0, 0, 2, 0, 0, 0},
    {0, 12, 13, 0, 10, 0},
    {0, 16, 1, 0, 5, 0},
};

template <class T>
void ReleaseHost(T*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}

void ReleaseTarget(CRenderTarget*& target)
{
    if (target != nullptr)
        target->ReleaseReference();
    target = nullptr;
}

}  // namespace

bool CGraphicsDevice::Create(S_DISPLAY_DESC desc, const S_DISPLAY_SETTINGS* settings)
{
    ReleaseFrameResources();

    const S_DISPLAY_SETTINGS previous = m_params.displaySettings;
    m_displaySettings = settings != nullptr ? *settings : m_params.displaySettings;
    if (m_displaySettings.output != nullptr)
        m_displaySettings.output->AddRef();
    SetTargetOutput(m_displaySettings.output);
    // The window hook reads this on the main thread.
    m_fullscreen.store(!m_displaySettings.windowed, std::memory_order_release);

    desc.bufferCount = desc.bufferCount < 1 ? 1 : desc.bufferCount;
    desc.colorFormat = kBackBufferEngineFormat;
    desc.depthWidth = desc.width;
    desc.depthHeight = desc.height;
    // A size the targets cannot have is refused before anything is made.
    if (desc.width <= 0 || desc.height <= 0 || desc.multisampleIndex < 0 || desc.multisampleIndex > 2)
        return false;

    S_CONTEXT_DESC& contextDesc = m_displaySettings.contextDesc;
    if (contextDesc.immediateMode) {
        if (!m_params.multithreadProtection)
            return false;
        contextDesc.markersThroughFenceList = false;
    }
    // Direct3D serialises the immediate context itself then.
    if (m_params.multithreadProtection)
        m_displaySettings.lockForCpuAccess = false;

    const int32_t width = m_displaySettings.width > 0 ? m_displaySettings.width : desc.width;
    const int32_t height = m_displaySettings.height > 0 ? m_displaySettings.height : desc.height;

    if (m_hostContext == nullptr) {
        if (!CreateDeviceInterface())
            return false;
        if (m_swapChain == nullptr && m_params.hostDevice == nullptr && !CreateSwapChain(desc)) {
            ReleaseHost(m_swapChain);
            ReleaseHost(m_hostDevice);
            AttachHostContext(nullptr);
            return false;
        }
        if ((m_params.flags & 1) != 0)
            InstallWindowHook();
    } else if (m_swapChain != nullptr && !ReModeSwapChain(desc, previous, width, height)) {
        return false;
    }
    // Whatever fails from here leaves no frame resources, above all no game
    // image: a scene must find none rather than a half-built one.
    if (!CreateFrameResources(desc, width, height)) {
        ReleaseFrameResources();
        return false;
    }
    host::gpu::Rational refresh;
    if (host::gpu::GetCompositionTiming(&refresh) >= 0 && refresh.denominator != 0)
        m_refreshRate = static_cast<float>(refresh.numerator) / static_cast<float>(refresh.denominator);

    m_displayDesc = desc;
    m_params.displaySettings = m_displaySettings;
    m_lastPresentEnd = Ticks();
    return true;
}

bool CGraphicsDevice::CreateFrameResources(const S_DISPLAY_DESC& desc, int32_t width, int32_t height)
{
    if (!CreateFrameTargets(desc, width, height) || !CreateGpuTimingQueries() || !Create2DObjects())
        return false;
    // The device itself gets its display lists and dispatcher (which
    // initialise its device objects without a 2D batcher of its own).
    if (!CreateDisplayLists(m_displaySettings.contextDesc, m_displaySettings.framesInFlight))
        return false;
    for (CGraphicsContext* context = GetNextContext(); context != nullptr; context = context->GetNextContext()) {
        if (!context->InitializeDeviceObjects(m_displaySettings.contextDesc, m_displaySettings.framesInFlight))
            return false;
    }
    for (uint32_t stage = 0; stage < kShaderStages; ++stage) {
        for (uint32_t slot = 0; slot < kConstantBufferSlots; ++slot) {
            const uint32_t capacity = m_constantBufferSizes[stage][slot];
            if (capacity == 0)
                continue;
            m_constantBufferSizes[stage][slot] = 0;
            if (!GrowConstantBufferSlot(stage, slot, capacity)) {
                m_constantBufferSizes[stage][slot] = capacity;
                return false;
            }
        }
    }
    return true;
}

bool CGraphicsDevice::CreateDeviceInterface()
{
    if (m_params.hostDevice != nullptr)
        return UseHostDevice();

    static constexpr uint32_t kDefaultLevel[] = {host::gpu::kFeatureLevel11_0};
    const uint32_t* levels = m_params.featureLevels;
    uint32_t levelCount = m_params.featureLevelCount;
    if (levels == nullptr || levelCount == 0) {
        levels = kDefaultLevel;
        levelCount = 1;
    }
    const host::gpu::DriverType driver =
        m_params.adapter != nullptr ? host::gpu::DriverType::Unknown : host::gpu::DriverType::Hardware;
    host::gpu::Device* device = nullptr;
    host::gpu::Context* immediate = nullptr;
    const int32_t result = host::gpu::CreateDevice(m_params.adapter, driver, m_params.creationFlags, levels,
                                                   levelCount, &device, nullptr, &immediate);
    if (result < 0) {
        ReportError(result);
        return false;
    }
    m_hostDevice = device;
    AttachHostContext(immediate);
    immediate->Release();
    if (m_params.multithreadProtection) {
        immediate->SetMultithreadProtected(true);
        if (!immediate->GetMultithreadProtected()) {
            ReleaseHost(m_hostDevice);
            AttachHostContext(nullptr);
            return false;
        }
    }
    // The frame formats answer the multisample queries until the engine's
    // format table is installed.
    if (m_hooks.format == nullptr)
        m_hooks.format = FrameFormatHook;
    ComputeMultisampleQuality();
    return true;
}

bool CGraphicsDevice::ReModeSwapChain(const S_DISPLAY_DESC& desc, const S_DISPLAY_SETTINGS& previous, int32_t width,
                                      int32_t height)
{
    const host::gpu::Format format =
        desc.srgb != 0 ? host::gpu::Format::B8G8R8A8UnormSrgb : host::gpu::Format::B8G8R8A8Unorm;
    S_DISPLAY_SETTINGS& current = m_displaySettings;
    if ((current.modeFlags & 1) != 0) {
        current.displayMode.width = previous.displayMode.width;
        current.displayMode.height = previous.displayMode.height;
        current.displayMode.format = previous.displayMode.format;
        const S_DISPLAY_MODE& was = previous.displayMode;
        const S_DISPLAY_MODE& now = current.displayMode;
        if (was.refreshNumerator != now.refreshNumerator || was.refreshDenominator != now.refreshDenominator ||
            was.scanlineOrdering != now.scanlineOrdering || was.scaling != now.scaling) {
            current.displayMode.width = static_cast<uint32_t>(width);
            current.displayMode.height = static_cast<uint32_t>(height);
            current.displayMode.format = static_cast<uint32_t>(format);
            host::gpu::DisplayMode mode;
            mode.width = now.width;
            mode.height = now.height;
            mode.refreshRate = {now.refreshNumerator, now.refreshDenominator};
            mode.format = format;
            mode.scanlineOrdering = now.scanlineOrdering;
            mode.scaling = now.scaling;
            const int32_t resized = m_swapChain->ResizeTarget(mode);
            if (resized < 0) {
                ReportError(resized);
                return false;
            }
        }
    }
    int32_t result = m_swapChain->ResizeBuffers(static_cast<uint32_t>(desc.bufferCount), static_cast<uint32_t>(width),
                                                static_cast<uint32_t>(height), format, current.swapChainFlags);
    if (result < 0) {
        ReportError(result);
        return false;
    }
    if (current.windowed != previous.windowed) {
        result = m_swapChain->SetFullscreenState(!current.windowed, current.windowed ? nullptr : m_targetOutput);
        if (result < 0) {
            ReportError(result);
            return false;
        }
    }
    return true;
}

bool CGraphicsDevice::CreateFrameTargets(const S_DISPLAY_DESC& desc, int32_t width, int32_t height)
{
    if (m_swapChain == nullptr)
        return true;
    const bool srgb = desc.srgb != 0;
    host::gpu::Texture2D* buffer = nullptr;
    const int32_t result = m_swapChain->GetBuffer(0, &buffer);
    if (result < 0) {
        ReportError(result);
        return false;
    }
    m_backBufferTarget = WrapTextureAsFrameTarget(*this, width, height, kBackBufferEngineFormat,
                                                  desc.multisampleIndex, srgb, buffer);
    buffer->Release();
    if (m_backBufferTarget == nullptr)
        return false;

    CRenderTarget* image = m_backBufferTarget;
    if (desc.width != width || desc.height != height || m_displaySettings.forceOffscreenImage) {
        m_offscreenTarget = CreateFrameRenderTarget(*this, desc.width, desc.height, kBackBufferEngineFormat,
                                                    desc.multisampleIndex, srgb);
        if (m_offscreenTarget == nullptr)
            return false;
        image = m_offscreenTarget;
    }
    image->AddReference();
    m_colorTarget = image;

    if (desc.depthFormat == kNoDepthFormat)
        return true;
    if (desc.depthAsRenderTarget != 0) {
        m_depthTargetObject = CreateFrameRenderTarget(*this, desc.width, desc.height, desc.depthFormat,
                                                      desc.multisampleIndex, false);
        if (m_depthTargetObject == nullptr)
            return false;
        m_depthTargetObject->AddReference();
        m_depthTarget = m_depthTargetObject;
        return true;
    }
    m_depthTarget = CreateFrameDepthTexture(*this, desc.width, desc.height, desc.depthFormat, desc.multisampleIndex);
    return m_depthTarget != nullptr;
}

bool CGraphicsDevice::CreateGpuTimingQueries()
{
    const uint32_t frames = m_displaySettings.framesInFlight;
    if (frames == 0 || frames > kMaxFramesInFlight || m_hostDevice == nullptr)
        return false;
    const uint64_t bytes = sizeof(host::gpu::Query*) * kQueriesPerFrame * static_cast<uint64_t>(frames);
    m_gpuQueries = static_cast<host::gpu::Query**>(m_deviceAllocator->AllocateAlignedCleared(bytes, 16, &kDeviceTag));
    if (m_gpuQueries == nullptr)
        return false;
    m_gpuQueryFrames = frames;
    m_gpuQueryIndex = 0;
    static constexpr host::gpu::QueryType kTypes[kQueriesPerFrame] = {
        host::gpu::QueryType::Timestamp, host::gpu::QueryType::Timestamp, host::gpu::QueryType::TimestampDisjoint};
    static constexpr const char* kNames[kQueriesPerFrame] = {"Query[%d].Begin", "Query[%d].End",
                                                             "Query[%d].Disjoint"};
    for (uint32_t frame = 0; frame < frames; ++frame) {
        for (uint32_t kind = 0; kind < kQueriesPerFrame; ++kind) {
            host::gpu::QueryDesc queryDesc;
            queryDesc.type = kTypes[kind];
            host::gpu::Query*& query = m_gpuQueries[frame * kQueriesPerFrame + kind];
            const int32_t result = m_hostDevice->CreateQuery(queryDesc, &query);
            if (result < 0) {
                ReportError(result);
                return false;
            }
            char name[32];
            std::snprintf(name, sizeof name, kNames[kind], static_cast<int>(frame));
            query->SetDebugName(name);
        }
    }
    return true;
}

bool CGraphicsDevice::Create2DObjects()
{
    const S_SHADER_BYTECODE vertex = Get2DVertexShaderBytecode();
    m_2dVertexShader = CreateVertexShader(vertex.bytes, vertex.size);
    if (m_2dVertexShader == nullptr)
        return false;
    m_2dViewportHandle = m_2dVertexShader->FindConstant("qmglViewport");
    m_2dColorScaleHandle = m_2dVertexShader->FindConstant("qmglColorScale");
    for (uint32_t slot = 0; slot < k2DPixelShaderSlots; ++slot) {
        const S_SHADER_BYTECODE pixel = Get2DPixelShaderBytecode(slot);
        if (pixel.bytes == nullptr)
            continue;
        m_2dPixelShaders[slot] = CreatePixelShader(pixel.bytes, pixel.size);
        if (m_2dPixelShaders[slot] == nullptr)
            return false;
    }
    m_2dVertexFormat = AcquireVertexFormat(k2DVertexElements, 3);
    if (m_2dVertexFormat == nullptr)
        return false;
    host::gpu::SamplerDesc sampler;
    sampler.filter = host::gpu::kFilterMinMagMipLinear;
    sampler.addressU = sampler.addressV = sampler.addressW = host::gpu::AddressMode::Clamp;
    sampler.mipLodBias = 0.0f;
    sampler.maxAnisotropy = 1;
    sampler.comparisonFunc = host::gpu::ComparisonFunc::Never;
    const int32_t result = m_hostDevice->CreateSamplerState(sampler, &m_2dSampler);
    if (result < 0) {
        ReportError(result);
        return false;
    }
    return true;
}

void CGraphicsDevice::ReleaseGpuTimingQueries()
{
    if (m_gpuQueries != nullptr) {
        for (uint32_t index = 0; index < m_gpuQueryFrames * kQueriesPerFrame; ++index)
            ReleaseHost(m_gpuQueries[index]);
        m_deviceAllocator->Free(m_gpuQueries);
    }
    m_gpuQueries = nullptr;
    m_gpuQueryFrames = 0;
    m_gpuQueryIndex = 0;
}

void CGraphicsDevice::ReleaseFrameResources()
{
    // The dispatcher ends first: it may still replay on the recording context.
    ReleaseDisplayLists();
    for (CGraphicsContext* context = this; context != nullptr; context = context->GetNextContext())
        context->Release();
    if (m_2dVertexShader != nullptr)
        m_2dVertexShader->ReleaseReference();
    m_2dVertexShader = nullptr;
    m_2dViewportHandle = 0;
    m_2dColorScaleHandle = 0;
    for (CPixelProgram*& shader : m_2dPixelShaders) {
        // The new lists start from the recorded 2D program: one released
        // here (the final blit records the gamma program as the caller's
        // own) gives way to the default, never a freed pointer.
        if (shader != nullptr && shader == m_recorded2DPixelOverride) {
            m_recorded2DPixelShader = 0;
            m_recorded2DPixelOverride = nullptr;
        }
        if (shader != nullptr)
            shader->ReleaseReference();
        shader = nullptr;
    }
    if (m_2dVertexFormat != nullptr)
        CSafeResource::Release(m_2dVertexFormat);
    m_2dVertexFormat = nullptr;
    ReleaseHost(m_2dSampler);
    ReleaseGpuTimingQueries();
    ReleaseBlitSource();
    ReleaseTarget(m_colorTarget);
    ReleaseTarget(m_offscreenTarget);
    ReleaseTarget(m_depthTarget);
    ReleaseTarget(m_depthTargetObject);
    ReleaseTarget(m_backBufferTarget);
    ReleasePlaceholderTarget();
    SetTargetOutput(nullptr);
}

void CGraphicsDevice::SetTargetOutput(host::gpu::Output* output)
{
    // The window hook uses the output on the main thread.
    m_deviceLock->Enter();
    host::gpu::Output* old = m_targetOutput;
    m_targetOutput = output;
    m_deviceLock->Leave();
    ReleaseHost(old);
}

void CGraphicsDevice::Shutdown()
{
    EnterReferenceCountLock();
    // Objects still waiting for their release go while the device that made
    // them is alive.
    m_pendingReleases.Drain();
    m_pendingReleases.Free();
    ReleaseFrameResources();
    host::gpu::SwapChain* swapChain = m_swapChain;
    host::gpu::Device* device = m_hostDevice;
    m_swapChain = nullptr;
    m_hostDevice = nullptr;
    IMemoryAllocator* allocator = m_deviceAllocator;
    this->~CGraphicsDevice();
    if (swapChain != nullptr) {
        swapChain->SetFullscreenState(false, nullptr);
        swapChain->Release();
    }
    if (device != nullptr)
        device->Release();
    if (allocator != nullptr)
        allocator->Free(this);
    LeaveReferenceCountLock();
}

}  // namespace qmgl
