// Drawing one effect slot of 1,000 batches of mixed techniques through the
// default effect shader, whose state commands go through the device's
// recorded state, against a naive recorder in the same run that writes
// every state command of every batch. The counters report the display-list
// words each writes per slot.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "../../device/device_bench_rig.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/shader/effect_draw_routines.h"

namespace {

using namespace qmgl;

constexpr uint32_t kBatches = 1000;
constexpr uint16_t kTechniques[] = {0, 0, 1, 1, 6, 7, 0, 8};

struct SlotBench {
    devicebench::BenchDevice rig;
    CGraphicsContext* recording = nullptr;
    CEffectDrawContext context;
    CVertexBuffer* buffer = nullptr;
    std::vector<S_EFFECT_DRAW_BATCH> batches = std::vector<S_EFFECT_DRAW_BATCH>(kBatches);
    S_EFFECT_RECORDER_SLOT recorded{};
    S_EFFECT_DRAW_SLOT slot{};
    float camera[21][4] = {};
    float environment[6][4] = {};
    int32_t blendTable[15] = {};

    SlotBench()
    {
        recording = rig.device->CreateContext(true);
        recording->GetHostContext()->Log().SetCapacity(0);
        S_CONTEXT_DESC desc;
        desc.displayListSize = 1 << 22;
        desc.wrapThreshold = 1 << 16;
        desc.drawCountdownReload = 1 << 30;
        rig.device->CreateDisplayListStorage(rig.device->GetDeviceAllocator(), desc);
        rig.device->SetRecordingContext(recording);
        rig.device->BeginDisplayList(0);
        context.Construct(nullptr);
        context.Initialize(rig.device);
        buffer = rig.device->CreateVertexBuffer(nullptr, 1 << 16, 1);
        // Runs of a few batches share technique, blend code and alpha reference.
        for (uint32_t n = 0; n < kBatches; ++n) {
            S_EFFECT_DRAW_BATCH& batch = batches[n];
            batch.technique = kTechniques[(n / 4) % 8];
            batch.word0 = ((n / 3) % 3) << 3;
            batch.alphaReference = static_cast<uint8_t>((n / 5) % 2 * 64);
            batch.firstUnit = 6 * n;
            batch.vertexCount = 6;
            batch.typeCode = 3;
        }
        recorded.batches = batches.data();
        recorded.batchCapacity = kBatches;
        recorded.frontCount = kBatches;
        slot = S_EFFECT_DRAW_SLOT{&recorded, buffer, 1, 1, 0b0110, camera[0], environment[0]};
        for (int n = 0; n < 15; ++n)
            blendTable[n] = 0x114400 + n;
    }
    ~SlotBench()
    {
        context.Destroy();
        if (buffer != nullptr)
            buffer->ReleaseReference();
        rig.device->ReleaseDisplayListStorage();
        rig.device->DestroyContext(recording);
    }

    // What a recorder without the device's recorded state writes for the
    // same slot: every state of every batch, then the draw.
    void RecordNaive()
    {
        CGraphicsDevice& list = *rig.device;
        auto word = [&](uint32_t w) {
            if (uint32_t* at = list.ReserveCommand(1))
                at[0] = w;
        };
        auto two = [&](uint32_t w0, uint32_t w1) {
            if (uint32_t* at = list.ReserveCommand(2)) {
                at[0] = w0;
                at[1] = w1;
            }
        };
        const S_TEXTURE& white = context.GetWhiteTexture()->Record();
        for (const S_EFFECT_DRAW_BATCH& batch : batches) {
            if (uint32_t* at = list.ReserveCommand(3)) {  // pixel program
                at[0] = DL_SET_PIXEL_SHADER;
                StorePointer(at + 1, context.BuiltinShader().GetModulateProgram());
            }
            if (uint32_t* at = list.ReserveCommand(5)) {  // fog colour
                at[0] = MakeCommand(DL_SET_CONSTANTS_PS, 3);
                std::memset(at + 1, 0, 16);
            }
            if (uint32_t* at = list.ReserveCommand(5)) {  // texture in pixel slot 0
                at[0] = MakeCommand(DL_SET_TEXTURE, kStagePixel | 0u << 8);
                at[1] = at[2] = 0;
                StorePointer(at + 3, white.shaderView);
            }
            two(MakeCommand(DL_SET_BLEND_FUNCTION, 0xFF), static_cast<uint32_t>(blendTable[(batch.word0 >> 3) & 7]));
            word(MakeCommand(DL_SET_ALPHA_FUNCTION, 6u | uint32_t{batch.alphaReference} << 8));
            word(MakeCommand(DL_SET_ALPHA_TEST, batch.alphaReference != 0 ? 1 : 0));
            word(MakeCommand(DL_SET_STENCIL_ENABLE, 0));
            if (uint32_t* at = list.ReserveCommand(4)) {  // the sprite stream
                at[0] = DL_SET_VERTEX_BUFFER | 0u << 16 | 32u << 24;
                at[1] = 0;
                StorePointer(at + 2, buffer->GetBuffer());
            }
            if (uint32_t* at = list.ReserveCommand(3)) {
                at[0] = MakeCommand(DL_DRAW, batch.typeCode);
                at[1] = batch.firstUnit;
                at[2] = batch.vertexCount;
            }
        }
    }
};

void BM_EffectSlotCachedStates(benchmark::State& state)
{
    SlotBench bench;
    int64_t words = 0;
    for (auto _ : state) {
        const uint32_t* begin = bench.rig.device->GetWritePosition();
        const bool drawn = bench.context.DrawSlot(&bench.slot, nullptr, nullptr, nullptr, bench.blendTable, nullptr,
                                                  S_EFFECT_DRAW_LAYERS{false, true, false}, 0);
        words = bench.rig.device->GetWritePosition() - begin;
        if (!drawn || words <= 0)
            state.SkipWithError("the slot was not drawn");
        bench.rig.device->BeginDisplayList(0);
    }
    state.counters["words"] = static_cast<double>(words);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatches);
}
BENCHMARK(BM_EffectSlotCachedStates);

void BM_EffectSlotNaiveRecorder(benchmark::State& state)
{
    SlotBench bench;
    int64_t words = 0;
    for (auto _ : state) {
        const uint32_t* begin = bench.rig.device->GetWritePosition();
        bench.RecordNaive();
        words = bench.rig.device->GetWritePosition() - begin;
        if (words <= 0)
            state.SkipWithError("nothing recorded");
        bench.rig.device->BeginDisplayList(0);
    }
    state.counters["words"] = static_cast<double>(words);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatches);
}
BENCHMARK(BM_EffectSlotNaiveRecorder);

}  // namespace
