#include "app/idle_application.h"

#include "app/launch_state.h"
#include "app/platform.h"
#include "app/single_instance.h"
#include "app/singleton_ptr.h"
#include "app/window_state.h"
#include "host/os/debug_output.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/thread_object.h"
#include "qmx/system/event.h"
#include "system/arenas.h"

namespace Game {
namespace {

// "UpdateThread": 64 KiB of stack (raised by the thread layer), normal priority.
constexpr uint32_t kUpdateThreadStack = 0x10000;
constexpr int32_t kUpdateThreadPriority = 3;

template <class T>
T* Referenced(T* object)
{
    if (object != nullptr)
        qmgl::CSafeResource::AddRef(object);
    return object;
}

template <class T>
void ReleaseField(T** field)
{
    T* object = *field;
    *field = nullptr;
    if (object != nullptr)
        qmgl::CSafeResource::Release(object);
}

qmx::system::CEvent* MakeFrameEvent(qmgl::CEngineContext* context, bool signalled)
{
    qmx::system::S_EVENT_PARAM param;
    param.allocator = System::get_game_allocator();
    param.engineContext = context;
    param.initialState = signalled;
    return qmx::system::CEvent::Create(&param);
}

}  // namespace

void IdleApplication::Construct(LaunchState& launch)
{
    m_appDone = Referenced(launch.appDone);
    if (m_appDone != nullptr)
        m_appDone->Reset();
    m_stop = Referenced(launch.stop);
    m_context = Referenced(launch.context);
    System::InitializeAchievements();
    m_frameProduced = MakeFrameEvent(m_context, false);
    m_frameDone = MakeFrameEvent(m_context, true);
    host::os::OutputDebugText(
        "running without a graphics device: nothing is drawn; close the window or press "
        "Ctrl-C to end\n");
}

void IdleApplication::StartUpdateThread()
{
    if (m_context == nullptr || m_stop == nullptr || m_frameProduced == nullptr ||
        m_frameDone == nullptr)
        return;
    m_running.store(true, std::memory_order_release);
    m_updateThread = m_context->CreateThread(&UpdateThreadEntry, this, kUpdateThreadStack,
                                             kUpdateThreadPriority, 0, "UpdateThread");
    if (m_updateThread == nullptr) {
        m_running.store(false, std::memory_order_release);
        return;
    }
    m_updateThread->Start();
}

void IdleApplication::RenderLoopPass()
{
    // A pass draws what the update thread produced; here there is nothing to
    // draw, only the hand-off.
    m_frameProduced->Wait(0);
    m_frameDone->Set();
}

void IdleApplication::JoinUpdateThread()
{
    if (m_updateThread != nullptr)
        qmgl::CThreadObject::Join(m_updateThread);
}

void IdleApplication::Destroy()
{
    System::ClaimUnguardedArenas();
    System::InvalidateAllSingletons();
    System::ShutdownPlatform();
    CloseSingleInstanceMutex();
    ReleaseField(&m_updateThread);
    ReleaseField(&m_frameDone);
    ReleaseField(&m_frameProduced);
    ReleaseField(&m_context);
    ReleaseField(&m_stop);
    host::os::OutputDebugText("the game has shut down\n");
    // Last: from here the main thread may tear the launch record down.
    qmx::system::CEvent* done = m_appDone;
    m_appDone = nullptr;
    if (done != nullptr) {
        done->Set();
        qmgl::CSafeResource::Release(done);
    }
}

uint32_t IdleApplication::UpdateThreadEntry(qmgl::CThreadObject*, void* application)
{
    static_cast<IdleApplication*>(application)->UpdateThreadMain();
    return 0;
}

void IdleApplication::UpdateThreadMain()
{
    System::ClaimUnguardedArenas();
    for (;;) {
        System::RunPlatformCallbacks();
        // The wait paces the pass as the present would; the stop event ends it early.
        if (m_stop->Wait(kIdleFrameMilliseconds))
            RequestQuit(1);
        m_passes.fetch_add(1, std::memory_order_relaxed);
        if (GetQuitFlag() != 0)
            break;
        m_frameProduced->Set();
        m_frameDone->Wait(0);
    }
    m_running.store(false, std::memory_order_release);
    // Wakes a render pass that waits for this pass's hand-off.
    m_frameProduced->Set();
}

}  // namespace Game
