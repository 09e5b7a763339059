// Display lists: the cost of recording one command, of replaying recorded
// commands on a deferred context of the stand-in, against calling the same
// context operations directly; and a 64-parameter constant commit against a
// memcpy of the dirty values.
#include <benchmark/benchmark.h>

#include <cstring>
#include <new>
#include <vector>

#include "../device_bench_rig.h"
#include "qmgl/device/display_list/display_list_constants.h"
#include "qmgl/device/display_list/display_list_handlers.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace {

using namespace qmgl;

// Commands recorded and replayed per batch: a state switch, a draw and a
// constant write, the common mix of a pass.
constexpr uint32_t kBatch = 3 * 256;
constexpr uint32_t kConstantHandle = (1u << 28) | (1u << 16);

struct ListBench {
    devicebench::BenchDevice rig;
    CGraphicsContext* recording = nullptr;

    ListBench()
    {
        recording = rig.device->CreateContext(true);
        recording->GetHostContext()->Log().SetCapacity(0);
        S_CONTEXT_DESC desc;
        desc.displayListSize = 1 << 20;
        desc.wrapThreshold = 1 << 16;
        desc.drawCountdownReload = 1 << 30;  // submissions are the benchmark's own
        rig.device->CreateDisplayListStorage(rig.device->GetDeviceAllocator(), desc);
        rig.device->SetRecordingContext(recording);
        rig.device->BeginDisplayList(0);
        recording->AllocateConstantShadow(kStageVertex, 1, 0, 256);
    }
    ~ListBench()
    {
        rig.device->ReleaseDisplayListStorage();
        rig.device->DestroyContext(recording);
    }
    void RecordBatch()
    {
        CGraphicsDevice& list = *rig.device;
        for (uint32_t n = 0; n < kBatch / 3; ++n) {
            uint32_t* words = list.ReserveCommand(1);
            words[0] = MakeCommand(DL_SET_CULL_MODE, 1 + (n & 1));
            words = list.ReserveCommand(3);
            words[0] = MakeCommand(DL_DRAW, kTopologyTriangleList);
            words[1] = 0;
            words[2] = 3;
            words = list.ReserveCommand(6);
            words[0] = MakeCommand(DL_SET_CONSTANTS_VS, 4);
            words[1] = kConstantHandle;
            words[2] = words[3] = words[4] = words[5] = n;
        }
    }
};

void BM_RecordCommands(benchmark::State& state)
{
    ListBench bench;
    for (auto _ : state) {
        bench.RecordBatch();
        bench.rig.device->BeginDisplayList(0);  // the frame's restart, before the buffer runs short
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch);
}
BENCHMARK(BM_RecordCommands);

void BM_ReplayCommands(benchmark::State& state)
{
    ListBench bench;
    const uint32_t* begin = bench.rig.device->GetWritePosition();
    bench.RecordBatch();
    const uint32_t* end = bench.rig.device->GetWritePosition();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplayDisplayList(*bench.recording, begin, end));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch);
}
BENCHMARK(BM_ReplayCommands);

void BM_DirectContextCalls(benchmark::State& state)
{
    ListBench bench;
    CGraphicsContext& context = *bench.recording;
    for (auto _ : state) {
        for (uint32_t n = 0; n < kBatch / 3; ++n) {
            context.SetCullMode(1 + (n & 1));
            context.Draw(kTopologyTriangleList, 0, 3);
            const uint32_t values[4] = {n, n, n, n};
            context.WriteConstantElements(kStageVertex, kConstantHandle, 0, 1, 16, values);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch);
}
BENCHMARK(BM_DirectContextCalls);

// 64 float4 parameters, every one dirty and used by the vertex stage.
constexpr uint32_t kParameters = 64;

struct ConstantBench {
    ListBench list;
    std::vector<S_SHADER_PARAMETER_DESC> descs;
    S_SHADER_PARAMETER_TABLE table{};
    std::vector<uint8_t> storage;
    CShaderParameterSet* set = nullptr;

    ConstantBench() : descs(kParameters, S_SHADER_PARAMETER_DESC{"v", 0x3, kParameterFloat4, 0})
    {
        table = S_SHADER_PARAMETER_TABLE{nullptr, 0, kParameters, descs.data()};
        storage.resize(CShaderParameterSet::SizeFor(&table) + 16);
        void* aligned = storage.data() + (16 - reinterpret_cast<uintptr_t>(storage.data()) % 16) % 16;
        set = new (aligned) CShaderParameterSet;
        set->Init(&table);
        for (uint32_t n = 0; n < kParameters; ++n) {
            S_SHADER_PARAMETER& record = set->Records()[n];
            record.location[0] = kConstantHandle + 16 * n;
            const float value[4] = {1.0f * n, 2.0f, 3.0f, 4.0f};
            std::memcpy(record.value, value, sizeof(value));
        }
    }
};

void BM_CommitConstantSet64(benchmark::State& state)
{
    ConstantBench bench;
    CGraphicsDevice& list = *bench.list.rig.device;
    uint64_t bytes = 0;
    for (auto _ : state) {
        const uint32_t* from = list.GetWritePosition();
        CommitShaderParameters(*bench.set, list, ~0ull);
        bytes = static_cast<uint64_t>(list.GetWritePosition() - from) * 4;
        if (list.GetWritePosition() - list.GetDisplayListBuffer() > (1 << 17))
            list.BeginDisplayList(0);
    }
    state.counters["bytes_per_draw"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_CommitConstantSet64);

void BM_MemcpyDirtyValues64(benchmark::State& state)
{
    ConstantBench bench;
    std::vector<uint8_t> shadow(kParameters * 16);
    for (auto _ : state) {
        for (uint32_t n = 0; n < kParameters; ++n)
            std::memcpy(shadow.data() + 16 * n, bench.set->Records()[n].value, 16);
        benchmark::ClobberMemory();
    }
    state.counters["bytes_per_draw"] = static_cast<double>(kParameters * 16);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kParameters * 16));
}
BENCHMARK(BM_MemcpyDirtyValues64);

}  // namespace
