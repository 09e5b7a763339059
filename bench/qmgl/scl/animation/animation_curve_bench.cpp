// Sampling a key curve (a linear search from the first key) against the
// same sampling with a binary search for the segment, at 4, 16 and 64 keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "qmgl/core/free_list_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/animation/animation_curve.h"

namespace {

using qmgl::scl::CAnimationCurve;
using qmgl::scl::S_ANIMATION_KEY;

constexpr int kSamples = 1024;

// A heap-backed curve of `count` Bezier keys one frame apart and the times
// to sample, the same for both benchmarks.
class CurveScene {
public:
    explicit CurveScene(int count) : m_memory(count * 256 + (1 << 16))
    {
        m_allocator.Initialize(m_memory.data(), m_memory.size(), 4, 4, 16);
        m_holder = qmgl::scl::CAllocatorHolder::Create(&m_allocator, &m_allocator);
        m_arena.Bind(nullptr, &m_allocator);
        m_curve = CAnimationCurve::Create(&m_arena, true);
        m_curve->ReserveKeys(m_holder, static_cast<uint32_t>(count));
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> value(-50.0f, 50.0f);
        for (int i = 0; i < count; ++i) {
            S_ANIMATION_KEY key{};
            key.time = static_cast<float>(i);
            key.outValue = value(rng);
            key.inValue = key.outValue;
            key.outHandleTime = 0.3f;
            key.inHandleTime = -0.3f;
            key.outHandleValue = value(rng) * 0.1f;
            key.inHandleValue = value(rng) * 0.1f;
            key.kind = qmgl::scl::kSegmentBezier;
            m_curve->Add(key);
            m_times.push_back(key.time);
        }
        m_curve->SetEndTime(static_cast<float>(count - 1));
        m_curve->SetLimits(-1000.0f, 1000.0f);
        std::uniform_real_distribution<double> time(0.0, count - 1.0);
        for (int i = 0; i < kSamples; ++i)
            m_samples.push_back(time(rng));
    }
    ~CurveScene()
    {
        m_curve->ReleaseReference();
        qmgl::scl::CAllocatorHolder::Drop(m_holder);
        m_allocator.Finalize();
    }
    CurveScene(const CurveScene&) = delete;
    CurveScene& operator=(const CurveScene&) = delete;

    const CAnimationCurve& Curve() const { return *m_curve; }
    const std::vector<double>& Samples() const { return m_samples; }

    // The same value with the segment found by binary search.
    double SampleBinary(double time) const
    {
        auto t = static_cast<float>(time);
        t = t < 0.0f ? 0.0f : std::min(m_curve->GetEndTime(), t);
        const auto i = static_cast<uint32_t>(std::upper_bound(m_times.begin(), m_times.end(), t) - m_times.begin());
        double value = 0.0;
        if (i == 0) {
            value = m_curve->GetKey(0)->outValue;
        } else if (i == m_times.size()) {
            value = m_curve->GetKey(i - 1)->inValue;
        } else {
            double parameter = 0.0;
            qmgl::scl::EvaluateCurveSegment(m_curve, &parameter, &value, t, *m_curve->GetKey(i - 1), *m_curve->GetKey(i));
        }
        return std::clamp(value, static_cast<double>(m_curve->GetMinimum()), static_cast<double>(m_curve->GetMaximum()));
    }

private:
    std::vector<unsigned char> m_memory;
    qmgl::CMemoryAllocator m_allocator;
    qmgl::scl::CAllocatorHolder* m_holder = nullptr;
    qmgl::scl::LayoutArena m_arena;
    CAnimationCurve* m_curve = nullptr;
    std::vector<float> m_times;
    std::vector<double> m_samples;
};

void BM_CurveSample(benchmark::State& state)
{
    CurveScene scene(static_cast<int>(state.range(0)));
    const double expected = scene.SampleBinary(scene.Samples()[7]);
    if (scene.Curve().Sample(scene.Samples()[7]) != expected)
        state.SkipWithError("the two searches disagree");
    for (auto _ : state) {
        double sum = 0.0;
        for (double time : scene.Samples())
            sum += scene.Curve().Sample(time);
        if (!std::isfinite(sum))
            state.SkipWithError("a sample is not finite");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_CurveSampleBinarySearch(benchmark::State& state)
{
    CurveScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        double sum = 0.0;
        for (double time : scene.Samples())
            sum += scene.SampleBinary(time);
        if (!std::isfinite(sum))
            state.SkipWithError("a sample is not finite");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

BENCHMARK(BM_CurveSample)->Arg(4)->Arg(16)->Arg(64);
BENCHMARK(BM_CurveSampleBinarySearch)->Arg(4)->Arg(16)->Arg(64);

}  // namespace
