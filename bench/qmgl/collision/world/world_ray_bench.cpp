// 10,000 nearest-hit rays over 5,000 objects (spheres, boxes, capsules) in
// the threaded world and in the tree world, beside a loop that casts every
// ray at every object. Every run checks that each world's nearest hits have
// the distances the loop finds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "../../../core/bench_context.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/collision_world_queries.h"

namespace {

using Math::Vector4;
using namespace qmgl;

constexpr uint64_t kContextBytes = 256u << 20;
constexpr int kObjects = 5000;
constexpr int kRays = 10000;
constexpr float kMaxDistance = 60.0f;

Vector4 Unit(std::mt19937* random)
{
    std::normal_distribution<float> n;
    Vector4 v{n(*random), n(*random), n(*random), 0.0f};
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return Vector4{v.x / l, v.y / l, v.z / l, 0.0f};
}

struct RayScene {
    RayScene()
    {
        system = CCollisionSystem::Create(nullptr, 4, nullptr, 1024, 0, nullptr);
        if (system == nullptr)
            return;
        std::mt19937 random(69);
        std::uniform_real_distribution<float> at(-100.0f, 100.0f);
        std::uniform_real_distribution<float> size(0.3f, 1.5f);
        for (int i = 0; i < kObjects; ++i) {
            const Vector4 c{at(random), at(random) * 0.1f, at(random), 0.0f};
            CCollisionObject* o = nullptr;
            if (i % 3 == 0) {
                o = system->CreateSphere(c, size(random));
            } else if (i % 3 == 1) {
                CCollisionBox box;
                box.Set(c, Vector4{1, 0, 0, 0}, Vector4{0, 1, 0, 0}, Vector4{0, 0, 1, 0},
                        Vector4{size(random), size(random), size(random), 0.0f});
                o = system->CreateBox(box);
            } else {
                o = system->CreateCapsule(c, Unit(&random), size(random), 0.5f * size(random));
            }
            if (o == nullptr)
                return;
            objects.push_back(o);
        }
        for (int i = 0; i < kRays; ++i)
            rays.push_back(CCollisionRay{Vector4{at(random), at(random) * 0.1f, at(random), 0.0f}, Unit(&random)});
        nearest.resize(rays.size());
        for (size_t r = 0; r < rays.size(); ++r)
            nearest[r] = Brute(rays[r]);
    }
    ~RayScene()
    {
        for (CCollisionObject* o : objects)
            o->ReleaseReference();
        if (system != nullptr)
            system->ReleaseReference();
    }
    // The squared distance of the nearest hit, -1 without one.
    float Brute(const CCollisionRay& ray) const
    {
        float best = -1.0f;
        for (CCollisionObject* o : objects) {
            Vector4 p;
            Vector4 n;
            if (!o->RayCast(&p, &n, ray, nullptr))
                continue;
            const float dx = p.x - ray.origin.x;
            const float dy = p.y - ray.origin.y;
            const float dz = p.z - ray.origin.z;
            const float d = dx * dx + dy * dy + dz * dz;
            if (d <= kMaxDistance * kMaxDistance && (best < 0.0f || d < best))
                best = d;
        }
        return best;
    }

    CCollisionSystem* system = nullptr;
    std::vector<CCollisionObject*> objects;
    std::vector<CCollisionRay> rays;
    std::vector<float> nearest;
};

bool SameDistance(float a, float b)
{
    if (a < 0.0f || b < 0.0f)
        return a < 0.0f && b < 0.0f;
    return std::fabs(std::sqrt(a) - std::sqrt(b)) <= 1e-3f + 1e-4f * std::sqrt(b);
}

void RunWorldRays(benchmark::State& state, uint8_t useTree)
{
    bench::ScopedContext context(kContextBytes);
    RayScene scene;
    S_COLLISION_WORLD_DESC desc;
    desc.useTree = useTree;
    CCollisionWorld* world = scene.system != nullptr ? scene.system->CreateWorld(0, &desc) : nullptr;
    if (world == nullptr || scene.objects.size() != kObjects) {
        state.SkipWithError("no scene");
        return;
    }
    for (CCollisionObject* o : scene.objects)
        world->AddObject(o);
    world->UpdateBroadPhase(false, nullptr, nullptr, 0, false);
    uint64_t wrong = 0;
    for (auto _ : state) {
        for (size_t r = 0; r < scene.rays.size(); ++r) {
            S_COLLISION_RAY_QUERY query;
            query.origin = scene.rays[r].origin;
            query.direction = scene.rays[r].direction;
            query.maxDistance = kMaxDistance;
            query.maskMode = 1;
            CCollisionObject* hit = world->CastRay(&query);
            float d = -1.0f;
            if (hit != nullptr) {
                const float dx = query.hitPoint.x - query.origin.x;
                const float dy = query.hitPoint.y - query.origin.y;
                const float dz = query.hitPoint.z - query.origin.z;
                d = dx * dx + dy * dy + dz * dz;
            }
            wrong += SameDistance(d, scene.nearest[r]) ? 0 : 1;
            benchmark::DoNotOptimize(hit);
        }
    }
    if (wrong != 0)
        state.SkipWithError("a nearest hit differs from the loop's");
    state.counters["ns_per_ray"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRays,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    world->Clear();
    world->ReleaseReference();
}

void BM_ThreadedWorldRays(benchmark::State& state)
{
    RunWorldRays(state, 0);
}
BENCHMARK(BM_ThreadedWorldRays)->Unit(benchmark::kMillisecond);

void BM_TreeWorldRays(benchmark::State& state)
{
    RunWorldRays(state, 1);
}
BENCHMARK(BM_TreeWorldRays)->Unit(benchmark::kMillisecond);

// Every ray against every object, no broad phase.
void BM_BruteForceRays(benchmark::State& state)
{
    bench::ScopedContext context(kContextBytes);
    RayScene scene;
    if (scene.objects.size() != kObjects) {
        state.SkipWithError("no scene");
        return;
    }
    uint64_t wrong = 0;
    for (auto _ : state) {
        for (size_t r = 0; r < scene.rays.size(); ++r)
            wrong += SameDistance(scene.Brute(scene.rays[r]), scene.nearest[r]) ? 0 : 1;
    }
    if (wrong != 0)
        state.SkipWithError("the loop is not repeatable");
    state.counters["ns_per_ray"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRays,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BruteForceRays)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
