#include "qmgl/core/file/stream/file_output_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/os/file/virtual_drive.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_system.h"
#include "support/temp_directory.h"

namespace {

using namespace qmgl;

// The stream writes through the engine context's own file system.
class FileOutputStreamTest : public ::testing::Test {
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
        ASSERT_EQ(context->GetFileSystem()->Mount(folder, "OUT:"), 0);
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

TEST_F(FileOutputStreamTest, WhatIsWrittenReadsBack)
{
    temp.Write("area.xml", "old contents that must go");
    CFileOutputStream stream;
    ASSERT_TRUE(stream.Open("OUT:area.xml", 0, 2, nullptr));
    EXPECT_NE(stream.GetHandle(), 0u);
    const std::string text = "<area name=\"x\"/>";
    EXPECT_EQ(stream.Write(text.data(), 0, text.size()), text.size());
    EXPECT_TRUE(stream.WriteByte('\n'));
    EXPECT_EQ(stream.Write("--tail", 2, 4), 4u);  // from data + offset
    stream.Close();
    EXPECT_EQ(stream.GetHandle(), 0u);
    const std::vector<uint8_t> back = temp.Read("area.xml");
    EXPECT_EQ(std::string(back.begin(), back.end()), text + "\ntail");

    // With the keep bit an existing file is written over, not emptied.
    ASSERT_TRUE(stream.Open("OUT:area.xml", 0x8, 2, nullptr));
    EXPECT_EQ(stream.Write("<A", 0, 2), 2u);
    stream.Close();
    EXPECT_EQ(temp.Read("area.xml").size(), text.size() + 5);
}

TEST_F(FileOutputStreamTest, FailuresLeaveNoHandleAndWriteNothing)
{
    CFileOutputStream stream;
    EXPECT_FALSE(stream.Open("NONE:a.xml", 0, 2, nullptr));
    EXPECT_EQ(stream.GetHandle(), 0u);
    EXPECT_EQ(stream.Write("abc", 0, 3), 0u);
    EXPECT_FALSE(stream.WriteByte('x'));
    stream.Close();
    EXPECT_FALSE(stream.Open("OUT:missing/dir/a.xml", 0, 2, nullptr));
}

}  // namespace
