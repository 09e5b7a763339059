#include "app/run_control/frame_time_record.h"

#include <algorithm>
#include <cmath>

namespace Game {

FrameTimeRecord::FrameTimeRecord() : m_buckets(kFrameTimeBucketCount, 0) {}

void FrameTimeRecord::Add(int64_t nanoseconds)
{
    const int64_t time = std::max<int64_t>(nanoseconds, 0);
    const int64_t bucket =
        std::min<int64_t>(time / kFrameTimeBucketNanoseconds, kFrameTimeBucketCount - 1);
    ++m_buckets[static_cast<size_t>(bucket)];
    ++m_count;
    m_total += time;
    m_worst = std::max(m_worst, time);
}

int64_t FrameTimeRecord::GetMeanNanoseconds() const
{
    return m_count == 0 ? 0 : m_total / static_cast<int64_t>(m_count);
}

int64_t FrameTimeRecord::GetPercentileNanoseconds(double fraction) const
{
    if (m_count == 0)
        return 0;
    const double wanted = std::ceil(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(m_count));
    const uint64_t needed = std::max<uint64_t>(static_cast<uint64_t>(wanted), 1);
    uint64_t reached = 0;
    for (uint32_t bucket = 0; bucket < kFrameTimeBucketCount; ++bucket) {
        reached += m_buckets[bucket];
        // The last bucket holds every longer frame: its edge bounds none of them.
        if (reached >= needed && bucket + 1 < kFrameTimeBucketCount)
            return std::min<int64_t>((bucket + 1) * kFrameTimeBucketNanoseconds, m_worst);
    }
    return m_worst;
}

}  // namespace Game
