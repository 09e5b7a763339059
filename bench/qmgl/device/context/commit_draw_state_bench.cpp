// CommitDrawState before a draw: with nothing changed since the last commit
// (the common case, a compare of flags) and with one dirty key (a cache
// look-up and one bind on the device stand-in).
#include <benchmark/benchmark.h>

#include "../device_bench_rig.h"

namespace {

void BM_CommitDrawStateClean(benchmark::State& state)
{
    devicebench::BenchDevice rig;
    qmgl::CGraphicsContext& context = *rig.device;
    context.CommitDrawState(qmgl::kTopologyTriangleList);
    for (auto _ : state)
        benchmark::DoNotOptimize(context.CommitDrawState(qmgl::kTopologyTriangleList));
}
BENCHMARK(BM_CommitDrawStateClean);

void BM_CommitDrawStateOneDirtyKey(benchmark::State& state)
{
    devicebench::BenchDevice rig;
    qmgl::CGraphicsContext& context = *rig.device;
    context.CommitDrawState(qmgl::kTopologyTriangleList);
    uint32_t cull = 1;
    for (auto _ : state) {
        cull = cull == 1 ? 2 : 1;
        context.SetCullMode(cull);
        benchmark::DoNotOptimize(context.CommitDrawState(qmgl::kTopologyTriangleList));
    }
}
BENCHMARK(BM_CommitDrawStateOneDirtyKey);

}  // namespace
