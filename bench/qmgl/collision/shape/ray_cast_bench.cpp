// Nanoseconds per ray cast against each primitive, beside a plain analytic
// ray test of the same shape on the same rays. Every run checks that it
// found the hits it should and that it allocated nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "../allocation_count.h"

namespace bench {

std::atomic<uint64_t> g_allocations{0};

}  // namespace bench

using bench::g_allocations;

// Counting replacements of the global allocation functions. Kept out of
// line: inlined into the same file, the compiler mistakes the pair for a
// mismatched new and free.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    std::abort();  // out of memory in a benchmark: nothing sensible to measure
}

[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using Math::Vector4;
using namespace qmgl;

constexpr int kRays = 1024;

float Dot(const Vector4& a, const Vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector4 Sub(const Vector4& a, const Vector4& b)
{
    return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, 0};
}

Vector4 Cross(const Vector4& a, const Vector4& b)
{
    return Vector4{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0};
}

// Rays from a shell around the origin towards points near it: most hit.
std::vector<CCollisionRay> MakeRays()
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> u(-1, 1);
    std::vector<CCollisionRay> rays;
    for (int i = 0; i < kRays; ++i) {
        Vector4 origin{u(random) * 6, u(random) * 6, u(random) * 6, 0};
        Vector4 d = Sub(Vector4{u(random) * 1.5f, u(random) * 1.5f, u(random) * 1.5f, 0}, origin);
        const float length = std::sqrt(Dot(d, d));
        rays.push_back(CCollisionRay{origin, Vector4{d.x / length, d.y / length, d.z / length, 0}});
    }
    return rays;
}

const std::vector<CCollisionRay>& Rays()
{
    static const std::vector<CCollisionRay> rays = MakeRays();
    return rays;
}

// --- The shapes --------------------------------------------------------

CCollisionBox Box()
{
    CCollisionBox box;
    box.SetFromTransform(Vector4{0.1f, 0.2f, 0.3f, 0}, Math::Quaternion{0.2f, 0.3f, 0.1f, 0.9273618f},
                         Vector4{1, 0.7f, 0.5f, 0});
    return box;
}

CCollisionSphere Sphere()
{
    return CCollisionSphere{Vector4{0.1f, 0.2f, 0.3f, 0}, 1.2f};
}

template <typename Shape>
Shape Axial()
{
    Shape shape;
    shape.centre = Vector4{0.1f, 0.2f, 0.3f, 0};
    shape.axis = Vector4{0.48f, 0.6f, 0.64f, 0};
    shape.halfLength = 1.0f;
    shape.radius = 0.6f;
    return shape;
}

CCollisionTriangle Triangle()
{
    CCollisionTriangle t;
    t.v[0] = Vector4{-1.5f, -0.5f, 0.2f, 0};
    t.v[1] = Vector4{1.2f, -0.3f, -0.4f, 0};
    t.v[2] = Vector4{0.1f, 1.4f, 0.3f, 0};
    t.UpdatePlane();
    return t;
}

// --- Analytic references -----------------------------------------------

bool ReferenceBox(const CCollisionBox& box, const CCollisionRay& ray, float* tOut)
{
    float t0 = 0.0f;
    float t1 = 1e30f;
    const Vector4 o = Sub(ray.origin, box.centre);
    const float h[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    for (int i = 0; i < 3; ++i) {
        const float e = Dot(box.axes[i], o);
        const float f = Dot(box.axes[i], ray.direction);
        if (std::fabs(f) < 1e-9f) {
            if (std::fabs(e) > h[i])
                return false;
            continue;
        }
        float a = (-h[i] - e) / f;
        float b = (h[i] - e) / f;
        if (a > b)
            std::swap(a, b);
        t0 = std::fmax(t0, a);
        t1 = std::fmin(t1, b);
        if (t0 > t1)
            return false;
    }
    *tOut = t0 > 0 ? t0 : t1;
    return true;
}

bool ReferenceSphere(const Vector4& centre, float radius, const CCollisionRay& ray, float* tOut)
{
    const Vector4 m = Sub(ray.origin, centre);
    const float b = Dot(m, ray.direction);
    const float c = Dot(m, m) - radius * radius;
    const float disc = b * b - c;
    if (disc < 0 || (c > 0 && b > 0))
        return false;
    const float root = std::sqrt(disc);
    *tOut = c > 0 ? -b - root : -b + root;
    return true;
}

// The infinite cylinder's entry (or exit from inside) within the axial range.
bool ReferenceSide(const CCollisionAxialShape& s, const CCollisionRay& ray, float* tOut)
{
    const Vector4 m = Sub(ray.origin, s.centre);
    const float md = Dot(m, s.axis);
    const float nd = Dot(ray.direction, s.axis);
    const float a = 1 - nd * nd;
    if (a < 1e-6f)
        return false;
    const float k = Dot(m, m) - md * md - s.radius * s.radius;
    const float b = Dot(m, ray.direction) - md * nd;
    const float disc = b * b - a * k;
    if (disc < 0)
        return false;
    const float root = std::sqrt(disc);
    float t = (-b - root) / a;
    if (t <= 0)
        t = (-b + root) / a;
    if (t <= 0 || std::fabs(md + t * nd) > s.halfLength)
        return false;
    *tOut = t;
    return true;
}

bool ReferenceCapsule(const CCollisionCapsule& s, const CCollisionRay& ray, float* tOut)
{
    float best = 1e30f;
    float t = 0;
    if (ReferenceSide(s, ray, &t))
        best = t;
    for (float sign : {-1.0f, 1.0f}) {
        const Vector4 end{s.centre.x + sign * s.halfLength * s.axis.x, s.centre.y + sign * s.halfLength * s.axis.y,
                          s.centre.z + sign * s.halfLength * s.axis.z, 0};
        if (ReferenceSphere(end, s.radius, ray, &t) && t < best)
            best = t;
    }
    *tOut = best;
    return best < 1e30f;
}

bool ReferenceCylinder(const CCollisionCylinder& s, const CCollisionRay& ray, float* tOut)
{
    float best = 1e30f;
    float t = 0;
    if (ReferenceSide(s, ray, &t))
        best = t;
    const float nd = Dot(ray.direction, s.axis);
    if (std::fabs(nd) > 1e-6f) {
        for (float sign : {-1.0f, 1.0f}) {
            const Vector4 cap{s.centre.x + sign * s.halfLength * s.axis.x, s.centre.y + sign * s.halfLength * s.axis.y,
                              s.centre.z + sign * s.halfLength * s.axis.z, 0};
            t = Dot(Sub(cap, ray.origin), s.axis) / nd;
            const Vector4 p{ray.origin.x + t * ray.direction.x, ray.origin.y + t * ray.direction.y,
                            ray.origin.z + t * ray.direction.z, 0};
            const Vector4 d = Sub(p, cap);
            if (t > 0 && Dot(d, d) <= s.radius * s.radius && t < best)
                best = t;
        }
    }
    *tOut = best;
    return best < 1e30f;
}

bool ReferenceTriangle(const CCollisionTriangle& tri, const CCollisionRay& ray, float* tOut)
{
    const Vector4 e1 = Sub(tri.v[1], tri.v[0]);
    const Vector4 e2 = Sub(tri.v[2], tri.v[0]);
    const Vector4 p = Cross(ray.direction, e2);
    const float det = Dot(e1, p);
    if (std::fabs(det) < 1e-9f)
        return false;
    const Vector4 s = Sub(ray.origin, tri.v[0]);
    const float u = Dot(s, p) / det;
    const Vector4 q = Cross(s, e1);
    const float v = Dot(ray.direction, q) / det;
    const float t = Dot(e2, q) / det;
    if (u < 0 || v < 0 || u + v > 1 || t < 0)
        return false;
    *tOut = t;
    return true;
}

// --- The benchmarks ----------------------------------------------------

template <typename Shape>
int CountShapeHits(const Shape& shape)
{
    int hits = 0;
    for (const CCollisionRay& ray : Rays()) {
        Vector4 point;
        Vector4 normal;
        hits += shape.RayCast(&point, &normal, ray, nullptr);
        benchmark::DoNotOptimize(point);
    }
    return hits;
}

template <typename Shape, typename Reference>
int CountReferenceHits(const Shape& shape, Reference reference)
{
    int hits = 0;
    for (const CCollisionRay& ray : Rays()) {
        float t = 0;
        hits += reference(shape, ray, &t);
        benchmark::DoNotOptimize(t);
    }
    return hits;
}

// Both forms must agree on nearly every ray (grazing rays may differ).
template <typename Shape, typename Reference>
void RunShape(benchmark::State& state, const Shape& shape, Reference reference, bool useReference)
{
    const int expected = CountReferenceHits(shape, reference);
    const int ours = CountShapeHits(shape);
    if (std::abs(expected - ours) > kRays / 100 || expected < kRays / 10) {
        state.SkipWithError("the ray cast and the reference disagree");
        return;
    }
    const uint64_t allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        const int hits = useReference ? CountReferenceHits(shape, reference) : CountShapeHits(shape);
        if (hits != (useReference ? expected : ours)) {
            state.SkipWithError("a run found other hits");
            return;
        }
    }
    const uint64_t allocations = g_allocations.load() - allocationsBefore;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["ns_per_ray"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRays,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["hits"] = ours;
    if (allocations != 0)
        state.SkipWithError("the ray casts allocated");
}

void BM_RayCastBox(benchmark::State& state) { RunShape(state, Box(), ReferenceBox, false); }
void BM_ReferenceBox(benchmark::State& state) { RunShape(state, Box(), ReferenceBox, true); }

bool SphereReference(const CCollisionSphere& s, const CCollisionRay& ray, float* t)
{
    return ReferenceSphere(s.centre, s.radius, ray, t);
}
void BM_RayCastSphere(benchmark::State& state) { RunShape(state, Sphere(), SphereReference, false); }
void BM_ReferenceSphere(benchmark::State& state) { RunShape(state, Sphere(), SphereReference, true); }

void BM_RayCastCapsule(benchmark::State& state)
{
    RunShape(state, Axial<CCollisionCapsule>(), ReferenceCapsule, false);
}
void BM_ReferenceCapsule(benchmark::State& state)
{
    RunShape(state, Axial<CCollisionCapsule>(), ReferenceCapsule, true);
}

void BM_RayCastCylinder(benchmark::State& state)
{
    RunShape(state, Axial<CCollisionCylinder>(), ReferenceCylinder, false);
}
void BM_ReferenceCylinder(benchmark::State& state)
{
    RunShape(state, Axial<CCollisionCylinder>(), ReferenceCylinder, true);
}

void BM_RayCastTriangle(benchmark::State& state) { RunShape(state, Triangle(), ReferenceTriangle, false); }
void BM_ReferenceTriangle(benchmark::State& state) { RunShape(state, Triangle(), ReferenceTriangle, true); }

BENCHMARK(BM_RayCastBox);
BENCHMARK(BM_ReferenceBox);
BENCHMARK(BM_RayCastSphere);
BENCHMARK(BM_ReferenceSphere);
BENCHMARK(BM_RayCastCapsule);
BENCHMARK(BM_ReferenceCapsule);
BENCHMARK(BM_RayCastCylinder);
BENCHMARK(BM_ReferenceCylinder);
BENCHMARK(BM_RayCastTriangle);
BENCHMARK(BM_ReferenceTriangle);

}  // namespace
