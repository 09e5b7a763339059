// The swap chain of a window: its back buffer, present with a sync interval,
// buffer resizing and the full-screen state. Present copies the back buffer
// into the window's PresentSurface, which tests read.
//
// Only buffer 0 is ever accessible (as with a discarding swap effect); the
// further buffers of the count are not modelled. Resizing the buffers fails
// while anyone but the swap chain holds a reference to the back buffer (a
// view counts: it holds its resource).
//
// Thread rules: any thread (one lock); present from the render thread.
#pragma once
#include <cstdint>
#include <mutex>

#include "host/gpu/device_child.h"
#include "host/gpu/display/display_setup.h"
#include "host/gpu/ref.h"
#include "host/gpu/resource/resource_desc.h"

namespace host::gpu {

class Adapter;
class Device;
class Output;
class PresentSurface;
class Texture2D;

enum SwapChainBufferUsage : uint32_t {
    kBufferUsageShaderInput = 0x10,
    kBufferUsageRenderTargetOutput = 0x20,
};

enum class SwapEffect : uint32_t { Discard = 0, Sequential = 1, FlipSequential = 3, FlipDiscard = 4 };

enum SwapChainFlag : uint32_t {
    kSwapChainNonPrerotated = 0x1,
    kSwapChainAllowModeSwitch = 0x2,
    kSwapChainGdiCompatible = 0x4,
};

enum PresentFlag : uint32_t {
    kPresentTest = 0x1,  // show nothing, only test whether presenting would work
    kPresentDoNotSequence = 0x2,
    kPresentRestart = 0x4,
};

constexpr uint32_t kMaxSyncInterval = 4;
constexpr uint32_t kMaxSwapChainBuffers = 16;

struct SwapChainDesc {
    DisplayMode bufferDesc;  // width or height 0: the window's client size
    SampleDesc sampleDesc;
    uint32_t bufferUsage = kBufferUsageRenderTargetOutput;
    uint32_t bufferCount = 1;
    void* outputWindow = nullptr;
    bool windowed = true;
    SwapEffect swapEffect = SwapEffect::Discard;
    uint32_t flags = 0;
};

class SwapChain final : public DeviceChild {
public:
    static Result Create(Device& device, const SwapChainDesc& desc, SwapChain** out);
    ~SwapChain() override;

    // Buffer 0 with a reference for the caller.
    Result GetBuffer(uint32_t index, Texture2D** out);
    // A test present (kPresentTest) shows nothing and answers kStatusOccluded
    // while the window cannot be seen.
    Result Present(uint32_t syncInterval, uint32_t flags);
    // 0 / Unknown keep the current count, size (or take the window's) and format.
    Result ResizeBuffers(uint32_t bufferCount, uint32_t width, uint32_t height, Format format, uint32_t flags);
    // Asks for a window (or full-screen mode) size; recorded for tests.
    Result ResizeTarget(const DisplayMode& mode);
    // `target` null means the output that holds the window (output 0).
    Result SetFullscreenState(bool fullscreen, Output* target);
    // Either pointer may be null; the output comes with a reference.
    Result GetFullscreenState(bool* fullscreen, Output** target);
    Result GetContainingOutput(Output** out);
    SwapChainDesc GetDesc() const;

    // --- for tests and the window module ---------------------------------
    PresentSurface& Surface() const { return *m_surface; }
    uint64_t PresentCount() const;
    uint64_t TestPresentCount() const;
    uint32_t LastSyncInterval() const;
    // False while ResizeTarget was never called.
    bool GetTargetMode(DisplayMode* mode) const;

private:
    SwapChain(DeviceCore& core, const SwapChainDesc& desc, Adapter* adapter, PresentSurface* surface);
    Result MakeBuffer();
    Result Enter(Call call, uint32_t a0 = 0, uint32_t a1 = 0);

    mutable std::mutex m_lock;
    SwapChainDesc m_desc;
    Ref<Adapter> m_adapter;
    Ref<PresentSurface> m_surface;
    Ref<Texture2D> m_buffer;
    bool m_fullscreen = false;
    Ref<Output> m_target;
    bool m_hasTargetMode = false;
    DisplayMode m_targetMode;
    uint64_t m_presents = 0;
    uint64_t m_testPresents = 0;
    uint32_t m_lastSyncInterval = 0;
};

}  // namespace host::gpu
