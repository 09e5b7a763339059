// The manager's per-step walks over 1,000 live control objects (the update
// walk with its finished check, then the draw walk) against a plain
// std::vector loop making the same virtual calls on the same objects; and
// the end of a step with the scheduler thread running two empty walks.
// Every run checks the objects saw each call.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "effect/control_object.h"
#include "effect/data/effect_data_resource.h"
#include "effect/effect_manager.h"
#include "qmgl/core/engine_context.h"
#include "system/memory/arenas.h"

namespace {

constexpr int32_t kObjects = 1000;

class CountingObject final : public Effect::ControlObject {
public:
    using ControlObject::ControlObject;
    bool IsFinished() override { return false; }
    bool Initialize(Effect::EffectDataResource*, const void*) override { return true; }
    void Update(float) override { ++updates; }
    void QueueDraw(Graphics::RenderFrame*) override { ++draws; }
    uint64_t updates = 0;
    uint64_t draws = 0;
};

std::vector<CountingObject*>* g_made = nullptr;

Effect::ControlObject* CreateCounting(int32_t index, int32_t handle, const void*, int32_t kind)
{
    auto* object = static_cast<CountingObject*>(Effect::MakeControlObject<CountingObject>(kind, index, handle));
    g_made->push_back(object);
    return object;
}

struct Setup {
    void* block = std::malloc(64 << 20);
    qmgl::CEngineContext* engine = nullptr;
    Effect::EffectDataResource data{"RES:/effect/bench.gepk", nullptr};
    Effect::Manager manager;
    std::vector<CountingObject*> objects;
    bool ready = false;

    Setup()
    {
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        engine = qmgl::CEngineContext::Create(block, 64 << 20, &params);
        if (engine == nullptr || !System::InitializeArenas(engine))
            return;
        g_made = &objects;
        manager.SetCreator(0, &CreateCounting);
        manager.RegisterEffectData(0, &data, 0);
        for (int32_t i = 0; i < kObjects; ++i)
            if (manager.CreateEffect(0, nullptr, 0, 0, 0) == -1)
                return;
        ready = static_cast<int32_t>(objects.size()) == kObjects;
    }
    uint64_t Total() const
    {
        uint64_t total = 0;
        for (const CountingObject* object : objects)
            total += object->updates + object->draws;
        return total;
    }
};

Setup& GetSetup()
{
    static Setup setup;
    return setup;
}

void BM_ManagerWalks(benchmark::State& state)
{
    Setup& setup = GetSetup();
    if (!setup.ready) {
        state.SkipWithError("set-up failed");
        return;
    }
    for (auto _ : state) {
        const uint64_t before = setup.Total();
        setup.manager.PostUpdate(1.0f / 30.0f);
        setup.manager.PostQueueDraw(nullptr);
        setup.manager.EndFrame();
        if (setup.Total() != before + 2 * kObjects)
            state.SkipWithError("a walk missed an object");
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ManagerWalks);

void BM_VectorLoop(benchmark::State& state)
{
    Setup& setup = GetSetup();
    if (!setup.ready) {
        state.SkipWithError("set-up failed");
        return;
    }
    std::vector<Effect::ControlObject*> plain(setup.objects.begin(), setup.objects.end());
    for (auto _ : state) {
        const uint64_t before = setup.Total();
        for (Effect::ControlObject* object : plain)
            if (!object->IsFinished())
                object->Update(1.0f / 30.0f);
        for (Effect::ControlObject* object : plain)
            object->QueueDraw(nullptr);
        if (setup.Total() != before + 2 * kObjects)
            state.SkipWithError("the loop missed an object");
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_VectorLoop);

void BM_EndFrameWithEmptyJobs(benchmark::State& state)
{
    Setup& setup = GetSetup();
    if (!setup.ready) {
        state.SkipWithError("set-up failed");
        return;
    }
    Effect::Manager empty;
    if (!empty.CreateScheduler()) {
        state.SkipWithError("no scheduler");
        return;
    }
    for (auto _ : state) {
        empty.PostUpdate(1.0f / 30.0f);
        empty.PostQueueDraw(nullptr);
        empty.EndFrame();
        if (empty.GetLiveCount() != 0)
            state.SkipWithError("the empty manager has objects");
    }
    empty.Shutdown();
}
BENCHMARK(BM_EndFrameWithEmptyJobs);

}  // namespace
