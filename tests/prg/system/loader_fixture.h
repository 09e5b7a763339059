// Shared by the resource-loader tests: an engine context whose file system
// mounts a temporary folder as "RES:", the game's arenas over it, the setup
// queue and the two loaders, all torn down in the application's order. A
// gate callback holds a loader's scheduler thread, so that tests can look at
// jobs in flight without racing the thread.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "host/os/file/virtual_drive.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_system.h"
#include "qmx/file/file_scheduler.h"
#include "support/temp_directory.h"
#include "system/memory/arenas.h"
#include "system/resource/file/file_data_resource.h"
#include "system/resource/resource_loader.h"
#include "system/resource/resource_setup_queue.h"

namespace qmtest {

using RawResource = System::FileDataResource<void>;

// Holds a scheduler thread inside a callback until Open; the destructor
// opens the gate and waits until the thread has left it.
class SchedulerGate {
public:
    explicit SchedulerGate(qmx::file::CAsyncScheduler* scheduler)
    {
        m_opened = m_open.get_future();
        m_leftFuture = m_left.get_future();
        scheduler->PostCallback(&Wait, this, nullptr);
    }
    ~SchedulerGate()
    {
        Open();
        m_leftFuture.wait();
    }
    SchedulerGate(const SchedulerGate&) = delete;
    SchedulerGate& operator=(const SchedulerGate&) = delete;

    void Open()
    {
        if (!m_isOpen) {
            m_isOpen = true;
            m_open.set_value();
        }
    }

private:
    static void Wait(void* argument)
    {
        auto* gate = static_cast<SchedulerGate*>(argument);
        gate->m_opened.wait();
        gate->m_left.set_value();
    }

    std::promise<void> m_open;
    std::future<void> m_opened;
    std::promise<void> m_left;
    std::future<void> m_leftFuture;
    bool m_isOpen = false;
};

class LoaderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        contextBlock.resize(1u << 20);
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags =
            qmgl::kFileSystemDiscThread | qmgl::kFileSystemHddThread | qmgl::kFileSystemNwThread;
        params.fileSystem.fileCount = 16;
        params.fileSystem.mountCount = 2;
        context = qmgl::CEngineContext::Create(contextBlock.data(), contextBlock.size(), &params);
        ASSERT_NE(context, nullptr);
        ASSERT_NE(context->GetFileSystem(), nullptr);
        char folder[4096] = {};
        ASSERT_TRUE(host::os::HostToVirtualPath(temp.Path().c_str(), folder, sizeof(folder)));
        ASSERT_EQ(context->GetFileSystem()->Mount(folder, "RES:"), 0);
        ASSERT_TRUE(System::InitializeArenas(context));
        queue = System::ResourceSetupQueue::Create(context);
        ASSERT_NE(queue, nullptr);
        ASSERT_TRUE(System::ResourceLoader::CreateLoaders(context));
        first = System::ResourceLoader::Get(0);
        second = System::ResourceLoader::Get(1);
    }

    void TearDown() override
    {
        System::ResourceLoader::DestroyLoaders();
        if (queue != nullptr)
            queue->Flush();
        System::DestroyArenas();
        if (context != nullptr)
            qmgl::CSafeResource::Release(context);
        host::os::ResetVirtualDrives();
    }

    static std::vector<uint8_t> Pattern(size_t size, uint32_t seed = 0)
    {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>((i * 13 + seed + (i >> 8)) & 0xFF);
        return bytes;
    }

    RawResource* MakeRaw(const std::string& path)
    {
        RawResource* resource =
            System::NewResource<RawResource>(path.c_str(), System::get_game_allocator());
        EXPECT_NE(resource, nullptr);
        return resource;
    }

    // Waits until every request posted to both loaders so far has run.
    void Drain()
    {
        second->GetScheduler()->Flush();
        first->GetScheduler()->Flush();
    }

    // Steps until nothing is pending or in flight, then runs the data side's
    // set-up passes.
    void LoadAll()
    {
        while (first->HasWork() || second->HasWork()) {
            first->Step(second);
            Drain();
        }
        while (queue->CountDataSetups() != 0)
            queue->ProcessData();
    }

    static void Release(qmgl::CSafeResource* resource) { qmgl::CSafeResource::Release(resource); }

    testsupport::TempDirectory temp;
    std::vector<uint8_t> contextBlock;
    qmgl::CEngineContext* context = nullptr;
    System::ResourceSetupQueue* queue = nullptr;
    System::ResourceLoader* first = nullptr;
    System::ResourceLoader* second = nullptr;
};

}  // namespace qmtest
