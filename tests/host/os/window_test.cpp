#include "host/os/window.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "host/gpu/display/display_setup.h"
#include "host/gpu/display/factory.h"
#include "host/gpu/display/present_surface.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/display/swap_chain.h"
#include "host/gpu/resource/view.h"

namespace {

namespace os = host::os;
namespace gpu = host::gpu;

struct Received {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};
std::vector<Received> g_received;

intptr_t RecordingProcedure(os::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    g_received.push_back({message, wParam, lParam});
    return os::DefaultWindowProcedure(window, message, wParam, lParam);
}

intptr_t RefusingProcedure(os::WindowHandle, uint32_t message, uintptr_t, intptr_t)
{
    return message == os::kMessageCreate ? -1 : 0;
}

intptr_t PackedSize(int32_t width, int32_t height)
{
    return static_cast<intptr_t>(static_cast<uint32_t>(width) | (static_cast<uint32_t>(height) << 16));
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { g_received.clear(); }
    os::WindowHandle Make(uint32_t style, uint32_t exStyle)
    {
        os::WindowDesc desc;
        desc.procedure = &RecordingProcedure;
        desc.title = "test";
        desc.style = style;
        desc.exStyle = exStyle;
        os::WindowHandle window = os::CreateNativeWindow(desc);
        EXPECT_NE(window, nullptr);
        return window;
    }
};

TEST_F(WindowTest, TheClientAreaIsTheOuterRectangleLessTheFrameOfTheStyle)
{
    struct Case {
        const char* name;
        uint32_t style;
        uint32_t exStyle;
        int32_t frameWidth;   // outer minus client
        int32_t frameHeight;
    };
    const Case cases[] = {
        {"pop-up", os::kStylePopup, 0, 0, 0},
        {"caption", os::kStyleCaption, 0, 6, 29},
        {"caption and client edge", os::kStyleCaption | os::kStyleSysMenu, os::kExStyleClientEdge, 10, 33},
        {"client edge only", 0, os::kExStyleClientEdge, 4, 4},
    };
    for (const Case& c : cases) {
        os::WindowHandle window = Make(c.style, c.exStyle);
        ASSERT_TRUE(os::MoveNativeWindow(window, 10, 20, 1280 + c.frameWidth, 720 + c.frameHeight)) << c.name;
        os::WindowInfo info;
        ASSERT_TRUE(os::GetWindowInfo(window, &info));
        EXPECT_EQ(info.clientWidth, 1280) << c.name;
        EXPECT_EQ(info.clientHeight, 720) << c.name;
        EXPECT_EQ(info.outer.left, 10) << c.name;
        EXPECT_EQ(info.outer.bottom, 20 + 720 + c.frameHeight) << c.name;
        os::DestroyNativeWindow(window);
    }
}

TEST_F(WindowTest, LifeCycleSendsCreateSizeAndDestroyAndEndsTheHandle)
{
    os::WindowHandle window = Make(os::kStyleCaption, 0);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, os::kMessageCreate);
    os::WindowInfo info;
    ASSERT_TRUE(os::GetWindowInfo(window, &info));
    EXPECT_FALSE(info.visible) << "hidden until shown";
    EXPECT_STREQ(info.title, "test");

    g_received.clear();
    EXPECT_FALSE(os::ShowNativeWindow(window, os::kShowNormal));
    EXPECT_EQ(os::GetForegroundWindow(), window) << "a shown window takes the keyboard";
    EXPECT_TRUE(g_received.empty()) << "showing a restored window changes no size";
    ASSERT_TRUE(os::MoveNativeWindow(window, 0, 0, 106, 129));
    ASSERT_TRUE(os::MoveNativeWindow(window, 50, 50, 106, 129)) << "a move alone sends nothing";
    EXPECT_TRUE(os::ShowNativeWindow(window, os::kShowMinimize));
    EXPECT_TRUE(os::ShowNativeWindow(window, os::kShowRestore));
    ASSERT_EQ(g_received.size(), 3u);
    EXPECT_EQ(g_received[0].message, os::kMessageSize);
    EXPECT_EQ(g_received[0].wParam, os::kSizeRestored);
    EXPECT_EQ(g_received[0].lParam, PackedSize(100, 100));
    EXPECT_EQ(g_received[1].wParam, os::kSizeMinimized);
    EXPECT_EQ(g_received[2].wParam, os::kSizeRestored);
    EXPECT_EQ(g_received[2].lParam, PackedSize(100, 100));

    // Closing through the default procedure destroys the window.
    g_received.clear();
    EXPECT_EQ(os::SendWindowMessage(window, os::kMessageClose, 0, 0), 0);
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[1].message, os::kMessageDestroy);
    EXPECT_FALSE(os::IsLiveWindow(window));
    EXPECT_EQ(os::GetForegroundWindow(), nullptr);
    EXPECT_EQ(os::GetLiveWindowCount(), 0u);

    // The dead handle is refused everywhere.
    EXPECT_FALSE(os::DestroyNativeWindow(window));
    EXPECT_FALSE(os::MoveNativeWindow(window, 0, 0, 1, 1));
    EXPECT_FALSE(os::GetWindowInfo(window, &info));
    EXPECT_EQ(os::SetWindowStyle(window, os::kStylePopup), 0u);
    EXPECT_EQ(os::GetWindowSurface(window), nullptr);
    EXPECT_EQ(os::SendWindowMessage(window, os::kMessageClose, 0, 0), 0);
}

TEST_F(WindowTest, AReplacedProcedureReceivesTheMessagesUntilPutBack)
{
    os::WindowHandle window = Make(os::kStylePopup, 0);
    static int s_hooked = 0;
    s_hooked = 0;
    const os::WindowProcedure hook = [](os::WindowHandle, uint32_t, uintptr_t, intptr_t) -> intptr_t {
        ++s_hooked;
        return 7;
    };
    EXPECT_EQ(os::SetWindowProcedure(window, nullptr), nullptr) << "a null procedure is refused";
    EXPECT_EQ(os::GetWindowProcedure(window), &RecordingProcedure);
    EXPECT_EQ(os::SetWindowProcedure(window, hook), &RecordingProcedure);
    g_received.clear();
    EXPECT_EQ(os::SendWindowMessage(window, os::kMessageActivateApp, 1, 0), 7);
    EXPECT_EQ(s_hooked, 1);
    EXPECT_TRUE(g_received.empty());
    EXPECT_EQ(os::SetWindowProcedure(window, &RecordingProcedure), hook);
    os::SendWindowMessage(window, os::kMessageActivateApp, 1, 0);
    EXPECT_EQ(g_received.size(), 1u);
    EXPECT_EQ(s_hooked, 1);
    os::DestroyNativeWindow(window);
    EXPECT_EQ(os::SetWindowProcedure(window, hook), nullptr) << "no window, no change";
    EXPECT_EQ(os::GetWindowProcedure(window), nullptr);
}

TEST_F(WindowTest, CreationFailsWithoutAProcedureOrWhenTheProcedureRefuses)
{
    os::WindowDesc desc;
    EXPECT_EQ(os::CreateNativeWindow(desc), nullptr);
    desc.procedure = &RefusingProcedure;
    EXPECT_EQ(os::CreateNativeWindow(desc), nullptr);
    EXPECT_EQ(os::GetLiveWindowCount(), 0u);
}

TEST_F(WindowTest, ASwapChainForTheWindowPresentsIntoItsSurface)
{
    gpu::ResetSystemSetup();
    os::WindowHandle window = Make(os::kStylePopup, 0);
    ASSERT_TRUE(os::MoveNativeWindow(window, 0, 0, 8, 4));

    gpu::Device* rawDevice = nullptr;
    gpu::Context* rawContext = nullptr;
    ASSERT_EQ(gpu::CreateDevice(nullptr, gpu::DriverType::Hardware, 0, nullptr, 0, &rawDevice, nullptr, &rawContext),
              gpu::kOk);
    gpu::Ref<gpu::Device> device = gpu::Ref<gpu::Device>::Adopt(rawDevice);
    gpu::Ref<gpu::Context> context = gpu::Ref<gpu::Context>::Adopt(rawContext);
    gpu::Adapter* adapter = nullptr;
    ASSERT_EQ(device->GetAdapter(&adapter), gpu::kOk);
    gpu::Factory* rawFactory = nullptr;
    adapter->GetParent(&rawFactory);
    adapter->Release();
    gpu::Ref<gpu::Factory> factory = gpu::Ref<gpu::Factory>::Adopt(rawFactory);

    gpu::SwapChainDesc desc;  // size 0: the window's client size
    desc.bufferDesc.format = gpu::Format::R8G8B8A8Unorm;
    desc.outputWindow = window;
    gpu::SwapChain* rawChain = nullptr;
    ASSERT_EQ(factory->CreateSwapChain(device.Get(), desc, &rawChain), gpu::kOk);
    gpu::Ref<gpu::SwapChain> chain = gpu::Ref<gpu::SwapChain>::Adopt(rawChain);
    EXPECT_EQ(chain->GetDesc().bufferDesc.width, 8u);
    EXPECT_EQ(chain->GetDesc().bufferDesc.height, 4u);

    gpu::Texture2D* buffer = nullptr;
    ASSERT_EQ(chain->GetBuffer(0, &buffer), gpu::kOk);
    gpu::RenderTargetView* view = nullptr;
    ASSERT_EQ(device->CreateRenderTargetView(buffer, nullptr, &view), gpu::kOk);
    const float green[4] = {0, 1, 0, 1};
    context->ClearRenderTargetView(view, green);
    view->Release();
    buffer->Release();
    ASSERT_EQ(chain->Present(1, 0), gpu::kOk);

    gpu::Ref<gpu::PresentSurface> surface = gpu::Ref<gpu::PresentSurface>::Adopt(os::GetWindowSurface(window));
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->PresentCount(), 1u);
    float texel[4] = {};
    ASSERT_TRUE(surface->ReadTexel(7, 3, texel));
    EXPECT_EQ(texel[1], 1.0f);
    EXPECT_EQ(texel[0], 0.0f);

    // The picture outlives the window for whoever holds the surface.
    os::DestroyNativeWindow(window);
    EXPECT_EQ(surface->PresentCount(), 1u);
}

}  // namespace
