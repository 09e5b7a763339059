// The layout renderer on a 300-node screen against a naive recorder that
// writes every state of every node before its draw: the state commands a
// frame records (counters "stateCommands"), and the time of one frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "../../device/device_bench_rig.h"
#include "qmgl/core/free_list_allocator.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/context/graphics_context.h"
#include "qmgl/scl/render/layout_display.h"
#include "qmgl/scl/render/layout_draw_list.h"
#include "qmgl/scl/shader/layout_draw_shader.h"
#include "qmgl/scl/render/layout_list_renderer.h"
#include "support/scl/fake_draw_items.h"

namespace {

using namespace qmgl;

constexpr uint32_t kNodes = 300;
// Pictures share a state in runs, as the panes of one window do.
constexpr uint32_t kRun = 10;

class NullShader final : public scl::ILayoutDrawShader {
public:
    void BindCamera(const S_CAMERA*) override {}
    void SetTargetSize(int32_t, int32_t) override {}
    void ResetColorScale() override {}
    void SelectMode(int32_t, bool, bool) override {}
    bool Begin() override { return true; }
    bool BeginPass(uint32_t) override { return true; }
    void EndPass() override {}
    void End() override {}
    void SetGlobalAlpha(float) override {}
    void SetInstancing(uint32_t) override {}
    void WriteConstantRows(uint32_t, const Math::Vector4*, uint32_t) override {}
    void SetMaterial(float, float, const float*) override {}
    void SetViewProjection(const Math::Matrix44&) override {}
    void SetOverlay(const void*, const int32_t*, bool) override {}
    void SetTextures(const scl::S_LAYOUT_TEXTURE_BINDING&, const void* const*, uint32_t) override {}
    void ApplyParameters() override {}
    void SetFilter(int32_t, const void*, const int32_t*, const float*, uint32_t) override {}
    void SetBlur(const int32_t*, float, bool, float) override {}
    void BindBlurTexture(bool) override {}
    void NotifyAccessory(int32_t, const void*, void*) override {}
    void Destroy() override {}
};

// The renderer's and the ring's memory.
class BenchArena {
public:
    static constexpr uint64_t kBytes = 8 << 20;
    BenchArena() : m_memory(std::malloc(kBytes)) { allocator.Initialize(m_memory, kBytes, 4, 4, 16); }
    ~BenchArena() { std::free(m_memory); }
    CMemoryAllocator allocator;

private:
    void* m_memory;
};

struct ScreenBench {
    devicebench::BenchDevice rig;
    CGraphicsContext* recording = nullptr;
    BenchArena arena;
    NullShader shader;
    scl::CLayoutListRenderer* renderer = nullptr;
    scl::CLayoutDisplay* display = nullptr;
    scl::CLayoutDrawList* list = nullptr;
    std::vector<testsupport::FakeQuadItem> items;
    testsupport::FakeRectGeometry rect{1};

    ScreenBench()
    {
        recording = rig.BeginRecording(1 << 22);
        rig.device->ResetRenderState();

        renderer = scl::CLayoutListRenderer::Create(&arena.allocator);
        renderer->AddReference();
        renderer->Initialize(rig.device, &shader, nullptr, nullptr, 1280, 720, 1, 0);
        display = scl::CLayoutDisplay::Create(&arena.allocator);
        scl::S_DRAW_RING_SETUP setup;
        setup.count = 1;
        setup.nodesPerList = kNodes;
        setup.textureSlots = 16;
        setup.batching = 1;
        setup.largestBatch = 32;
        setup.vertexStride = 44;
        setup.vertexBytes = kNodes * 4 * 44;
        setup.indexBytes = kNodes * 6 * 2;
        display->SetupRing(rig.device, setup);
        list = display->AcquireForBuild();
        list->Open(-1);
        const uint32_t blends[3] = {0x00554400u, 0x00019000u, 0x00554400u};
        items.reserve(kNodes);
        for (uint32_t n = 0; n < kNodes; ++n) {
            testsupport::FakeQuadSpec spec;
            spec.blendWord = blends[(n / kRun) % 3];
            spec.texture = reinterpret_cast<const void*>(0x1000 + 0x10 * ((n / kRun) % 4));
            items.emplace_back(spec);
        }
        for (testsupport::FakeQuadItem& item : items)
            list->AddItem(&rect, &item, false, nullptr);
        list->Close();
    }
    ~ScreenBench()
    {
        display->ReleaseBuild(false);
        CSafeResource::Release(display);
        renderer->ReleaseReference();
        rig.EndRecording(recording);
    }

    // The naive recorder: every state of every node, then its draw.
    void DrawNaive()
    {
        CGraphicsDevice& device = *rig.device;
        for (uint32_t n = 0; n < kNodes; ++n) {
            scl::S_NODE_RENDER_STATE state{};
            items[n].GetRenderState(&state);
            const uint32_t words[][2] = {
                {MakeCommand(DL_SET_DEPTH_WRITE, 0), 0},
                {MakeCommand(DL_SET_DEPTH_TEST, 0), 0},
                {MakeCommand(DL_SET_WRITE_MASK, 0x1700), 0},
                {MakeCommand(DL_SET_BLEND_ENABLE, 0x0100), 0},
                {MakeCommand(DL_SET_ALPHA_TEST, 1), 0},
                {MakeCommand(DL_SET_ALPHA_FUNCTION, state.compare | uint32_t{state.byte5} << 8), 0},
                {MakeCommand(DL_SET_STENCIL_ENABLE, 0), 0},
            };
            for (const auto& word : words)
                device.RecordStateCommandUnchecked(word, 1);
            const uint32_t blend[2] = {MakeCommand(DL_SET_BLEND_FUNCTION, 0xFF), state.blendWord};
            device.RecordStateCommandUnchecked(blend, 2);
            const uint32_t draw[3] = {MakeCommand(DL_DRAW_INDEXED, 3), 6 * n, 6};
            device.RecordDrawCommand(draw, 3);
        }
    }
};

// State commands among the words recorded from `from`.
uint32_t CountStateCommands(const uint32_t* from, const uint32_t* to)
{
    uint32_t count = 0;
    for (const uint32_t* p = from; p < to;) {
        const uint32_t opcode = CommandOpcode(*p);
        const size_t length = DisplayListCommandLength(p, static_cast<size_t>(to - p));
        if (length == 0)
            break;
        if (opcode != DL_DRAW_INDEXED && opcode != DL_SET_VERTEX_BUFFER && opcode != DL_SET_INDEX_BUFFER &&
            opcode != DL_SET_VERTEX_FORMAT)
            ++count;
        p += length;
    }
    return count;
}

void BM_LayoutRendererScreen(benchmark::State& state)
{
    ScreenBench bench;
    const uint32_t* from = bench.rig.device->GetWritePosition();
    if (!bench.renderer->Draw(bench.list, nullptr, 0)) {
        state.SkipWithError("the draw failed");
        return;
    }
    const uint32_t commands = CountStateCommands(from, bench.rig.device->GetWritePosition());
    bench.rig.device->BeginDisplayList(0);
    for (auto _ : state) {
        const bool drawn = bench.renderer->Draw(bench.list, nullptr, 0);
        benchmark::DoNotOptimize(drawn);
        bench.rig.device->BeginDisplayList(0);
    }
    state.counters["stateCommands"] = commands;
}
BENCHMARK(BM_LayoutRendererScreen);

void BM_NaiveRecorderScreen(benchmark::State& state)
{
    ScreenBench bench;
    const uint32_t* from = bench.rig.device->GetWritePosition();
    bench.DrawNaive();
    const uint32_t commands = CountStateCommands(from, bench.rig.device->GetWritePosition());
    bench.rig.device->BeginDisplayList(0);
    for (auto _ : state) {
        bench.DrawNaive();
        bench.rig.device->BeginDisplayList(0);
    }
    state.counters["stateCommands"] = commands;
}
BENCHMARK(BM_NaiveRecorderScreen);

}  // namespace
