// One update step of shape motions: post N jobs (one model each) to the
// six workers and wait for them, against running the same N jobs inline on
// the posting thread. With N = 0 the step is the wait alone: six flushes of
// idle workers, the fixed cost every frame pays; BM_ShapeMotionOneInlineJob
// is the unit it is reported in.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/bench_context.h"
#include "character/model/model_reference.h"
#include "character/motion/shape_motion_scheduler.h"
#include "qmgl/core/engine_context.h"
#include "system/memory/arenas.h"

namespace {

constexpr int32_t kSamplesPerModel = 256;  // work of one job: a 256-weight blend

// One facial model: its weights, and how often a job reached it.
struct BenchModel {
    float weights[kSamplesPerModel] = {};
    std::atomic<int64_t> applied{0};
};

void ApplyShape(qmgl::CModelObject* model, const Animation::Motion* /*motion*/, float time)
{
    auto* target = reinterpret_cast<BenchModel*>(model);
    for (int32_t i = 0; i < kSamplesPerModel; ++i)
        target->weights[i] = target->weights[i] * 0.5f + time * static_cast<float>(i & 7);
    target->applied.fetch_add(1, std::memory_order_relaxed);
}

const Graphics::ModelOperationTable kOperations = [] {
    Graphics::ModelOperationTable table;
    table.setShapeMotion = &ApplyShape;
    return table;
}();

// Arenas and a scheduler for one benchmark; arenas another benchmark set up
// are used as they are.
class SchedulerRig {
public:
    SchedulerRig()
    {
        // m_context made one unless another benchmark's context still lives.
        qmgl::CEngineContext* context = qmgl::GetEngineContext();
        if (context != nullptr && !System::AreArenasInitialized()) {
            m_ownArenas = System::InitializeArenas(context);
        }
        Character::InitializeShapeMotionScheduler(context, 32, 0);
        for (int32_t i = 0; i < Character::kShapeMotionWorkerCount; ++i)
            m_ready = (i == 0 || m_ready) && Character::IsShapeMotionWorkerRunning(i);
    }
    ~SchedulerRig()
    {
        Character::ReleaseShapeMotionScheduler();
        if (m_ownArenas)
            System::DestroyArenas();
    }
    bool IsReady() const { return m_ready; }

private:
    bench::ScopedContext m_context;
    bool m_ownArenas = false;
    bool m_ready = false;
};

struct Models {
    std::vector<BenchModel> models;
    std::vector<Graphics::ModelReference> references;
    explicit Models(int64_t count) : models(static_cast<size_t>(count)), references(static_cast<size_t>(count))
    {
        for (size_t i = 0; i < references.size(); ++i) {
            references[i].model = reinterpret_cast<qmgl::CModelObject*>(&models[i]);
            references[i].operations = &kOperations;
        }
    }
    bool AllApplied(int64_t times) const
    {
        for (const BenchModel& model : models)
            if (model.applied.load(std::memory_order_relaxed) != times)
                return false;
        return true;
    }
};

void BM_ShapeMotionPostAndWait(benchmark::State& state)
{
    SchedulerRig rig;
    if (!rig.IsReady()) {
        state.SkipWithError("scheduler not created");
        return;
    }
    Models models(state.range(0));
    int64_t frames = 0;
    for (auto _ : state) {
        for (const Graphics::ModelReference& reference : models.references)
            Character::PostShapeMotionJob(&reference, nullptr, 0.25f);
        Character::WaitShapeMotionJobs();
        ++frames;
    }
    if (!models.AllApplied(frames))
        state.SkipWithError("a job did not run exactly once a frame");
    state.SetItemsProcessed(frames * state.range(0));
}
BENCHMARK(BM_ShapeMotionPostAndWait)->Arg(0)->Arg(6)->Arg(60)->UseRealTime();

void BM_ShapeMotionInline(benchmark::State& state)
{
    Models models(state.range(0));
    int64_t frames = 0;
    for (auto _ : state) {
        for (const Graphics::ModelReference& reference : models.references)
            reference.operations->setShapeMotion(reference.model, nullptr, 0.25f);
        benchmark::ClobberMemory();
        ++frames;
    }
    if (!models.AllApplied(frames))
        state.SkipWithError("a job did not run exactly once a frame");
    state.SetItemsProcessed(frames * state.range(0));
}
BENCHMARK(BM_ShapeMotionInline)->Arg(0)->Arg(6)->Arg(60)->UseRealTime();

void BM_ShapeMotionOneInlineJob(benchmark::State& state)
{
    Models models(1);
    int64_t frames = 0;
    for (auto _ : state) {
        ApplyShape(models.references[0].model, nullptr, 0.25f);
        benchmark::ClobberMemory();
        ++frames;
    }
    if (!models.AllApplied(frames))
        state.SkipWithError("the job did not run once a frame");
}
BENCHMARK(BM_ShapeMotionOneInlineJob)->UseRealTime();

}  // namespace
