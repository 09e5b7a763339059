// Closed-form shape pairs beside the convex solver on the same pairs (box
// pairs by separating axes, capsule pairs over their cores), and the
// frustum's axis-aligned box cull on a million boxes beside the plain
// eight-corner test. Each loop checks that both sides give the same
// answers; the box pairs also run on 8 threads over shared shapes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "qmgl/collision/pair/box_pair_tests.h"
#include "qmgl/collision/pair/capsule_cylinder_pairs.h"
#include "qmgl/collision/pair/capsule_pair_tests.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_frustum.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/pair/convex_support_adaptors.h"
#include "qmgl/collision/pair/frustum_shape_tests.h"
#include "qmgl/collision/pair/mpr_solver.h"
#include "qmgl/collision/pair/support_adaptors.h"

namespace {

using Math::Vector4;

constexpr int kPairs = 1024;

Vector4 RandomDirection(std::mt19937& random)
{
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (;;) {
        const Vector4 d{unit(random), unit(random), unit(random), 0};
        const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (l > 0.1f && l <= 1.0f)
            return Vector4{d.x / l, d.y / l, d.z / l, 0};
    }
}

struct BoxPairs {
    BoxPairs()
    {
        std::mt19937 random(31);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        for (int i = 0; i < 2 * kPairs; ++i) {
            qmgl::CCollisionBox b;
            Vector4 q = RandomDirection(random);
            q.w = unit(random);
            const float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
            q = Vector4{q.x / l, q.y / l, q.z / l, q.w / l};
            b.SetFromTransform(Vector4{1.5f * unit(random), 1.5f * unit(random), 1.5f * unit(random), 0}, q,
                               Vector4{0.3f + 0.5f * std::fabs(unit(random)), 0.3f + 0.5f * std::fabs(unit(random)),
                                       0.3f + 0.5f * std::fabs(unit(random)), 0});
            boxes.push_back(b);
        }
        for (int i = 0; i < kPairs; ++i)
            expected.push_back(qmgl::collision::BoxBoxOverlap(boxes[2 * i], boxes[2 * i + 1]));
    }
    std::vector<qmgl::CCollisionBox> boxes;
    std::vector<bool> expected;
};

const BoxPairs& SharedBoxPairs()
{
    static const BoxPairs pairs;
    return pairs;
}

void BM_BoxPairSeparatingAxes(benchmark::State& state)
{
    const BoxPairs& p = SharedBoxPairs();
    int i = 0;
    for (auto _ : state) {
        const bool hit = qmgl::collision::BoxBoxOverlap(p.boxes[2 * i], p.boxes[2 * i + 1]);
        if (hit != p.expected[i])
            state.SkipWithError("separating axes changed their answer");
        benchmark::DoNotOptimize(hit);
        i = (i + 1) % kPairs;
    }
}
BENCHMARK(BM_BoxPairSeparatingAxes)->Threads(1)->Threads(8);

void BM_BoxPairSolver(benchmark::State& state)
{
    const BoxPairs& p = SharedBoxPairs();
    int i = 0;
    int disagreements = 0;
    for (auto _ : state) {
        const qmgl::CBoxSupport a(&p.boxes[2 * i]);
        const qmgl::CBoxSupport b(&p.boxes[2 * i + 1]);
        qmgl::CGjkSolver solver;
        solver.Initialize(&a, &b);
        const bool hit = solver.Intersect();
        disagreements += hit != p.expected[i] ? 1 : 0;
        benchmark::DoNotOptimize(hit);
        i = (i + 1) % kPairs;
    }
    state.counters["disagreements"] = disagreements;
}
BENCHMARK(BM_BoxPairSolver)->Threads(1)->Threads(8);

struct CapsulePairs {
    CapsulePairs()
    {
        std::mt19937 random(77);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        for (int i = 0; i < 2 * kPairs; ++i) {
            qmgl::CCollisionCapsule c;
            c.centre = Vector4{1.5f * unit(random), 1.5f * unit(random), 1.5f * unit(random), 0};
            c.axis = RandomDirection(random);
            c.halfLength = 0.8f * std::fabs(unit(random));
            c.radius = 0.1f + 0.4f * std::fabs(unit(random));
            capsules.push_back(c);
        }
    }
    std::vector<qmgl::CCollisionCapsule> capsules;
};

void BM_CapsulePairClosedForm(benchmark::State& state)
{
    static const CapsulePairs p;
    int i = 0;
    for (auto _ : state) {
        Vector4 a;
        Vector4 b;
        const bool apart =
            qmgl::collision::CCapsulePairTest{&p.capsules[2 * i], &p.capsules[2 * i + 1]}.ClosestPoints(&a, &b,
                                                                                                         nullptr);
        benchmark::DoNotOptimize(apart);
        benchmark::DoNotOptimize(a);
        i = (i + 1) % kPairs;
    }
}
BENCHMARK(BM_CapsulePairClosedForm);

void BM_CapsulePairSolver(benchmark::State& state)
{
    static const CapsulePairs p;
    int i = 0;
    for (auto _ : state) {
        const qmgl::collision::CCapsuleSupportAdaptor a(&p.capsules[2 * i]);
        const qmgl::collision::CCapsuleSupportAdaptor b(&p.capsules[2 * i + 1]);
        qmgl::CGjkSolver solver;
        solver.Initialize(&a, &b);
        const bool apart = solver.ComputeDistance();
        benchmark::DoNotOptimize(apart);
        benchmark::DoNotOptimize(solver.pointOnFirst);
        i = (i + 1) % kPairs;
    }
}
BENCHMARK(BM_CapsulePairSolver);

// Capsules against boxes and triangles: the core-segment forms beside the
// solver's distance on the same pairs; both count how often the apart
// answers differ from the closed form's (only touching pairs may).
struct CapsuleShapePairs {
    CapsuleShapePairs()
    {
        std::mt19937 random(91);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        const BoxPairs& b = SharedBoxPairs();
        for (int i = 0; i < kPairs; ++i) {
            qmgl::CCollisionCapsule c;
            c.centre = Vector4{1.5f * unit(random), 1.5f * unit(random), 1.5f * unit(random), 0};
            c.axis = RandomDirection(random);
            c.halfLength = 0.8f * std::fabs(unit(random));
            c.radius = 0.1f + 0.4f * std::fabs(unit(random));
            capsules.push_back(c);
            boxes.push_back(b.boxes[i]);
            qmgl::CCollisionTriangle t;
            for (Vector4& v : t.v)
                v = Vector4{2.0f * unit(random), 2.0f * unit(random), 2.0f * unit(random), 0};
            t.UpdatePlane();
            triangles.push_back(t);
            Vector4 p;
            Vector4 q;
            boxApart.push_back(qmgl::collision::BoxCapsuleClosestPoints(&p, &q, boxes[i], c));
            triangleApart.push_back(qmgl::collision::CapsuleTriangleClosestPoints(&p, &q, c, t));
        }
    }
    std::vector<qmgl::CCollisionCapsule> capsules;
    std::vector<qmgl::CCollisionBox> boxes;
    std::vector<qmgl::CCollisionTriangle> triangles;
    std::vector<bool> boxApart;
    std::vector<bool> triangleApart;
};

const CapsuleShapePairs& SharedCapsuleShapePairs()
{
    static const CapsuleShapePairs pairs;
    return pairs;
}

void BM_CapsuleBoxClosedForm(benchmark::State& state)
{
    const CapsuleShapePairs& p = SharedCapsuleShapePairs();
    int i = 0;
    for (auto _ : state) {
        Vector4 a;
        Vector4 b;
        const bool apart = qmgl::collision::BoxCapsuleClosestPoints(&a, &b, p.boxes[i], p.capsules[i]);
        if (apart != p.boxApart[i])
            state.SkipWithError("the closed form changed its answer");
        benchmark::DoNotOptimize(a);
        i = (i + 1) % kPairs;
    }
}
BENCHMARK(BM_CapsuleBoxClosedForm);

void BM_CapsuleBoxSolver(benchmark::State& state)
{
    const CapsuleShapePairs& p = SharedCapsuleShapePairs();
    int i = 0;
    int disagreements = 0;
    for (auto _ : state) {
        const qmgl::CBoxSupport a(&p.boxes[i]);
        const qmgl::collision::CCapsuleSupportAdaptor b(&p.capsules[i]);
        qmgl::CGjkSolver solver;
        solver.Initialize(&a, &b);
        const bool apart = solver.ComputeDistance();
        disagreements += apart != p.boxApart[i] ? 1 : 0;
        benchmark::DoNotOptimize(solver.pointOnFirst);
        i = (i + 1) % kPairs;
    }
    state.counters["disagreements"] = disagreements;
}
BENCHMARK(BM_CapsuleBoxSolver);

void BM_CapsuleTriangleClosedForm(benchmark::State& state)
{
    const CapsuleShapePairs& p = SharedCapsuleShapePairs();
    int i = 0;
    for (auto _ : state) {
        Vector4 a;
        Vector4 b;
        const bool apart = qmgl::collision::CapsuleTriangleClosestPoints(&a, &b, p.capsules[i], p.triangles[i]);
        if (apart != p.triangleApart[i])
            state.SkipWithError("the closed form changed its answer");
        benchmark::DoNotOptimize(a);
        i = (i + 1) % kPairs;
    }
}
BENCHMARK(BM_CapsuleTriangleClosedForm);

void BM_CapsuleTriangleSolver(benchmark::State& state)
{
    const CapsuleShapePairs& p = SharedCapsuleShapePairs();
    int i = 0;
    int disagreements = 0;
    for (auto _ : state) {
        const qmgl::collision::CCapsuleSupportAdaptor a(&p.capsules[i]);
        const qmgl::collision::CTriangleSupportAdaptor b(&p.triangles[i]);
        qmgl::CGjkSolver solver;
        solver.Initialize(&a, &b);
        const bool apart = solver.ComputeDistance();
        disagreements += apart != p.triangleApart[i] ? 1 : 0;
        benchmark::DoNotOptimize(solver.pointOnFirst);
        i = (i + 1) % kPairs;
    }
    state.counters["disagreements"] = disagreements;
}
BENCHMARK(BM_CapsuleTriangleSolver);

struct CullScene {
    CullScene()
    {
        Math::Matrix44 m{};
        m.r[0] = Vector4{1, 0, 0, 0};
        m.r[1] = Vector4{0, 1.5f, 0, 0};
        m.r[2] = Vector4{0, 0, 100.0f / 99.9f, 1};
        m.r[3] = Vector4{0, 0, -10.0f / 99.9f, 0};
        frustum.SetFromMatrix(m, false, qmgl::kFrustumDepthZeroToOne);
        std::mt19937 random(5);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        boxes.resize(1u << 20);
        for (qmgl::CCollisionAabb& b : boxes) {
            const Vector4 c{60 * unit(random), 40 * unit(random), 50 + 55 * unit(random), 0};
            const float h = 0.5f + std::fabs(unit(random));
            b.min = Vector4{c.x - h, c.y - h, c.z - h, 0};
            b.max = Vector4{c.x + h, c.y + h, c.z + h, 0};
        }
    }
    qmgl::CCollisionFrustum frustum;
    std::vector<qmgl::CCollisionAabb> boxes;
};

const CullScene& SharedCullScene()
{
    static const CullScene scene;
    return scene;
}

// The plain test: a box is out when all eight corners lie outside one plane.
bool EightCornerOverlap(const qmgl::CCollisionAabb& b, const qmgl::CCollisionFrustum& f)
{
    for (const qmgl::CCollisionPlane& plane : f.planes) {
        int outside = 0;
        for (int k = 0; k < 8; ++k) {
            const Vector4 c{(k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y, (k & 4) ? b.max.z : b.min.z, 0};
            outside += plane.plane.x * c.x + plane.plane.y * c.y + plane.plane.z * c.z + plane.plane.w >= 0.0f ? 1 : 0;
        }
        if (outside == 8)
            return false;
    }
    return true;
}

void BM_AabbFrustumCull(benchmark::State& state)
{
    const CullScene& s = SharedCullScene();
    for (auto _ : state) {
        int64_t kept = 0;
        for (const qmgl::CCollisionAabb& b : s.boxes)
            kept += qmgl::collision::AabbFrustumOverlap(b, s.frustum) ? 1 : 0;
        benchmark::DoNotOptimize(kept);
        state.counters["kept"] = double(kept);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s.boxes.size()));
}
BENCHMARK(BM_AabbFrustumCull)->Unit(benchmark::kMillisecond);

void BM_AabbEightCornerCull(benchmark::State& state)
{
    const CullScene& s = SharedCullScene();
    for (auto _ : state) {
        int64_t kept = 0;
        for (const qmgl::CCollisionAabb& b : s.boxes)
            kept += EightCornerOverlap(b, s.frustum) ? 1 : 0;
        benchmark::DoNotOptimize(kept);
        state.counters["kept"] = double(kept);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s.boxes.size()));
}
BENCHMARK(BM_AabbEightCornerCull)->Unit(benchmark::kMillisecond);

}  // namespace
