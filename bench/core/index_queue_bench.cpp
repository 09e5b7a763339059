// The lock-free index queue against a mutex-guarded std::deque: every thread
// enqueues an 8-byte value and dequeues one, over and over, on one shared
// queue; items are enqueue-dequeue pairs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <mutex>

#include "bench_context.h"
#include "qmgl/core/engine_context.h"
#include "qmx/task/index_queue.h"

namespace {

qmx::task::detail::CIndexQueue g_queue;

void BM_IndexQueuePairs(benchmark::State& state)
{
    if (state.thread_index() == 0) {
        qmgl::CEngineContext* context = bench::BenchContext::Get();
        if (context == nullptr || !g_queue.Initialize(context->GetAllocator(), 128, sizeof(uint64_t)))
            state.SkipWithError("no queue");
    }
    uint64_t value = static_cast<uint64_t>(state.thread_index());
    for (auto _ : state) {
        g_queue.Enqueue(&value);
        // Another thread may have taken every entry: a pair always finds one
        // of its own or a later one, since each thread enqueues first.
        while (!g_queue.TryDequeue(&value)) {
        }
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0)
        g_queue.Shutdown();
}
BENCHMARK(BM_IndexQueuePairs)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();

std::mutex g_mutex;
std::deque<uint64_t> g_deque;

void BM_MutexDequePairs(benchmark::State& state)
{
    uint64_t value = static_cast<uint64_t>(state.thread_index());
    for (auto _ : state) {
        {
            std::lock_guard<std::mutex> guard(g_mutex);
            g_deque.push_back(value);
        }
        for (bool taken = false; !taken;) {
            std::lock_guard<std::mutex> guard(g_mutex);
            if (!g_deque.empty()) {
                value = g_deque.front();
                g_deque.pop_front();
                taken = true;
            }
        }
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MutexDequePairs)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();

}  // namespace
