// The processor times of a run's frames for one kind of work (the update
// pass, the render submission): their count, mean, 99th percentile and
// worst. Times go into fixed buckets sized once at construction, so adding
// one costs a few instructions and never allocates.
//
// Thread rules: one thread adds (the one doing that work); the figures are
// read once that thread has ended.
#pragma once
#include <cstdint>
#include <vector>

namespace Game {

// Width of a bucket and the number of buckets: 10 µs steps up to 100 ms; a
// longer frame lands in the last bucket (the worst time stays exact).
constexpr int64_t kFrameTimeBucketNanoseconds = 10000;
constexpr uint32_t kFrameTimeBucketCount = 10000;

class FrameTimeRecord {
public:
    FrameTimeRecord();

    // A frame that took `nanoseconds` (negative counts as 0).
    void Add(int64_t nanoseconds);

    uint64_t GetCount() const { return m_count; }
    int64_t GetMeanNanoseconds() const;
    int64_t GetWorstNanoseconds() const { return m_worst; }
    // The time under which `fraction` (0..1) of the frames stayed: the upper
    // edge of the bucket that reaches it, never above the worst time; 0
    // without frames.
    int64_t GetPercentileNanoseconds(double fraction) const;

private:
    std::vector<uint32_t> m_buckets;
    uint64_t m_count = 0;
    int64_t m_total = 0;
    int64_t m_worst = 0;
};

}  // namespace Game
