#include "app/program_entry.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/application.h"
#include "app/launch_state.h"
#include "app/platform/main_window.h"
#include "app/message_pump.h"
#include "app/platform/platform.h"
#include "app/platform/single_instance.h"
#include "host/os/debug_output.h"
#include "host/os/message_queue.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/thread_object.h"
#include "qmx/system/event.h"
#include "system/memory/engine_memory.h"

namespace Game {
namespace {

// "RenderThread": 64 KiB of stack (raised by the thread layer), normal priority.
constexpr uint32_t kRenderThreadStack = 0x10000;
constexpr int32_t kRenderThreadPriority = 3;

// Undoes a start that failed after the platform came up.
void AbandonStart(LaunchState& launch)
{
    launch.Release();
    DestroyMainWindow();
    System::ReleaseEngineMemory();
    System::ShutdownPlatform();
    CloseSingleInstanceMutex();
}

bool StartRenderThread(LaunchState& launch)
{
    qmgl::CThreadObject* thread =
        launch.context->CreateThread(&RenderThreadEntry, &launch, kRenderThreadStack,
                                     kRenderThreadPriority, 0, "RenderThread");
    if (thread == nullptr)
        return false;
    if (launch.renderThread != nullptr)
        qmgl::CSafeResource::Release(launch.renderThread);
    launch.renderThread = thread;
    thread->Start();
    return true;
}

// One instance per user: a second start ends here, before any window, and
// says who holds the lock; so does a start that cannot take it at all.
int EndWithoutTheLock(SingleInstanceState state, const std::string& refusal)
{
    host::os::OutputDebugText(("qrvn: " + refusal + "\n").c_str());
    return state == SingleInstanceState::AlreadyRunning ? kAlreadyRunningExitCode : kStartFailedExitCode;
}

}  // namespace

int WinMain(const EntryOptions& options)
{
    std::string refusal;
    const SingleInstanceState instance = CreateSingleInstanceMutex(&refusal);
    if (instance != SingleInstanceState::Owned)
        return EndWithoutTheLock(instance, refusal);
    // Every start that ends early says why and gives a failure code: a 0
    // here would pass for a game that ran.
    if (!System::InitializePlatform()) {
        host::os::OutputDebugText("qrvn: the store platform could not be started\n");
        CloseSingleInstanceMutex();
        return kStartFailedExitCode;
    }
    System::StartPlatformCallbacks();

    Application game(options.gameOptions != nullptr ? *options.gameOptions : ApplicationOptions{});
    LaunchState launch;
    launch.application = options.application != nullptr ? options.application : &game;
    launch.arenasLaidOut = options.arenasLaidOut;
    if (!launch.Initialize()) {
        AbandonStart(launch);
        return kStartFailedExitCode;
    }
    // Before the render thread runs, so that no signal meets the default
    // disposition once the game is under way.
    if (options.quitOnSignals)
        host::os::InstallQuitSignalHandlers();
    if (!StartRenderThread(launch)) {
        host::os::OutputDebugText("qrvn: \"RenderThread\" could not be started\n");
        host::os::RemoveQuitSignalHandlers();
        AbandonStart(launch);
        return kStartFailedExitCode;
    }

    PumpMessages(launch);

    if (!launch.appDone->Wait(options.appDoneWaitMilliseconds)) {
        // The render thread still runs and may use anything: no exit
        // handlers or static destructors may run under it, so the process
        // ends without them, after the output is written out.
        std::fflush(nullptr);
        std::_Exit(kAppDoneTimeoutExitCode);
    }
    if (options.quitOnSignals)
        host::os::RemoveQuitSignalHandlers();
    qmgl::CThreadObject::Join(launch.renderThread);
    launch.Release();
    // A game ended from its menu still has its window.
    DestroyMainWindow();
    System::ReleaseEngineMemory();
    // The application gives the lock back; this covers one that did not.
    CloseSingleInstanceMutex();
    return launch.startFailed.load(std::memory_order_acquire) ? kStartFailedExitCode : 0;
}

int WinMain()
{
    return WinMain(EntryOptions{});
}

}  // namespace Game
