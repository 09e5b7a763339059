// A scripted input world for tests of the input devices and the game input:
// a headless pad backend installed process-wide, a game window in front, a
// live engine context over its own block and a separate test arena whose
// statistics the tests read. Header-only: include it only from programs
// that link the engine core.
#pragma once
#include <cstdlib>

#include <gtest/gtest.h>

#include "host/os/foreground_window.h"
#include "host/pad/headless_backend.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/free_list_allocator.h"

namespace testsupport {

class InputEnvironment {
public:
    static constexpr uint64_t kBlockSize = 1u << 20;

    InputEnvironment()
    {
        m_previousBackend = host::pad::SetBackend(&backend);
        m_previousWindow = host::os::SetForegroundWindow(window);
        m_contextBlock = std::malloc(kBlockSize);
        m_arenaBlock = std::malloc(kBlockSize);
        qmgl::S_ENGINE_CONTEXT_PARAM params;  // no file system
        context = qmgl::CEngineContext::Create(m_contextBlock, kBlockSize, &params);
        arena.Initialize(m_arenaBlock, kBlockSize, 4, 4, 16);
    }

    ~InputEnvironment()
    {
        EXPECT_EQ(arena.GetAllocationCount(), 0) << "the test arena leaked";
        EXPECT_EQ(backend.GetLiveDeviceCount(), 0) << "a device was not released";
        arena.Finalize();
        if (context != nullptr)
            qmgl::CSafeResource::Release(context);
        std::free(m_arenaBlock);
        std::free(m_contextBlock);
        host::os::SetForegroundWindow(m_previousWindow);
        host::pad::SetBackend(m_previousBackend);
    }

    InputEnvironment(const InputEnvironment&) = delete;
    InputEnvironment& operator=(const InputEnvironment&) = delete;

    // Allocations alive in the engine context's allocator.
    int32_t ContextAllocations() { return context->GetAllocator()->GetAllocationCount(); }

    // The game window (any unique address serves as a handle).
    host::os::WindowHandle window = reinterpret_cast<host::os::WindowHandle>(&m_windowTag);
    host::os::WindowHandle otherWindow = reinterpret_cast<host::os::WindowHandle>(&m_otherTag);
    host::pad::HeadlessBackend backend;
    qmgl::CEngineContext* context = nullptr;
    qmgl::CMemoryAllocator arena;

private:
    char m_windowTag = 0;
    char m_otherTag = 0;
    void* m_contextBlock = nullptr;
    void* m_arenaBlock = nullptr;
    host::pad::IBackend* m_previousBackend = nullptr;
    host::os::WindowHandle m_previousWindow = nullptr;
};

}  // namespace testsupport
