// Shared by the file handle and scheduler tests: a live engine context whose
// file system has every drive thread, a temporary folder mounted as "ROOT:",
// and an allocator that sees every block the handles and schedulers take.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/os/file/virtual_drive.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_system.h"
#include "qmx/file/file_handle.h"
#include "qmx/file/file_scheduler.h"
#include "support/recording_allocator.h"
#include "support/temp_directory.h"

namespace qmtest {

class SchedulerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        contextBlock.resize(1u << 20);
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags =
            qmgl::kFileSystemDiscThread | qmgl::kFileSystemHddThread | qmgl::kFileSystemNwThread;
        params.fileSystem.fileCount = 8;
        params.fileSystem.mountCount = 2;
        context = qmgl::CEngineContext::Create(contextBlock.data(), contextBlock.size(), &params);
        ASSERT_NE(context, nullptr);
        fs = context->GetFileSystem();
        ASSERT_NE(fs, nullptr);
        char folder[4096] = {};
        ASSERT_TRUE(host::os::HostToVirtualPath(temp.Path().c_str(), folder, sizeof(folder)));
        ASSERT_EQ(fs->Mount(folder, "ROOT:"), 0);
    }

    void TearDown() override
    {
        if (scheduler != nullptr)
            qmgl::CSafeResource::Release(scheduler);
        scheduler = nullptr;
        if (context != nullptr)
            qmgl::CSafeResource::Release(context);
        host::os::ResetVirtualDrives();
        EXPECT_EQ(allocator.LiveCount(), 0) << "blocks left behind";
    }

    qmx::file::CAsyncScheduler* MakeScheduler(int32_t requests, int32_t bufferSize)
    {
        qmx::file::S_ASYNC_SCHEDULER_PARAM param;
        param.allocator = &allocator;
        param.engineContext = context;
        param.requestCount = requests;
        param.bufferSize = bufferSize;
        param.priorityIndex = 2;
        scheduler = qmx::file::CAsyncScheduler::Create(&param);
        EXPECT_NE(scheduler, nullptr);
        return scheduler;
    }

    qmx::file::CFileHandle* MakeHandle()
    {
        qmx::file::CFileHandle* handle = qmx::file::CFileHandle::Create(&allocator);
        EXPECT_NE(handle, nullptr);
        return handle;
    }

    static std::vector<uint8_t> Pattern(size_t size, uint32_t seed = 0)
    {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>((i * 7 + seed + (i >> 9)) & 0xFF);
        return bytes;
    }

    testsupport::RecordingAllocator allocator;
    testsupport::TempDirectory temp;
    std::vector<uint8_t> contextBlock;
    qmgl::CEngineContext* context = nullptr;
    qmgl::CFileSystem* fs = nullptr;
    qmx::file::CAsyncScheduler* scheduler = nullptr;
};

}  // namespace qmtest
