#include "host/gpu/display/swap_chain.h"

#include <gtest/gtest.h>

#include "../gpu_test_support.h"
#include "host/gpu/display/factory.h"
#include "host/gpu/display/output.h"
#include "host/gpu/display/present_surface.h"
#include "host/gpu/resource/view.h"

namespace {

using namespace gputest;

int g_window = 0;  // any address serves as a window handle

struct SwapChainFixture : TestDevice {
    Ref<Factory> factory;

    SwapChainFixture()
    {
        Adapter* adapter = nullptr;
        EXPECT_EQ(device->GetAdapter(&adapter), kOk);
        Factory* parent = nullptr;
        adapter->GetParent(&parent);
        adapter->Release();
        factory = Ref<Factory>::Adopt(parent);
    }

    static SwapChainDesc Desc(uint32_t width, uint32_t height)
    {
        SwapChainDesc desc;
        desc.bufferDesc.width = width;
        desc.bufferDesc.height = height;
        desc.bufferDesc.format = Format::B8G8R8A8Unorm;
        desc.bufferUsage = kBufferUsageRenderTargetOutput | kBufferUsageShaderInput;
        desc.bufferCount = 2;
        desc.outputWindow = &g_window;
        return desc;
    }

    Ref<SwapChain> Make(const SwapChainDesc& desc)
    {
        SwapChain* chain = nullptr;
        EXPECT_EQ(factory->CreateSwapChain(device.Get(), desc, &chain), kOk);
        return Ref<SwapChain>::Adopt(chain);
    }

    void ClearBackBuffer(SwapChain& chain, const float rgba[4])
    {
        Texture2D* buffer = nullptr;
        ASSERT_EQ(chain.GetBuffer(0, &buffer), kOk);
        RenderTargetView* view = nullptr;
        ASSERT_EQ(device->CreateRenderTargetView(buffer, nullptr, &view), kOk);
        context->ClearRenderTargetView(view, rgba);
        view->Release();
        buffer->Release();
    }
};

TEST(SwapChainTest, PresentCopiesTheBackBufferToTheWindowSurface)
{
    SwapChainFixture f;
    Ref<SwapChain> chain = f.Make(SwapChainFixture::Desc(4, 2));
    const float red[4] = {1, 0, 0, 1};
    f.ClearBackBuffer(*chain, red);
    ASSERT_EQ(chain->Present(1, 0), kOk);
    const PresentSurface& surface = chain->Surface();
    EXPECT_EQ(surface.Width(), 4u);
    EXPECT_EQ(surface.Height(), 2u);
    EXPECT_EQ(surface.PresentCount(), 1u);
    EXPECT_EQ(surface.LastSyncInterval(), 1u);
    std::vector<uint8_t> expected;
    for (int i = 0; i < 8; ++i)
        expected.insert(expected.end(), {0, 0, 255, 255});
    EXPECT_EQ(surface.ReadPixels(), expected);
    float texel[4];
    ASSERT_TRUE(surface.ReadTexel(3, 1, texel));
    EXPECT_EQ(texel[0], 1.0f);

    // A test present shows nothing.
    const float blue[4] = {0, 0, 1, 1};
    f.ClearBackBuffer(*chain, blue);
    ASSERT_EQ(chain->Present(0, kPresentTest), kOk);
    EXPECT_EQ(surface.PresentCount(), 1u);
    EXPECT_EQ(chain->TestPresentCount(), 1u);
    EXPECT_EQ(surface.ReadPixels(), expected);
    EXPECT_EQ(chain->Present(kMaxSyncInterval + 1, 0), kErrorInvalidCall);
    ASSERT_EQ(chain->Present(0, 0), kOk);
    EXPECT_EQ(surface.LastSyncInterval(), 0u);
    EXPECT_EQ(surface.ReadPixels()[0], 255) << "blue now";
}

// Idle frames clear to the same colour and present it again: the clear then
// writes nothing and the present copies nothing; any write in between (a
// clear to another colour, bytes handed out for writing) brings both back.
TEST(SwapChainTest, AnUnchangedBackBufferIsNotCopiedAgain)
{
    SwapChainFixture f;
    Ref<SwapChain> chain = f.Make(SwapChainFixture::Desc(4, 2));
    const PresentSurface& surface = chain->Surface();
    const float red[4] = {1, 0, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    f.ClearBackBuffer(*chain, red);
    ASSERT_EQ(chain->Present(1, 0), kOk);
    EXPECT_EQ(surface.CopyCount(), 1u);
    for (int frame = 0; frame < 3; ++frame) {
        f.ClearBackBuffer(*chain, red);
        ASSERT_EQ(chain->Present(1, 0), kOk);
    }
    EXPECT_EQ(surface.PresentCount(), 4u);
    EXPECT_EQ(surface.CopyCount(), 1u) << "the same red was neither cleared nor copied again";

    f.ClearBackBuffer(*chain, blue);
    ASSERT_EQ(chain->Present(1, 0), kOk);
    EXPECT_EQ(surface.CopyCount(), 2u);
    EXPECT_EQ(surface.ReadPixels()[0], 255) << "blue";

    // Bytes written behind the clear's back: the next clear to blue writes again.
    Texture2D* buffer = nullptr;
    ASSERT_EQ(chain->GetBuffer(0, &buffer), kOk);
    buffer->GetSubresourceData(0)[0] = 7;
    buffer->Release();
    ASSERT_EQ(chain->Present(1, 0), kOk);
    EXPECT_EQ(surface.CopyCount(), 3u);
    EXPECT_EQ(surface.ReadPixels()[0], 7);
    f.ClearBackBuffer(*chain, blue);
    ASSERT_EQ(chain->Present(1, 0), kOk);
    EXPECT_EQ(surface.CopyCount(), 4u);
    EXPECT_EQ(surface.ReadPixels()[0], 255);
}

TEST(SwapChainTest, BuffersResizeOnlyWhenNobodyElseHoldsThem)
{
    SwapChainFixture f;
    Ref<SwapChain> chain = f.Make(SwapChainFixture::Desc(8, 8));
    Texture2D* buffer = nullptr;
    ASSERT_EQ(chain->GetBuffer(0, &buffer), kOk);
    EXPECT_EQ(chain->GetBuffer(1, &buffer), kErrorInvalidCall) << "only buffer 0 is reachable";
    ASSERT_EQ(chain->GetBuffer(0, &buffer), kOk);
    RenderTargetView* view = nullptr;
    ASSERT_EQ(f.device->CreateRenderTargetView(buffer, nullptr, &view), kOk);
    buffer->Release();
    buffer->Release();
    EXPECT_EQ(chain->ResizeBuffers(2, 16, 4, Format::Unknown, 0), kErrorInvalidCall) << "a view holds the buffer";
    view->Release();
    ASSERT_EQ(chain->ResizeBuffers(0, 16, 4, Format::B8G8R8A8UnormSrgb, kSwapChainAllowModeSwitch), kOk);
    const SwapChainDesc desc = chain->GetDesc();
    EXPECT_EQ(desc.bufferDesc.width, 16u);
    EXPECT_EQ(desc.bufferDesc.height, 4u);
    EXPECT_EQ(desc.bufferDesc.format, Format::B8G8R8A8UnormSrgb);
    EXPECT_EQ(desc.bufferCount, 2u);
    EXPECT_EQ(desc.flags, static_cast<uint32_t>(kSwapChainAllowModeSwitch));
    ASSERT_EQ(chain->GetBuffer(0, &buffer), kOk);
    EXPECT_EQ(buffer->GetDesc().width, 16u);
    EXPECT_EQ(buffer->GetDesc().format, Format::B8G8R8A8UnormSrgb);
    buffer->Release();
    EXPECT_EQ(chain->ResizeBuffers(0, 0, 0, Format::R32Float, 0), kErrorInvalidCall) << "not a display format";

    f.device->Failures().Inject(Call::ResizeBuffers, kErrorDeviceRemoved);
    EXPECT_EQ(chain->ResizeBuffers(0, 32, 32, Format::Unknown, 0), kErrorDeviceRemoved);
    EXPECT_EQ(chain->GetDesc().bufferDesc.width, 16u);
}

PresentSurface* g_surface = nullptr;

PresentSurface* ResolveTestWindow(void* window)
{
    if (window != &g_window || g_surface == nullptr)
        return nullptr;
    g_surface->AddRef();
    return g_surface;
}

TEST(SwapChainTest, AWindowsOwnSurfaceReceivesThePicture)
{
    SwapChainFixture f;
    Ref<PresentSurface> surface = Ref<PresentSurface>::Adopt(PresentSurface::Create());
    surface->SetClientSize(320, 200);
    g_surface = surface.Get();
    SetWindowSurfaceResolver(ResolveTestWindow);
    Ref<SwapChain> chain = f.Make(SwapChainFixture::Desc(0, 0));
    SetWindowSurfaceResolver(nullptr);
    g_surface = nullptr;
    EXPECT_EQ(chain->GetDesc().bufferDesc.width, 320u) << "the client size";
    EXPECT_EQ(&chain->Surface(), surface.Get());
    ASSERT_EQ(chain->Present(1, 0), kOk);
    EXPECT_EQ(surface->PresentCount(), 1u);
    EXPECT_EQ(surface->Width(), 320u);
    chain.Reset();
    EXPECT_EQ(surface->GetRefCount(), 1u) << "the window keeps its surface";
}

TEST(SwapChainTest, FullScreenStateFollowsItsCallsAndTheCreationFlag)
{
    SwapChainFixture f;
    Ref<SwapChain> chain = f.Make(SwapChainFixture::Desc(8, 8));
    bool fullscreen = true;
    Output* target = reinterpret_cast<Output*>(1);
    ASSERT_EQ(chain->GetFullscreenState(&fullscreen, &target), kOk);
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(target, nullptr);
    ASSERT_EQ(chain->SetFullscreenState(true, nullptr), kOk);
    ASSERT_EQ(chain->GetFullscreenState(&fullscreen, &target), kOk);
    EXPECT_TRUE(fullscreen);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetIndex(), 0u);
    Output* containing = nullptr;
    ASSERT_EQ(chain->GetContainingOutput(&containing), kOk);
    EXPECT_EQ(containing, target) << "one set of outputs per device";
    containing->Release();
    target->Release();
    EXPECT_FALSE(chain->GetDesc().windowed);
    ASSERT_EQ(chain->SetFullscreenState(false, nullptr), kOk);
    ASSERT_EQ(chain->GetFullscreenState(&fullscreen, nullptr), kOk);
    EXPECT_FALSE(fullscreen);

    SwapChainDesc exclusive = SwapChainFixture::Desc(8, 8);
    exclusive.windowed = false;
    Ref<SwapChain> second = f.Make(exclusive);
    ASSERT_EQ(second->GetFullscreenState(&fullscreen, nullptr), kOk);
    EXPECT_TRUE(fullscreen);

    DisplayMode mode;
    mode.width = 1280;
    mode.height = 720;
    ASSERT_EQ(chain->ResizeTarget(mode), kOk);
    DisplayMode asked;
    ASSERT_TRUE(chain->GetTargetMode(&asked));
    EXPECT_EQ(asked.width, 1280u);
}

TEST(SwapChainTest, CreationChecksItsDescription)
{
    SwapChainFixture f;
    struct Case {
        const char* name;
        void (*change)(SwapChainDesc&);
    };
    const Case cases[] = {
        {"no window", [](SwapChainDesc& d) { d.outputWindow = nullptr; }},
        {"no buffers", [](SwapChainDesc& d) { d.bufferCount = 0; }},
        {"17 buffers", [](SwapChainDesc& d) { d.bufferCount = 17; }},
        {"not a display format", [](SwapChainDesc& d) { d.bufferDesc.format = Format::R32Float; }},
        {"3 samples", [](SwapChainDesc& d) { d.sampleDesc.count = 3; }},
        {"flip with one buffer",
         [](SwapChainDesc& d) {
             d.swapEffect = SwapEffect::FlipDiscard;
             d.bufferCount = 1;
         }},
        {"no usage", [](SwapChainDesc& d) { d.bufferUsage = 0; }},
        {"no size and no window size",
         [](SwapChainDesc& d) {
             d.bufferDesc.width = 0;
             d.bufferDesc.height = 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwapChainDesc desc = SwapChainFixture::Desc(8, 8);
        c.change(desc);
        SwapChain* chain = nullptr;
        EXPECT_EQ(f.factory->CreateSwapChain(f.device.Get(), desc, &chain), kErrorInvalidCall);
        EXPECT_EQ(chain, nullptr);
    }
    f.device->Failures().Inject(Call::CreateSwapChain, kErrorOutOfMemory);
    SwapChain* chain = nullptr;
    EXPECT_EQ(f.factory->CreateSwapChain(f.device.Get(), SwapChainFixture::Desc(8, 8), &chain), kErrorOutOfMemory);
    EXPECT_EQ(f.device->Core().LiveCount(ObjectKind::SwapChain), 0u);
    EXPECT_EQ(f.device->Core().LiveCount(ObjectKind::Texture2D), 0u);
}

TEST(SwapChainTest, GammaControlsReachTheOutputThatShowsTheSwapChain)
{
    SystemSetup setup = DefaultSystemSetup();
    setup.outputs[0].gammaControlPoints = 2000;  // more than a control holds
    SetSystemSetup(setup);
    Device* raw = nullptr;
    ASSERT_EQ(CreateDevice(nullptr, DriverType::Hardware, 0, nullptr, 0, &raw, nullptr, nullptr), kOk);
    Ref<Device> device = Ref<Device>::Adopt(raw);
    Adapter* adapter = nullptr;
    ASSERT_EQ(device->GetAdapter(&adapter), kOk);
    Factory* factory = nullptr;
    adapter->GetParent(&factory);
    adapter->Release();
    SwapChain* chain = nullptr;
    ASSERT_EQ(factory->CreateSwapChain(device.Get(), SwapChainFixture::Desc(8, 8), &chain), kOk);
    factory->Release();

    Output* output = nullptr;
    ASSERT_EQ(chain->GetContainingOutput(&output), kOk);
    GammaControlCapabilities caps;
    ASSERT_EQ(output->GetGammaControlCapabilities(&caps), kOk);
    EXPECT_EQ(caps.controlPointCount, 2000u);
    EXPECT_EQ(caps.controlPointPositions[kMaxGammaControlPoints - 1], 1.0f);
    GammaControl control;
    EXPECT_FALSE(output->GetGammaControl(&control));
    control.curve[10].green = 0.5f;
    ASSERT_EQ(output->SetGammaControl(control), kOk);
    output->Release();

    Output* again = nullptr;
    ASSERT_EQ(chain->GetContainingOutput(&again), kOk);
    GammaControl stored;
    ASSERT_TRUE(again->GetGammaControl(&stored));
    EXPECT_EQ(stored.curve[10].green, 0.5f);
    again->Release();
    chain->Release();
    ResetSystemSetup();
}

}  // namespace
