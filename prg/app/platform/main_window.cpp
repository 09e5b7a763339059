#include "app/platform/main_window.h"

#include "system/platform/window_state.h"
#include "host/os/message_queue.h"
#include "host/os/window.h"
#include "qmgl/core/engine_context.h"

namespace Game {
namespace {

constexpr uint32_t kMainWindowStyle =
    host::os::kStyleClipChildren | host::os::kStyleSysMenu | host::os::kStyleMinimizeBox;
constexpr uint32_t kMainWindowExStyle = host::os::kExStyleClientEdge;

// The engine context's creation record: fixed and network drive threads
// with the start-up drive flag, 30 file records, 2 mounts ("ROOT:" and
// "RES:"), drive threads at priority 1.
qmgl::S_ENGINE_CONTEXT_PARAM EngineContextParams()
{
    qmgl::S_ENGINE_CONTEXT_PARAM params;
    params.fileSystem.flags = 0x20007;
    params.fileSystem.fileCount = 30;
    params.fileSystem.mountCount = 2;
    params.fileSystem.threadPriority = 1;
    return params;
}

}  // namespace

intptr_t MainWindowProc(host::os::WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam)
{
    switch (message) {
    case host::os::kMessageCreate:
        host::os::ShowNativeWindow(window, host::os::kShowNormal);
        break;
    case host::os::kMessageDestroy:
        // No one may use the handle once the window is gone.
        if (GetMainWindow() == window)
            SetMainWindow(nullptr);
        host::os::PostQuitMessage(0);
        break;
    case host::os::kMessageSize:
        SetMinimized(wParam == host::os::kSizeMinimized);
        // Coming back from minimised in exclusive full screen needs the
        // swap chain set up again.
        if (wParam == host::os::kSizeRestored && IsExclusiveFullScreen())
            SetSwapChainRefreshPending(true);
        break;
    case host::os::kMessageClose:
        host::os::DestroyNativeWindow(window);
        break;
    case kPrivateMessage:
        return 0;
    default:
        break;
    }
    return host::os::DefaultWindowProcedure(window, message, wParam, lParam);
}

qmgl::CEngineContext* CreateMainWindow(void* block, uint64_t blockSize)
{
    host::os::WindowDesc desc;
    desc.procedure = &MainWindowProc;
    desc.title = "";
    desc.style = kMainWindowStyle;
    desc.exStyle = kMainWindowExStyle;
    host::os::WindowHandle window = host::os::CreateNativeWindow(desc);
    if (window == nullptr)
        return nullptr;
    host::os::SetWindowTitle(window, kMainWindowTitle);

    // Grow the outer rectangle by what the frame takes, so that the client
    // area is exactly the initial size.
    host::os::WindowInfo info;
    host::os::GetWindowInfo(window, &info);
    const int32_t outerWidth = info.outer.Width() - info.clientWidth + kInitialClientWidth;
    const int32_t outerHeight = info.outer.Height() - info.clientHeight + kInitialClientHeight;
    host::os::MoveNativeWindow(window, outerWidth >> 2, outerHeight >> 2, outerWidth, outerHeight);
    host::os::ShowNativeWindow(window, host::os::kShowNormal);

    SetMainWindow(window);
    ReadMonitorRect();

    const qmgl::S_ENGINE_CONTEXT_PARAM params = EngineContextParams();
    qmgl::CEngineContext* context = qmgl::CEngineContext::Create(block, blockSize, &params);
    if (context == nullptr)
        DestroyMainWindow();
    return context;
}

void DestroyMainWindow()
{
    host::os::WindowHandle window = GetMainWindow();
    SetMainWindow(nullptr);
    if (window != nullptr)
        host::os::DestroyNativeWindow(window);
}

}  // namespace Game
