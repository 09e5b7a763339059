#include "app/platform/window_changes.h"

#include "system/platform/window_state.h"
#include "host/os/window.h"

namespace Game {
namespace {

// Effect-shader notifications of a new output size, sent in this order.
constexpr int32_t kEffectSizeChanging = 1;
constexpr int32_t kEffectSizeChanged = 3;

void Reconfigure(IWindowChangeTarget& target)
{
    target.Settings().resetWord = 0;
    if (target.ReconfigureSwapChain())
        target.SetFullViewport();
}

}  // namespace

void ApplyWindowChanges(IWindowChangeTarget& target)
{
    const bool modeChanged = target.TakeModeChange();
    const bool resolutionChanged = target.TakeResolutionChange();
    const int32_t mode = target.GetDisplayMode();
    if (modeChanged || resolutionChanged) {
        if (mode != kWindowModeExclusive)
            ReadMonitorRect();
        // Without a window there is no update pass to keep out; the lock is
        // left only when it was taken, never unbalanced.
        const bool locked = host::os::IsLiveWindow(GetMainWindow());
        if (locked) {
            target.SetResizing();
            target.EnterUpdateLock();
            target.WaitForGpu();
        }
        WindowDisplaySettings& settings = target.Settings();
        const DisplaySize size = target.GetIndexSize();
        settings.backBuffer = size;
        settings.requestedBackBuffer = size;
        if (mode == kWindowModeExclusive)
            target.FindOutput();
        ComputeDisplaySize(mode, size, target.GetSwapChainFormat(), &settings);
        Reconfigure(target);

        if (mode == kWindowModeExclusive && !modeChanged && target.HasSwapChain()) {
            host::gpu::DisplayMode wanted = settings.exclusiveMode;
            const bool usable = settings.fullScreen.width > 0 && settings.fullScreen.height > 0;
            const DisplaySize targetSize = usable ? settings.fullScreen : settings.backBuffer;
            wanted.width = static_cast<uint32_t>(targetSize.width);
            wanted.height = static_cast<uint32_t>(targetSize.height);
            wanted.format = target.GetSwapChainFormat();
            target.ResizeSwapChainTarget(wanted);
        }

        ApplyWindowStyle(mode, settings.backBuffer);
        target.NotifyEffectShader(kEffectSizeChanging);
        target.NotifyEffectShader(kEffectSizeChanged);
        target.NotifyListenersBefore();
        target.ResizeRendererTargets();
        target.NotifyListenersAfter();
        if (locked)
            target.LeaveUpdateLock();
    } else if (IsSwapChainRefreshPending()) {
        target.WaitForGpu();
        Reconfigure(target);
    }
    SetSwapChainRefreshPending(false);
}

}  // namespace Game
