// The file handle over real files of a temporary folder, driven directly
// (the scheduler tests drive it through the scheduler thread).
#include "qmx/file/file_handle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qmgl/core/file/file_types.h"
#include "qmx/file/block_stream.h"
#include "scheduler_fixture.h"

namespace {

using namespace qmx::file;
using qmtest::SchedulerFixture;

class QmxFileHandleTest : public SchedulerFixture {
protected:
    std::string Text(const std::string& name) const
    {
        const std::vector<uint8_t> bytes = temp.Read(name);
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(QmxFileHandleTest, EveryOpenModeOfTheTable)
{
    struct Case {
        int32_t index;
        bool reads;
        bool writes;
        bool keeps;           // an existing file keeps its bytes
        bool createsMissing;  // a missing file is created
    };
    const Case cases[] = {
        {0, true, false, true, false}, {1, false, true, false, true}, {2, true, true, false, true},
        {3, true, true, true, true},   {4, false, true, true, true},   {5, true, false, true, false},
        {6, true, false, true, false}, {7, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const std::string name = "mode" + std::to_string(c.index) + ".bin";
        temp.Write(name, "old contents");
        CFileHandle* handle = MakeHandle();
        ASSERT_TRUE(handle->Open(("ROOT:" + name).c_str(), c.index, 1));
        EXPECT_EQ(handle->GetOpenModeIndex(), c.index);
        EXPECT_EQ(handle->GetPriorityIndex(), 1);
        ASSERT_TRUE(handle->WaitIdle());
        EXPECT_EQ(handle->GetState(), static_cast<int32_t>(qmgl::kHandleReady));

        char buffer[32] = {};
        uint64_t length = sizeof(buffer);
        EXPECT_EQ(handle->Read(buffer, &length), c.reads);
        if (c.reads) {
            EXPECT_TRUE(handle->WaitIdle());
            EXPECT_EQ(std::string(buffer, length), c.keeps ? "old contents" : "");
        }
        EXPECT_TRUE(handle->Seek(0, qmgl::kSeekBegin));
        uint64_t written = 3;
        EXPECT_EQ(handle->Write("NEW", &written), c.writes);
        EXPECT_TRUE(handle->WaitIdle());
        ASSERT_TRUE(handle->Close());
        EXPECT_TRUE(handle->WaitIdle());
        EXPECT_EQ(handle->GetEngineHandle(), 0u);
        EXPECT_EQ(handle->GetState(), 0);
        qmgl::CSafeResource::Release(handle);

        const std::string expected = !c.writes ? "old contents" : c.keeps ? "NEW contents" : "NEW";
        EXPECT_EQ(Text(name), expected);

        handle = MakeHandle();
        const std::string missing = "ROOT:missing" + std::to_string(c.index) + ".bin";
        ASSERT_TRUE(handle->Open(missing.c_str(), c.index, 0));
        EXPECT_EQ(handle->WaitIdle(), c.createsMissing);
        EXPECT_EQ(handle->GetState() == qmx::file::kHandleStateFailed, !c.createsMissing);
        qmgl::CSafeResource::Release(handle);
        EXPECT_EQ(temp.Exists("missing" + std::to_string(c.index) + ".bin"), c.createsMissing);
    }
}

TEST_F(QmxFileHandleTest, OpenIsRefusedOutsideTheTablesAndOnAnOpenHandle)
{
    temp.Write("a.bin", "abc");
    CFileHandle* handle = MakeHandle();
    struct Case {
        int32_t mode;
        int32_t priority;
    };
    const Case refused[] = {{8, 0}, {9, 0}, {-1, 0}, {0, 5}, {0, -1}};
    for (const Case& c : refused) {
        EXPECT_FALSE(handle->Open("ROOT:a.bin", c.mode, c.priority)) << c.mode << "/" << c.priority;
        EXPECT_EQ(handle->GetEngineHandle(), 0u);
        EXPECT_EQ(handle->GetOpenModeIndex(), kOpenModeNone);
        EXPECT_EQ(handle->GetPriorityIndex(), kPriorityNone);
    }
    ASSERT_TRUE(handle->Open("ROOT:a.bin", 0, 4));
    const uint64_t engineHandle = handle->GetEngineHandle();
    EXPECT_FALSE(handle->Open("ROOT:a.bin", 0, 2));
    EXPECT_EQ(handle->GetEngineHandle(), engineHandle);
    EXPECT_EQ(handle->GetPriorityIndex(), 4);
    ASSERT_TRUE(handle->WaitIdle());
    uint64_t size = 0;
    ASSERT_TRUE(handle->GetFileSize(&size));
    EXPECT_EQ(size, 3u);
    qmgl::CSafeResource::Release(handle);

    EXPECT_EQ(CFileHandle::Create(nullptr), nullptr);
    allocator.FailNext(1);
    EXPECT_EQ(CFileHandle::Create(&allocator), nullptr);
}

TEST_F(QmxFileHandleTest, ReleasingAnOpenHandleClosesItsFile)
{
    temp.Write("a.bin", "abc");
    // The file system has 8 records: handles that kept their files open
    // would run out of them long before the last round.
    for (int round = 0; round < 20; ++round) {
        CFileHandle* handle = MakeHandle();
        ASSERT_TRUE(handle->Open("ROOT:a.bin", 0, 2)) << round;
        if (round % 2 == 0) {
            ASSERT_TRUE(handle->WaitIdle());
        }
        qmgl::CSafeResource::Release(handle);
    }
}

TEST_F(QmxFileHandleTest, AReadFaultMakesTheHandleFailed)
{
    temp.Write("a.bin", "abc");
    CFileHandle* handle = MakeHandle();
    ASSERT_TRUE(handle->Open("ROOT:a.bin", kOpenModeBlockCompressed, 2));
    ASSERT_TRUE(handle->WaitIdle());
    handle->SetReadFault(kReadFaultInflate);
    handle->SetReadFault(kReadFaultTruncated);
    EXPECT_EQ(handle->GetReadFault(), kReadFaultInflate);  // the first one stays
    EXPECT_EQ(handle->GetState(), kHandleStateFailed);
    EXPECT_FALSE(handle->WaitIdle());
    qmgl::CSafeResource::Release(handle);
}

}  // namespace
