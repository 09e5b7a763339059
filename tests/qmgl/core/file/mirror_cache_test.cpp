// The mirror cache inside the file system: files read from a scripted
// optical drive are copied into a cache file on the fixed drive and read
// back from there on the fixed drive's thread.
#include "qmgl/core/file/mirror_cache.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "file_system_fixture.h"
#include "host/os/file/file.h"
#include "host_read_log.h"

namespace {

using namespace qmgl;
using qmtest::FileSystemFixture;

constexpr uint64_t kMirrorCacheKiB = 1024;
constexpr uint64_t kCacheBytes = 1024 * kMirrorCacheKiB;  // 32 units
constexpr const char* kCachePath = "ROOT:mirror.bin";

bool OnThread(const qmtest::HostRead& read, const char* prefix)
{
    return read.thread.rfind(prefix, 0) == 0;
}
constexpr const char* kHddThread = "QmglFsThread_H";
constexpr const char* kDiscThread = "QmglFsThread_D";

class MirrorCacheTest : public FileSystemFixture {
protected:
    void SetUp() override
    {
        FileSystemFixture::SetUp();
        ASSERT_EQ(CreateFileSystem(kFileSystemDiscThread | kFileSystemHddThread | kFileSystemMirrorCache,
                                   8, 3, 8),
                  kFileOk);
        // The disc is a folder of its own, so the fixed drive's mount stays fixed.
        temp.Write("disc/.keep", "");
        ASSERT_TRUE(host::os::SetVirtualDrive('D', temp.At("disc").c_str(), host::os::DriveKind::Optical));
        ASSERT_EQ(fs->Mount("D:\\", "DISC:"), kFileOk);
        ASSERT_EQ(fs->Mount(DriveFolder().c_str(), "ROOT:"), kFileOk);
        cache = fs->GetMirrorCache();
        ASSERT_NE(cache, nullptr);
        ASSERT_TRUE(cache->IsActive());
    }

    void TearDown() override
    {
        fs->CloseMirrorFile();
        FileSystemFixture::TearDown();
    }

    int32_t CreateFileSystem(uint32_t flags, int32_t files, int32_t mounts, int32_t entries)
    {
        S_FILE_SYSTEM_PARAM params = Params(flags, files, mounts);
        params.mirrorEntryCount = entries;
        block.assign(CFileSystem::GetRequiredSize(&params), 0);
        return CFileSystem::Create(&fs, &params, block.data(), static_cast<uint32_t>(block.size()));
    }

    // A file on the optical drive, its bytes kept for comparison.
    std::string DiscFile(const std::string& name, uint64_t size, uint8_t seed)
    {
        files[name] = Pattern(size, seed);
        temp.Write("disc/" + name, files[name]);
        return "DISC:" + name;
    }

    std::vector<uint8_t> ReadWhole(const std::string& path, uint64_t offset = 0,
                                   uint32_t mode = kFileModeRead | kFileModeMirror)
    {
        uint64_t handle = 0;
        EXPECT_EQ(fs->Open(path.c_str(), mode, 2, &handle, nullptr, false), kFileOk) << path;
        const uint64_t size = fs->GetFileSize(handle);
        std::vector<uint8_t> out(size > offset ? size - offset : 0);
        uint64_t got = 0;
        EXPECT_EQ(fs->ReadAt(handle, offset, out.data(), out.size(), &got, false), kFileOk) << path;
        out.resize(got);
        EXPECT_EQ(fs->CloseAndWait(handle), kFileOk);
        return out;
    }

    uint64_t Mirrored(const std::string& path, bool touch = false)
    {
        uint64_t bytes = 12345;
        EXPECT_EQ(fs->GetMirroredSize(path.c_str(), &bytes, touch), kFileOk) << path;
        return bytes;
    }

    CFileSystem::CMirrorCache* cache = nullptr;
    std::map<std::string, std::vector<uint8_t>> files;
    qmtest::HostReadLog reads;
};

TEST_F(MirrorCacheTest, OpticalFileFillsUnitsAndIsReadBackFromTheCacheFile)
{
    ASSERT_EQ(fs->OpenMirrorFile(kCachePath, kCacheBytes), kFileOk);
    EXPECT_EQ(cache->CountFreeUnits(), 32);
    const std::string path = DiscFile("a.bin", 100 * kMirrorCacheKiB, 1);
    const std::vector<uint8_t> original = files["a.bin"];
    EXPECT_EQ(ReadWhole(path), original);
    EXPECT_EQ(Mirrored(path), 100 * kMirrorCacheKiB);
    EXPECT_EQ(cache->CountFreeUnits(), 28);  // 100 KiB take four units
    EXPECT_EQ(cache->CountEntries(kMirrorCached), 1);

    // The disc changes behind the cache's back: the copy is what is read,
    // and it is read on the fixed drive's thread.
    temp.Write("disc/a.bin", Pattern(100 * kMirrorCacheKiB, 99));
    reads.Clear();
    EXPECT_EQ(ReadWhole(path), original);
    const std::vector<qmtest::HostRead> log = reads.Reads();
    ASSERT_FALSE(log.empty());
    for (const qmtest::HostRead& read : log)
        EXPECT_TRUE(OnThread(read, kHddThread)) << read.thread;
}

TEST_F(MirrorCacheTest, FilesReadInSeveralChunksAreMirroredWhole)
{
    ASSERT_EQ(fs->OpenMirrorFile(kCachePath, kCacheBytes), kFileOk);
    // The optical drive moves 128 KiB and then 256 KiB at a time.
    const std::string path = DiscFile("big.bin", 600 * kMirrorCacheKiB + 5, 2);
    EXPECT_EQ(ReadWhole(path), files["big.bin"]);
    EXPECT_EQ(Mirrored(path), 600 * kMirrorCacheKiB + 5);
    EXPECT_EQ(cache->CountFreeUnits(), 32 - 19);
    reads.Clear();
    EXPECT_EQ(ReadWhole(path, 70 * kMirrorCacheKiB), std::vector<uint8_t>(files["big.bin"].begin() + 70 * kMirrorCacheKiB,
                                                               files["big.bin"].end()));
    for (const qmtest::HostRead& read : reads.Reads())
        EXPECT_TRUE(OnThread(read, kHddThread)) << read.thread;
}

TEST_F(MirrorCacheTest, WhatCannotBeKeptGapFreeOrWholeIsNotMirrored)
{
    ASSERT_EQ(fs->OpenMirrorFile(kCachePath, kCacheBytes), kFileOk);
    const std::string middle = DiscFile("middle.bin", 100 * kMirrorCacheKiB, 3);
    EXPECT_EQ(ReadWhole(middle, 1000).size(), 100 * kMirrorCacheKiB - 1000);
    EXPECT_EQ(Mirrored(middle), 0u);
    const std::string plain = DiscFile("plain.bin", 10 * kMirrorCacheKiB, 4);
    ReadWhole(plain, 0, kFileModeRead);  // without bit 0x80
    EXPECT_EQ(Mirrored(plain), 0u);
    // Two mirrored files, then one larger than the whole cache file: nothing
    // is recorded for it, and every cached file is evicted on the way.
    const std::string a = DiscFile("a.bin", 100 * kMirrorCacheKiB, 5);
    const std::string b = DiscFile("b.bin", 100 * kMirrorCacheKiB, 6);
    ReadWhole(a);
    ReadWhole(b);
    EXPECT_EQ(cache->CountFreeUnits(), 24);
    const std::string huge = DiscFile("huge.bin", 2 * kCacheBytes, 7);
    EXPECT_EQ(ReadWhole(huge), files["huge.bin"]);
    EXPECT_EQ(Mirrored(huge), 0u);
    EXPECT_EQ(Mirrored(a), 0u);
    EXPECT_EQ(Mirrored(b), 0u);
    EXPECT_EQ(cache->CountFreeUnits(), 32);
    EXPECT_EQ(cache->CountEntries(kMirrorFreeRegion), 1);  // merged back into one region
}

TEST_F(MirrorCacheTest, LeastRecentlyUsedFilesMakeRoomFirstFit)
{
    ASSERT_EQ(fs->OpenMirrorFile(kCachePath, 8 * 0x8000), kFileOk);
    const std::string a = DiscFile("a.bin", 100 * kMirrorCacheKiB, 1);  // units 0-3
    const std::string b = DiscFile("b.bin", 64 * kMirrorCacheKiB, 2);   // units 4-5
    const std::string c = DiscFile("c.bin", 64 * kMirrorCacheKiB, 3);   // units 6-7
    for (const std::string& path : {a, b, c})
        ReadWhole(path);
    EXPECT_EQ(cache->CountFreeUnits(), 0);
    // The oldest file, a, gives its four units; one is left over.
    const std::string d = DiscFile("d.bin", 96 * kMirrorCacheKiB, 4);
    ReadWhole(d);
    EXPECT_EQ(Mirrored(a), 0u);
    EXPECT_EQ(Mirrored(d), 96 * kMirrorCacheKiB);
    EXPECT_EQ(cache->CountFreeUnits(), 1);
    // Touching b makes c the oldest, so c goes for e.
    EXPECT_EQ(Mirrored(b, true), 64 * kMirrorCacheKiB);
    const std::string e = DiscFile("e.bin", 64 * kMirrorCacheKiB, 5);
    ReadWhole(e);
    EXPECT_EQ(Mirrored(c), 0u);
    EXPECT_EQ(Mirrored(b), 64 * kMirrorCacheKiB);
    EXPECT_EQ(Mirrored(e), 64 * kMirrorCacheKiB);
    for (const std::string& path : {b, d, e})
        EXPECT_EQ(ReadWhole(path), files[path.substr(5)]) << path;
}

TEST_F(MirrorCacheTest, DeletingAFileFreesItsUnits)
{
    ASSERT_EQ(fs->OpenMirrorFile(kCachePath, kCacheBytes), kFileOk);
    const std::string a = DiscFile("a.bin", 100 * kMirrorCacheKiB, 1);
    const std::string b = DiscFile("b.bin", 40 * kMirrorCacheKiB, 2);
    ReadWhole(a);
    ReadWhole(b);
    EXPECT_EQ(cache->CountFreeUnits(), 32 - 4 - 2);
    ASSERT_EQ(fs->DeleteFile(a.c_str()), kFileOk);
    EXPECT_EQ(cache->CountFreeUnits(), 32 - 2);
    EXPECT_EQ(Mirrored(a), 0u);
    ASSERT_EQ(fs->RenameFile(b.c_str(), "c.bin"), kFileOk);
    EXPECT_EQ(cache->CountFreeUnits(), 32);
    EXPECT_EQ(cache->CountEntries(kMirrorFreeRegion), 1);
}

TEST_F(MirrorCacheTest, AShortCacheFileFallsBackToTheFilesOwnDrive)
{
    ASSERT_EQ(fs->OpenMirrorFile(kCachePath, kCacheBytes), kFileOk);
    const std::string path = DiscFile("a.bin", 100 * kMirrorCacheKiB, 1);
    ReadWhole(path);
    ASSERT_EQ(Mirrored(path), 100 * kMirrorCacheKiB);
    // Someone cuts the cache file: what it no longer holds comes from the disc.
    ASSERT_EQ(host::os::TruncateFile(temp.At("mirror.bin").c_str(), 10 * kMirrorCacheKiB), 0u);
    reads.Clear();
    EXPECT_EQ(ReadWhole(path), files["a.bin"]);
    const std::vector<qmtest::HostRead> log = reads.Reads();
    ASSERT_GE(log.size(), 2u);
    EXPECT_TRUE(OnThread(log.front(), kHddThread)) << log.front().thread;
    EXPECT_TRUE(OnThread(log.back(), kDiscThread)) << log.back().thread;
}

TEST_F(MirrorCacheTest, CacheFileOpensOnceAndIsDeletedWhenClosed)
{
    struct Case {
        uint64_t size;
        int32_t result;
    };
    for (const Case c : {Case{0x7FFF, kFileInvalidArgument}, Case{kCacheBytes, kFileOk},
                         Case{kCacheBytes, kFileAlreadyOpen}})
        EXPECT_EQ(fs->OpenMirrorFile(kCachePath, c.size), c.result) << c.size;
    EXPECT_TRUE(temp.Exists("mirror.bin"));
    const std::string path = DiscFile("a.bin", 10 * kMirrorCacheKiB, 1);
    ReadWhole(path);
    EXPECT_EQ(Mirrored(path), 10 * kMirrorCacheKiB);
    EXPECT_EQ(fs->CloseMirrorFile(), kFileOk);
    EXPECT_FALSE(temp.Exists("mirror.bin"));
    EXPECT_EQ(Mirrored(path), 0u);
    EXPECT_EQ(fs->CloseMirrorFile(), kFileNotOpen);
    // Without a cache file the reads simply go to the disc.
    EXPECT_EQ(ReadWhole(path), files["a.bin"]);
    uint64_t bytes = 0;
    EXPECT_EQ(fs->GetMirroredSize("NONE:a.bin", &bytes, false), kFileBadPath);
}

TEST_F(MirrorCacheTest, WrittenFilesAreMirroredFromTheirFirstByte)
{
    DestroyFileSystem();
    ASSERT_EQ(CreateFileSystem(kFileSystemHddThread | kFileSystemNwThread | kFileSystemMirrorCache, 8,
                               3, 8),
              kFileOk);
    cache = fs->GetMirrorCache();
    temp.Write("net/.keep", "");
    ASSERT_TRUE(host::os::SetVirtualDrive('N', temp.At("net").c_str(), host::os::DriveKind::Remote));
    ASSERT_EQ(fs->Mount("N:\\", "NET:"), kFileOk);
    ASSERT_EQ(fs->Mount(DriveFolder().c_str(), "ROOT:"), kFileOk);
    ASSERT_EQ(fs->OpenMirrorFile(kCachePath, kCacheBytes), kFileOk);

    uint64_t handle = 0;
    ASSERT_EQ(fs->Open("NET:w.bin", kFileModeRead | kFileModeWrite | kFileModeCreate | kFileModeMirror,
                       2, &handle, nullptr, false),
              kFileOk);
    const std::vector<uint8_t> data = Pattern(40 * kMirrorCacheKiB, 8);
    uint64_t written = 0;
    ASSERT_EQ(fs->Write(handle, data.data(), data.size(), &written, false), kFileOk);
    uint64_t mirrored = 0;
    ASSERT_EQ(fs->GetMirroredSize(handle, &mirrored, false), kFileOk);
    EXPECT_EQ(mirrored, 40 * kMirrorCacheKiB);
    EXPECT_EQ(cache->CountFreeUnits(), 30);
    reads.Clear();
    std::vector<uint8_t> back(data.size());
    uint64_t got = 0;
    ASSERT_EQ(fs->ReadAt(handle, 0, back.data(), back.size(), &got, false), kFileOk);
    EXPECT_EQ(back, data);
    for (const qmtest::HostRead& read : reads.Reads())
        EXPECT_TRUE(OnThread(read, kHddThread)) << read.thread;
    // A search handle is no file: -16.
    EXPECT_EQ(fs->GetMirroredSize(uint64_t{12345}, &mirrored, false), kFileInvalidHandle);
    fs->CloseAndWait(handle);
}

TEST_F(MirrorCacheTest, ReadersOfManyFilesAtOnceAllGetTheirBytes)
{
    ASSERT_EQ(fs->OpenMirrorFile(kCachePath, 8 * 0x8000), kFileOk);
    const std::string names[4] = {"f0.bin", "f1.bin", "f2.bin", "f3.bin"};
    std::vector<std::string> paths;
    for (int i = 0; i < 4; ++i)
        paths.push_back(DiscFile(names[i], (50 + 30 * i) * kMirrorCacheKiB, static_cast<uint8_t>(i)));
    // Twice round, each time all four posted before any is waited for: fills,
    // evictions and reads from the cache file overlap.
    for (int round = 0; round < 2; ++round) {
        uint64_t handles[4] = {};
        std::vector<uint8_t> buffers[4];
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(fs->Open(paths[i].c_str(), kFileModeRead | kFileModeMirror, 2, &handles[i], nullptr, false),
                      kFileOk);
            buffers[i].resize(fs->GetFileSize(handles[i]));
            uint64_t count = 0;
            ASSERT_EQ(fs->ReadAt(handles[i], 0, buffers[i].data(), buffers[i].size(), &count, true), kFileOk);
        }
        for (int i = 0; i < 4; ++i) {
            int32_t state = 0;
            ASSERT_EQ(fs->Wait(handles[i], &state), kFileOk);
            EXPECT_EQ(state, static_cast<int32_t>(kHandleReady));
            EXPECT_EQ(buffers[i], files[names[i]]) << round << "/" << i;
            fs->CloseAndWait(handles[i]);
        }
    }
}

TEST_F(MirrorCacheTest, WithoutTheSetUpBitNothingIsMirrored)
{
    DestroyFileSystem();
    ASSERT_EQ(FileSystemFixture::CreateFileSystem(), kFileOk);
    EXPECT_EQ(fs->GetMirrorCache(), nullptr);
    EXPECT_EQ(fs->OpenMirrorFile(kCachePath, kCacheBytes), kFileNotReady);
    EXPECT_EQ(fs->CloseMirrorFile(), kFileNotReady);
}

}  // namespace
