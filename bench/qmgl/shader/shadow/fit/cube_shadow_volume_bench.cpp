// 10,000 casters tested against the six faces of a point light: the record's
// range tests against the brute-force separating-axis check of each face's
// pyramid, on the same seeded boxes; the face bits must agree.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "qmgl/shader/shadow/fit/cube_shadow_volume.h"
#include "support/shader/cube_face_oracle.h"

namespace {

using namespace qmgl;

constexpr int kCasters = 10000;

struct CasterSet {
    CCubeShadowVolume volume;
    std::vector<Math::Matrix44> boxes;
    std::vector<uint32_t> expected;

    CasterSet()
    {
        volume.Reset();
        volume.lightPosition = {3, -2, 7, 1};
        volume.AddReceiverPoint({-200, -200, -200, 1});
        volume.AddReceiverPoint({200, 200, 200, 1});
        volume.ClipToRange(100.0f);
        std::mt19937 random(99);
        std::uniform_real_distribution<float> centre(-20.0f, 20.0f);
        std::uniform_real_distribution<float> half(0.0f, 6.0f);
        for (int i = 0; i < kCasters; ++i) {
            Math::Matrix44 box{};
            box.r[0].x = half(random);
            box.r[1].y = half(random);
            box.r[2].z = half(random);
            box.r[3] = {centre(random), centre(random), centre(random), 1};
            boxes.push_back(box);
            expected.push_back(Reference(box));
        }
    }
    uint32_t Reference(const Math::Matrix44& box) const
    {
        const Math::Vector4& l = volume.lightPosition;
        const Math::Vector4& c = box.r[3];
        const float lo[3] = {c.x - box.r[0].x - l.x, c.y - box.r[1].y - l.y, c.z - box.r[2].z - l.z};
        const float hi[3] = {c.x + box.r[0].x - l.x, c.y + box.r[1].y - l.y, c.z + box.r[2].z - l.z};
        return testsupport::OracleCubeFaces(lo, hi);
    }
};

void BM_CubeAddCaster10000(benchmark::State& state)
{
    CasterSet set;
    bool equal = true;
    for (auto _ : state) {
        CCubeShadowVolume volume = set.volume;
        float nearOut[kCubeFaces];
        for (int i = 0; i < kCasters; ++i)
            equal = volume.AddCaster(set.boxes[i], nearOut) == set.expected[i] && equal;
        benchmark::DoNotOptimize(volume.casterMask);
    }
    if (!equal)
        state.SkipWithError("the faces differ from the reference");
    state.SetItemsProcessed(state.iterations() * kCasters);
}
BENCHMARK(BM_CubeAddCaster10000);

void BM_CubeBruteForceFaces10000(benchmark::State& state)
{
    CasterSet set;
    bool equal = true;
    for (auto _ : state) {
        for (int i = 0; i < kCasters; ++i)
            equal = set.Reference(set.boxes[i]) == set.expected[i] && equal;
    }
    if (!equal)
        state.SkipWithError("the reference is not deterministic");
    state.SetItemsProcessed(state.iterations() * kCasters);
}
BENCHMARK(BM_CubeBruteForceFaces10000);

}  // namespace
