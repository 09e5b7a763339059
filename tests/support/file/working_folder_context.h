// For writers that save into folders relative to the current folder: an
// engine context whose first (current) mount is a fresh temporary folder,
// and the game's arenas, for one test. Header-only, for the game's tests.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "host/os/file/virtual_drive.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_system.h"
#include "support/arena_scope.h"
#include "support/temp_directory.h"

namespace testsupport {

class WorkingFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_block.resize(1u << 20);
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = qmgl::kFileSystemHddThread;
        params.fileSystem.fileCount = 4;
        params.fileSystem.mountCount = 1;
        m_context = qmgl::CEngineContext::Create(m_block.data(), m_block.size(), &params);
        ASSERT_NE(m_context, nullptr);
        // The first mount is the current one: relative paths land in it.
        char folder[4096] = {};
        ASSERT_TRUE(host::os::HostToVirtualPath(m_temp.Path().c_str(), folder, sizeof(folder)));
        ASSERT_EQ(m_context->GetFileSystem()->Mount(folder, "WORK:"), 0);
        m_arenas.emplace();
    }
    void TearDown() override
    {
        m_arenas.reset();
        if (m_context != nullptr)
            qmgl::CSafeResource::Release(m_context);
    }

    TempDirectory m_temp;
    std::vector<uint8_t> m_block;
    qmgl::CEngineContext* m_context = nullptr;
    std::optional<ArenaScope> m_arenas;
};

}  // namespace testsupport
