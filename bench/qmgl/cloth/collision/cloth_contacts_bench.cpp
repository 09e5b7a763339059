// Swept point contacts beside a brute-force reference, on the same moves:
// - BM_SweptContact/KIND: the swept test of each shape kind (0 sphere,
//   1 cylinder, 3 half space, 4 inside of a sphere) over a batch of moves;
// - BM_SweptContactSampled/KIND: the plain way of finding the same contacts,
//   the move taken into the shape's unit space and tested at 64 points along
//   the path for the first one inside.
// Both count the moves that touch the shape and fail when the count is not
// the one worked out before timing. Each iteration is one batch of kBatch
// moves, so the time per test is the reported time / kBatch.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "qmgl/cloth/collision/cloth_contact.h"
#include "qmgl/cloth/collision/cloth_shape_step.h"
#include "qmgl/cloth/collision/cloth_swept_contacts.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"

namespace {

using Math::Matrix44;
using Math::Vector4;

constexpr int kBatch = 256;
constexpr int kSamples = 64;  // points along each path of the reference

Vector4 Transform(const Vector4& p, const Matrix44& m)
{
    return Vector4{p.x * m.r[0].x + p.y * m.r[1].x + p.z * m.r[2].x + p.w * m.r[3].x,
                   p.x * m.r[0].y + p.y * m.r[1].y + p.z * m.r[2].y + p.w * m.r[3].y,
                   p.x * m.r[0].z + p.y * m.r[1].z + p.z * m.r[2].z + p.w * m.r[3].z,
                   p.x * m.r[0].w + p.y * m.r[1].w + p.z * m.r[2].w + p.w * m.r[3].w};
}

bool Inside(uint32_t kind, const Vector4& p)
{
    switch (kind) {
    case 0: return p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f;
    case 1: return p.x * p.x < 1.0f && p.y * p.y + p.z * p.z < 1.0f;
    case 3: return p.z < 0.0f;
    default: return p.x * p.x + p.y * p.y + p.z * p.z >= 1.0f;
    }
}

struct Scene {
    qmgl::ClothShapeStep shape;
    Matrix44 inverse;
    std::vector<Vector4> from;
    std::vector<Vector4> to;
    int expectedHits = 0;
};

Scene MakeScene(uint32_t kind)
{
    Scene scene;
    Matrix44 world;
    Math::MatrixFromEulerAngles(&world, Vector4{0.4f, -0.3f, 1.1f, 0.0f});
    for (int i = 0; i < 3; ++i)
        world.r[i] = Vector4{world.r[i].x * 1.5f, world.r[i].y * 1.5f, world.r[i].z * 1.5f, 0.0f};
    world.r[3] = Vector4{3.0f, -1.0f, 2.0f, 1.0f};
    scene.shape.type = kind;
    scene.shape.Place(world);
    (void)qmgl::Matrix34InverseAffine(&scene.inverse, world);
    std::mt19937 random(7 + kind);
    std::uniform_real_distribution<float> c(-1.6f, 1.6f);
    for (int i = 0; i < kBatch; ++i) {
        scene.from.push_back(Transform(Vector4{c(random), c(random), c(random), 1.0f}, world));
        scene.to.push_back(Transform(Vector4{c(random), c(random), c(random), 1.0f}, world));
        if (Inside(kind, Transform(scene.to.back(), scene.inverse)))
            ++scene.expectedHits;
    }
    return scene;
}

void BM_SweptContact(benchmark::State& state)
{
    const uint32_t kind = static_cast<uint32_t>(state.range(0));
    const Scene scene = MakeScene(kind);
    for (auto _ : state) {
        int hits = 0;
        for (int i = 0; i < kBatch; ++i) {
            qmgl::ClothContact record{};
            hits += qmgl::SweptShapeContact(&record, scene.from[i], scene.to[i], 0.5f, scene.shape) ? 1 : 0;
            benchmark::DoNotOptimize(record);
        }
        // Ends exactly on the surface may count either way in the two tests.
        if (std::abs(hits - scene.expectedHits) > 1) {
            state.SkipWithError("wrong number of contacts");
            break;
        }
    }
}
BENCHMARK(BM_SweptContact)->Arg(0)->Arg(1)->Arg(3)->Arg(4);

void BM_SweptContactSampled(benchmark::State& state)
{
    const uint32_t kind = static_cast<uint32_t>(state.range(0));
    const Scene scene = MakeScene(kind);
    for (auto _ : state) {
        int hits = 0;
        for (int i = 0; i < kBatch; ++i) {
            const Vector4 a = Transform(scene.from[i], scene.inverse);
            const Vector4 b = Transform(scene.to[i], scene.inverse);
            if (!Inside(kind, b))
                continue;
            // The first sample inside along the path gives the entry.
            float entry = 1.0f;
            for (int s = 0; s <= kSamples; ++s) {
                const float t = static_cast<float>(s) / kSamples;
                const Vector4 p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, 1.0f};
                if (Inside(kind, p)) {
                    entry = t;
                    break;
                }
            }
            benchmark::DoNotOptimize(entry);
            ++hits;
        }
        if (hits != scene.expectedHits) {
            state.SkipWithError("wrong number of contacts");
            break;
        }
    }
}
BENCHMARK(BM_SweptContactSampled)->Arg(0)->Arg(1)->Arg(3)->Arg(4);

}  // namespace
