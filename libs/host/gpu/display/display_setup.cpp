#include "host/gpu/display/display_setup.h"

#include <map>
#include <mutex>

#include "host/gpu/call_log.h"
#include "host/gpu/failure_injector.h"

namespace host::gpu {
namespace {

std::mutex& SetupLock()
{
    static std::mutex lock;
    return lock;
}

SystemSetup& CurrentSetup()
{
    static SystemSetup setup = DefaultSystemSetup();
    return setup;
}

// Read by swap-chain creation on any thread, set by a window module or a test.
std::atomic<WindowSurfaceResolver> g_resolver{nullptr};

std::map<void*, uint32_t>& Associations()
{
    static std::map<void*, uint32_t> associations;
    return associations;
}

}  // namespace

SystemSetup DefaultSystemSetup()
{
    SystemSetup setup;
    OutputSetup output;
    output.desktop = {0, 0, 1920, 1080};
    output.monitor = {1920, 1080, 60};
    const uint32_t sizes[][2] = {{640, 480}, {800, 600}, {1280, 720}, {1280, 1024}, {1920, 1080}, {1920, 1200}};
    const Format formats[] = {Format::R8G8B8A8Unorm, Format::R8G8B8A8UnormSrgb, Format::B8G8R8A8Unorm,
                              Format::B8G8R8A8UnormSrgb};
    for (Format format : formats) {
        for (const auto& size : sizes) {
            DisplayMode mode;
            mode.width = size[0];
            mode.height = size[1];
            mode.refreshRate = {60, 1};
            mode.format = format;
            mode.scanlineOrdering = kScanlineProgressive;
            mode.scaling = kScalingUnspecified;
            output.modes.push_back(mode);
        }
    }
    setup.outputs.push_back(output);
    return setup;
}

void SetSystemSetup(const SystemSetup& setup)
{
    std::lock_guard<std::mutex> hold(SetupLock());
    CurrentSetup() = setup;
}

void ResetSystemSetup()
{
    SetSystemSetup(DefaultSystemSetup());
}

SystemSetup GetSystemSetup()
{
    std::lock_guard<std::mutex> hold(SetupLock());
    return CurrentSetup();
}

Result GetCompositionTiming(Rational* refreshRate)
{
    CallRecord record;
    record.call = Call::GetCompositionTiming;
    record.result = SystemFailures().Check(Call::GetCompositionTiming);
    const SystemSetup setup = GetSystemSetup();
    if (Succeeded(record.result) && !setup.compositionAvailable)
        record.result = kErrorUnsupported;
    SystemLog().Append(record);
    if (Succeeded(record.result))
        *refreshRate = setup.compositionRefresh;
    return record.result;
}

void SetWindowSurfaceResolver(WindowSurfaceResolver resolver)
{
    g_resolver.store(resolver, std::memory_order_release);
}

PresentSurface* ResolveWindowSurface(void* window)
{
    const WindowSurfaceResolver resolver = g_resolver.load(std::memory_order_acquire);
    return resolver != nullptr ? resolver(window) : nullptr;
}

uint32_t GetWindowAssociation(void* window)
{
    std::lock_guard<std::mutex> hold(SetupLock());
    const auto found = Associations().find(window);
    return found != Associations().end() ? found->second : 0;
}

void SetWindowAssociation(void* window, uint32_t flags)
{
    std::lock_guard<std::mutex> hold(SetupLock());
    Associations()[window] = flags;
}

}  // namespace host::gpu
