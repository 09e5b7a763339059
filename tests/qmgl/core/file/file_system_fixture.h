// Shared by the file-system tests: an engine context without a file system,
// a temporary folder, and file systems built in blocks the fixture owns.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/os/file/virtual_drive.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/file_system.h"
#include "qmgl/core/file/file_types.h"
#include "support/temp_directory.h"

namespace qmtest {

constexpr uint32_t kAllDriveThreads =
    qmgl::kFileSystemDiscThread | qmgl::kFileSystemHddThread | qmgl::kFileSystemNwThread;

class FileSystemFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        contextBlock.resize(1u << 20);
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        context = qmgl::CEngineContext::Create(contextBlock.data(), contextBlock.size(), &params);
        ASSERT_NE(context, nullptr);
    }

    void TearDown() override
    {
        DestroyFileSystem();
        if (context != nullptr)
            qmgl::CSafeResource::Release(context);
        host::os::ResetVirtualDrives();
    }

    static qmgl::S_FILE_SYSTEM_PARAM Params(uint32_t flags, int32_t files, int32_t mounts)
    {
        qmgl::S_FILE_SYSTEM_PARAM params;
        params.flags = flags;
        params.fileCount = files;
        params.mountCount = mounts;
        params.threadPriority = 0;
        return params;
    }

    int32_t CreateFileSystem(uint32_t flags = kAllDriveThreads, int32_t files = 8,
                             int32_t mounts = 4)
    {
        const qmgl::S_FILE_SYSTEM_PARAM params = Params(flags, files, mounts);
        block.assign(qmgl::CFileSystem::GetRequiredSize(&params), 0);
        return qmgl::CFileSystem::Create(&fs, &params, block.data(),
                                         static_cast<uint32_t>(block.size()));
    }

    void DestroyFileSystem()
    {
        if (fs == nullptr)
            return;
        EXPECT_EQ(qmgl::CFileSystem::Destroy(fs), block.data());
        fs = nullptr;
    }

    // A folder of the temporary directory as a drive path with a trailing
    // separator, the way the program mounts its folders.
    std::string DriveFolder(const std::string& relative = "") const
    {
        char drive[4096] = {};
        const std::string host = relative.empty() ? temp.Path() : temp.At(relative);
        EXPECT_TRUE(host::os::HostToVirtualPath(host.c_str(), drive, sizeof(drive)));
        std::string result = drive;
        if (result.back() != '\\')
            result += '\\';
        return result;
    }

    // Presents the temporary folder as drive `letter` of the given kind.
    std::string TempDrive(char letter, host::os::DriveKind kind) const
    {
        EXPECT_TRUE(host::os::SetVirtualDrive(letter, temp.Path().c_str(), kind));
        return std::string(1, letter) + ":\\";
    }

    static std::vector<uint8_t> Pattern(size_t size, uint8_t seed = 0)
    {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>((i * 7 + seed) & 0xFF);
        return bytes;
    }

    testsupport::TempDirectory temp;
    std::vector<uint8_t> contextBlock;
    std::vector<uint8_t> block;
    qmgl::CEngineContext* context = nullptr;
    qmgl::CFileSystem* fs = nullptr;
};

}  // namespace qmtest
