// The tree broad phase's step on the calling thread against the same step
// split into tasks (box refresh and pair search as 32 tasks, the levels
// below the root as 2, 4, 8 and 16) on a pool of 4 threads, over 5k and 20k
// spheres with 10% and 100% of them moved. Each run checks the step's pair
// count against a sort-and-sweep along x over the same boxes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "../../../core/bench_context.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world_mt.h"
#include "qmgl/collision/world/collision_world_st.h"
#include "qmgl/collision/world/thread_pool_executor.h"

namespace {

using Math::Vector4;
using namespace qmgl;

constexpr uint64_t kContextBytes = 256u << 20;
constexpr int kThreads = 4;

// Spheres on a plane, about one neighbour each, in registry slots 0..n-1.
struct TreeScene {
    explicit TreeScene(int count) : random(static_cast<uint32_t>(count) * 7u + 1u)
    {
        side = std::sqrt(8.0f * static_cast<float>(count));
        system = CCollisionSystem::Create(nullptr, 4, nullptr, 1024, 0, nullptr);
        if (system == nullptr)
            return;
        for (int i = 0; i < count; ++i) {
            CCollisionObject* object = system->CreateSphere(Place(), 1.0f);
            if (object == nullptr)
                return;
            object->worldIndex = i;
            object->queued = 1;
            objects.push_back(object);
        }
        registry.objects = objects.data();
        registry.count = objects.size();
        registry.capacity = objects.size();
        boxes.resize(objects.size());
        for (size_t i = 0; i < objects.size(); ++i)
            objects[i]->GetWorldBounds(&boxes[i]);
    }
    ~TreeScene()
    {
        for (CCollisionObject* object : objects) {
            object->worldIndex = -1;
            object->queued = 1;
            object->ReleaseReference();
        }
        if (system != nullptr)
            system->ReleaseReference();
    }
    bool Ready(int count) const { return system != nullptr && objects.size() == static_cast<size_t>(count); }
    Vector4 Place()
    {
        std::uniform_real_distribution<float> u(0.0f, side);
        return Vector4{u(random), 0.0f, u(random), 0.0f};
    }
    // Moves and queues `percent` of the spheres; the others rest.
    void Move(int percent)
    {
        for (CCollisionObject* object : objects)
            object->queued = 0;
        const size_t step = 100 / static_cast<size_t>(percent);
        for (size_t i = offset % step; i < objects.size(); i += step) {
            objects[i]->SetPosition(Place());
            objects[i]->queued = 1;
            objects[i]->GetWorldBounds(&boxes[i]);
        }
        ++offset;
    }
    // Pairs with a queued sphere whose boxes overlap (touching included, as
    // the tree counts them), by one sort along x and a sweep.
    uint64_t SweepPairs()
    {
        order.resize(boxes.size());
        for (uint32_t i = 0; i < boxes.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return boxes[a].min.x < boxes[b].min.x; });
        uint64_t pairs = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            const CCollisionAabb& a = boxes[order[i]];
            for (size_t j = i + 1; j < order.size() && boxes[order[j]].min.x <= a.max.x; ++j) {
                if ((objects[order[i]]->queued | objects[order[j]]->queued) != 0 && a.Overlaps(boxes[order[j]]))
                    ++pairs;
            }
        }
        return pairs;
    }

    std::mt19937 random;
    float side;
    CCollisionSystem* system = nullptr;
    std::vector<CCollisionObject*> objects;
    S_COLLISION_OBJECT_VECTOR registry;
    std::vector<CCollisionAabb> boxes;
    std::vector<uint32_t> order;
    size_t offset = 0;
};

void RunTreeStep(benchmark::State& state, bool split)
{
    bench::ScopedContext context(kContextBytes);
    const int count = static_cast<int>(state.range(0));
    TreeScene scene(count);
    if (!scene.Ready(count)) {
        state.SkipWithError("no collision system");
        return;
    }
    collisiontest::ThreadPoolExecutor executor(kThreads);
    CCollisionWorldST tree(scene.system->GetAllocator(), nullptr, &scene.registry, 64);
    tree.SetParallel(split);
    // The first step builds from nothing and grows the pair list.
    if (!tree.Step(nullptr, 0, false, &executor)) {
        state.SkipWithError("step failed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        scene.Move(static_cast<int>(state.range(1)));
        state.ResumeTiming();
        const bool stepped = tree.Step(nullptr, 0, false, &executor);
        state.PauseTiming();
        if (!stepped) {
            state.SkipWithError("step failed");
            break;
        }
        if (tree.GetPairCount() != scene.SweepPairs()) {
            state.SkipWithError("the step missed pairs");
            break;
        }
        state.ResumeTiming();
    }
}

void TreeArguments(benchmark::internal::Benchmark* b)
{
    for (int count : {5000, 20000}) {
        for (int percent : {10, 100})
            b->Args({count, percent});
    }
}

void BM_TreeStepOneThread(benchmark::State& state)
{
    RunTreeStep(state, false);
}
BENCHMARK(BM_TreeStepOneThread)->Apply(TreeArguments)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_TreeStepSplit(benchmark::State& state)
{
    RunTreeStep(state, true);
}
BENCHMARK(BM_TreeStepSplit)->Apply(TreeArguments)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
