// Nanoseconds per BodyRef::SetTransform (the per-frame sync of a character
// capsule from its owner's matrix: row lengths, rotation, placement of the
// shape under its lock) beside a plain copy of the same 4 x 4 matrix, the
// least a caller could do instead. Each run checks where the capsule ended
// up and that the sync allocated nothing from the collision allocator.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "character/collision/collision_body.h"
#include "core/bench_context.h"
#include "core/forwarding_allocator.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/core/engine_context.h"

namespace {

constexpr int kMatrices = 64;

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
    benchsupport::ForwardingCountingAllocator allocator(qmgl::GetEngineContext()->GetAllocator());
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
