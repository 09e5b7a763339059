// The read cache on its own (keys, windows, merging, eviction, drops) and
// inside the file system, where host reads are counted through a hook.
#include "qmgl/core/file/read_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "file_system_fixture.h"
#include "host_read_log.h"

namespace {

using namespace qmgl;
using qmtest::FileSystemFixture;

constexpr int32_t kBlock = 32 * 1024;

// Room for `count` blocks with their descriptors, and no more.
std::vector<uint8_t> MemoryFor(int32_t count)
{
    const size_t bytes = static_cast<size_t>(count) *
                         (kBlock + sizeof(CFileSystem::CReadCache::Descriptor)) + 64 + 63;
    return std::vector<uint8_t>(bytes);
}

std::vector<uint8_t> Bytes(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + seed);
    return bytes;
}

class ReadCacheUnitTest : public ::testing::Test {
protected:
    void Build(int32_t count)
    {
        memory = MemoryFor(count);
        ASSERT_TRUE(cache.Setup(memory.data(), memory.size(), kBlock));
        ASSERT_EQ(cache.GetDescriptorCount(), count);
    }

    std::vector<uint8_t> Lookup(const char16_t* key, uint64_t offset, uint64_t count)
    {
        std::vector<uint8_t> out(count, 0xEE);
        out.resize(cache.Lookup(key, offset, out.data(), count));
        return out;
    }

    std::vector<uint8_t> memory;
    CFileSystem::CReadCache cache;
};

TEST(ReadCacheKey, HashesPairsOfUnits)
{
    struct Case {
        const char16_t* key;
        uint32_t hash;
    };
    const Case cases[] = {
        {u"", 0},
        {u"a", 0x61},
        {u"ab", 0x00620061},
        {u"abc", 0x00620061 ^ 0x63},
        {u"abab", 0},  // equal words cancel
        {u"\xFFFF\x0001", 0x0001FFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<uint32_t>(HashCacheKey(c.key)), c.hash) << c.hash;
}

TEST_F(ReadCacheUnitTest, SetupPlacesWhatFitsOnce)
{
    std::vector<uint8_t> small(kBlock);
    CFileSystem::CReadCache tooSmall;
    EXPECT_FALSE(tooSmall.Setup(small.data(), small.size(), kBlock));
    EXPECT_FALSE(tooSmall.IsActive());
    Build(3);
    EXPECT_TRUE(cache.IsActive());
    EXPECT_FALSE(cache.Setup(memory.data(), memory.size(), kBlock));
    // An odd block size is rounded up to 64 bytes, so fewer blocks fit.
    std::vector<uint8_t> odd = MemoryFor(3);
    CFileSystem::CReadCache rounded;
    ASSERT_TRUE(rounded.Setup(odd.data(), odd.size(), kBlock - 63));
    EXPECT_EQ(rounded.GetDescriptorCount(), 3);
    EXPECT_EQ(rounded.Reset(), odd.data());
    EXPECT_FALSE(rounded.IsActive());
}

TEST_F(ReadCacheUnitTest, ReadsBackWhatWasStoredAcrossWindows)
{
    Build(4);
    const std::vector<uint8_t> data = Bytes(10 * 1024, 1);
    const uint64_t offset = kBlock - 4 * 1024;  // straddles the first boundary
    cache.Store(u"C:/a/f.bin", offset, data.data(), data.size(), false);
    EXPECT_EQ(cache.GetUsedCount(), 2);
    EXPECT_EQ(Lookup(u"C:/a/f.bin", offset, data.size()), data);
    // A lookup starting inside and running past the cached bytes stops at their end.
    const std::vector<uint8_t> tail = Lookup(u"C:/a/f.bin", offset + 100, data.size());
    EXPECT_EQ(tail, std::vector<uint8_t>(data.begin() + 100, data.end()));
    EXPECT_TRUE(Lookup(u"C:/a/f.bin", offset - 1, 10).empty());
    EXPECT_TRUE(Lookup(u"C:/a/g.bin", offset, 10).empty());
}

TEST_F(ReadCacheUnitTest, WrittenBytesReplaceCachedOnesAndReadBytesDoNot)
{
    struct Case {
        bool written;
        uint8_t expected;
    };
    for (const Case c : {Case{false, 0x11}, Case{true, 0x22}}) {
        CFileSystem::CReadCache fresh;
        std::vector<uint8_t> room = MemoryFor(2);
        ASSERT_TRUE(fresh.Setup(room.data(), room.size(), kBlock));
        const std::vector<uint8_t> first(200, 0x11);
        const std::vector<uint8_t> second(100, 0x22);
        fresh.Store(u"k", 0, first.data(), first.size(), false);
        fresh.Store(u"k", 50, second.data(), second.size(), c.written);
        std::vector<uint8_t> out(200);
        ASSERT_EQ(fresh.Lookup(u"k", 0, out.data(), out.size()), 200u);
        EXPECT_EQ(out[49], 0x11) << c.written;
        EXPECT_EQ(out[50], c.expected) << c.written;
        EXPECT_EQ(out[149], c.expected) << c.written;
        EXPECT_EQ(out[150], 0x11) << c.written;
    }
}

TEST_F(ReadCacheUnitTest, PiecesThatMeetMergeIntoOneDescriptor)
{
    Build(4);
    const std::vector<uint8_t> data = Bytes(300, 7);
    cache.Store(u"k", 0, data.data(), 100, false);
    cache.Store(u"k", 200, data.data() + 200, 100, false);
    EXPECT_EQ(cache.GetUsedCount(), 2);
    cache.Store(u"k", 100, data.data() + 100, 100, false);
    EXPECT_EQ(cache.GetUsedCount(), 1);
    EXPECT_EQ(Lookup(u"k", 0, 300), data);
    // Touching end to end also merges.
    cache.Store(u"k", 300, data.data(), 10, false);
    EXPECT_EQ(cache.GetUsedCount(), 1);
    EXPECT_EQ(Lookup(u"k", 0, 400).size(), 310u);
}

TEST_F(ReadCacheUnitTest, EvictionAgesFromTheLeastRecentEnd)
{
    // Three descriptors age one at a time: the least recently used goes.
    Build(3);
    const std::vector<uint8_t> data(16, 1);
    cache.Store(u"A", 0, data.data(), data.size(), false);
    cache.Store(u"B", 0, data.data(), data.size(), false);
    cache.Store(u"C", 0, data.data(), data.size(), false);
    EXPECT_EQ(Lookup(u"A", 0, 16).size(), 16u);
    cache.Store(u"D", 0, data.data(), data.size(), false);
    EXPECT_TRUE(Lookup(u"B", 0, 16).empty());
    for (const char16_t* key : {u"A", u"C", u"D"})
        EXPECT_EQ(Lookup(key, 0, 16).size(), 16u);
}

TEST_F(ReadCacheUnitTest, EvictionTakesTheLowestUseCountAmongTheAged)
{
    // Ten descriptors age two: "k0" at the very end has been used twice, so
    // its neighbour with one use goes instead.
    Build(10);
    const std::vector<uint8_t> data(16, 1);
    const char16_t* keys[] = {u"k0", u"k1", u"k2", u"k3", u"k4",
                              u"k5", u"k6", u"k7", u"k8", u"k9"};
    cache.Store(keys[0], 0, data.data(), data.size(), false);
    EXPECT_EQ(Lookup(keys[0], 0, 16).size(), 16u);
    for (int i = 1; i < 10; ++i)
        cache.Store(keys[i], 0, data.data(), data.size(), false);
    cache.Store(u"new", 0, data.data(), data.size(), false);
    EXPECT_TRUE(Lookup(keys[1], 0, 16).empty());
    EXPECT_EQ(Lookup(keys[0], 0, 16).size(), 16u);
    EXPECT_EQ(cache.GetUsedCount(), 10);
}

TEST_F(ReadCacheUnitTest, ChurnNeverReturnsBytesOfAnotherFileOrWindow)
{
    // More windows than descriptors and than index buckets, over files whose
    // keys hash alike ("abab" and "cdcd" both hash to 0): pieces are
    // stored, merged, evicted and dropped at random, and every byte a lookup
    // returns must be the file's own byte at that offset.
    Build(40);
    const char16_t* keys[] = {u"abab", u"cdcd", u"file2", u"file3"};
    constexpr uint64_t kFileBytes = 700ull * kBlock;
    auto truth = [](int file, uint64_t offset) { return static_cast<uint8_t>(offset * 7 + file * 61 + (offset >> 15)); };
    std::vector<uint8_t> piece;
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int step = 0; step < 4000; ++step) {
        const int file = static_cast<int>(next() % 4);
        const uint64_t offset = (next() % 700) * kBlock + next() % kBlock;
        const uint64_t count = 1 + next() % (2 * kBlock);
        if (offset + count > kFileBytes)
            continue;
        const uint32_t action = next() % 16;
        if (action < 8) {
            piece.resize(count);
            for (uint64_t i = 0; i < count; ++i)
                piece[i] = truth(file, offset + i);
            cache.Store(keys[file], offset, piece.data(), count, false);
        } else if (action < 15) {
            const std::vector<uint8_t> got = Lookup(keys[file], offset, count);
            for (uint64_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(got[i], truth(file, offset + i)) << "step " << step << " byte " << i;
        } else {
            cache.DropFile(keys[file]);
            ASSERT_TRUE(Lookup(keys[file], offset, count).empty());
        }
        ASSERT_LE(cache.GetUsedCount(), 40);
    }
}

TEST_F(ReadCacheUnitTest, FindsEveryWindowOfAFileLargerThanTheIndex)
{
    // 600 windows of one file: more than the index has buckets, so chains
    // are shared, and each window must still come back whole.
    Build(600);
    const std::vector<uint8_t> data = Bytes(600ull * kBlock, 5);
    cache.Store(u"big.bin", 0, data.data(), data.size(), false);
    EXPECT_EQ(cache.GetUsedCount(), 600);
    EXPECT_EQ(Lookup(u"big.bin", 0, data.size()), data);
    EXPECT_EQ(Lookup(u"big.bin", 599ull * kBlock + 5, 100),
              std::vector<uint8_t>(data.begin() + 599 * kBlock + 5, data.begin() + 599 * kBlock + 105));
}

TEST_F(ReadCacheUnitTest, DropsFreeFilesAndDirectories)
{
    Build(8);
    const std::vector<uint8_t> data(16, 1);
    const char16_t* keys[] = {u"C:\\game\\/a.bin", u"C:\\game\\/sub/b.bin", u"C:\\gamex/c.bin",
                              u"C:\\other/d.bin"};
    for (const char16_t* key : keys)
        cache.Store(key, 0, data.data(), data.size(), false);
    cache.DropFile(keys[3]);
    EXPECT_TRUE(Lookup(keys[3], 0, 16).empty());
    // "C:\game" is a directory of its own, not a prefix of "C:\gamex".
    cache.DropDirectory(u"C:\\game");
    EXPECT_TRUE(Lookup(keys[0], 0, 16).empty());
    EXPECT_TRUE(Lookup(keys[1], 0, 16).empty());
    EXPECT_EQ(Lookup(keys[2], 0, 16).size(), 16u);
    cache.Store(keys[0], 0, data.data(), data.size(), false);
    cache.DropDirectory(u"C:\\game\\");  // with its separator, as mounts keep it
    EXPECT_TRUE(Lookup(keys[0], 0, 16).empty());
    EXPECT_EQ(cache.GetUsedCount(), 1);
    cache.Clear();
    EXPECT_EQ(cache.GetUsedCount(), 0);
}

// --- Inside the file system ---

class ReadCacheFileTest : public FileSystemFixture {
protected:
    void SetUp() override
    {
        FileSystemFixture::SetUp();
        qmgl::S_FILE_SYSTEM_PARAM params = Params(qmtest::kAllDriveThreads | kFileSystemReadCache, 8, 2);
        params.readCacheBytes = 8 * (kBlock + 4096);
        block.assign(CFileSystem::GetRequiredSize(&params), 0);
        ASSERT_EQ(CFileSystem::Create(&fs, &params, block.data(), static_cast<uint32_t>(block.size())),
                  kFileOk);
        ASSERT_TRUE(fs->GetReadCache()->IsActive());
        content = Pattern(100 * 1024, 3);
        temp.Write("data/file.bin", content);
        ASSERT_EQ(fs->Mount(DriveFolder().c_str(), "ROOT:"), kFileOk);
    }

    uint64_t Open(const char* path, uint32_t mode = kFileModeRead | kFileModeReadCache)
    {
        uint64_t handle = 0;
        EXPECT_EQ(fs->Open(path, mode, 2, &handle, nullptr, false), kFileOk) << path;
        return handle;
    }

    std::vector<uint8_t> ReadAt(uint64_t handle, uint64_t offset, uint64_t count)
    {
        std::vector<uint8_t> out(count);
        uint64_t got = 0;
        EXPECT_EQ(fs->ReadAt(handle, offset, out.data(), count, &got, false), kFileOk);
        out.resize(got);
        return out;
    }

    std::vector<uint8_t> Slice(uint64_t offset, uint64_t count) const
    {
        return std::vector<uint8_t>(content.begin() + static_cast<long>(offset),
                                    content.begin() + static_cast<long>(offset + count));
    }

    std::vector<uint8_t> content;
    qmtest::HostReadLog reads;
};

TEST_F(ReadCacheFileTest, SecondReadComesFromMemory)
{
    uint64_t handle = Open("ROOT:data/file.bin");
    reads.Clear();
    EXPECT_EQ(ReadAt(handle, 0, 10 * 1024), Slice(0, 10 * 1024));
    EXPECT_EQ(reads.Count(), 1u);
    EXPECT_EQ(ReadAt(handle, 0, 10 * 1024), Slice(0, 10 * 1024));
    EXPECT_EQ(ReadAt(handle, 100, 1000), Slice(100, 1000));
    EXPECT_EQ(reads.Count(), 1u);
    // A handle without bit 0x40 never asks the cache.
    uint64_t plain = Open("ROOT:data/file.bin", kFileModeRead);
    EXPECT_EQ(ReadAt(plain, 0, 100), Slice(0, 100));
    EXPECT_EQ(reads.Count(), 2u);
    fs->CloseAndWait(plain);
    fs->CloseAndWait(handle);
}

TEST_F(ReadCacheFileTest, ReadOverABoundaryUsesTwoWindowsAndContinuesFromTheFile)
{
    uint64_t handle = Open("ROOT:data/file.bin");
    const uint64_t offset = kBlock - 1000;
    EXPECT_EQ(ReadAt(handle, offset, 2000), Slice(offset, 2000));
    EXPECT_EQ(fs->GetReadCache()->GetUsedCount(), 2);
    reads.Clear();
    // Cached bytes first, then the rest from the file in the same request.
    EXPECT_EQ(ReadAt(handle, offset, 5000), Slice(offset, 5000));
    const std::vector<qmtest::HostRead> log = reads.Reads();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].offset, offset + 2000);
    EXPECT_EQ(log[0].size, 3000u);
    fs->CloseAndWait(handle);
}

TEST_F(ReadCacheFileTest, WritesReplaceCachedBytes)
{
    uint64_t handle = Open("ROOT:data/file.bin", kFileModeRead | kFileModeWrite | kFileModeCreate |
                                                     kFileModeKeep | kFileModeReadCache);
    EXPECT_EQ(ReadAt(handle, 0, 1000), Slice(0, 1000));
    const std::vector<uint8_t> patch(100, 0xAB);
    uint64_t written = 0;
    ASSERT_EQ(fs->WriteAt(handle, 300, patch.data(), patch.size(), &written, false, false), kFileOk);
    reads.Clear();
    std::vector<uint8_t> expected = Slice(0, 1000);
    std::memset(expected.data() + 300, 0xAB, 100);
    EXPECT_EQ(ReadAt(handle, 0, 1000), expected);
    EXPECT_EQ(reads.Count(), 0u);
    fs->CloseAndWait(handle);
}

TEST_F(ReadCacheFileTest, DeleteRenameAndUnmountForgetTheFile)
{
    for (const char* how : {"delete", "rename", "unmount"}) {
        uint64_t handle = Open("ROOT:data/file.bin");
        EXPECT_EQ(ReadAt(handle, 0, 1000), Slice(0, 1000)) << how;
        fs->CloseAndWait(handle);
        const std::vector<uint8_t> replaced(1000, 0x5A);
        if (std::string(how) == "delete") {
            ASSERT_EQ(fs->DeleteFile("ROOT:data/file.bin"), kFileOk);
        } else if (std::string(how) == "rename") {
            ASSERT_EQ(fs->RenameFile("ROOT:data/file.bin", "old.bin"), kFileOk);
        } else {
            ASSERT_EQ(fs->Unmount("ROOT:"), kFileOk);
            ASSERT_EQ(fs->Mount(DriveFolder().c_str(), "ROOT:"), kFileOk);
        }
        EXPECT_EQ(fs->GetReadCache()->GetUsedCount(), 0) << how;
        // A new file of the same name is read from the disk.
        temp.Write("data/file.bin", replaced);
        handle = Open("ROOT:data/file.bin");
        EXPECT_EQ(ReadAt(handle, 0, 1000), replaced) << how;
        fs->CloseAndWait(handle);
        temp.Write("data/file.bin", content);
        fs->GetReadCache()->Clear();
    }
}

}  // namespace
