// The render thread's pick-up of a display change: at the start of every
// render loop pass it takes a pending window-mode or resolution change and
// reconfigures the window, the swap chain and every size-dependent consumer
// while the update thread is held off; or, after the window came back from
// minimised in exclusive full screen, refreshes the swap chain once.
//
// What it needs of the renderer, the graphics device, the display resolution
// and the application object is the interface below, which the application
// implements over them.
//
// Thread rules: render thread only.
#pragma once
#include <cstdint>

#include "app/platform/window_modes.h"

namespace Game {

class IWindowChangeTarget {
public:
    virtual ~IWindowChangeTarget() = default;

    // Display resolution: the applied mode, the change pick-ups (a taken
    // change becomes the applied value) and the applied index's size.
    virtual int32_t GetDisplayMode() = 0;
    virtual bool TakeModeChange() = 0;
    virtual bool TakeResolutionChange() = 0;
    virtual DisplaySize GetIndexSize() = 0;

    // The application: the resizing flag (cleared after every render loop
    // pass) and the update lock the update thread holds for each pass.
    virtual void SetResizing() = 0;
    virtual void EnterUpdateLock() = 0;
    virtual void LeaveUpdateLock() = 0;

    // The renderer's display settings record and the device.
    virtual WindowDisplaySettings& Settings() = 0;
    virtual void WaitForGpu() = 0;
    virtual void FindOutput() = 0;
    virtual host::gpu::Format GetSwapChainFormat() = 0;
    virtual bool ReconfigureSwapChain() = 0;
    virtual void SetFullViewport() = 0;
    virtual bool HasSwapChain() = 0;
    virtual void ResizeSwapChainTarget(const host::gpu::DisplayMode& mode) = 0;

    // Size-dependent consumers: the shared frame record's effect shader
    // (notification 1, then 3), the display-resolution listeners around the
    // renderer's target resize.
    virtual void NotifyEffectShader(int32_t notification) = 0;
    virtual void NotifyListenersBefore() = 0;
    virtual void ResizeRendererTargets() = 0;
    virtual void NotifyListenersAfter() = 0;
};

void ApplyWindowChanges(IWindowChangeTarget& target);

}  // namespace Game
