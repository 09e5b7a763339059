#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "qmgl/movie/movie_clock.h"

namespace {

constexpr int64_t kMs = 1000000;  // ns

TEST(MovieClockTest, ReadsInterpolateInsideATickAndNeverPassTheNext)
{
    struct Case {
        const char* name;
        int64_t ticks;
        int64_t sinceTick;  // ns
        int64_t expected;   // 100 ns
    };
    const Case cases[] = {
        {"at the start", 0, 0, 0},
        {"5 ms in", 0, 5 * kMs, 50000},
        {"two ticks and 1 ms", 2, 1 * kMs, 600000 + 10000},
        {"just before the next tick", 1, 30 * kMs - 1, 300000 + 299999},
        // A stalled tick thread: an hour, and more than the counter's
        // product could hold, both stop just short of the next tick.
        {"an hour stalled", 3, 3600000 * kMs, 900000 + 299999},
        {"counter near its end", 0, INT64_MAX / 2, 299999},
        {"counter behind the tick", 4, -5 * kMs, 1200000},
    };
    for (const Case& c : cases) {
        qmgl::CMovieClock clock;
        EXPECT_EQ(clock.NowAt(0), 0) << c.name << ": not running reads 0";
        clock.StartTicking(1000);
        for (int64_t i = 0; i < c.ticks; ++i)
            clock.RecordTick(2000);
        EXPECT_EQ(clock.NowAt((c.ticks > 0 ? 2000 : 1000) + c.sinceTick), c.expected) << c.name;
        clock.StopTicking();
        EXPECT_EQ(clock.NowAt(5000), 0) << c.name;
    }
}

TEST(MovieClockTest, OneSharedTickThreadEndsAfterItsLastUser)
{
    qmgl::CMovieClock clock;
    ASSERT_TRUE(clock.Acquire());
    ASSERT_TRUE(clock.Acquire());
    EXPECT_TRUE(clock.HasThread());
    EXPECT_EQ(clock.GetUserCount(), 2);
    clock.Release();
    EXPECT_TRUE(clock.HasThread());
    const int64_t first = clock.Now();
    EXPECT_GE(clock.Now(), first);
    clock.Release();
    EXPECT_FALSE(clock.HasThread());
    EXPECT_EQ(clock.Now(), 0);
    // A new first user starts ticking from zero again.
    ASSERT_TRUE(clock.Acquire());
    EXPECT_LT(clock.Now(), qmgl::kMovieClockTick * 100);
    clock.Release();
    clock.Release();  // more releases than users change nothing
    EXPECT_FALSE(clock.HasThread());
}

TEST(MovieClockTest, NowNeverDecreasesUnderManyReaders)
{
    qmgl::CMovieClock clock;
    ASSERT_TRUE(clock.Acquire());
    std::atomic<int32_t> backwards{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int32_t i = 0; i < 8; ++i) {
        readers.emplace_back([&] {
            int64_t last = 0;
            while (!stop.load(std::memory_order_relaxed)) {
                const int64_t now = clock.Now();
                if (now < last)
                    backwards.fetch_add(1);
                last = now;
            }
        });
    }
    // Long enough for several ticks to pass under the readers.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stop.store(true);
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(backwards.load(), 0);
    EXPECT_GT(clock.Now(), qmgl::kMovieClockTick);
    clock.Release();
}

}  // namespace
