// The lock-free index queue against a mutex-guarded std::deque: every thread
// enqueues an 8-byte value and dequeues one, over and over, on one shared
// queue; items are enqueue-dequeue pairs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "bench_context.h"
#include "qmgl/core/engine_context.h"
#include "qmx/task/index_queue.h"

namespace {

// Built before the benchmark's threads start and released after they end.
bench::ScopedContext* g_context = nullptr;
qmx::task::detail::CIndexQueue g_queue;

void SetUpQueue(const benchmark::State& /*state*/)
{
    g_context = new bench::ScopedContext;
    if (g_context->Get() != nullptr)
        g_queue.Initialize(g_context->Get()->GetAllocator(), 128, sizeof(uint64_t));
}

void TearDownQueue(const benchmark::State& /*state*/)
{
    g_queue.Shutdown();
    delete g_context;
    g_context = nullptr;
}

void BM_IndexQueuePairs(benchmark::State& state)
{
    if (!g_queue.IsInitialized()) {
        state.SkipWithError("no queue");
        return;
    }
    uint64_t value = static_cast<uint64_t>(state.thread_index());
    for (auto _ : state) {
        g_queue.Enqueue(&value);
        // Another thread may have taken every entry: a pair always finds one
        // of its own or a later one, since each thread enqueues first.
        while (!g_queue.TryDequeue(&value)) {
        }
        if (value >= static_cast<uint64_t>(state.threads())) {
            state.SkipWithError("a value no thread enqueued");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IndexQueuePairs)->Setup(SetUpQueue)->Teardown(TearDownQueue)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();

std::mutex g_mutex;
std::deque<uint64_t> g_deque;

// The C library locks a mutex without atomic instructions while the process
// has never started a second thread; the queue always uses them. Starting
// one thread first measures the lock as every program that shares it pays
// for it (the game always runs threads), whichever benchmark runs first.
void StartASecondThreadOnce(const benchmark::State& /*state*/)
{
    static const bool started = [] {
        std::thread([] {}).join();
        return true;
    }();
    benchmark::DoNotOptimize(started);
}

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
        if (value >= static_cast<uint64_t>(state.threads())) {
            state.SkipWithError("a value no thread enqueued");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MutexDequePairs)->Setup(StartASecondThreadOnce)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();

}  // namespace
