// Graphics::Renderer: the game's one rendering object, built by the
// application on the render thread with the engine context and the main
// window. It owns the graphics device, through which the application sets
// the viewport, clears the back buffer, closes the frame and presents.
//
// Until the graphics device exists the renderer is one "that cannot draw":
// every clear fails (so no frame is drawn), closing does nothing, and a
// present only holds the render loop to the display's refresh period, as a
// present with vertical sync would, so that the loop does not spin.
//
// Thread rules: render thread only.
#pragma once
#include <cstdint>

#include "host/os/foreground_window.h"

namespace qmgl {
class CEngineContext;
}

namespace Graphics {

// The back-buffer clear of every frame: colour, depth and stencil of every
// target, opaque black, depth 1, stencil 0.
constexpr uint32_t kFrameClearMask = 63;
constexpr uint32_t kFrameClearColour = 0xff000000;

class Renderer {
public:
    Renderer(qmgl::CEngineContext* context, host::os::WindowHandle window);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // False while there is no graphics device: nothing can be drawn.
    bool CanDraw() const { return false; }

    // The full viewport of the back buffer.
    void SetViewport();
    // Puts the device's render targets back to the back buffer when another
    // target state is current or a target is pending.
    void RestoreOutputTargets();
    // False when the frame cannot be drawn.
    bool ClearTarget(uint32_t mask, uint32_t colour, float depth, uint8_t stencil);
    // Closes the frame's recording on the device.
    void EndFrame();
    // Updates the sound library's engine and presents the frame.
    void PresentWithSound();
    // Rebuilds the size-dependent targets at the current output size.
    void Resize();

    // Ticks between two presents when nothing paces the loop (0: none). The
    // default is one period at 60 Hz of the engine timer.
    void SetPresentInterval(int64_t ticks) { m_presentInterval = ticks; }
    uint64_t GetPresentCount() const { return m_presents; }

    qmgl::CEngineContext* GetEngineContext() const { return m_context; }
    host::os::WindowHandle GetWindow() const { return m_window; }

private:
    qmgl::CEngineContext* m_context;
    host::os::WindowHandle m_window;
    int64_t m_presentInterval = 0;
    int64_t m_lastPresent = 0;
    uint64_t m_presents = 0;
};

}  // namespace Graphics
