#include "graphics/renderer_device_params.h"

namespace Graphics {
namespace {

constexpr int32_t kGameWidth = 1280;
constexpr int32_t kGameHeight = 720;
constexpr int32_t kColorFormat = 1;    // B8G8R8A8
constexpr int32_t kDepthFormat = 108;  // D32 float with 8-bit stencil
constexpr uint32_t kReplaceWindowProcedure = 1;
constexpr uint32_t kSwapChainAllowModeSwitch = 2;

}  // namespace

DisplayModeRecord MakeDisplayModeRecord()
{
    DisplayModeRecord mode;
    mode.width = kGameWidth;
    mode.height = kGameHeight;
    mode.bufferCount = 2;
    mode.colorFormat = kColorFormat;
    mode.depthFormat = kDepthFormat;
    mode.syncInterval = 1;
    mode.spare = 9;
    mode.multisampleIndex = 0;
    mode.depthWidth = kGameWidth;
    mode.depthHeight = kGameHeight;
    mode.depthAsRenderTarget = 1;
    mode.srgb = 1;
    return mode;
}

qmgl::S_GRAPHICS_DEVICE_PARAM MakeDeviceParams(void* window)
{
    qmgl::S_GRAPHICS_DEVICE_PARAM params;
    params.flags |= kReplaceWindowProcedure;
    params.hookWindow = window;
    params.displaySettings.window = window;
    params.displaySettings.windowed = true;
    params.displaySettings.lockForCpuAccess = true;
    params.displaySettings.swapChainFlags = kSwapChainAllowModeSwitch;
    params.multithreadProtection = true;
    return params;
}

}  // namespace Graphics
