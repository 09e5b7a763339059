#include "app/path_roots.h"

#include <gtest/gtest.h>

#include <string>

#include "host/os/file/user_folder.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_system.h"
#include "support/arena_scope.h"
#include "support/temp_directory.h"

namespace {

// An engine context with a file system of two mounts and a fixed-drive thread.
class PathRootsTest : public ::testing::Test {
protected:
    PathRootsTest()
    {
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0x20007;
        params.fileSystem.fileCount = 30;
        params.fileSystem.mountCount = 2;
        params.fileSystem.threadPriority = 1;
        m_block = std::malloc(kBlockSize);
        m_context = qmgl::CEngineContext::Create(m_block, kBlockSize, &params);
    }
    ~PathRootsTest() override
    {
        host::os::SetDocumentsFolderOverride(nullptr);
        if (m_context != nullptr)
            qmgl::CSafeResource::Release(m_context);
        std::free(m_block);
    }
    std::string MountName(int32_t index)
    {
        char name[64] = {};
        m_context->GetFileSystem()->GetMountName(index, name, sizeof(name));
        return name;
    }

    static constexpr uint64_t kBlockSize = 4 * 1024 * 1024;
    void* m_block = nullptr;
    qmgl::CEngineContext* m_context = nullptr;
};

TEST_F(PathRootsTest, RootIsTheExecutablesFolderAndResItsBinaryFolder)
{
    ASSERT_NE(m_context, nullptr);
    testsupport::TempDirectory documents;
    host::os::SetDocumentsFolderOverride(documents.Path().c_str());
    {
        // The registry's nodes come from the load-set arena.
        testsupport::ArenaScope arenas;
        Game::PathRootMap inArena;
        ASSERT_TRUE(Game::SetUpPathRoots(m_context->GetFileSystem(), &inArena, "/opt/game/bin/qrvn"));
        EXPECT_EQ(inArena.roots.size(), 2u);
        EXPECT_EQ(inArena.roots["ROOT:"], "C:\\opt\\game\\bin");
        EXPECT_EQ(inArena.roots["RES:"], "C:\\opt\\game\\bin\\binary\\");
    }
    EXPECT_EQ(MountName(0), "RES:");
    EXPECT_EQ(MountName(1), "ROOT:");
    EXPECT_EQ(std::string(Game::GetUserFolder()), documents.Path() + "/" + host::os::kUserFolderName);
}

TEST_F(PathRootsTest, AContentFolderTakesThePlaceOfTheBinaryFolder)
{
    ASSERT_NE(m_context, nullptr);
    testsupport::TempDirectory documents;
    host::os::SetDocumentsFolderOverride(documents.Path().c_str());
    testsupport::ArenaScope arenas;
    Game::PathRootMap roots;
    Game::SetResourceFolder("/srv/content");
    const bool mounted = Game::SetUpPathRoots(m_context->GetFileSystem(), &roots, "/opt/game/bin/qrvn");
    Game::SetResourceFolder("");
    ASSERT_TRUE(mounted);
    EXPECT_EQ(roots.roots["ROOT:"], "C:\\opt\\game\\bin");
    EXPECT_EQ(roots.roots["RES:"], "C:\\srv\\content\\");
}

TEST_F(PathRootsTest, PathsThatCannotBeMountedAreReported)
{
    ASSERT_NE(m_context, nullptr);
    // Only the start-up drive is mounted before.
    const int32_t mounted = m_context->GetFileSystem()->GetMountCount();
    struct Case {
        const char* name;
        const char* path;
    };
    const Case cases[] = {
        {"relative path", "qrvn"},
        {"empty", ""},
        {"null", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Game::SetUpPathRoots(m_context->GetFileSystem(), nullptr, c.path)) << c.name;
    EXPECT_FALSE(Game::SetUpPathRoots(nullptr, nullptr, "/opt/game/qrvn")) << "no file system";
    EXPECT_EQ(m_context->GetFileSystem()->GetMountCount(), mounted);
}

TEST_F(PathRootsTest, AUserFolderThatDoesNotFitStaysEmpty)
{
    std::string longFolder = "/";
    longFolder.append(Game::kUserFolderCapacity, 'd');
    host::os::SetDocumentsFolderOverride(longFolder.c_str());
    Game::FillUserFolder();
    EXPECT_STREQ(Game::GetUserFolder(), "") << "never a shortened folder";
    testsupport::TempDirectory documents;
    host::os::SetDocumentsFolderOverride(documents.Path().c_str());
    Game::FillUserFolder();
    EXPECT_EQ(std::string(Game::GetUserFolder()).rfind(documents.Path(), 0), 0u);
}

}  // namespace
