// The frame's shadow pass and main pass over 2,000 models and 32 lights (a
// parallel light with a cascade mapper, 30 point lights of which four cast,
// and the flashlight with its mapper): DrawShadow + DrawMainPass, every
// placed item drawn as one draw command (BM_FramePasses), against a loop
// that records the same number of draw commands straight into the display
// list (BM_RecordDrawsOnly). The ratio is what the passes cost beyond their
// draws: culling, sorting, state, targets and markers. The display-list
// words of one frame's passes are reported as the "words" counter.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/model/game_model_object.h"
#include "graphics/frame/render_frame.h"
#include "graphics/renderer.h"
#include "graphics/frame/scene_passes.h"
#include "graphics/shadow/tarq5_shadow_mapper.h"
#include "prg/graphics/bench_renderer.h"
#include "host/gpu/display/display_setup.h"
#include "host/os/window.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/shader/shader_collection.h"
#include "support/graphics/frame_pass_fixtures.h"
#include "support/model/g1m_model_fixture.h"
#include "system/memory/arenas.h"

namespace {

constexpr int kStageModels = 1500;
constexpr int kCharacters = 500;
constexpr int kPointLights = 30;
constexpr int kCastingPointLights = 4;
// Display-list words of one frame's two passes over this scene: 24,393 draw
// commands of three words and the passes' own state, target and marker
// commands. A change shows as the benchmark's label.
constexpr uint64_t kPinnedWords = 73433;

const uint32_t kDrawWords[3] = {qmgl::DL_DRAW, 0, 36};
uint64_t g_draws = 0;
// One draw command per placed item, as an item draw ends.
void DrawEach(qmgl::CDrawContext* context, const Graphics::PrimitiveEntry*, uint32_t count,
              const Graphics::CoordinatorDrawState&, bool)
{
    qmgl::CGraphicsDevice* device = context->GetDevice();
    for (uint32_t i = 0; i < count; ++i)
        device->RecordDrawCommand(kDrawWords, 3);
    g_draws += count;
}

// The engine, the arenas, a window and the renderer, a frame record, the
// models and the mappers, made once.
struct PassBench : benchsupport::BenchRenderer {
    qmgl::CG1MModel* data = nullptr;
    std::vector<Graphics::ModelObjectHandle> stage;
    std::vector<Graphics::ModelObjectHandle> characters;
    std::vector<qmgl::CShadowMapper*> mappers;

    PassBench() : BenchRenderer("frame passes")
    {
        qmgl::IMemoryAllocator* allocator = System::get_graphics_allocator();
        data = testsupport::LoadModelImage(testsupport::JointModelFile(1), allocator);
        for (int n = 0; n < kStageModels + kCharacters; ++n) {
            auto& list = n < kStageModels ? stage : characters;
            list.push_back(Graphics::CreateModelObject(allocator, data, nullptr, nullptr, nullptr));
            qmgl::CModelObject* model = list.back().object;
            if (model == nullptr)
                continue;
            // A grid of unit boxes in front of the camera.
            const float x = static_cast<float>(n % 50) * 2.0f - 50.0f;
            const float z = static_cast<float>(n / 50) * 2.0f;
            Graphics::ModelBounds& bounds = *Graphics::GetModelDrawCallbacks(model)->getBounds(model);
            bounds.minimum = Math::Vector4{x, 0.0f, z, 1.0f};
            bounds.maximum = Math::Vector4{x + 1.0f, 1.0f + static_cast<float>(n % 3), z + 1.0f, 1.0f};
            bounds.Derive();
        }
        mappers.push_back(testsupport::MakeSunMapper(allocator));
        for (int n = 0; n < kCastingPointLights; ++n)
            mappers.push_back(qmgl::CreateShadowMapper(0, allocator));
        mappers.push_back(Graphics::Tarq5ShadowMapper::Create(allocator));
        Graphics::SetPrimitiveSetSource(&testsupport::TwoRangeParts);
        Graphics::SetDrawItemsFunction(&DrawEach);
        Graphics::SetSceneRangeDrawFunction(&DrawEach);
    }
    ~PassBench()
    {
        Graphics::SetPrimitiveSetSource(nullptr);
        Graphics::SetDrawItemsFunction(nullptr);
        Graphics::SetSceneRangeDrawFunction(nullptr);
        for (qmgl::CShadowMapper* mapper : mappers) {
            mapper->SetTargetTexture(nullptr, nullptr);
            mapper->ReleaseReference();
        }
        frame.reset();
        for (auto* list : {&stage, &characters})
            for (Graphics::ModelObjectHandle& handle : *list)
                Graphics::DestroyModelObject(&handle);
        if (data != nullptr)
            data->ReleaseReference();
    }

    // The scene of one frame, as the update side hands it over.
    void Fill()
    {
        Graphics::RenderFrame& f = *frame;
        f.Reset();
        f.mainCamera.Setup(Math::Vector4{0.0f, 20.0f, -20.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, 30.0f, 1.0f},
                           Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, 1.0471976f, 1.0f, 1000.0f, 16.0f / 9.0f, 0.0f);
        for (Graphics::ModelObjectHandle& handle : stage) {
            f.modelQueues[Graphics::kStageQueue].push_back(handle.object);
            f.modelQueues[Graphics::kStageShadowQueue].push_back(handle.object);
        }
        for (Graphics::ModelObjectHandle& handle : characters)
            f.modelQueues[Graphics::kDeferredQueue].push_back(handle.object);
        Graphics::ParallelLightEntry sun;
        sun.record[0] = Math::Vector4{0.3f, -1.0f, 0.2f, 0.0f};
        sun.shadowMapper = mappers[0];
        f.parallelLights.push_back(sun);
        for (int n = 0; n < kPointLights; ++n) {
            Graphics::PointLightEntry light;
            const float range = 8.0f;
            light.record[0] = Math::Vector4{static_cast<float>(n % 10) * 10.0f - 45.0f, 4.0f,
                                            static_cast<float>(n / 10) * 20.0f + 5.0f, 1.0f};
            light.record[3] = Math::Vector4{1.0f / range, range, 2.0f, range * range};
            light.shadowMapper = n < kCastingPointLights ? mappers[1 + n] : nullptr;
            f.pointLights.push_back(light);
        }
        Graphics::SpotLightEntry& torch = f.flashlight;
        torch.record[0] = Math::Vector4{0.0f, 2.0f, -5.0f, 1.0f};
        torch.record[1] = Math::Vector4{0.0f, -0.2f, 1.0f, 0.0f};
        torch.record[4] = Math::Vector4{1.0f / 40.0f, 40.0f, 2.0f, 1600.0f};
        torch.record[5] = Math::Vector4{0.0f, 0.45f, 0.9f, 1.0f};
        torch.shadowMapper = mappers.back();
        f.flashlightValid = 1;
        f.BeginFrame(renderer.get());
        renderer->SetViewport();
        renderer->RestoreOutputTargets();
    }
    void Finish()
    {
        renderer->EndFrame();
        frame->MarkReady(renderer.get());
    }
};

// Made on first use and kept for the process's life: the stand-ins' own
// statics may be gone by the time exit would destroy it.
PassBench& Bench()
{
    static PassBench* bench = new PassBench;
    return *bench;
}

// Draw commands and display-list words of one frame's passes.
uint64_t g_frameDraws = 0;

void BM_FramePasses(benchmark::State& state)
{
    PassBench& bench = Bench();
    qmgl::CGraphicsDevice* device = bench.renderer->GetDevice();
    uint64_t words = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.Fill();
        const uint32_t wraps = device->GetWrapCount();
        const uint32_t* from = device->GetWritePosition();
        g_draws = 0;
        state.ResumeTiming();
        bench.frame->DrawShadow(bench.renderer.get());
        bench.frame->DrawMainPass(bench.renderer.get());
        state.PauseTiming();
        if (device->GetWrapCount() == wraps)
            words = static_cast<uint64_t>(device->GetWritePosition() - from);
        // Every stage model and character is drawn at least once.
        if (g_draws < kStageModels + kCharacters)
            state.SkipWithError("the passes drew too few items");
        g_frameDraws = g_draws;
        bench.Finish();
        state.ResumeTiming();
    }
    state.counters["draws"] = static_cast<double>(g_frameDraws);
    state.counters["words"] = static_cast<double>(words);
    if (words != kPinnedWords)
        state.SetLabel("display-list words changed from the pinned count");
}
BENCHMARK(BM_FramePasses)->Unit(benchmark::kMicrosecond);

// The reference: the same number of draw commands recorded in a loop.
void BM_RecordDrawsOnly(benchmark::State& state)
{
    PassBench& bench = Bench();
    if (g_frameDraws == 0) {
        bench.Fill();
        g_draws = 0;
        bench.frame->DrawShadow(bench.renderer.get());
        bench.frame->DrawMainPass(bench.renderer.get());
        g_frameDraws = g_draws;
        bench.Finish();
    }
    qmgl::CGraphicsDevice* device = bench.renderer->GetDevice();
    for (auto _ : state) {
        state.PauseTiming();
        bench.Fill();
        const uint32_t* from = device->GetWritePosition();
        const uint32_t wraps = device->GetWrapCount();
        state.ResumeTiming();
        for (uint64_t n = 0; n < g_frameDraws; ++n)
            device->RecordDrawCommand(kDrawWords, 3);
        state.PauseTiming();
        if (device->GetWrapCount() == wraps &&
            static_cast<uint64_t>(device->GetWritePosition() - from) < 3 * g_frameDraws)
            state.SkipWithError("draws were dropped");
        bench.Finish();
        state.ResumeTiming();
    }
    state.counters["draws"] = static_cast<double>(g_frameDraws);
}
BENCHMARK(BM_RecordDrawsOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
