#include "graphics/renderer.h"

#include <gtest/gtest.h>

#include "host/gpu/call.h"
#include "host/gpu/failure_injector.h"
#include "host/gpu/present_surface.h"
#include "host/os/window.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/render_target.h"
#include "qmgl/device/texture.h"
#include "qmgl/model/primitive_mesh.h"
#include "support/device_creation_rig.h"

namespace {

using Graphics::Renderer;
using testsupport::DeviceCreationRig;

int32_t WidthOf(const qmgl::CTexture* texture)
{
    return texture != nullptr ? texture->Record().width : -1;
}

int32_t HeightOf(const qmgl::CTexture* texture)
{
    return texture != nullptr ? texture->Record().height : -1;
}

// The rig checks at its end that the device and every object of the
// stand-in device are gone again.
TEST(Renderer, BuildsTheDeviceAndEveryScreenTargetAt720p)
{
    DeviceCreationRig rig;
    {
        Renderer renderer(nullptr, rig.window, &rig.allocator);
        ASSERT_TRUE(renderer.CanDraw());
        ASSERT_NE(renderer.GetDevice(), nullptr);
        EXPECT_EQ(renderer.GetDevice()->GetGameImage()->GetWidth(), 1280);
        ASSERT_NE(renderer.GetScreenTargets(), nullptr);
        for (int32_t i = 0; i < Graphics::kScreenTargetCount; ++i) {
            const auto id = static_cast<Graphics::ScreenTargetId>(i);
            const qmgl::CTexture* target = renderer.GetTarget(id);
            ASSERT_NE(target, nullptr) << "target " << i;
            const Graphics::ScreenTargetShape shape = Graphics::GetScreenTargetShape(id, 1, 1280, 720, 0);
            EXPECT_EQ(WidthOf(target), shape.width) << "target " << i;
            EXPECT_EQ(HeightOf(target), shape.height) << "target " << i;
            EXPECT_EQ(target->Record().EngineFormat(), shape.format) << "target " << i;
        }
        // The sampler word is changed on the created texture.
        EXPECT_EQ(renderer.GetTarget(Graphics::kShadowColour0)->Record().sampler0 >> 10, 5);
        EXPECT_EQ(renderer.GetDepthStencil(), renderer.GetDevice()->GetDepthTarget());
        EXPECT_EQ(renderer.GetHalfTarget(3), nullptr) << "indices outside an accessor's range";
        EXPECT_EQ(renderer.GetGBuffer(-1), nullptr);
        EXPECT_EQ(renderer.GetSecondScreenTarget(), nullptr);
        EXPECT_NE(renderer.GetFullScreenQuad(), nullptr);
        ASSERT_NE(renderer.GetSphereMesh(), nullptr);
        EXPECT_EQ(renderer.GetSphereMesh()->GetSlices(), 12);
        EXPECT_EQ(renderer.GetSphereMesh()->GetStacks(), 6);
    }
    EXPECT_EQ(qmgl::CGraphicsDevice::GetProcessDevice(), nullptr);
}

TEST(Renderer, ResizeRebuildsTheTargetsAtTheReconfiguredSize)
{
    struct Case {
        int32_t width;
        int32_t height;
        int32_t halfWidth;
        int32_t halfHeight;
        int32_t cullWidth;
        int32_t cullHeight;
    };
    const Case cases[] = {{1920, 1080, 960, 540, 120, 68}, {1366, 768, 683, 384, 86, 48}};
    for (const Case& c : cases) {
        DeviceCreationRig rig;
        Renderer renderer(nullptr, rig.window, &rig.allocator);
        ASSERT_TRUE(renderer.CanDraw());
        ASSERT_TRUE(renderer.ReconfigureSwapChain(c.width, c.height, 0, 0, nullptr)) << c.width;
        renderer.Resize();
        EXPECT_EQ(renderer.GetMode().width, c.width);
        EXPECT_EQ(renderer.GetDevice()->GetGameImage()->GetWidth(), c.width);
        EXPECT_EQ(renderer.GetDevice()->GetGameImage()->GetHeight(), c.height);
        EXPECT_EQ(WidthOf(renderer.GetHalfTarget(0)), c.halfWidth);
        EXPECT_EQ(HeightOf(renderer.GetHalfTarget(0)), c.halfHeight);
        EXPECT_EQ(WidthOf(renderer.GetHdrSceneTarget()), c.width);
        EXPECT_EQ(WidthOf(renderer.GetTarget(Graphics::kLightCullReduction0)), c.cullWidth);
        EXPECT_EQ(HeightOf(renderer.GetTarget(Graphics::kLightCullReduction0)), c.cullHeight);
        EXPECT_EQ(WidthOf(renderer.GetTarget(Graphics::kLightCullReduction1)), 20);
        // The depth-stencil entry names the device's new target.
        ASSERT_NE(renderer.GetDepthStencil(), nullptr);
        EXPECT_EQ(renderer.GetDepthStencil(), renderer.GetDevice()->GetDepthTarget());
        EXPECT_EQ(renderer.GetDepthStencil()->GetWidth(), c.width);
    }
}

TEST(Renderer, AFrameClearsTheOutputAndPresentsItIntoTheWindow)
{
    DeviceCreationRig rig;
    Renderer renderer(nullptr, rig.window, &rig.allocator);
    renderer.SetPresentInterval(0);
    ASSERT_TRUE(renderer.CanDraw());
    host::gpu::PresentSurface* surface = host::os::GetWindowSurface(rig.window);
    ASSERT_NE(surface, nullptr);
    const uint64_t before = surface->PresentCount();

    renderer.SetViewport();
    renderer.RestoreOutputTargets();
    // Red in bits 0-7, opaque.
    ASSERT_TRUE(renderer.ClearTarget(Graphics::kFrameClearMask, 0xff0000ff, 1.0f, 0));
    renderer.EndFrame();
    EXPECT_LT(renderer.GetDevice()->GetTargetStackTop(), 0) << "the frame pops its targets";
    renderer.PresentWithSound();

    EXPECT_EQ(surface->PresentCount(), before + 1);
    EXPECT_EQ(surface->Width(), 1280u);
    float texel[4] = {};
    ASSERT_TRUE(surface->ReadTexel(640, 360, texel));
    EXPECT_FLOAT_EQ(texel[0], 1.0f);
    EXPECT_FLOAT_EQ(texel[1], 0.0f);
    EXPECT_FLOAT_EQ(texel[3], 1.0f);
    surface->Release();
}

// A swap chain that cannot be resized leaves a renderer that cannot draw but
// keeps the loop going; the next reconfiguration that succeeds draws again.
TEST(Renderer, AFailedReconfigurationStopsDrawingUntilOneSucceeds)
{
    DeviceCreationRig rig;
    Renderer renderer(nullptr, rig.window, &rig.allocator);
    renderer.SetPresentInterval(0);
    ASSERT_TRUE(renderer.CanDraw());
    ASSERT_NE(rig.hostDevice, nullptr);
    rig.hostDevice->Failures().Inject(host::gpu::Call::ResizeBuffers);

    EXPECT_FALSE(renderer.ReconfigureSwapChain(1600, 900, 0, 0, nullptr));
    EXPECT_FALSE(renderer.CanDraw());
    renderer.SetViewport();
    renderer.RestoreOutputTargets();
    EXPECT_FALSE(renderer.ClearTarget(Graphics::kFrameClearMask, Graphics::kFrameClearColour, 1.0f, 0));
    renderer.EndFrame();
    renderer.PresentWithSound();

    ASSERT_TRUE(renderer.ReconfigureSwapChain(1600, 900, 0, 0, nullptr));
    renderer.Resize();
    EXPECT_TRUE(renderer.CanDraw());
    EXPECT_EQ(WidthOf(renderer.GetHdrSceneTarget()), 1600);
    renderer.SetViewport();
    EXPECT_TRUE(renderer.ClearTarget(Graphics::kFrameClearMask, Graphics::kFrameClearColour, 1.0f, 0));
    renderer.EndFrame();
}

TEST(Renderer, WithoutADeviceNothingIsDrawnButTheLoopStillPresents)
{
    DeviceCreationRig rig;
    host::gpu::SystemFailures().Inject(host::gpu::Call::CreateDevice);
    Renderer renderer(nullptr, rig.window, &rig.allocator);
    renderer.SetPresentInterval(0);
    EXPECT_FALSE(renderer.CanDraw());
    EXPECT_EQ(renderer.GetScreenTargets(), nullptr);
    EXPECT_EQ(renderer.GetHdrSceneTarget(), nullptr);
    renderer.SetViewport();
    renderer.RestoreOutputTargets();
    EXPECT_FALSE(renderer.ClearTarget(Graphics::kFrameClearMask, Graphics::kFrameClearColour, 1.0f, 0));
    renderer.EndFrame();
    renderer.PresentWithSound();
    renderer.Resize();
    EXPECT_EQ(renderer.GetPresentCount(), 1u);
    EXPECT_EQ(renderer.GetScreenTargets(), nullptr) << "a renderer that cannot draw builds no targets";
    EXPECT_EQ(renderer.GetFullScreenQuad(), nullptr);
    EXPECT_EQ(renderer.GetSphereMesh(), nullptr);
}

}  // namespace
