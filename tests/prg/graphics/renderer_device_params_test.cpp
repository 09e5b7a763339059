#include "graphics/renderer_device_params.h"

#include <gtest/gtest.h>

#include "host/gpu/display/output.h"
#include "host/gpu/display/present_surface.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/display/swap_chain.h"
#include "host/os/window.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "support/device/device_creation_rig.h"

namespace {

using qmgl::CGraphicsDevice;
using testsupport::DeviceCreationRig;

// The renderer's device on a 1920x1200 output: a 1280x720 game drawn
// straight into the back buffer of the game window, a shader-readable depth
// target, and everything released again by the last reference.
TEST(RendererDevice, Creates720pOnA1920x1200OutputAndReleasesEverything)
{
    DeviceCreationRig rig;
    qmgl::IGraphicsErrorSink* sink = rig.params.errorSink;
    rig.params = Graphics::MakeDeviceParams(rig.window);
    rig.params.errorSink = sink;
    CGraphicsDevice* device = rig.Make();
    const Graphics::DisplayModeRecord mode = Graphics::MakeDisplayModeRecord();
    ASSERT_TRUE(device->Create(mode, nullptr));
    EXPECT_TRUE(rig.errors.codes.empty());

    EXPECT_EQ(device->GetGameImage(), device->GetBackBufferTarget());
    EXPECT_EQ(device->GetGameImage()->GetWidth(), 1280);
    EXPECT_EQ(device->GetGameImage()->GetHeight(), 720);
    ASSERT_NE(device->GetDepthTarget(), nullptr);
    EXPECT_EQ(device->GetDepthTarget()->GetEngineFormat(), 108);
    EXPECT_NE(device->GetDepthTarget()->GetTexture()->Shape().bindFlags & host::gpu::kBindShaderResource, 0u);
    // Multithread protection takes over CPU-access locking.
    EXPECT_FALSE(device->GetCreationParams().displaySettings.lockForCpuAccess);
    const host::gpu::SwapChainDesc chain = device->GetSwapChain()->GetDesc();
    EXPECT_EQ(chain.bufferDesc.format, host::gpu::Format::B8G8R8A8UnormSrgb);
    EXPECT_EQ(chain.flags, 2u);
    EXPECT_EQ(chain.bufferCount, 2u);
    EXPECT_FLOAT_EQ(device->GetRefreshRate(), 60.0f);

    // Into exclusive full screen on the output and back, through Create.
    host::gpu::Output* output = nullptr;
    ASSERT_EQ(device->GetSwapChain()->GetContainingOutput(&output), host::gpu::kOk);
    qmgl::S_DISPLAY_SETTINGS settings = device->GetCreationParams().displaySettings;
    settings.windowed = false;
    settings.output = output;
    ASSERT_TRUE(device->Create(mode, &settings));
    output->Release();
    host::gpu::Output* target = nullptr;
    bool fullscreen = false;
    device->GetSwapChain()->GetFullscreenState(&fullscreen, &target);
    EXPECT_TRUE(fullscreen);
    EXPECT_EQ(target, device->GetTargetOutput());
    if (target != nullptr)
        target->Release();

    device->Present(nullptr);
    host::gpu::PresentSurface* surface = host::os::GetWindowSurface(rig.window);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->Width(), 1280u);
    EXPECT_EQ(surface->Height(), 720u);
    surface->Release();
    // The rig releases the device and checks that nothing of it is left.
}

TEST(RendererDevice, ModeRecordAndParameters)
{
    const Graphics::DisplayModeRecord mode = Graphics::MakeDisplayModeRecord();
    EXPECT_EQ(mode.width, 1280);
    EXPECT_EQ(mode.height, 720);
    EXPECT_EQ(mode.depthFormat, 108);
    EXPECT_EQ(mode.depthAsRenderTarget, 1);
    EXPECT_EQ(mode.srgb, 1);
    int window = 0;
    const qmgl::S_GRAPHICS_DEVICE_PARAM params = Graphics::MakeDeviceParams(&window);
    EXPECT_EQ(params.flags & 1u, 1u);
    EXPECT_EQ(params.hookWindow, &window);
    EXPECT_EQ(params.displaySettings.window, &window);
    EXPECT_TRUE(params.multithreadProtection);
    EXPECT_TRUE(params.displaySettings.windowed);
}

}  // namespace
