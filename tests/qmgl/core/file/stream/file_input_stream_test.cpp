#include "qmgl/core/file/stream/file_input_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/os/file/virtual_drive.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_system.h"
#include "support/temp_directory.h"

namespace {

using namespace qmgl;

// The stream reads through the engine context's own file system, with a
// temporary folder mounted as "RES:".
class FileInputStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        contextBlock.resize(1u << 20);
        S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = kFileSystemHddThread;
        params.fileSystem.fileCount = 4;
        params.fileSystem.mountCount = 1;
        context = CEngineContext::Create(contextBlock.data(), contextBlock.size(), &params);
        ASSERT_NE(context, nullptr);
        char folder[4096] = {};
        ASSERT_TRUE(host::os::HostToVirtualPath(temp.Path().c_str(), folder, sizeof(folder)));
        ASSERT_EQ(context->GetFileSystem()->Mount(folder, "RES:"), 0);
        temp.Write("a.bin", "0123456789");
        temp.Write("b.bin", "abc");
    }
    void TearDown() override
    {
        if (context != nullptr)
            CSafeResource::Release(context);
    }

    testsupport::TempDirectory temp;
    std::vector<uint8_t> contextBlock;
    CEngineContext* context = nullptr;
};

TEST_F(FileInputStreamTest, ReadsSkipsAndStopsAtTheEnd)
{
    CFileInputStream stream;
    ASSERT_TRUE(stream.Open("RES:a.bin", 0, 2, nullptr));
    EXPECT_EQ(stream.GetSize(), 10u);
    char buffer[16] = {};
    EXPECT_EQ(stream.Read(buffer, 2, 3), 3u);  // into buffer + 2
    EXPECT_EQ(std::string(buffer + 2, 3), "012");
    uint8_t byte = 0;
    EXPECT_TRUE(stream.ReadByte(&byte));
    EXPECT_EQ(byte, '3');
    EXPECT_EQ(stream.Skip(2), 2u);
    EXPECT_EQ(stream.GetPosition(), 6u);
    // A read past the end reports the bytes there were.
    EXPECT_EQ(stream.Read(buffer, 0, 16), 4u);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_FALSE(stream.ReadByte(&byte));
    // Skip past the end moves only to the end.
    EXPECT_EQ(stream.SetPosition(8), static_cast<uint64_t>(8 - 10));
    EXPECT_EQ(stream.Skip(100), 2u);
    EXPECT_EQ(stream.GetPosition(), 10u);
    EXPECT_EQ(stream.SetPosition(10), 10u);  // already there: the position itself
    stream.Close();
    EXPECT_EQ(stream.GetHandle(), 0u);
}

TEST_F(FileInputStreamTest, OpenClosesTheHeldFileFirst)
{
    CFileInputStream stream;
    ASSERT_TRUE(stream.Open("RES:a.bin", 0, 2, nullptr));
    // The context has four handles: without the close each open would hold one.
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(stream.Open(i % 2 == 0 ? "RES:b.bin" : "RES:a.bin", 0, 2, nullptr)) << i;
    EXPECT_EQ(stream.GetSize(), 10u);
    EXPECT_FALSE(stream.Open("RES:missing.bin", 0, 2, nullptr));
    EXPECT_EQ(stream.GetHandle(), 0u);
}

TEST_F(FileInputStreamTest, ClosedStreamReadsNothing)
{
    CFileInputStream stream;
    char buffer[4] = {};
    uint8_t byte = 0;
    EXPECT_EQ(stream.Read(buffer, 0, 4), 0u);
    EXPECT_FALSE(stream.ReadByte(&byte));
    EXPECT_EQ(stream.Skip(4), 0u);
    EXPECT_EQ(stream.GetSize(), 0u);
    stream.Close();
}

TEST_F(FileInputStreamTest, RangeOfAnOpenFile)
{
    CFileInputStream parent;
    ASSERT_TRUE(parent.Open("RES:a.bin", 0, 2, nullptr));
    CFileInputStream range;
    ASSERT_TRUE(range.OpenRange(parent.GetHandle(), 3, 4, 0, 2));
    EXPECT_EQ(range.GetSize(), 4u);
    char buffer[8] = {};
    EXPECT_EQ(range.Read(buffer, 0, 8), 4u);
    EXPECT_EQ(std::string(buffer, 4), "3456");
    range.Close();
    EXPECT_FALSE(range.OpenRange(0x12345, 0, 4, 0, 2));
    EXPECT_EQ(range.GetHandle(), 0u);
    parent.Close();
}

}  // namespace
