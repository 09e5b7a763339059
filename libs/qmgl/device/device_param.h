// The records the graphics device is configured with: creation parameters,
// display settings and the back-buffer description. The device keeps copies.
#pragma once
#include <cstdint>

#include "qmgl/device/context/context_desc.h"

namespace host::gpu {
class Adapter;
class Context;
class Device;
class Output;
class SwapChain;
}  // namespace host::gpu

namespace qmgl {

class CGraphicsDevice;
class IMemoryAllocator;

// Receives the result code of every failing device call.
class IGraphicsErrorSink {
public:
    virtual ~IGraphicsErrorSink() = default;
    virtual void OnError(const int32_t* resultCode) = 0;
};

struct S_DISPLAY_MODE {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshNumerator = 0;
    uint32_t refreshDenominator = 0;
    uint32_t format = 0;
    uint32_t scanlineOrdering = 0;
    uint32_t scaling = 0;
};

struct S_DISPLAY_SETTINGS {
    void* window = nullptr;
    uint32_t framesInFlight = 4;
    S_CONTEXT_DESC contextDesc;
    bool windowed = true;
    bool lockForCpuAccess = false;
    bool forceOffscreenImage = false;
    host::gpu::Output* output = nullptr;
    uint32_t modeFlags = 0;          // bit 0: use the explicit display mode
    S_DISPLAY_MODE displayMode;
    uint32_t swapChainFlags = 0;
    int32_t width = 0;               // 0 or less: the description's width
    int32_t height = 0;
};

struct S_DISPLAY_DESC {
    int32_t width = 640;
    int32_t height = 480;
    int32_t bufferCount = 2;
    int32_t colorFormat = 0;         // engine format index
    int32_t depthFormat = 5;         // 125: no depth buffer
    int32_t syncInterval = 1;
    int32_t spare = 9;
    int32_t multisampleIndex = 0;    // 0, 1, 2: 1, 2, 4 samples
    int32_t depthWidth = 640;
    int32_t depthHeight = 480;
    int32_t depthAsRenderTarget = 0;
    int32_t srgb = 1;
};

struct S_PRESENT_PARAM {
    bool useAlternate = false;
    host::gpu::SwapChain* swapChain = nullptr;
};

struct S_GRAPHICS_DEVICE_PARAM {
    host::gpu::Adapter* adapter = nullptr;
    uint32_t creationFlags = 0;
    S_CONTEXT_STATE_DESC contextStateDesc;
    CGraphicsDevice* deviceToAdopt = nullptr;
    IMemoryAllocator* textureDataAllocator = nullptr;
    IMemoryAllocator* deviceAllocator = nullptr;
    uint32_t viewFlags = 1;          // bit 0: linear and sRGB shader views
    void* hookWindow = nullptr;
    uint32_t flags = 0;              // bit 0: replace the window procedure
    bool multithreadProtection = false;
    const uint32_t* featureLevels = nullptr;
    uint32_t featureLevelCount = 0;
    host::gpu::Device* hostDevice = nullptr;
    host::gpu::Context* hostImmediateContext = nullptr;
    host::gpu::SwapChain* hostSwapChain = nullptr;
    IGraphicsErrorSink* errorSink = nullptr;
    S_DISPLAY_SETTINGS displaySettings;
    S_PRESENT_PARAM defaultPresent;
};

}  // namespace qmgl
