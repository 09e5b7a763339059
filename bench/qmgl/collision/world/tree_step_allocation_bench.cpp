// 100 steps of a tree world holding 1,000 touching pairs of spheres, every
// object queued each step, with the pair listener seeing all 1,000 pairs:
// after a warm-up step the steps allocate nothing, neither from the global
// heap nor from the world's own allocators. Beside it, the plain way to
// list the same pairs: every pair of boxes tested.
#include <benchmark/benchmark.h>

#include <vector>

#include "../../../core/bench_context.h"
#include "../../../core/forwarding_allocator.h"
#include "../allocation_count.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_task.h"
#include "qmgl/collision/world/collision_world.h"

namespace {

using Math::Vector4;
using namespace qmgl;

constexpr int kPairs = 1000;
constexpr int kSteps = 100;

uint64_t g_treePairs = 0;

uint64_t CountTreePair(void*, void*, void*, void*)
{
    ++g_treePairs;
    return 0;
}

// Pair k: two unit spheres 1.5 apart, the pairs 10 apart on a grid.
std::vector<CCollisionObject*> MakePairs(CCollisionSystem* system)
{
    std::vector<CCollisionObject*> objects;
    for (int k = 0; k < kPairs; ++k) {
        const float x = 10.0f * static_cast<float>(k % 32);
        const float z = 10.0f * static_cast<float>(k / 32);
        for (float dx : {0.0f, 1.5f}) {
            CCollisionObject* object = system->CreateSphere(Vector4{x + dx, 0, z, 0}, 1.0f);
            if (object != nullptr)
                objects.push_back(object);
        }
    }
    return objects;
}

void BM_TreeStepTouchingPairs(benchmark::State& state)
{
    bench::ScopedContext context(64u << 20);
    CCollisionSystem* system = CCollisionSystem::Create(nullptr, 4, nullptr, 1024, 0, nullptr);
    if (system == nullptr) {
        state.SkipWithError("no collision system");
        return;
    }
    benchsupport::ForwardingCountingAllocator counting(system->GetAllocator());
    S_COLLISION_WORLD_DESC desc;
    desc.useTree = 1;
    desc.implementationAllocator = &counting;
    desc.jobAllocator = &counting;
    CCollisionWorld* world = system->CreateWorld(0, &desc);
    std::vector<CCollisionObject*> objects = MakePairs(system);
    CCollisionFunctionCallable count(&CountTreePair, nullptr);
    bool ready = world != nullptr && objects.size() == 2 * kPairs;
    if (ready) {
        world->AddListener(0, 0, 1, &count);
        for (CCollisionObject* object : objects)
            ready = world->AddObject(object) && ready;
        // Warm-up: the block, the pair list and the job lists reach their size.
        world->QueueAllObjects(1);
        ready = ready && world->Update(false, false, false, true, false, nullptr, nullptr, 0, false);
    }
    if (!ready)
        state.SkipWithError("world not set up");
    uint64_t worldAllocations = 0;
    uint64_t heapAllocations = 0;
    for (auto _ : state) {
        if (!ready)
            break;
        const uint64_t worldBefore = counting.Count();
        const uint64_t heapBefore = bench::g_allocations.load();
        bool stepped = true;
        g_treePairs = 0;
        for (int s = 0; s < kSteps; ++s) {
            world->QueueAllObjects(1);
            stepped = world->Update(false, false, false, true, false, nullptr, nullptr, 0, false) && stepped;
        }
        worldAllocations += counting.Count() - worldBefore;
        heapAllocations += bench::g_allocations.load() - heapBefore;
        if (!stepped || g_treePairs != static_cast<uint64_t>(kPairs) * kSteps) {
            state.SkipWithError("a step failed or missed pairs");
            break;
        }
    }
    if (worldAllocations != 0 || heapAllocations != 0)
        state.SkipWithError("the steps allocated after warm-up");
    state.counters["world_allocations"] = static_cast<double>(worldAllocations);
    state.counters["heap_allocations"] = static_cast<double>(heapAllocations);
    if (world != nullptr) {
        world->Clear();
        world->ReleaseReference();
    }
    for (CCollisionObject* object : objects)
        object->ReleaseReference();
    system->ReleaseReference();
}
BENCHMARK(BM_TreeStepTouchingPairs)->Unit(benchmark::kMillisecond);

// The reference: 100 times, every pair of the 2,000 boxes tested.
void BM_BruteForceTouchingPairs(benchmark::State& state)
{
    bench::ScopedContext context(64u << 20);
    CCollisionSystem* system = CCollisionSystem::Create(nullptr, 4, nullptr, 1024, 0, nullptr);
    if (system == nullptr) {
        state.SkipWithError("no collision system");
        return;
    }
    std::vector<CCollisionObject*> objects = MakePairs(system);
    std::vector<CCollisionAabb> boxes(objects.size());
    for (auto _ : state) {
        uint64_t pairs = 0;
        for (int s = 0; s < kSteps; ++s) {
            for (size_t i = 0; i < objects.size(); ++i)
                objects[i]->GetWorldBounds(&boxes[i]);
            for (size_t i = 0; i < boxes.size(); ++i) {
                for (size_t j = i + 1; j < boxes.size(); ++j)
                    pairs += boxes[i].Overlaps(boxes[j]) ? 1 : 0;
            }
        }
        if (pairs != static_cast<uint64_t>(kPairs) * kSteps) {
            state.SkipWithError("wrong pair count");
            break;
        }
    }
    for (CCollisionObject* object : objects)
        object->ReleaseReference();
    system->ReleaseReference();
}
BENCHMARK(BM_BruteForceTouchingPairs)->Unit(benchmark::kMillisecond);

}  // namespace
