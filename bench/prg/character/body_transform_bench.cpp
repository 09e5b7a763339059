// Nanoseconds per BodyRef::SetTransform (the per-frame sync of a character
// capsule from its owner's matrix: row lengths, rotation, placement of the
// shape under its lock) beside a plain copy of the same 4 x 4 matrix, the
// least a caller could do instead. Each run checks where the capsule ended
// up and that the sync allocated nothing from the collision allocator.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdint>

#include "character/collision_body.h"
#include "core/bench_context.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/collision_world.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"

namespace {

constexpr int kMatrices = 64;

// Forwards to the engine's allocator and counts every allocation.
class CountingAllocator final : public qmgl::IMemoryAllocator {
public:
    explicit CountingAllocator(qmgl::IMemoryAllocator* inner) : m_inner(inner) {}
    uint64_t Count() const { return m_count.load(std::memory_order_relaxed); }

    int64_t GetMaxFreeBlockSize() override { return m_inner->GetMaxFreeBlockSize(); }
    int64_t GetUsedSizeOfCategory(uint16_t category) override { return m_inner->GetUsedSizeOfCategory(category); }
    int64_t GetUsedSize() override { return m_inner->GetUsedSize(); }
    int64_t GetTotalSize() override { return m_inner->GetTotalSize(); }
    void* Allocate(uint64_t size, const qmgl::S_ALLOCATION_TAG* tag) override
    {
        Counted();
        return m_inner->Allocate(size, tag);
    }
    void* AllocateAligned(uint64_t size, uint64_t alignment, const qmgl::S_ALLOCATION_TAG* tag) override
    {
        Counted();
        return m_inner->AllocateAligned(size, alignment, tag);
    }
    void* Reallocate(void* pointer, uint64_t size, const qmgl::S_ALLOCATION_TAG* tag) override
    {
        Counted();
        return m_inner->Reallocate(pointer, size, tag);
    }
    void* ReallocateAligned(void* pointer, uint64_t size, uint64_t alignment,
                            const qmgl::S_ALLOCATION_TAG* tag) override
    {
        Counted();
        return m_inner->ReallocateAligned(pointer, size, alignment, tag);
    }
    void Free(void* pointer) override { m_inner->Free(pointer); }
    int32_t GetAllocationCount() override { return m_inner->GetAllocationCount(); }
    int64_t GetPeakUsedSize() override { return m_inner->GetPeakUsedSize(); }
    int64_t ResetPeakUsedSize() override { return m_inner->ResetPeakUsedSize(); }
    int64_t GetAllocationSize(void* pointer) override { return m_inner->GetAllocationSize(pointer); }
    bool IsThreadSafe() override { return m_inner->IsThreadSafe(); }
    const qmgl::S_ALLOCATION_TAG* GetAllocationTag(void* pointer) override
    {
        return m_inner->GetAllocationTag(pointer);
    }

private:
    void Counted() { m_count.fetch_add(1, std::memory_order_relaxed); }

    qmgl::IMemoryAllocator* m_inner;
    std::atomic<uint64_t> m_count{0};
};

// Scaled rotations about y with a translation each: what owners hand over.
void FillMatrices(Math::Matrix44* out)
{
    for (int i = 0; i < kMatrices; ++i) {
        const float a = 0.1f * static_cast<float>(i);
        const float s = 1.0f + 0.01f * static_cast<float>(i);
        out[i].r[0] = Math::Vector4{s * std::cos(a), 0.0f, -s * std::sin(a), 0.0f};
        out[i].r[1] = Math::Vector4{0.0f, s, 0.0f, 0.0f};
        out[i].r[2] = Math::Vector4{s * std::sin(a), 0.0f, s * std::cos(a), 0.0f};
        out[i].r[3] = Math::Vector4{static_cast<float>(i), 0.0f, 2.0f * static_cast<float>(i), 1.0f};
    }
}

void BM_BodyRefSetTransform(benchmark::State& state)
{
    bench::ScopedContext context(16u << 20);
    if (context.Get() == nullptr) {
        state.SkipWithError("no engine context");
        return;
    }
    CountingAllocator allocator(qmgl::GetEngineContext()->GetAllocator());
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::Create(&allocator, 4, nullptr, 64, 0, nullptr);
    if (system == nullptr) {
        state.SkipWithError("no collision system");
        return;
    }
    qmgl::S_COLLISION_WORLD_DESC desc;
    qmgl::CCollisionWorld* world = system->CreateWorld(0, &desc);
    Math::Matrix44 matrices[kMatrices];
    FillMatrices(matrices);
    {
        Collision::CharacterBody body;
        body.Init();
        if (world == nullptr || !Collision::MakeCharacterBody(&body, system, world, nullptr, matrices[0])) {
            state.SkipWithError("no character body");
        } else {
            const uint64_t before = allocator.Count();
            int i = 0;
            for (auto _ : state) {
                body.body.SetTransform(matrices[i]);
                benchmark::ClobberMemory();
                i = (i + 1) & (kMatrices - 1);
            }
            if (allocator.Count() != before)
                state.SkipWithError("SetTransform allocated");
            // The capsule's centre lies 80 above the last owner origin
            // (along its row 1).
            const int last = (i + kMatrices - 1) & (kMatrices - 1);
            Math::Vector4 centre;
            body.body.object->GetPosition(&centre);
            const Math::Matrix44& m = matrices[last];
            const float expectY = m.r[3].y + Collision::kCharacterCapsuleHeight * m.r[1].y;
            if (std::fabs(centre.x - m.r[3].x) > 1e-3f || std::fabs(centre.y - expectY) > 1e-3f ||
                std::fabs(centre.z - m.r[3].z) > 1e-3f)
                state.SkipWithError("capsule misplaced");
            body.Release();
        }
    }
    if (world != nullptr) {
        world->Clear();
        world->ReleaseReference();
    }
    system->ReleaseReference();
}
BENCHMARK(BM_BodyRefSetTransform);

void BM_MatrixCopyReference(benchmark::State& state)
{
    Math::Matrix44 matrices[kMatrices];
    FillMatrices(matrices);
    Math::Matrix44 target;
    int i = 0;
    for (auto _ : state) {
        target = matrices[i];
        benchmark::DoNotOptimize(target);
        benchmark::ClobberMemory();
        i = (i + 1) & (kMatrices - 1);
    }
    if (target.r[3].w != 1.0f)
        state.SkipWithError("copy lost");
}
BENCHMARK(BM_MatrixCopyReference);

}  // namespace
