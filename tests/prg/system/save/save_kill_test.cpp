// A game save killed at any moment leaves the old save or the new one,
// whole, and the game loads it. A child process forked from the test runs
// the save worker's write path in a loop, alternating two save images; the
// test kills it with SIGKILL after a random delay, some hundreds of times,
// and after each kill compares the save file with both images and loads it
// through the manager's initial load.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "host/os/debug_output.h"
#include "host/os/file/directory.h"
#include "host/os/file/file_error.h"
#include "support/save/save_folder_scope.h"
#include "support/save/save_image_builder.h"
#include "system/save/save_data_manager.h"
#include "system/save/save_image.h"
#include "system/save/save_load_worker.h"
#include "system/save/save_owners.h"

namespace {

using System::SaveDataManager;
using namespace System::SaveLoadDX11;

// What the child reports on its pipe around each save.
constexpr char kSaveStarted = 'S';
constexpr char kSaveDone = 'D';

// The block the one owner of the test was handed by the last load.
std::vector<uint8_t>& KillTestDistributed()
{
    static std::vector<uint8_t> block;
    return block;
}

void KeepKillTestDistributed(const uint8_t* gameData)
{
    KillTestDistributed().assign(gameData, gameData + System::kGameDataSize);
}

void CollectNothingForKillTest(uint8_t*) {}

constexpr System::SaveOwner kWholeBlockOwner[] = {{"whole block", &CollectNothingForKillTest, &KeepKillTestDistributed, nullptr, nullptr}};

// A "GAMEDATA" file as the game writes it: the version, a save time and the
// option defaults in the head, then a block and a tail. The block is seeded
// noise so that two images differ almost everywhere and a file mixed from
// both, or cut short, matches neither.
std::vector<uint8_t> MakeKillTestImage(uint32_t seed, int64_t saveTime)
{
    testsupport::SaveImageBuilder builder;
    std::mt19937 noise(seed);
    for (size_t i = 0; i < builder.Size(); ++i)
        builder.GameData()[i] = static_cast<uint8_t>(noise());
    std::vector<uint8_t> image = builder.TransferBuffer(System::kSaveImageVersion, saveTime, static_cast<uint8_t>(seed));
    System::WriteDefaultHead(image.data());
    return image;
}

void SaveByWorker(std::vector<uint8_t>* image)
{
    SetWorkerFileName("GAMEDATA");
    SetWorkerArguments({image->data(), image->size()});
    RunWorker(WorkerKind::Save);
}

// The child: saves the two images in turn, `first` first, until it is
// killed, telling the parent before and after each save. It touches nothing
// but the write path and the pipe.
[[noreturn]] void SaveForever(std::vector<uint8_t>* images[2], int first, int report)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1)
        _exit(2);
    for (int n = first;; n ^= 1) {
        if (write(report, &kSaveStarted, 1) != 1)
            _exit(2);
        SaveByWorker(images[n]);
        if (GetWorkerResult() != kResultSaved)
            _exit(3);
        if (write(report, &kSaveDone, 1) != 1)
            _exit(2);
    }
}

// Everything the child wrote before it died.
std::string ReadChildReport(int fd)
{
    std::string text;
    char chunk[256];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0) {
            text.append(chunk, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return text;
    }
}

void SleepForKill(int64_t nanoseconds)
{
    timespec delay{static_cast<time_t>(nanoseconds / 1000000000), static_cast<long>(nanoseconds % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &delay, &delay) == EINTR) {
    }
}

class SaveKillTest : public ::testing::Test {
protected:
    SaveKillTest()
    {
        manager.SetRunWorkersInline(true);
        System::SetSaveOwners(kWholeBlockOwner, std::size(kWholeBlockOwner));
    }
    ~SaveKillTest() override { System::SetSaveOwners(nullptr, 0); }

    // Loads the file as the game does at start; false when it did not load.
    bool LoadsAs(const std::vector<uint8_t>& image, int64_t saveTime)
    {
        KillTestDistributed().clear();
        if (!manager.StartInitialLoad())
            return false;
        for (int step = 0; step < 100 && manager.IsBusy() && manager.GetRequestState() != SaveDataManager::kStateFailed;
             ++step)
            manager.UpdateRequest();
        const uint8_t* block = image.data() + System::kSaveHeadSize;
        return manager.GetRequestState() == SaveDataManager::kStateFinished && manager.GetLastSaveTime() == saveTime &&
               KillTestDistributed() == std::vector<uint8_t>(block, block + System::kGameDataSize) &&
               std::equal(image.begin(), image.end(), SaveDataManager::GetTransferBuffer());
    }

    testsupport::SaveFolderScope folder;
    SaveDataManager manager;
};

TEST_F(SaveKillTest, AKilledSaveLeavesTheOldFileOrTheNewOneWholeAndLoadable)
{
    const int64_t times[2] = {1700000000, 1700003600};
    std::vector<uint8_t> imageA = MakeKillTestImage(11, times[0]);
    std::vector<uint8_t> imageB = MakeKillTestImage(12, times[1]);
    std::vector<uint8_t>* images[2] = {&imageA, &imageB};

    // The file starts as A, written by the same path. The kills are spread
    // over a few saves' time, whatever this disk's flushes cost, so that
    // they land in every part of a save and some saves finish between them.
    const auto before = std::chrono::steady_clock::now();
    for (int n = 0; n < 4; ++n)
        SaveByWorker(images[(n + 1) % 2]);
    ASSERT_EQ(GetWorkerResult(), kResultSaved);
    const int64_t saveNanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - before).count() / 4;
    const int64_t longestDelay = std::clamp<int64_t>(3 * saveNanoseconds, 2000000, 20000000);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + ", delays up to " + std::to_string(longestDelay) + " ns");
    std::mt19937 random(seed);
    std::uniform_int_distribution<int64_t> delays(0, longestDelay);

    constexpr int kKills = 300;
    int onDisk = 0;  // the image the file holds
    int midSaveKills = 0;
    int finishedSaves = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(report[0]);
            SaveForever(images, onDisk ^ 1, report[1]);
        }
        close(report[1]);
        SleepForKill(delays(random));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::string told = ReadChildReport(report[0]);
        close(report[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "kill " << kill << ": the child ended by itself (status " << status << "), a save failed";

        // The child saved onDisk^1, onDisk, ... ; `done` of them finished.
        const int done = static_cast<int>(std::count(told.begin(), told.end(), kSaveDone));
        const bool midSave = !told.empty() && told.back() == kSaveStarted;
        const int lastFinished = done == 0 ? onDisk : (done % 2 == 1 ? onDisk ^ 1 : onDisk);
        finishedSaves += done;
        midSaveKills += midSave ? 1 : 0;

        const std::vector<uint8_t> file = folder.ReadItem("GAMEDATA");
        int found = -1;
        if (file == *images[lastFinished])
            found = lastFinished;
        else if (midSave && file == *images[lastFinished ^ 1])
            found = lastFinished ^ 1;  // renamed in place just before the kill
        ASSERT_NE(found, -1) << "kill " << kill << " after " << done << " saves" << (midSave ? ", mid-save" : "")
                             << ": the file (" << file.size() << " bytes) is neither the last save nor the next";
        ASSERT_TRUE(LoadsAs(*images[found], times[found])) << "kill " << kill;
        onDisk = found;
    }
    // The sweep was no sweep if every kill came before the first write or
    // after the child had long been idle.
    EXPECT_GT(midSaveKills, 0);
    EXPECT_GT(finishedSaves, 0);
    std::printf("%d kills: %d mid-save, %d saves finished between them\n", kKills, midSaveKills, finishedSaves);
}

// The folder flush after the rename is what makes the new name last; a
// flush that fails leaves the new file in place, so the save stands, and
// the failure is logged.
TEST_F(SaveKillTest, AFolderThatCannotBeFlushedStillSavesAndLogs)
{
    static std::string log;
    static std::string flushedFolder;
    log.clear();
    flushedFolder.clear();
    const host::os::DebugOutputHook oldOutput = host::os::SetDebugOutputHook([](const char* text) { log += text; });
    const host::os::FolderFlushHook oldFlush = host::os::SetFolderFlushHook([](const char* folder, uint32_t result) {
        flushedFolder = folder;
        return result == host::os::kErrorNone ? host::os::kErrorGeneralFailure : result;
    });
    std::vector<uint8_t> image = MakeKillTestImage(21, 1700007200);
    SaveByWorker(&image);
    host::os::SetFolderFlushHook(oldFlush);
    host::os::SetDebugOutputHook(oldOutput);

    EXPECT_EQ(GetWorkerResult(), kResultSaved);
    EXPECT_EQ(folder.ReadItem("GAMEDATA"), image);
    EXPECT_FALSE(folder.HasItem("GAMEDATA.pcsave.tmp"));
    const std::string item = folder.ItemPath("GAMEDATA");
    EXPECT_EQ(flushedFolder, item.substr(0, item.rfind('/'))) << "the save folder is the one flushed";
    EXPECT_NE(log.find(flushedFolder), std::string::npos) << log;
    EXPECT_NE(log.find("error " + std::to_string(host::os::kErrorGeneralFailure)), std::string::npos) << log;
    EXPECT_TRUE(LoadsAs(image, 1700007200));
}

}  // namespace
