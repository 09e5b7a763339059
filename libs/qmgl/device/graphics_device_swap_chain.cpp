// The swap chain of the game window and the display refresh rate.
#include <new>

#include "host/gpu/device.h"
#include "host/gpu/display/display_setup.h"
#include "host/gpu/display/factory.h"
#include "host/gpu/display/output.h"
#include "host/gpu/display/swap_chain.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/device_tags.h"
#include "qmgl/device/frame_targets.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {
namespace {

// When neither the compositor nor the monitor can tell.
constexpr host::gpu::Rational kFallbackRefresh{60, 1};
// Display frequencies below this mean "the hardware's default".
constexpr uint32_t kMinDisplayFrequency = 2;
constexpr uint32_t kBufferUsage = host::gpu::kBufferUsageShaderInput | host::gpu::kBufferUsageRenderTargetOutput;

host::gpu::Rational MonitorRefresh(host::gpu::Output& output)
{
    host::gpu::MonitorSettings monitor;
    output.GetMonitorSettings(&monitor);
    host::gpu::DisplayMode wanted;
    wanted.width = monitor.width;
    wanted.height = monitor.height;
    wanted.format = host::gpu::Format::R8G8B8A8Unorm;
    if (monitor.displayFrequency >= kMinDisplayFrequency)
        wanted.refreshRate = {monitor.displayFrequency, 1};
    host::gpu::DisplayMode closest;
    if (output.FindClosestMatchingMode(wanted, &closest, nullptr) >= 0)
        return closest.refreshRate;
    return kFallbackRefresh;
}

}  // namespace

host::gpu::Output* CGraphicsDevice::FindFirstOutput()
{
    if (m_hostDevice == nullptr)
        return nullptr;
    host::gpu::Adapter* adapter = nullptr;
    if (m_hostDevice->GetAdapter(&adapter) < 0 || adapter == nullptr)
        return nullptr;
    host::gpu::Output* output = nullptr;
    if (adapter->EnumOutputs(0, &output) < 0)
        output = nullptr;
    adapter->Release();
    return output;
}

bool CGraphicsDevice::CreateSwapChain(const S_DISPLAY_DESC& desc)
{
    if (m_hostDevice == nullptr)
        return false;
    host::gpu::Adapter* adapter = nullptr;
    int32_t result = m_hostDevice->GetAdapter(&adapter);
    if (result < 0) {
        ReportError(result);
        return false;
    }
    host::gpu::Factory* factory = nullptr;
    adapter->GetParent(&factory);
    host::gpu::Output* output = nullptr;
    result = adapter->EnumOutputs(0, &output);
    adapter->Release();
    auto fail = [&](int32_t code) {
        if (code < 0)
            ReportError(code);
        if (output != nullptr)
            output->Release();
        factory->Release();
        return false;
    };
    if (result < 0)
        return fail(result);

    host::gpu::Rational refresh;
    if (host::gpu::GetCompositionTiming(&refresh) < 0)
        refresh = MonitorRefresh(*output);

    const host::gpu::Format format =
        desc.srgb != 0 ? host::gpu::Format::B8G8R8A8UnormSrgb : host::gpu::Format::B8G8R8A8Unorm;
    host::gpu::SwapChainDesc chain;
    chain.bufferDesc.format = format;
    if ((m_displaySettings.modeFlags & 1) != 0) {
        const S_DISPLAY_MODE& mode = m_displaySettings.displayMode;
        refresh = {mode.refreshNumerator, mode.refreshDenominator};
        chain.bufferDesc.scanlineOrdering = mode.scanlineOrdering;
        chain.bufferDesc.scaling = mode.scaling;
    } else {
        uint32_t count = 0;
        result = output->GetDisplayModeList(format, 0, &count, nullptr);
        if (result >= 0 && count > 0) {
            const uint64_t bytes = sizeof(host::gpu::DisplayMode) * static_cast<uint64_t>(count);
            void* storage = m_deviceAllocator->AllocateAlignedCleared(bytes, 16, &kDeviceTag);
            if (storage == nullptr)
                return fail(0);
            auto* modes = new (storage) host::gpu::DisplayMode[count];
            result = output->GetDisplayModeList(format, 0, &count, modes);
            if (result >= 0) {
                chain.bufferDesc.scanlineOrdering = modes[0].scanlineOrdering;
                chain.bufferDesc.scaling = modes[0].scaling;
            }
            m_deviceAllocator->Free(storage);
        }
        // An output that cannot list its modes now (a remote session) still
        // gets a swap chain, with no scanline order or scaling.
        if (result < 0 && result != host::gpu::kErrorNotCurrentlyAvailable)
            return fail(result);
    }
    output->Release();
    output = nullptr;

    chain.bufferDesc.width = static_cast<uint32_t>(m_displaySettings.width > 0 ? m_displaySettings.width : desc.width);
    chain.bufferDesc.height =
        static_cast<uint32_t>(m_displaySettings.height > 0 ? m_displaySettings.height : desc.height);
    chain.bufferDesc.refreshRate = refresh;
    chain.sampleDesc.count = SampleCountOfIndex(desc.multisampleIndex);
    chain.sampleDesc.quality = GetMultisampleQuality(static_cast<uint32_t>(desc.multisampleIndex));
    chain.bufferUsage = kBufferUsage;
    chain.bufferCount = static_cast<uint32_t>(desc.bufferCount);
    chain.outputWindow = m_displaySettings.window;
    chain.windowed = m_displaySettings.windowed;
    chain.swapEffect = host::gpu::SwapEffect::Discard;
    chain.flags = m_displaySettings.swapChainFlags;
    result = factory->CreateSwapChain(m_hostDevice, chain, &m_swapChain);
    if (result < 0)
        return fail(result);
    // Full screen changes only through Create and the window hook.
    factory->MakeWindowAssociation(m_displaySettings.window, host::gpu::kWindowNoAltEnter);
    factory->Release();
    // An unknown rate (0/0) reads as 0 Hz, never as a division by zero.
    m_refreshRate = refresh.denominator != 0
                        ? static_cast<float>(refresh.numerator) / static_cast<float>(refresh.denominator)
                        : 0.0f;
    return true;
}

}  // namespace qmgl
