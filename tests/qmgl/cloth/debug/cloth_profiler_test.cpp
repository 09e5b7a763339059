#include "qmgl/cloth/debug/cloth_profiler.h"

#include <gtest/gtest.h>

#include "qmgl/cloth/debug/profile_report.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CClothProfiler;
using qmgl::ProfileReport;

// A clock the test moves by hand.
struct FakeClock {
    uint64_t now = 0;
    static uint64_t Read(void* user) { return static_cast<FakeClock*>(user)->now; }
};

class ClothProfilerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        profiler = CClothProfiler::Create(&allocator);
        ASSERT_NE(profiler, nullptr);
        qmgl::ProfileTickSource source;
        source.ticks = &FakeClock::Read;
        source.user = &clock;
        source.frequency = 1000000000;  // nanosecond ticks
        profiler->SetTickSource(source);
    }
    void TearDown() override
    {
        report.Release();
        if (profiler != nullptr) {
            EXPECT_EQ(profiler->ReleaseReference(), 0u);
        }
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    // One frame of the given length, its scopes given as {id, begin, end} offsets.
    struct Scope {
        uint32_t id;
        uint64_t begin;
        uint64_t end;
    };
    void Frame(uint64_t length, std::initializer_list<Scope> scopes = {})
    {
        const uint64_t start = clock.now;
        profiler->BeginFrame();
        for (const Scope& s : scopes) {
            clock.now = start + s.begin;
            profiler->BeginScope(s.id);
            clock.now = start + s.end;
            profiler->EndScope(s.id);
        }
        clock.now = start + length;
        profiler->EndFrame();
    }

    testsupport::RecordingAllocator allocator;
    FakeClock clock;
    CClothProfiler* profiler = nullptr;
    ProfileReport report;
};

TEST_F(ClothProfilerTest, StatisticsOfAKnownTrace)
{
    ASSERT_TRUE(profiler->Start(0, 2, 7));
    Frame(100, {{16, 10, 50}, {288, 20, 30}, {32, 60, 90}});
    Frame(300, {{32, 0, 200}});
    ASSERT_EQ(profiler->GetFrameCount(), 2u);
    ASSERT_TRUE(report.Build(*profiler, &allocator, false));
    struct Case {
        uint32_t key;
        uint32_t framesPresent;
        qmgl::ProfileStatistics expected;
    };
    const Case cases[] = {
        {0, 2, {400, 300, 200, 10000}},    // (100^2 + 300^2) / 2 - 200^2
        {16, 1, {40, 40, 40, 0}},
        {32, 2, {230, 200, 115, 7225}},    // (30^2 + 200^2) / 2 - 115^2
        {288, 1, {10, 10, 10, 0}},
    };
    for (const Case& c : cases) {
        const qmgl::ProfileReportNode* node = report.Find(c.key);
        ASSERT_NE(node, nullptr) << c.key;
        EXPECT_EQ(node->framesPresent, c.framesPresent) << c.key;
        const qmgl::ProfileStatistics s = report.Statistics(*node);
        EXPECT_EQ(s.total, c.expected.total) << c.key;
        EXPECT_EQ(s.maximum, c.expected.maximum) << c.key;
        EXPECT_EQ(s.mean, c.expected.mean) << c.key;
        EXPECT_EQ(s.variance, c.expected.variance) << c.key;
    }
    // Keys ascend behind the root.
    const qmgl::ProfileReportNode* n = report.Root();
    EXPECT_EQ(n->next->key, 16u);
    EXPECT_EQ(n->next->next->key, 32u);
    EXPECT_EQ(n->next->next->next->key, 288u);
    // Folding: the root becomes the per-frame sum of the top-level scopes (16 and 32, not 288).
    ASSERT_TRUE(profiler->Start(0, 2, 7));
    Frame(100, {{16, 10, 50}, {288, 20, 30}, {32, 60, 90}});
    ASSERT_TRUE(report.Build(*profiler, &allocator, true));
    EXPECT_EQ(report.Root()->frameTicks[0], 70u);
}

TEST_F(ClothProfilerTest, UnmatchedBeginsAreConsumed)
{
    ASSERT_TRUE(profiler->Start(1, 1, 0));
    // A scope end while suspended writes nothing; the begin stays unmatched.
    profiler->BeginFrame();
    clock.now = 10;
    profiler->BeginScope(16);
    profiler->SetSuspended(true);
    clock.now = 20;
    profiler->EndScope(16);
    profiler->SetSuspended(false);
    // Two begins of one id before one end: the first pairs with the end.
    clock.now = 30;
    profiler->BeginScope(32);
    clock.now = 40;
    profiler->BeginScope(32);
    clock.now = 70;
    profiler->EndScope(32);
    clock.now = 100;
    profiler->EndFrame();
    EXPECT_EQ(profiler->GetMarkCount(), 6u);
    ASSERT_TRUE(report.Build(*profiler, &allocator, false));
    EXPECT_EQ(report.Find(16), nullptr);
    const qmgl::ProfileReportNode* scope = report.Find(32);
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(scope->frameTicks[0], 40u);
    EXPECT_EQ(profiler->GetMarks()[1].reserved, 0xFFFFFFFFu);  // the begin of 16
    EXPECT_EQ(profiler->GetMarks()[3].reserved, 0xFFFFFFFFu);  // the second begin of 32
}

TEST_F(ClothProfilerTest, SuspensionResetsTheFrameCount)
{
    ASSERT_TRUE(profiler->Start(0, 2, 0));
    Frame(50);
    profiler->SetSuspended(true);
    Frame(50, {{16, 10, 20}});
    EXPECT_EQ(profiler->GetFrameCount(), 0u);
    EXPECT_EQ(profiler->GetMarkCount(), 4u);  // scopes are not written while suspended
    ASSERT_TRUE(report.Build(*profiler, &allocator, false));
    const qmgl::ProfileStatistics s = report.Statistics(*report.Root());
    EXPECT_EQ(report.Root()->framesPresent, 0u);
    EXPECT_EQ(s.mean, 0u);
    EXPECT_EQ(s.variance, 0u);
}

TEST_F(ClothProfilerTest, AverageCountsAllThirtyEntries)
{
    ASSERT_TRUE(profiler->Start(0, 2, 0));
    EXPECT_EQ(profiler->GetAverageFrameMs(), 0.0f);
    for (int i = 0; i < 3; ++i)
        Frame(3000000);  // 3 ms each
    EXPECT_NEAR(profiler->GetAverageFrameMs(), 0.3f, 1e-5f);
    for (int i = 0; i < 40; ++i)
        Frame(2000000);
    EXPECT_NEAR(profiler->GetAverageFrameMs(), 2.0f, 1e-4f);
}

TEST_F(ClothProfilerTest, BuffersGrowAtFrameEnd)
{
    ASSERT_TRUE(profiler->Start(0, 2, 0));
    EXPECT_EQ(profiler->GetFrameCapacity(), 600u);
    EXPECT_EQ(profiler->GetMarkCapacity(), 10000u);
    for (int f = 0; f < 700; ++f)
        Frame(10, {{16, 1, 2}, {32, 3, 4}});
    EXPECT_EQ(profiler->GetFrameCount(), 700u);
    EXPECT_EQ(profiler->GetMarkCount(), 4200u);
    EXPECT_EQ(profiler->GetFrameCapacity(), 1200u);
    EXPECT_EQ(profiler->GetMarkCapacity(), 10000u);
    for (int f = 0; f < 200; ++f)
        Frame(10, {{16, 1, 2}, {32, 3, 4}});
    EXPECT_EQ(profiler->GetMarkCapacity(), 20000u);
    EXPECT_EQ(profiler->GetFlags() & CClothProfiler::kStopped, 0u);
    // The trace survived both moves.
    ASSERT_TRUE(report.Build(*profiler, &allocator, false));
    EXPECT_EQ(report.Find(16)->framesPresent, 900u);
    EXPECT_EQ(report.Statistics(*report.Root()).total, 9000u);
}

TEST_F(ClothProfilerTest, FailedGrowthStopsTheTrace)
{
    ASSERT_TRUE(profiler->Start(0, 2, 0));
    for (int f = 0; f < 598; ++f)
        Frame(10);
    allocator.FailNext(1);
    Frame(10);
    EXPECT_NE(profiler->GetFlags() & CClothProfiler::kStopped, 0u);
    const uint32_t marks = profiler->GetMarkCount();
    Frame(10, {{16, 1, 2}});
    EXPECT_EQ(profiler->GetMarkCount(), marks);
    EXPECT_EQ(profiler->GetFrameCount(), 599u);
}

TEST_F(ClothProfilerTest, StopsAfterTheFrameLimit)
{
    ASSERT_TRUE(profiler->Start(0, 2, 0));
    for (uint32_t f = 0; f < CClothProfiler::kMaximumFrames + 5; ++f)
        Frame(1);
    EXPECT_EQ(profiler->GetFrameCount(), CClothProfiler::kMaximumFrames);
    EXPECT_NE(profiler->GetFlags() & CClothProfiler::kStopped, 0u);
    ASSERT_TRUE(report.Build(*profiler, &allocator, false));
    EXPECT_EQ(report.Root()->framesPresent, CClothProfiler::kMaximumFrames);
    EXPECT_EQ(report.Statistics(*report.Root()).total, CClothProfiler::kMaximumFrames);
}

TEST_F(ClothProfilerTest, TooManyMarksInOneFrameStopInsteadOfOverrunning)
{
    ASSERT_TRUE(profiler->Start(0, 2, 0));
    profiler->BeginFrame();
    for (uint32_t i = 0; i < CClothProfiler::kInitialMarkCapacity; ++i)
        profiler->BeginScope(16);
    EXPECT_EQ(profiler->GetMarkCount(), CClothProfiler::kInitialMarkCapacity);
    EXPECT_NE(profiler->GetFlags() & CClothProfiler::kStopped, 0u);
    profiler->EndFrame();
    EXPECT_EQ(profiler->GetFrameCount(), 0u);
}

TEST_F(ClothProfilerTest, ReleasedOrUnstartedProfilerRecordsNothing)
{
    // Never started.
    Frame(10, {{16, 1, 2}});
    EXPECT_EQ(profiler->GetMarkCount(), 0u);
    EXPECT_EQ(profiler->GetFrameCount(), 0u);
    ASSERT_TRUE(profiler->Start(0, 2, 0));
    Frame(10, {{16, 1, 2}});
    profiler->ReleaseBuffers();
    EXPECT_EQ(allocator.LiveCount(), 1);  // the profiler itself
    // Every call after the release must leave the freed arrays alone.
    Frame(10, {{16, 1, 2}});
    {
        qmgl::ProfileFrameScope frame(profiler);
        qmgl::ProfileScope scope(profiler, 32);
    }
    EXPECT_EQ(profiler->GetMarkCount(), 0u);
    EXPECT_EQ(profiler->GetFrameCount(), 0u);
    ASSERT_TRUE(report.Build(*profiler, &allocator, false));
    EXPECT_EQ(report.Root()->framesPresent, 0u);
    // Start again after the release.
    ASSERT_TRUE(profiler->Start(0, 2, 0));
    Frame(10);
    EXPECT_EQ(profiler->GetFrameCount(), 1u);
}

TEST_F(ClothProfilerTest, ScopeObjectsBracketAndNullIsInert)
{
    ASSERT_TRUE(profiler->Start(0, 2, 0));
    {
        qmgl::ProfileFrameScope frame(profiler);
        clock.now = 5;
        qmgl::ProfileScope scope(profiler, 16);
        clock.now = 9;
    }
    {
        qmgl::ProfileFrameScope frame(nullptr);
        qmgl::ProfileScope scope(nullptr, 16);
    }
    EXPECT_EQ(profiler->GetFrameCount(), 1u);
    ASSERT_EQ(profiler->GetMarkCount(), 4u);
    EXPECT_EQ(profiler->GetMarks()[1].code, 16u);
    EXPECT_EQ(profiler->GetMarks()[2].code, 17u);
    EXPECT_EQ(profiler->GetMarks()[3].code, 1u);
}

TEST_F(ClothProfilerTest, SquaredLongFramesDoNotOverflow)
{
    ASSERT_TRUE(profiler->Start(0, 2, 0));
    Frame(5000000000ull);  // 5 s and 7 s in nanosecond ticks: squares beyond 2^64 in sum
    Frame(7000000000ull);
    ASSERT_TRUE(report.Build(*profiler, &allocator, false));
    const qmgl::ProfileStatistics s = report.Statistics(*report.Root());
    EXPECT_EQ(s.mean, 6000000000ull);
    EXPECT_EQ(s.variance, 1000000000000000000ull);  // (25e18 + 49e18) / 2 - 36e18
}

TEST(ClothProfiler, AllocationFailures)
{
    testsupport::RecordingAllocator allocator;
    allocator.FailNext(1);
    EXPECT_EQ(CClothProfiler::Create(&allocator), nullptr);
    CClothProfiler* profiler = CClothProfiler::Create(&allocator);
    ASSERT_NE(profiler, nullptr);
    EXPECT_EQ(profiler->GetReferenceCount(), 1);
    allocator.FailAfter(1, 1);  // the frame index succeeds, the marks fail
    EXPECT_FALSE(profiler->Start(1, 1, 3));
    EXPECT_EQ(allocator.LiveCount(), 1);
    profiler->BeginFrame();
    EXPECT_EQ(profiler->GetMarkCount(), 0u);
    EXPECT_EQ(profiler->ReleaseReference(), 0u);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace
