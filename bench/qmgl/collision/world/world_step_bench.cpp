// One world step (bounds of the moved boxes, zones, sweeps and the pair
// listener; or the tree broad phase's rebuild and walk) for 1k, 5k and 20k boxes with 1%, 10% and 100% of them moved,
// beside the plain ways to find the same pairs: every pair tested, and one
// sort-and-sweep along x over all boxes. Each run checks that all three
// find the same number of pairs. Then adding 3,000 objects to a world that
// grows one slot at a time, beside a plain array that doubles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "../../../core/bench_context.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_task.h"
#include "qmgl/collision/world/collision_world.h"

namespace {

using Math::Vector4;
using namespace qmgl;

constexpr uint64_t kContextBytes = 256u << 20;

uint64_t g_pairsSeen = 0;

uint64_t CountAndRefuse(void*, void*, void*, void*)
{
    ++g_pairsSeen;
    return 0;
}

// Boxes on a plane, as dense for every count: about one neighbour each.
struct Scene {
    explicit Scene(int count) : random(static_cast<uint32_t>(count))
    {
        side = std::sqrt(8.0f * static_cast<float>(count));
        system = CCollisionSystem::Create(nullptr, 4, nullptr, 1024, 0, nullptr);
        if (system == nullptr)
            return;
        for (int i = 0; i < count; ++i) {
            CCollisionObject* object = system->CreateSphere(Place(), 1.0f);
            if (object == nullptr)
                return;
            objects.push_back(object);
        }
    }
    ~Scene()
    {
        for (CCollisionObject* object : objects)
            object->ReleaseReference();
        if (system != nullptr)
            system->ReleaseReference();
    }
    Vector4 Place()
    {
        std::uniform_real_distribution<float> u(0.0f, side);
        return Vector4{u(random), 0.0f, u(random), 0.0f};
    }
    // Moves `percent` of the boxes; answers their indices.
    void Move(int percent, std::vector<uint8_t>* moved)
    {
        moved->assign(objects.size(), 0);
        const size_t step = 100 / static_cast<size_t>(percent);
        for (size_t i = offset % step; i < objects.size(); i += step) {
            objects[i]->SetPosition(Place());
            (*moved)[i] = 1;
        }
        ++offset;
    }

    std::mt19937 random;
    float side;
    CCollisionSystem* system = nullptr;
    std::vector<CCollisionObject*> objects;
    size_t offset = 0;
};

bool Overlap(const CCollisionAabb& a, const CCollisionAabb& b)
{
    return a.max.x > b.min.x && b.max.x > a.min.x && a.max.y > b.min.y && b.max.y > a.min.y &&
           a.max.z > b.min.z && b.max.z > a.min.z;
}

// The pairs of the boxes with at least one moved, every pair tested. The
// tree broad phase also pairs boxes that touch exactly (random positions
// make such touches rare, not impossible), so it is checked with touching.
uint64_t BruteForce(const std::vector<CCollisionAabb>& boxes, const std::vector<uint8_t>& moved,
                    bool touching = false)
{
    uint64_t pairs = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            if ((moved[i] | moved[j]) != 0 &&
                (touching ? boxes[i].Overlaps(boxes[j]) : Overlap(boxes[i], boxes[j])))
                ++pairs;
        }
    }
    return pairs;
}

// The same pairs by one sort along x and a sweep.
uint64_t SweepX(const std::vector<CCollisionAabb>& boxes, const std::vector<uint8_t>& moved,
                std::vector<uint32_t>* order)
{
    order->resize(boxes.size());
    for (uint32_t i = 0; i < boxes.size(); ++i)
        (*order)[i] = i;
    std::sort(order->begin(), order->end(), [&](uint32_t a, uint32_t b) { return boxes[a].min.x < boxes[b].min.x; });
    uint64_t pairs = 0;
    for (size_t i = 0; i < order->size(); ++i) {
        const CCollisionAabb& a = boxes[(*order)[i]];
        for (size_t j = i + 1; j < order->size() && boxes[(*order)[j]].min.x < a.max.x; ++j) {
            if ((moved[(*order)[i]] | moved[(*order)[j]]) != 0 && Overlap(a, boxes[(*order)[j]]))
                ++pairs;
        }
    }
    return pairs;
}

void RefreshBoxes(const Scene& scene, const std::vector<uint8_t>& moved, std::vector<CCollisionAabb>* boxes)
{
    for (size_t i = 0; i < scene.objects.size(); ++i) {
        if (moved[i] != 0)
            scene.objects[i]->GetWorldBounds(&(*boxes)[i]);
    }
}

void StepArguments(benchmark::internal::Benchmark* b)
{
    for (int count : {1000, 5000, 20000}) {
        for (int percent : {1, 10, 100})
            b->Args({count, percent});
    }
}

void RunWorldStep(benchmark::State& state, uint8_t useTree)
{
    bench::ScopedContext context(kContextBytes);
    Scene scene(static_cast<int>(state.range(0)));
    S_COLLISION_WORLD_DESC desc;
    desc.useTree = useTree;
    CCollisionWorld* world = scene.system != nullptr ? scene.system->CreateWorld(0, &desc) : nullptr;
    if (world == nullptr) {
        state.SkipWithError("no collision world");
        return;
    }
    CCollisionFunctionCallable refuse(&CountAndRefuse, nullptr);
    world->AddListener(0, 0, 1, &refuse);
    for (CCollisionObject* object : scene.objects)
        world->AddObject(object);
    world->Update(false, false, false, true, false, nullptr, nullptr, 0, false);
    std::vector<uint8_t> moved;
    std::vector<CCollisionAabb> boxes(scene.objects.size());
    RefreshBoxes(scene, std::vector<uint8_t>(scene.objects.size(), 1), &boxes);
    for (auto _ : state) {
        state.PauseTiming();
        scene.Move(static_cast<int>(state.range(1)), &moved);
        g_pairsSeen = 0;
        state.ResumeTiming();
        if (!world->Update(false, false, false, true, false, nullptr, nullptr, 0, false)) {
            // Only lost pairs fail a step here: a zone's list was full.
            state.SkipWithError(world->GetDroppedPairs() != 0 ? "a pair list was full" : "step failed");
            break;
        }
        state.PauseTiming();
        RefreshBoxes(scene, moved, &boxes);
        if (g_pairsSeen != BruteForce(boxes, moved, useTree != 0)) {
            state.SkipWithError("the step missed pairs");
            break;
        }
        state.ResumeTiming();
    }
    world->Clear();
    world->ReleaseReference();
}

void BM_WorldStep(benchmark::State& state)
{
    RunWorldStep(state, 0);
}
BENCHMARK(BM_WorldStep)->Apply(StepArguments)->Unit(benchmark::kMicrosecond);

// The same step over the tree broad phase (rebuilt every step).
void BM_TreeWorldStep(benchmark::State& state)
{
    RunWorldStep(state, 1);
}
BENCHMARK(BM_TreeWorldStep)->Apply(StepArguments)->Unit(benchmark::kMicrosecond);

void ReferenceStep(benchmark::State& state, bool sweep)
{
    bench::ScopedContext context(kContextBytes);
    Scene scene(static_cast<int>(state.range(0)));
    if (scene.system == nullptr) {
        state.SkipWithError("no collision system");
        return;
    }
    std::vector<uint8_t> moved;
    std::vector<CCollisionAabb> boxes(scene.objects.size());
    std::vector<uint32_t> order;
    RefreshBoxes(scene, std::vector<uint8_t>(scene.objects.size(), 1), &boxes);
    for (auto _ : state) {
        state.PauseTiming();
        scene.Move(static_cast<int>(state.range(1)), &moved);
        state.ResumeTiming();
        RefreshBoxes(scene, moved, &boxes);
        const uint64_t pairs = sweep ? SweepX(boxes, moved, &order) : BruteForce(boxes, moved);
        benchmark::DoNotOptimize(pairs);
        if (sweep) {
            state.PauseTiming();
            const bool same = pairs == BruteForce(boxes, moved);
            state.ResumeTiming();
            if (!same) {
                state.SkipWithError("the sweep missed pairs");
                break;
            }
        }
    }
}

void BM_BruteForcePairs(benchmark::State& state)
{
    ReferenceStep(state, false);
}
BENCHMARK(BM_BruteForcePairs)->Apply(StepArguments)->Unit(benchmark::kMicrosecond);

void BM_SingleAxisSweep(benchmark::State& state)
{
    ReferenceStep(state, true);
}
BENCHMARK(BM_SingleAxisSweep)->Apply(StepArguments)->Unit(benchmark::kMicrosecond);

constexpr int kAddedObjects = 3000;

void BM_AddObjectsGrowthOne(benchmark::State& state)
{
    bench::ScopedContext context(kContextBytes);
    Scene scene(kAddedObjects);
    S_COLLISION_WORLD_DESC desc;
    desc.capacity = 1;
    desc.growth = 1;
    for (auto _ : state) {
        CCollisionWorld* world = scene.system != nullptr ? scene.system->CreateWorld(0, &desc) : nullptr;
        if (world == nullptr) {
            state.SkipWithError("no collision world");
            break;
        }
        bool added = true;
        for (CCollisionObject* object : scene.objects)
            added = world->AddObject(object) && added;
        const bool complete = added && world->GetObjectCount() == scene.objects.size();
        world->Clear();
        world->ReleaseReference();
        if (!complete) {
            state.SkipWithError("objects left out");
            break;
        }
    }
}
// Every world stays in the system's list (which holds a reference) until
// the system goes, so a run makes a bounded number of them: a free-running
// benchmark made hundreds and ran the arena out.
BENCHMARK(BM_AddObjectsGrowthOne)->Unit(benchmark::kMicrosecond)->Iterations(40);

// The plain registry: a pointer array and a box array that double.
void BM_AddObjectsDoubling(benchmark::State& state)
{
    bench::ScopedContext context(kContextBytes);
    Scene scene(kAddedObjects);
    for (auto _ : state) {
        std::vector<CCollisionObject*> registry;
        std::vector<CCollisionAabb> boxes;
        for (CCollisionObject* object : scene.objects) {
            object->AddReference();
            registry.push_back(object);
            boxes.emplace_back();
            object->queued = 1;
        }
        if (registry.size() != scene.objects.size()) {
            state.SkipWithError("objects left out");
            break;
        }
        for (CCollisionObject* object : registry)
            object->ReleaseReference();
        benchmark::DoNotOptimize(boxes.data());
    }
}
BENCHMARK(BM_AddObjectsDoubling)->Unit(benchmark::kMicrosecond);

}  // namespace
