#include "app/launch_state.h"

#include <new>
#include <string>

#include "app/application_shell.h"
#include "app/platform/main_window.h"
#include "app/path_roots.h"
#include "system/platform/share_features.h"
#include "graphics/display_resolution.h"
#include "host/os/debug_output.h"
#include "qmgl/cloth/cloth_part_kinds.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/logger.h"
#include "qmgl/core/thread_object.h"
#include "qmx/system/event.h"
#include "sound/sound_system.h"
#include "system/memory/arenas.h"
#include "system/memory/engine_memory.h"

namespace Game {
namespace {

qmx::system::CEvent* MakeEvent(qmgl::CEngineContext* context, const char* name)
{
    qmx::system::S_EVENT_PARAM param;
    param.allocator = System::get_game_allocator();
    param.engineContext = context;
    param.manualReset = false;
    param.initialState = false;
    param.name = name;
    return qmx::system::CEvent::Create(&param);
}

template <class T>
void ReleaseLaunchField(T** field)
{
    T* object = *field;
    *field = nullptr;
    if (object != nullptr)
        qmgl::CSafeResource::Release(object);
}

}  // namespace

bool LaunchState::Initialize()
{
    // A fresh record but for the application it runs.
    context = nullptr;
    appDone = nullptr;
    renderDone = nullptr;
    stop = nullptr;
    renderThread = nullptr;
    pathRoots = nullptr;
    pathRootsArena = nullptr;
    startFailed.store(false, std::memory_order_relaxed);
    qmgl::SetLogMask(qmgl::GetLogMask() & ~kQuietLogLevels);

    void* block = System::ReserveEngineMemory();
    if (block == nullptr) {
        host::os::OutputDebugText("qrvn: the engine memory block could not be reserved\n");
        return false;
    }
    context = CreateMainWindow(block, System::GetEngineMemorySize());
    if (context == nullptr) {
        host::os::OutputDebugText("qrvn: the window or the engine context could not be made\n");
        return false;
    }
    // Without all of its arenas the game cannot run: stop here, not later at
    // the first allocation that answers null.
    if (!System::InitializeArenas(context)) {
        host::os::OutputDebugText("qrvn: the memory arenas could not be laid out\n");
        return false;
    }
    if (arenasLaidOut != nullptr)
        arenasLaidOut();

    // Cloth sets build their parts through the registered kinds: register
    // them before any model can make one.
    qmgl::RegisterClothPartKinds();

    // An empty listener registry for the graphics resources made from here on.
    Graphics::DisplayResolution::Create();

    pathRootsArena = System::get_game_allocator();
    void* memory = pathRootsArena->Allocate(sizeof(PathRootMap), &qmgl::kDefaultTag);
    if (memory == nullptr) {
        host::os::OutputDebugText("qrvn: the path-root map could not be made\n");
        return false;
    }
    pathRoots = ::new (memory) PathRootMap();
    // Without content roots the game finds no files, but the shell still runs.
    const bool mounted = executablePath != nullptr
                             ? SetUpPathRoots(context->GetFileSystem(), pathRoots, executablePath)
                             : SetUpPathRoots(context->GetFileSystem(), pathRoots);
    if (!mounted)
        host::os::OutputDebugText("the content roots could not be mounted\n");

    // First of the linked singletons, so the last one the invalidate event destroys.
    Sound::SoundSystem::GetInstance();

    appDone = MakeEvent(context, "app done");
    renderDone = MakeEvent(context, "render done");
    stop = MakeEvent(context, "stop");
    const struct {
        const char* name;
        const qmx::system::CEvent* event;
    } events[] = {{"app done", appDone}, {"render done", renderDone}, {"stop", stop}};
    bool eventsMade = true;
    for (const auto& made : events)
        if (made.event == nullptr) {
            const std::string line = "qrvn: the event \"" + std::string(made.name) + "\" could not be made\n";
            host::os::OutputDebugText(line.c_str());
            eventsMade = false;
        }
    if (!eventsMade)
        return false;

    System::InitializeShareFeatures(System::get_loadset_allocator());
    return true;
}

void LaunchState::Release()
{
    System::ClaimUnguardedArenas();
    System::ReleaseShareFeatures();
    ReleaseLaunchField(&renderThread);
    ReleaseLaunchField(&stop);
    ReleaseLaunchField(&renderDone);
    ReleaseLaunchField(&appDone);
    if (pathRoots != nullptr) {
        PathRootMap* registry = pathRoots;
        pathRoots = nullptr;
        registry->~PathRootMap();
        pathRootsArena->Free(registry);
    }
    pathRootsArena = nullptr;
    System::DestroyArenas();
    ReleaseLaunchField(&context);
}

void LaunchState::RunRenderThread()
{
    System::ClaimUnguardedArenas();
    IApplicationShell* app = application;
    if (app == nullptr) {
        // Nothing to run: let the main thread finish at once.
        renderDone->Set();
        appDone->Set();
        return;
    }
    if (!app->Construct(*this)) {
        // The application has undone its start-up and set app-done; ending
        // the pump lets the main thread finish with the failure.
        startFailed.store(true, std::memory_order_release);
        renderDone->Set();
        return;
    }
    qmx::system::CEvent* done = renderDone;
    qmgl::CSafeResource::AddRef(done);
    done->Reset();
    app->StartUpdateThread();
    while (app->IsRunning())
        app->RenderLoopPass();
    app->JoinUpdateThread();
    done->Set();
    qmgl::CSafeResource::Release(done);
    app->Destroy();
}

uint32_t RenderThreadEntry(qmgl::CThreadObject*, void* launch)
{
    static_cast<LaunchState*>(launch)->RunRenderThread();
    return 0;
}

}  // namespace Game
