// What a test that runs the program's start-up needs around it: a private
// runtime folder (for the single-instance lock) and Documents folder, and the
// process-wide state of the platform, the store, the window and the message
// queue back at its start before and after the test.
//
// Header-only, for the tests of the application shell.
#pragma once
#include <sys/stat.h>

#include <new>

#include "app/platform/platform.h"
#include "app/scene/scene_state.h"
#include "system/platform/window_state.h"
#include "graphics/display_resolution.h"
#include "host/os/message_queue.h"
#include "host/os/file/user_folder.h"
#include "host/store/store_script.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "support/scoped_environment.h"
#include "support/temp_directory.h"

namespace testsupport {

class LaunchEnvironment {
public:
    LaunchEnvironment() : m_xdg("XDG_RUNTIME_DIR", m_runtime.Path().c_str())
    {
        chmod(m_runtime.Path().c_str(), 0700);
    }
    LaunchEnvironment(const LaunchEnvironment&) = delete;
    LaunchEnvironment& operator=(const LaunchEnvironment&) = delete;

    // Before the test: a fresh start.
    void Enter()
    {
        host::os::SetDocumentsFolderOverride(m_documents.Path().c_str());
        Reset();
    }
    // After the test: nothing left for the next one.
    void Leave()
    {
        Reset();
        host::os::SetDocumentsFolderOverride(nullptr);
    }
    // The private runtime folder that holds the single-instance lock.
    const std::string& RuntimeFolder() const { return m_runtime.Path(); }
    // Between two runs in one test.
    static void Reset()
    {
        host::store::ResetScript();
        System::ResetPlatform();
        Game::ResetWindowState();
        host::os::ResetMessageQueue();
        Graphics::DisplayResolution::ResetForTests();
    }

private:
    TempDirectory m_runtime;
    TempDirectory m_documents;
    ScopedEnvironment m_xdg;
};

// A first scene of type Scene from the arena the application gives, as the
// application's options take it.
template <class Scene>
Game::SceneState* MakeSceneIn(qmgl::IMemoryAllocator* arena)
{
    void* memory = arena->Allocate(sizeof(Scene), &qmgl::kDefaultTag);
    return memory != nullptr ? ::new (memory) Scene() : nullptr;
}

}  // namespace testsupport
