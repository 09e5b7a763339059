// The costume preview's cost per frame with the fixture character (one
// model of one joint, two main parts and a depth part): the update side
// (character update, model list, view and camera) and the frame's 3D pass
// with the preview's draw callback at its end (BM_CostumePreviewFrame),
// against the same frames whose callback is discarded before the 3D pass
// (BM_CostumePreviewFrameWithoutDraw). Reported as counters: the peak sizes
// of the graphics, game and character arenas, and the most the frame
// record's allocator held at a frame's end, over the 10,000 frames run
// before timing and the timed ones.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "character/character_manager.h"
#include "character/model/factory_model_operations.h"
#include "item/equipment/costume_data.h"
#include "graphics/frame/render_frame.h"
#include "graphics/frame/scene_passes.h"
#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/model/game_model_object.h"
#include "graphics/renderer.h"
#include "item/item_manager.h"
#include "menu/mission_select/preview/costume_texture_resource.h"
#include "menu/mission_select/state_mission_select_top.h"
#include "prg/graphics/bench_renderer.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/graphics/frame_pass_fixtures.h"
#include "support/model/g1m_model_fixture.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/memory/arenas.h"
#include "system/resource/resource_setup_queue.h"

namespace {

// Character 0's first costume.
constexpr int32_t kBenchCostumeSet = 553;
constexpr float kBenchFrameTime = 1.0f / 60.0f;
constexpr int32_t kWarmFrames = 10000;

// A costume set that is ready at its first update and publishes nothing.
class BenchCostumeSet final : public LoadSet {
public:
    BenchCostumeSet(int32_t index, int32_t instance) : LoadSet(index, instance) {}
    void Update() override { SetReady(); }
    void CancelLoading() override {}
    void ReleaseResources() override {}
};
LoadSet* MakeBenchCostumeSet(qmgl::IMemoryAllocator*, uint32_t instance)
{
    return NewLoadSet<BenchCostumeSet>(kBenchCostumeSet, static_cast<int32_t>(instance));
}

void CountOnly(qmgl::CDrawContext*, const Graphics::PrimitiveEntry* entries, uint32_t count,
               const Graphics::CoordinatorDrawState&, bool)
{
    benchmark::DoNotOptimize(entries);
    benchmark::DoNotOptimize(count);
}

struct PreviewBench : benchsupport::BenchRenderer {
    System::ResourceSetupQueue* queue = nullptr;
    System::LoadSetFactory factories[System::kLoadSetCount] = {};
    qmgl::CG1MModel* data = nullptr;
    std::unique_ptr<Menu::StateMissionSelectTop> state;
    bool ready = false;
    // The most the frame record's allocator held at the end of a frame.
    int64_t frameHighWater = 0;

    PreviewBench() : BenchRenderer("costume preview")
    {
        queue = System::ResourceSetupQueue::Create(engine);
        System::InitializeLoadSetIdHelper();
        factories[kBenchCostumeSet] = &MakeBenchCostumeSet;
        System::LoadSetManager::GetInstance()->SetFactoryTable(factories);
        Character::CharacterManager::Initialize();
        Item::CreateItemManager();
        CostumeData::GetInstance()->Reset();
        data = testsupport::LoadModelImage(testsupport::JointModelFile(1), System::get_graphics_allocator());
        Graphics::SetPrimitiveSetSource(&testsupport::TwoRangeParts);
        Graphics::SetSceneRangeDrawFunction(&CountOnly);

        state = std::make_unique<Menu::StateMissionSelectTop>();
        state->Enter();
        for (int i = 0; i < 8 && state->GetTextureResource() != nullptr && !state->GetTextureResource()->IsReady(); ++i)
            queue->ProcessGraphics(renderer.get());
        state->OnOpenCostumeSelect();
        System::LoadSetManager::GetInstance()->Update();
        state->PollPreviews();
        Character::CharacterObject* character = state->FindPreviewCharacter();
        if (character == nullptr || data == nullptr)
            return;
        const Graphics::ModelReference model = Graphics::MakeFactoryModelReference(
            Graphics::CreateModelObject(System::get_character_allocator(), data, nullptr, nullptr, nullptr));
        character->model = model.model;
        character->modelOps = model.operations;
        character->modelAllocator = model.allocator;
        ready = model.model != nullptr && state->GetTextureResource()->IsReady();
    }

    // One frame: the update step, optionally the callback dropped, the 3D pass.
    bool Frame(bool withDraw)
    {
        frame->Reset();
        frame->SetTimeStep(kBenchFrameTime);
        state->UpdatePreview(frame.get());
        const bool queued = frame->GetDrawCallbackCount() == 1;
        if (!withDraw)
            frame->Reset();
        frame->BeginFrame(renderer.get());
        frame->Draw3D(renderer.get());
        renderer->EndFrame();
        frame->MarkReady(renderer.get());
        const int64_t used = frame->GetAllocator().GetUsedSize();
        frameHighWater = used > frameHighWater ? used : frameHighWater;
        return queued;
    }
};

// Made on first use and kept for the process's life, as the pass benchmarks do.
PreviewBench& Bench()
{
    static PreviewBench* bench = new PreviewBench;
    return *bench;
}

void ReportPeaks(benchmark::State& state, PreviewBench& bench)
{
    state.counters["graphics_peak"] = static_cast<double>(System::get_graphics_allocator()->GetPeakUsedSize());
    state.counters["game_peak"] = static_cast<double>(System::get_game_allocator()->GetPeakUsedSize());
    state.counters["character_peak"] = static_cast<double>(System::get_character_allocator()->GetPeakUsedSize());
    state.counters["frame_high_water"] = static_cast<double>(bench.frameHighWater);
}

void RunPreviewFrames(benchmark::State& state, bool withDraw)
{
    PreviewBench& bench = Bench();
    if (!bench.ready) {
        state.SkipWithError("the preview could not be set up");
        return;
    }
    bench.frameHighWater = 0;
    for (int32_t i = 0; i < kWarmFrames; ++i)
        if (!bench.Frame(withDraw)) {
            state.SkipWithError("no callback was queued");
            return;
        }
    for (auto _ : state)
        if (!bench.Frame(withDraw)) {
            state.SkipWithError("no callback was queued");
            break;
        }
    ReportPeaks(state, bench);
}

void BM_CostumePreviewFrame(benchmark::State& state)
{
    RunPreviewFrames(state, true);
}
BENCHMARK(BM_CostumePreviewFrame);

void BM_CostumePreviewFrameWithoutDraw(benchmark::State& state)
{
    RunPreviewFrames(state, false);
}
BENCHMARK(BM_CostumePreviewFrameWithoutDraw);

}  // namespace
