#include "system/save/save_load_worker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/path_roots.h"
#include "qmgl/core/thread_object.h"
#include "support/engine_context_scope.h"
#include "support/save/save_folder_scope.h"
#include "system/save/save_file_path.h"

namespace {

using namespace System::SaveLoadDX11;

std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

uint8_t RunItem(WorkerKind kind, const char* item, std::vector<uint8_t>* buffer = nullptr)
{
    SetWorkerFileName(item);
    SetWorkerArguments({buffer ? buffer->data() : nullptr, buffer ? buffer->size() : 0});
    RunWorker(kind);
    EXPECT_FALSE(IsWorkerBusy());
    return GetWorkerResult();
}

class SaveLoadWorkerTest : public ::testing::Test {
protected:
    testsupport::SaveFolderScope folder;
};

TEST_F(SaveLoadWorkerTest, SavingCreatesTheFolderAndTheWholeFile)
{
    std::vector<uint8_t> transfer = Pattern(65536, 3);
    EXPECT_FALSE(folder.Documents().IsDirectory(testsupport::SaveFolderScope::Relative("")));
    EXPECT_EQ(RunItem(WorkerKind::Save, "GAMEDATA", &transfer), kResultSaved);
    EXPECT_EQ(folder.ReadItem("GAMEDATA"), transfer);
    EXPECT_FALSE(folder.HasItem("GAMEDATA.pcsave.tmp")) << "no temporary file stays";
    EXPECT_EQ(folder.MessageBoxCount(), 0);
}

TEST_F(SaveLoadWorkerTest, MissingItemsFailWithTheirKindsCodeAndTouchNothing)
{
    struct Case {
        WorkerKind kind;
        const char* item;
        uint8_t result;
    };
    const Case cases[] = {
        {WorkerKind::Load, "HEADERDATA", kResultLoadFailed},
        {WorkerKind::GetSize, "PHOTODATA007", kResultMeasureFailed},
        {WorkerKind::Delete, "PHOTODATA007", kResultDeleteFailed},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> buffer(16, 0xEE);
        EXPECT_EQ(RunItem(c.kind, c.item, &buffer), c.result) << c.item;
        EXPECT_EQ(GetMeasuredSize(), 0) << c.item;
        EXPECT_EQ(buffer, std::vector<uint8_t>(16, 0xEE)) << c.item;
    }
    EXPECT_FALSE(folder.Documents().Exists(testsupport::SaveFolderScope::Relative(""))) << "nothing was created";
}

TEST_F(SaveLoadWorkerTest, MeasureAndDeleteActOnAnExistingPhoto)
{
    folder.WriteItem("PHOTODATA012", Pattern(1234, 1));
    EXPECT_EQ(RunItem(WorkerKind::GetSize, "PHOTODATA012"), kResultMeasured);
    EXPECT_EQ(GetMeasuredSize(), 1234);
    EXPECT_EQ(RunItem(WorkerKind::Delete, "PHOTODATA012"), kResultDeleted);
    EXPECT_FALSE(folder.HasItem("PHOTODATA012"));
}

// A size past the 32-bit word is a failed measure, never a negative size.
TEST_F(SaveLoadWorkerTest, AFileTooLargeForTheSizeWordFailsToMeasure)
{
    folder.WriteItem("PHOTODATA020", {});
    ASSERT_EQ(host::os::TruncateFile(folder.ItemPath("PHOTODATA020").c_str(), uint64_t{1} << 31), 0u);
    EXPECT_EQ(RunItem(WorkerKind::GetSize, "PHOTODATA020"), kResultMeasureFailed);
    EXPECT_EQ(GetMeasuredSize(), 0);
    ASSERT_EQ(host::os::TruncateFile(folder.ItemPath("PHOTODATA020").c_str(), INT32_MAX), 0u);
    EXPECT_EQ(RunItem(WorkerKind::GetSize, "PHOTODATA020"), kResultMeasured);
    EXPECT_EQ(GetMeasuredSize(), INT32_MAX);
}

TEST_F(SaveLoadWorkerTest, AShorterFileKeepsTheBuffersTail)
{
    const std::vector<uint8_t> file = Pattern(100, 9);
    folder.WriteItem("GAMEDATA", file);
    std::vector<uint8_t> buffer(160, 0x5A);
    EXPECT_EQ(RunItem(WorkerKind::Load, "GAMEDATA", &buffer), kResultLoaded);
    EXPECT_TRUE(std::equal(file.begin(), file.end(), buffer.begin()));
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 100, buffer.end()), std::vector<uint8_t>(60, 0x5A));
}

TEST_F(SaveLoadWorkerTest, FreeSpaceEqualToTheSizeShowsTheMessageAndKeepsTheOldFile)
{
    const std::vector<uint8_t> old = Pattern(65536, 40);
    folder.WriteItem("GAMEDATA", old);
    std::vector<uint8_t> transfer = Pattern(65536, 41);
    folder.SetFreeSpace(65536);
    EXPECT_EQ(RunItem(WorkerKind::Save, "GAMEDATA", &transfer), kResultSaveFailed);
    EXPECT_EQ(folder.MessageBoxCount(), 1);
    EXPECT_EQ(folder.ReadItem("GAMEDATA"), old);
    folder.SetFreeSpace(65537);
    EXPECT_EQ(RunItem(WorkerKind::Save, "GAMEDATA", &transfer), kResultSaved) << "strictly below the free space";
    EXPECT_EQ(folder.ReadItem("GAMEDATA"), transfer);
}

// A write goes to a temporary file that replaces the item only once it is
// whole and flushed, so a failure part way keeps the old file.
TEST_F(SaveLoadWorkerTest, AWriteThatFailsHalfWayKeepsTheOldFileByteForByte)
{
    for (const char* item : {"GAMEDATA", "HEADERDATA"}) {
        const std::vector<uint8_t> old = Pattern(4 + 80 * 3, 77);
        folder.WriteItem(item, old);
        std::vector<uint8_t> next = Pattern(65536, 78);
        folder.CutWritesInHalf();
        EXPECT_EQ(RunItem(WorkerKind::Save, item, &next), kResultSaveFailed) << item;
        host::os::SetFileWriteHook(nullptr);
        EXPECT_EQ(folder.ReadItem(item), old) << item;
        EXPECT_FALSE(folder.HasItem(std::string(item) + ".pcsave.tmp")) << item;
    }
}

TEST_F(SaveLoadWorkerTest, APathOverTheWideLimitFailsAndTouchesNothing)
{
    testsupport::TempDirectory deep;
    const std::string documents = deep.Path() + "/" + std::string(240, 'd');
    host::os::SetDocumentsFolderOverride(documents.c_str());
    Game::FillUserFolder();
    std::string path;
    EXPECT_FALSE(MakeSaveFilePath("GAMEDATA", &path));
    std::vector<uint8_t> transfer = Pattern(64, 1);
    EXPECT_EQ(RunItem(WorkerKind::Save, "GAMEDATA", &transfer), kResultSaveFailed);
    EXPECT_EQ(RunItem(WorkerKind::Load, "GAMEDATA", &transfer), kResultLoadFailed);
    EXPECT_FALSE(deep.Exists(std::string(240, 'd'))) << "no folder was made";
}

// The save paths stand on the user folder the application hands in.
TEST_F(SaveLoadWorkerTest, WithoutAUserFolderEveryPathIsRefused)
{
    std::string path;
    ASSERT_TRUE(MakeSaveFilePath("GAMEDATA", &path)) << "the scope's folder";
    const char* const none[] = {nullptr, ""};
    for (const char* folderText : none) {
        SetUserFolder(folderText);
        EXPECT_FALSE(MakeSaveFolderPath(&path));
        EXPECT_FALSE(MakeSaveFilePath("GAMEDATA", &path));
        EXPECT_TRUE(path.empty());
        EXPECT_FALSE(CreateSaveFolder());
        std::vector<uint8_t> transfer = Pattern(64, 1);
        EXPECT_EQ(RunItem(WorkerKind::Load, "GAMEDATA", &transfer), kResultLoadFailed);
    }
    SetUserFolder("/home/u/Documents/QRVN");
    ASSERT_TRUE(MakeSaveFilePath("HEADERDATA", &path));
    EXPECT_EQ(path, "/home/u/Documents/QRVN/SAVEDATA/HEADERDATA.pcsave");
    Game::FillUserFolder();
}

TEST(SaveLoadWorkerThreadTest, WorkersAreNamedThreadsOfTheEngine)
{
    testsupport::EngineContextScope context;
    testsupport::SaveFolderScope folder;
    SetWorkerFileName("PHOTODATA001");
    qmgl::CThreadObject* thread = StartWorker(WorkerKind::GetSize);
    ASSERT_NE(thread, nullptr);
    EXPECT_STREQ(thread->GetName(), "SaveLoadDX11_GetSize");
    EXPECT_EQ(thread->GetPriorityIndex(), kWorkerPriorityIndex);
    qmgl::CThreadObject::Join(thread);
    qmgl::CSafeResource::Release(thread);
    EXPECT_FALSE(IsWorkerBusy());
    EXPECT_EQ(GetWorkerResult(), kResultMeasureFailed);
    EXPECT_STREQ(WorkerName(WorkerKind::Save), "SaveLoadDX11_UserSave");
    EXPECT_STREQ(WorkerName(WorkerKind::Load), "SaveLoadDX11_UserLoad");
    EXPECT_STREQ(WorkerName(WorkerKind::Delete), "SaveLoadDX11_Delete");
}

// The update thread polls while workers run one after another; the result
// and size it reads once busy has fallen are always the finished worker's.
TEST(SaveLoadWorkerThreadTest, PollingWhileWorkersRunSeesOnlyFinishedResults)
{
    testsupport::EngineContextScope context;
    testsupport::SaveFolderScope folder;
    folder.WriteItem("PHOTODATA003", Pattern(321, 0));
    // The last worker before ended with a code no measure gives.
    SetWorkerFileName("PHOTODATA009");
    RunWorker(WorkerKind::Delete);
    ASSERT_EQ(GetWorkerResult(), kResultDeleteFailed);
    constexpr int kWorkers = 200;
    for (int i = 0; i < kWorkers; ++i) {
        const bool present = i % 2 == 0;
        SetWorkerFileName(present ? "PHOTODATA003" : "PHOTODATA004");
        qmgl::CThreadObject* thread = StartWorker(WorkerKind::GetSize);
        ASSERT_NE(thread, nullptr);
        // A few polls race the worker; then the join, as the manager's does.
        for (int poll = 0; poll < 8 && IsWorkerBusy(); ++poll) {
            const uint8_t result = GetWorkerResult();
            ASSERT_TRUE(result == kResultRunning || result == kResultMeasured || result == kResultMeasureFailed);
            (void)GetMeasuredSize();
        }
        qmgl::CThreadObject::Join(thread);
        ASSERT_FALSE(IsWorkerBusy());
        ASSERT_EQ(GetWorkerResult(), present ? kResultMeasured : kResultMeasureFailed) << i;
        ASSERT_EQ(GetMeasuredSize(), present ? 321 : 0) << i;
        qmgl::CSafeResource::Release(thread);
    }
}

}  // namespace
