// Recording a frame of camera sprites: 9,216 kind-0 commands into 36,864
// vertices (1,179,648 bytes), against a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "../../memcpy_reference.h"
#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/draw/effect_primitive_recorder.h"

namespace {

constexpr uint32_t kSprites = 9216;
constexpr uint32_t kUnits = kSprites * 4;

struct SpriteFrame {
    std::vector<std::array<uint8_t, 128>> commands = std::vector<std::array<uint8_t, 128>>(kSprites);
    std::vector<qmgl::S_EFFECT_DRAW_NODE> nodes = std::vector<qmgl::S_EFFECT_DRAW_NODE>(kSprites);
    std::vector<uint8_t> memory = std::vector<uint8_t>(size_t{kUnits} * 32);
    std::vector<qmgl::S_EFFECT_DRAW_BATCH> batches = std::vector<qmgl::S_EFFECT_DRAW_BATCH>(kSprites);
    qmgl::S_EFFECT_RECORDER_SLOT slot{};

    explicit SpriteFrame(uint16_t mode)
    {
        for (uint32_t i = 0; i < kSprites; ++i) {
            uint8_t* c = commands[i].data();
            std::memset(c, 0, 128);
            const float size = 1.0f + static_cast<float>(i % 7);
            const float rect[4] = {0.0f, 0.0f, 0.25f, 0.25f};
            const float centre[4] = {static_cast<float>(i % 96), static_cast<float>(i / 96), 5.0f, 1.0f};
            const uint32_t colour = 0x80000000u | i;
            std::memcpy(c + 10, &mode, 2);
            std::memcpy(c + 16, &colour, 4);
            std::memcpy(c + 20, &size, 4);
            std::memcpy(c + 24, &size, 4);
            std::memcpy(c + 32, rect, sizeof(rect));
            std::memcpy(c + 48, centre, sizeof(centre));
            nodes[i] = {c, i, i + 1 < kSprites ? &nodes[i + 1] : nullptr};
        }
        slot.vertexContext.camera = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -10, 1}}};
        slot.vertexContext.UpdateViewVectors();
        slot.vertexMemory = memory.data();
        slot.batches = batches.data();
        slot.batchCapacity = kSprites;
    }
};

void RecordSprites(benchmark::State& state, uint16_t mode)
{
    SpriteFrame frame(mode);
    qmgl::CEffectDrawContext context;
    context.Construct(nullptr);
    qmgl::CEffectPrimitiveRecorder& recorder = context.Recorder();
    for (auto _ : state) {
        recorder.Record(frame.nodes.data(), &frame.slot, kSprites, kUnits);
        if (frame.slot.frontCount != kSprites || recorder.GetUsed() != kUnits) {
            state.SkipWithError("not every sprite was recorded");
            break;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSprites);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(frame.memory.size()));
}

void BM_RecordSpritesFlat(benchmark::State& state)
{
    RecordSprites(state, 0);
}
BENCHMARK(BM_RecordSpritesFlat);

void BM_RecordSpritesTangentBasis(benchmark::State& state)
{
    RecordSprites(state, 24);
}
BENCHMARK(BM_RecordSpritesTangentBasis);

void BM_MemcpySpriteVertices(benchmark::State& state)
{
    const std::vector<uint8_t> bytes(size_t{kUnits} * 32, 0x5A);
    qmglbench::RunMemcpyOfTheFile(state, bytes);
}
BENCHMARK(BM_MemcpySpriteVertices);

}  // namespace
