#include "app/run_control/frame_time_record.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int64_t kMicrosecond = 1000;
constexpr int64_t kMillisecond = 1000 * kMicrosecond;

TEST(FrameTimeRecord, FiguresFollowTheFramesAdded)
{
    struct Case {
        const char* name;
        std::vector<int64_t> times;
        int64_t mean;
        int64_t p99;
        int64_t worst;
    };
    std::vector<int64_t> hundred(99, 1 * kMillisecond);
    hundred.push_back(30 * kMillisecond);
    std::vector<int64_t> spikes(97, 1 * kMillisecond);
    spikes.insert(spikes.end(), {20 * kMillisecond, 30 * kMillisecond, 40 * kMillisecond});
    const Case cases[] = {
        {"no frames", {}, 0, 0, 0},
        // A single frame is its own percentile: the bucket's edge is cut to it.
        {"one frame", {1234 * kMicrosecond}, 1234 * kMicrosecond, 1234 * kMicrosecond,
         1234 * kMicrosecond},
        // One slow frame in a hundred is the 1 % the percentile leaves out.
        {"one spike in a hundred", hundred, (99 + 30) * kMillisecond / 100, 1 * kMillisecond + 0,
         30 * kMillisecond},
        // Three in a hundred: the 99th frame is the second slowest.
        {"three spikes in a hundred", spikes, (97 + 90) * kMillisecond / 100, 30 * kMillisecond,
         40 * kMillisecond},
        // Past the last bucket the worst time stays exact.
        {"longer than the buckets", {2000 * kMillisecond}, 2000 * kMillisecond, 2000 * kMillisecond,
         2000 * kMillisecond},
        {"negative counts as nothing", {-5, 0}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Game::FrameTimeRecord record;
        for (const int64_t time : c.times)
            record.Add(time);
        EXPECT_EQ(record.GetCount(), c.times.size()) << c.name;
        EXPECT_EQ(record.GetMeanNanoseconds(), c.mean) << c.name;
        EXPECT_EQ(record.GetWorstNanoseconds(), c.worst) << c.name;
        // The percentile is a bucket's upper edge: at most one bucket above.
        const int64_t p99 = record.GetPercentileNanoseconds(0.99);
        EXPECT_GE(p99, c.p99) << c.name;
        EXPECT_LE(p99, c.p99 + Game::kFrameTimeBucketNanoseconds) << c.name;
    }
}

}  // namespace
