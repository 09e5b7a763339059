// 100 steps of a tree world holding 1,000 touching pairs of spheres, every
// object queued each step, with the pair listener seeing all 1,000 pairs:
// after a warm-up step the steps allocate nothing, neither from the global
// heap nor from the world's own allocators. Beside it, the plain way to
// list the same pairs: every pair of boxes tested.
#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

#include "../../core/bench_context.h"
#include "allocation_count.h"
#include "qmgl/collision/collision_aabb.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/collision_task.h"
#include "qmgl/collision/collision_world.h"
#include "qmgl/core/memory_allocator.h"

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

// Forwards to another allocator and counts every call that takes memory.
class CountingAllocator final : public IMemoryAllocator {
public:
    explicit CountingAllocator(IMemoryAllocator* inner) : m_inner(inner) {}
    uint64_t Count() const { return m_count.load(); }

    int64_t GetMaxFreeBlockSize() override { return m_inner->GetMaxFreeBlockSize(); }
    int64_t GetUsedSizeOfCategory(uint16_t category) override { return m_inner->GetUsedSizeOfCategory(category); }
    int64_t GetUsedSize() override { return m_inner->GetUsedSize(); }
    int64_t GetTotalSize() override { return m_inner->GetTotalSize(); }
    void* Allocate(uint64_t size, const S_ALLOCATION_TAG* tag) override
    {
        ++m_count;
        return m_inner->Allocate(size, tag);
    }
    void* AllocateAligned(uint64_t size, uint64_t alignment, const S_ALLOCATION_TAG* tag) override
    {
        ++m_count;
        return m_inner->AllocateAligned(size, alignment, tag);
    }
    void* Reallocate(void* pointer, uint64_t size, const S_ALLOCATION_TAG* tag) override
    {
        ++m_count;
        return m_inner->Reallocate(pointer, size, tag);
    }
    void* ReallocateAligned(void* pointer, uint64_t size, uint64_t alignment, const S_ALLOCATION_TAG* tag) override
    {
        ++m_count;
        return m_inner->ReallocateAligned(pointer, size, alignment, tag);
    }
    void Free(void* pointer) override { m_inner->Free(pointer); }
    int32_t GetAllocationCount() override { return m_inner->GetAllocationCount(); }
    int64_t GetPeakUsedSize() override { return m_inner->GetPeakUsedSize(); }
    int64_t ResetPeakUsedSize() override { return m_inner->ResetPeakUsedSize(); }
    int64_t GetAllocationSize(void* pointer) override { return m_inner->GetAllocationSize(pointer); }
    bool IsThreadSafe() override { return m_inner->IsThreadSafe(); }
    const S_ALLOCATION_TAG* GetAllocationTag(void* pointer) override { return m_inner->GetAllocationTag(pointer); }

private:
    IMemoryAllocator* m_inner;
    std::atomic<uint64_t> m_count{0};
};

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
    CountingAllocator counting(system->GetAllocator());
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
