#include "host/gpu/display/swap_chain.h"

#include <new>

#include "host/gpu/device.h"
#include "host/gpu/display/factory.h"
#include "host/gpu/display/output.h"
#include "host/gpu/display/present_surface.h"
#include "host/gpu/resource/resource.h"

namespace host::gpu {
namespace {

constexpr uint32_t kKnownUsage = kBufferUsageShaderInput | kBufferUsageRenderTargetOutput;

bool IsFlip(SwapEffect effect)
{
    return effect == SwapEffect::FlipSequential || effect == SwapEffect::FlipDiscard;
}

}  // namespace

SwapChain::SwapChain(DeviceCore& core, const SwapChainDesc& desc, Adapter* adapter, PresentSurface* surface)
    : DeviceChild(core, ObjectKind::SwapChain), m_desc(desc), m_adapter(adapter), m_surface(surface)
{
}

SwapChain::~SwapChain() = default;

Result SwapChain::Enter(Call call, uint32_t a0, uint32_t a1)
{
    return Core().Enter(call, GetObjectId(), a0, a1);
}

Result SwapChain::Create(Device& device, const SwapChainDesc& given, SwapChain** out)
{
    *out = nullptr;
    DeviceCore& core = device.Core();
    Result result = core.Enter(Call::CreateSwapChain, 0, given.bufferDesc.width, given.bufferDesc.height);
    if (Failed(result))
        return result;
    SwapChainDesc desc = given;
    const uint32_t samples = desc.sampleDesc.count;
    if (desc.outputWindow == nullptr || desc.bufferCount == 0 || desc.bufferCount > kMaxSwapChainBuffers ||
        !HasFormatFlag(desc.bufferDesc.format, kFormatDisplay) || samples == 0 || (samples & (samples - 1)) != 0 ||
        samples > core.Options().maxSampleCount || desc.sampleDesc.quality != 0 ||
        (desc.bufferUsage & ~kKnownUsage) != 0 || desc.bufferUsage == 0 ||
        (IsFlip(desc.swapEffect) && (desc.bufferCount < 2 || samples != 1)) ||
        static_cast<uint32_t>(desc.swapEffect) > static_cast<uint32_t>(SwapEffect::FlipDiscard) ||
        desc.swapEffect == static_cast<SwapEffect>(2))
        return kErrorInvalidCall;

    Ref<PresentSurface> surface = Ref<PresentSurface>::Adopt(ResolveWindowSurface(desc.outputWindow));
    if (!surface)
        surface = Ref<PresentSurface>::Adopt(PresentSurface::Create());
    if (!surface)
        return kErrorOutOfMemory;
    uint32_t clientWidth = 0, clientHeight = 0;
    surface->GetClientSize(&clientWidth, &clientHeight);
    if (desc.bufferDesc.width == 0)
        desc.bufferDesc.width = clientWidth;
    if (desc.bufferDesc.height == 0)
        desc.bufferDesc.height = clientHeight;
    if (desc.bufferDesc.width == 0 || desc.bufferDesc.height == 0)
        return kErrorInvalidCall;

    Adapter* adapter = nullptr;
    result = device.GetAdapter(&adapter);
    if (Failed(result))
        return result;
    auto* chain = new (std::nothrow) SwapChain(core, desc, adapter, surface.Get());
    adapter->Release();
    if (chain == nullptr)
        return kErrorOutOfMemory;
    result = chain->MakeBuffer();
    if (Succeeded(result) && !desc.windowed)
        result = chain->SetFullscreenState(true, nullptr);
    if (Failed(result)) {
        chain->Release();
        return result;
    }
    *out = chain;
    return kOk;
}

Result SwapChain::MakeBuffer()
{
    Texture2DDesc texture;
    texture.width = m_desc.bufferDesc.width;
    texture.height = m_desc.bufferDesc.height;
    texture.format = m_desc.bufferDesc.format;
    texture.sampleDesc = m_desc.sampleDesc;
    texture.bindFlags = ((m_desc.bufferUsage & kBufferUsageRenderTargetOutput) != 0 ? kBindRenderTarget : 0u) |
                        ((m_desc.bufferUsage & kBufferUsageShaderInput) != 0 ? kBindShaderResource : 0u);
    Texture2D* buffer = nullptr;
    const Result result = Texture2D::Create(Core(), texture, nullptr, &buffer);
    if (Failed(result))
        return result;
    m_buffer = Ref<Texture2D>::Adopt(buffer);
    return kOk;
}

Result SwapChain::GetBuffer(uint32_t index, Texture2D** out)
{
    *out = nullptr;
    const Result result = Enter(Call::GetBuffer, index);
    if (Failed(result))
        return result;
    std::lock_guard<std::mutex> hold(m_lock);
    if (index != 0)
        return kErrorInvalidCall;
    *out = m_buffer.Get();
    m_buffer->AddRef();
    return kOk;
}

Result SwapChain::Present(uint32_t syncInterval, uint32_t flags)
{
    const Result result = Enter(Call::Present, syncInterval, flags);
    if (Failed(result))
        return result;
    if (syncInterval > kMaxSyncInterval)
        return kErrorInvalidCall;
    std::lock_guard<std::mutex> hold(m_lock);
    if ((flags & kPresentTest) != 0) {
        ++m_testPresents;
        return m_surface->IsOccluded() ? kStatusOccluded : kOk;
    }
    // Every wait completes at once: the picture is there when Present returns.
    m_surface->Receive(*m_buffer, syncInterval);
    ++m_presents;
    m_lastSyncInterval = syncInterval;
    return kOk;
}

Result SwapChain::ResizeBuffers(uint32_t bufferCount, uint32_t width, uint32_t height, Format format,
                                uint32_t flags)
{
    const Result result = Enter(Call::ResizeBuffers, width, height);
    if (Failed(result))
        return result;
    std::lock_guard<std::mutex> hold(m_lock);
    // The swap chain's own reference is the only one allowed.
    if (m_buffer->GetRefCount() != 1 || bufferCount > kMaxSwapChainBuffers ||
        (format != Format::Unknown && !HasFormatFlag(format, kFormatDisplay)))
        return kErrorInvalidCall;
    SwapChainDesc before = m_desc;
    uint32_t clientWidth = 0, clientHeight = 0;
    m_surface->GetClientSize(&clientWidth, &clientHeight);
    if (bufferCount != 0)
        m_desc.bufferCount = bufferCount;
    m_desc.bufferDesc.width = width != 0 ? width : (clientWidth != 0 ? clientWidth : m_desc.bufferDesc.width);
    m_desc.bufferDesc.height = height != 0 ? height : (clientHeight != 0 ? clientHeight : m_desc.bufferDesc.height);
    if (format != Format::Unknown)
        m_desc.bufferDesc.format = format;
    m_desc.flags = flags;
    Ref<Texture2D> old = m_buffer;
    const Result made = MakeBuffer();
    if (Failed(made)) {
        m_desc = before;
        m_buffer = old;
    }
    return made;
}

Result SwapChain::ResizeTarget(const DisplayMode& mode)
{
    const Result result = Enter(Call::ResizeTarget, mode.width, mode.height);
    if (Failed(result))
        return result;
    std::lock_guard<std::mutex> hold(m_lock);
    m_targetMode = mode;
    m_hasTargetMode = true;
    return kOk;
}

Result SwapChain::SetFullscreenState(bool fullscreen, Output* target)
{
    const Result result = Enter(Call::SetFullscreenState, fullscreen ? 1 : 0);
    if (Failed(result))
        return result;
    Ref<Output> chosen(target);
    if (fullscreen && !chosen) {
        Output* first = nullptr;
        if (Failed(m_adapter->EnumOutputs(0, &first)))
            return kErrorNotCurrentlyAvailable;
        chosen = Ref<Output>::Adopt(first);
    }
    std::lock_guard<std::mutex> hold(m_lock);
    m_fullscreen = fullscreen;
    m_target = fullscreen ? chosen : Ref<Output>();
    m_desc.windowed = !fullscreen;
    return kOk;
}

Result SwapChain::GetFullscreenState(bool* fullscreen, Output** target)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (fullscreen != nullptr)
        *fullscreen = m_fullscreen;
    if (target != nullptr) {
        *target = m_target.Get();
        if (*target != nullptr)
            (*target)->AddRef();
    }
    return kOk;
}

Result SwapChain::GetContainingOutput(Output** out)
{
    *out = nullptr;
    const Result result = Enter(Call::GetContainingOutput);
    if (Failed(result))
        return result;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_target) {
            *out = m_target.Get();
            m_target->AddRef();
            return kOk;
        }
    }
    return m_adapter->EnumOutputs(0, out);
}

SwapChainDesc SwapChain::GetDesc() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_desc;
}

uint64_t SwapChain::PresentCount() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_presents;
}

uint64_t SwapChain::TestPresentCount() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_testPresents;
}

uint32_t SwapChain::LastSyncInterval() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_lastSyncInterval;
}

bool SwapChain::GetTargetMode(DisplayMode* mode) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_hasTargetMode)
        *mode = m_targetMode;
    return m_hasTargetMode;
}

}  // namespace host::gpu
