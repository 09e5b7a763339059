// The effect handle's time-step ring: one thread pushes and commits steps
// while another takes them, 10,000 pairs per iteration, against the same
// ring written here under a std::mutex. Each iteration checks that the sum
// taken equals the sum pushed, so that a lost step cannot time as fast.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "../script/counting_allocator.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/effect/effect_handle.h"

namespace {

constexpr int kPairs = 10000;

// The plain alternative: the same ring and merge rules under a mutex.
class MutexRing {
public:
    void Push(float dt)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        const uint32_t next = m_end + m_pending;
        if (next < m_read + 4) {
            m_ring[next % 4] = dt;
            ++m_pending;
            return;
        }
        const uint32_t s = (m_read + 1) % 4;
        if (s == m_end % 4) {
            m_ring[(m_end + 1) % 4] += m_ring[m_end % 4];
            m_ring[s] = m_ring[m_read % 4];
            m_ring[next % 4] = dt;
            ++m_read;
            ++m_end;
        } else {
            m_ring[s] += m_ring[m_read % 4];
            m_ring[next % 4] = dt;
            ++m_read;
            ++m_pending;
        }
    }
    void Commit()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_end += m_pending;
        m_pending = 0;
    }
    // The sum of the steps taken.
    double Take()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_end < m_read) {
            m_end += m_pending;
            m_pending = 0;
            if (m_end < m_read)
                m_read = m_end;
        }
        const uint32_t count = std::min(m_end - m_read, 4u);
        double sum = 0.0;
        for (uint32_t k = 0; k < count; ++k)
            sum += m_ring[(m_read + k) % 4];
        m_end %= 4;
        m_read = m_end;
        return sum;
    }

private:
    std::mutex m_mutex;
    float m_ring[4] = {};
    uint32_t m_pending = 0;
    uint32_t m_read = 0;
    uint32_t m_end = 0;
};

// A G1FX file of one instance without objects.
std::vector<uint8_t> EmptyEffectFile()
{
    std::vector<uint8_t> bytes(24 + 84, 0);
    const uint32_t header[6] = {0x47314658, 0x30303235, static_cast<uint32_t>(bytes.size()), 0, 1, 24};
    std::memcpy(bytes.data(), header, sizeof(header));
    return bytes;
}

double ExpectedSum()
{
    double sum = 0.0;
    for (int i = 0; i < kPairs; ++i)
        sum += i % 3 + 1;
    return sum;
}

double TakeHandle(qmgl::CEffectHandle* handle)
{
    double sum = 0.0;
    const uint32_t count = handle->TakeTimeStepsOnly();
    for (uint32_t k = 0; k < count; ++k)
        sum += handle->GetTakenStep(k);
    return sum;
}

void BM_HandleRingPushTake(benchmark::State& state)
{
    benchsupport::CountingAllocator allocator;
    const std::vector<uint8_t> bytes = EmptyEffectFile();
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    qmgl::CEffectHandle* handle = qmgl::CEffectHandle::Read(&stream, &allocator, nullptr);
    if (handle == nullptr) {
        state.SkipWithError("no handle");
        return;
    }
    const double expected = ExpectedSum();
    for (auto _ : state) {
        handle->ResetTimeSteps();
        std::thread pusher([handle] {
            for (int i = 0; i < kPairs; ++i) {
                handle->PushTimeStep(static_cast<float>(i % 3 + 1));
                handle->CommitTimeSteps();
            }
        });
        double taken = 0.0;
        for (int i = 0; i < kPairs; ++i)
            taken += TakeHandle(handle);
        pusher.join();
        handle->CommitTimeSteps();
        taken += TakeHandle(handle);
        if (taken != expected) {
            state.SkipWithError("a step was lost");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPairs);
    handle->ReleaseReference();
}

void BM_MutexRingPushTake(benchmark::State& state)
{
    const double expected = ExpectedSum();
    for (auto _ : state) {
        MutexRing ring;
        std::thread pusher([&ring] {
            for (int i = 0; i < kPairs; ++i) {
                ring.Push(static_cast<float>(i % 3 + 1));
                ring.Commit();
            }
        });
        double taken = 0.0;
        for (int i = 0; i < kPairs; ++i)
            taken += ring.Take();
        pusher.join();
        ring.Commit();
        taken += ring.Take();
        if (taken != expected) {
            state.SkipWithError("a step was lost");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPairs);
}

}  // namespace

BENCHMARK(BM_HandleRingPushTake)->UseRealTime();
BENCHMARK(BM_MutexRingPushTake)->UseRealTime();
