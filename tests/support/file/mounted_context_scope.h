// Holds an engine context with a file system for one test, with one drive
// mounted on a fresh temporary folder, so that code writing through the
// engine file system ("OUT:shot.bmp") lands in a folder the test reads back.
// Created before anything else that takes the process's engine context.
//
// Header-only, for the test programs that link the engine core.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/os/file/virtual_drive.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_system.h"
#include "support/temp_directory.h"

namespace testsupport {

class MountedContextScope {
public:
    static constexpr uint64_t kBlockSize = 1 << 20;

    explicit MountedContextScope(const char* drive) : m_block(kBlockSize)
    {
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = qmgl::kFileSystemHddThread;
        params.fileSystem.fileCount = 4;
        params.fileSystem.mountCount = 1;
        m_context = qmgl::CEngineContext::Create(m_block.data(), m_block.size(), &params);
        EXPECT_NE(m_context, nullptr);
        char folder[4096] = {};
        EXPECT_TRUE(host::os::HostToVirtualPath(m_folder.Path().c_str(), folder, sizeof(folder)));
        m_mounted = m_context != nullptr && m_context->GetFileSystem()->Mount(folder, drive) == 0;
        EXPECT_TRUE(m_mounted) << drive;
    }
    ~MountedContextScope()
    {
        if (m_context != nullptr)
            qmgl::CSafeResource::Release(m_context);
    }
    MountedContextScope(const MountedContextScope&) = delete;
    MountedContextScope& operator=(const MountedContextScope&) = delete;

    bool IsMounted() const { return m_mounted; }
    qmgl::CEngineContext* Context() const { return m_context; }
    // The temporary folder behind the drive.
    const TempDirectory& Folder() const { return m_folder; }

private:
    TempDirectory m_folder;
    std::vector<uint8_t> m_block;
    qmgl::CEngineContext* m_context = nullptr;
    bool m_mounted = false;
};

}  // namespace testsupport
