// The page cache over a plain byte region followed by a guard zone that
// must never be read into a page or written by a write-back.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qmgl/script/module/script_page_cache.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CScriptPageCache;
using qmgl::S_SCRIPT_PAGE_CACHE_RECORD;
using qmgl::S_SCRIPT_PAGE_GEOMETRY;

constexpr uint8_t kGuard = 0xEE;
constexpr uint64_t kGuardSize = 64;

// A region of `size` bytes (byte i = i & 0xFF) and a guard zone behind it.
struct Region {
    explicit Region(uint64_t size) : bytes(size + kGuardSize, kGuard)
    {
        for (uint64_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(i);
        base = bytes.data();
        limit = base + size;
    }
    bool GuardIntact() const
    {
        for (const uint8_t* p = limit; p < bytes.data() + bytes.size(); ++p) {
            if (*p != kGuard)
                return false;
        }
        return true;
    }
    std::vector<uint8_t> bytes;
    uint8_t* base;
    uint8_t* limit;
};

struct Cache {
    explicit Cache(uint8_t setBits = 2, uint8_t pageBits = 6)
    {
        S_SCRIPT_PAGE_CACHE_RECORD record{&allocator, {}, 4};
        record.geometry.Init(setBits, pageBits);
        created = cache.Create(record);
    }
    ~Cache() { cache.Release(); }
    testsupport::RecordingAllocator allocator;
    CScriptPageCache cache;
    bool created = false;
};

TEST(ScriptPageCache, GeometryFromBitCounts)
{
    S_SCRIPT_PAGE_GEOMETRY geometry{};
    geometry.Init(2, 6);
    EXPECT_EQ(geometry.setMask, 0xC0u);
    EXPECT_EQ(geometry.offsetMask, 0x3Fu);
    EXPECT_EQ(geometry.pageMask, ~uint64_t{0x3F});
    EXPECT_EQ(geometry.pageSize, 64u);
    EXPECT_EQ(geometry.setCount, 4u);
}

TEST(ScriptPageCache, BadGeometriesFailCreate)
{
    struct Case {
        const char* name;
        uint64_t pageSize;
        uint64_t setCount;
    };
    const Case cases[] = {
        {"page size 0", 0, 4},
        {"page size 8", 8, 4},
        {"page size 40", 40, 4},
        {"set count 0", 64, 0},
        {"page beyond the 20-bit length", 1u << 20, 1},
    };
    for (const Case& c : cases) {
        testsupport::RecordingAllocator allocator;
        S_SCRIPT_PAGE_CACHE_RECORD record{&allocator, {}, 4};
        record.geometry.Init(2, 6);
        record.geometry.pageSize = c.pageSize;
        record.geometry.setCount = c.setCount;
        CScriptPageCache cache;
        EXPECT_FALSE(cache.Create(record)) << c.name;
        EXPECT_EQ(allocator.LiveCount(), 0) << c.name;
        EXPECT_FALSE(cache.Flush()) << c.name;
        cache.Release();
    }
}

TEST(ScriptPageCache, EachFailedAllocationFailsCreateAndReleaseFreesTheRest)
{
    for (int32_t passes = 0; passes < 4; ++passes) {
        testsupport::RecordingAllocator allocator;
        S_SCRIPT_PAGE_CACHE_RECORD record{&allocator, {}, 4};
        record.geometry.Init(2, 6);
        CScriptPageCache cache;
        allocator.FailAfter(passes, 1);
        EXPECT_FALSE(cache.Create(record)) << passes;
        EXPECT_EQ(allocator.LiveCount(), passes) << passes;
        cache.Release();
        EXPECT_EQ(allocator.LiveCount(), 0) << passes;
    }
}

TEST(ScriptPageCache, ThirdAndFourthPageOfASetEvictTheOlderWays)
{
    Cache c;
    ASSERT_TRUE(c.created);
    Region region(1024);
    // Pages 256 bytes apart share set 0 (four sets of 64 bytes).
    uint8_t* a = region.base;
    uint8_t* b = region.base + 256;
    uint8_t* cc = region.base + 512;
    uint8_t* d = region.base + 768;
    qmgl::S_SCRIPT_PAGE_ENTRY* entryA = c.cache.GetPage(a, region.base, region.limit);
    c.cache.GetPage(b, region.base, region.limit);
    EXPECT_EQ(c.cache.GetMissCount(), 2u);
    const uint8_t wayAfterB = c.cache.GetWayFlag(0);
    // A hit neither loads nor turns the way flag.
    EXPECT_EQ(c.cache.GetPage(a, region.base, region.limit), entryA);
    EXPECT_EQ(c.cache.GetWayFlag(0), wayAfterB);
    EXPECT_EQ(c.cache.GetMissCount(), 2u);

    c.cache.GetPage(cc, region.base, region.limit);
    EXPECT_TRUE(c.cache.GetTag(0) == b || c.cache.GetTag(1) == b);
    EXPECT_FALSE(c.cache.GetTag(0) == a || c.cache.GetTag(1) == a) << "A was evicted";
    c.cache.GetPage(d, region.base, region.limit);
    EXPECT_TRUE(c.cache.GetTag(0) == cc || c.cache.GetTag(1) == cc);
    EXPECT_TRUE(c.cache.GetTag(0) == d || c.cache.GetTag(1) == d) << "then B";
    EXPECT_EQ(c.cache.GetMissCount(), 4u);
}

// The last page of a region ending 20 bytes after it loads and writes back
// exactly 20 bytes: no rounding past the limit into the guard zone.
TEST(ScriptPageCache, LastPageStopsAtTheRegionLimit)
{
    Cache c;
    ASSERT_TRUE(c.created);
    Region region(64 + 20);
    uint8_t* page = region.base + 64;
    const qmgl::S_SCRIPT_PAGE_ENTRY* entry = c.cache.GetPage(page, region.base, region.limit);
    EXPECT_EQ(entry->flags & CScriptPageCache::kLengthMask, 20u);
    EXPECT_EQ(entry->buffer[19], 64 + 19);

    const uint8_t value[4] = {1, 2, 3, 4};
    ASSERT_TRUE(c.cache.Write(region.limit - 4, value, 4, region.base, region.limit));
    EXPECT_FALSE(c.cache.Write(region.limit - 2, value, 4, region.base, region.limit)) << "past the limit";
    ASSERT_TRUE(c.cache.Flush());
    EXPECT_EQ(std::memcmp(region.limit - 4, value, 4), 0);
    EXPECT_TRUE(region.GuardIntact());
    uint8_t out[4] = {};
    EXPECT_FALSE(c.cache.Read(out, region.limit - 3, 4, region.base, region.limit));
}

TEST(ScriptPageCache, StraddlingWriteDirtiesBothPagesAndFlushWritesThemBack)
{
    Cache c;
    ASSERT_TRUE(c.created);
    Region region(256);
    const uint8_t value[10] = {9, 9, 9, 9, 9, 8, 8, 8, 8, 8};
    ASSERT_TRUE(c.cache.Write(region.base + 59, value, 10, region.base, region.limit));
    // Sets 0 and 1 each loaded once, into way 1.
    EXPECT_NE(c.cache.GetEntry(1).flags & CScriptPageCache::kDirty, 0u);
    EXPECT_NE(c.cache.GetEntry(3).flags & CScriptPageCache::kDirty, 0u);
    EXPECT_EQ(region.base[59], 59) << "write-back waits for a flush";
    uint8_t out[10] = {};
    ASSERT_TRUE(c.cache.Read(out, region.base + 59, 10, region.base, region.limit));
    EXPECT_EQ(std::memcmp(out, value, 10), 0);
    ASSERT_TRUE(c.cache.Flush());
    EXPECT_EQ(std::memcmp(region.base + 59, value, 10), 0);
    EXPECT_EQ(c.cache.GetEntry(1).flags & CScriptPageCache::kDirty, 0u);
    EXPECT_EQ(c.cache.GetEntry(3).flags & CScriptPageCache::kDirty, 0u);
    EXPECT_TRUE(region.GuardIntact());
}

TEST(ScriptPageCache, EvictionWritesTheDirtyPageBack)
{
    Cache c;
    ASSERT_TRUE(c.created);
    Region region(1024);
    const uint8_t value = 0xAB;
    ASSERT_TRUE(c.cache.Write(region.base + 3, &value, 1, region.base, region.limit));
    // Two more pages of set 0 push the dirty one out.
    c.cache.GetPage(region.base + 256, region.base, region.limit);
    c.cache.GetPage(region.base + 512, region.base, region.limit);
    EXPECT_EQ(region.base[3], 0xAB);
}

TEST(ScriptPageCache, ReleaseWithoutFlushLosesDirtyPages)
{
    Region region(128);
    const uint8_t value = 0x5A;
    {
        Cache c;
        ASSERT_TRUE(c.created);
        ASSERT_TRUE(c.cache.Write(region.base + 1, &value, 1, region.base, region.limit));
    }
    EXPECT_EQ(region.base[1], 1);
    {
        Cache c;
        ASSERT_TRUE(c.created);
        ASSERT_TRUE(c.cache.Write(region.base + 1, &value, 1, region.base, region.limit));
        ASSERT_TRUE(c.cache.Flush());
    }
    EXPECT_EQ(region.base[1], 0x5A);
}

TEST(ScriptPageCache, CopyBetweenCaches)
{
    Cache from;
    Cache to(1, 4);
    ASSERT_TRUE(from.created && to.created);
    Region source(300);
    Region destination(300);
    std::memset(destination.base, 0, 300);
    ASSERT_TRUE(CScriptPageCache::Copy(&to.cache, destination.base + 5, 290, destination.base, destination.limit,
                                       &from.cache, source.base + 7, source.base, source.limit));
    ASSERT_TRUE(to.cache.Flush());
    for (uint64_t i = 0; i < 290; ++i)
        ASSERT_EQ(destination.base[5 + i], static_cast<uint8_t>(7 + i)) << i;
    EXPECT_EQ(destination.base[4], 0);
    EXPECT_EQ(destination.base[295], 0);
    EXPECT_TRUE(destination.GuardIntact());
    // Within one cache, the pieces are read before the same cache writes.
    ASSERT_TRUE(CScriptPageCache::Copy(&from.cache, source.base, 100, source.base, source.limit, &from.cache,
                                       source.base + 200, source.base, source.limit));
    ASSERT_TRUE(from.cache.Flush());
    EXPECT_EQ(source.base[0], 200);
    EXPECT_EQ(source.base[99], static_cast<uint8_t>(299));
    EXPECT_FALSE(CScriptPageCache::Copy(&to.cache, destination.base, 20, destination.base, destination.limit,
                                        &from.cache, source.limit - 10, source.base, source.limit));
}

// Touch loads through its own cursor; when that evicts the current page's
// entry, the current cursor must not keep answering with the evicted entry.
TEST(ScriptPageCache, CursorsNeverAnswerWithAnEvictedEntry)
{
    Cache c;
    ASSERT_TRUE(c.created);
    Region region(1024);
    uint8_t out = 0;
    ASSERT_TRUE(c.cache.Read(&out, region.base + 1, 1, region.base, region.limit));
    c.cache.Touch(region.base + 256, region.base, region.limit);
    c.cache.Touch(region.base + 512, region.base, region.limit);  // evicts page 0's entry
    ASSERT_TRUE(c.cache.Read(&out, region.base + 2, 1, region.base, region.limit));
    EXPECT_EQ(out, 2);
    c.cache.Touch(region.limit, region.base, region.limit);  // outside: ignored
    EXPECT_EQ(c.cache.GetMissCount(), 4u);
}

}  // namespace
