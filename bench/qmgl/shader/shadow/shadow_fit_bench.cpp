// Shadow fitting per frame: 1,000 oriented-box caster tests of the warped
// mapper, and a 200-caster FitBounds with its caster tests and UpdateViews.
// References in the same run, over the same boxes: the brute-force
// plane-triple solver (the points the intersection must find) and a plain
// face-clipping intersection (each face polygon of one volume clipped by
// the other's planes, both ways).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "../../script/counting_allocator.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/shader/shadow/lsp_shadow_mapper.h"
#include "support/shader/volume_oracle.h"

namespace {

using namespace qmgl;
using Math::Matrix44;
using Math::Vector4;

using BenchAllocator = benchsupport::CountingAllocator;

S_SHADOW_VIEW Camera()
{
    S_SHADOW_VIEW v;
    v.eye = {0, 5, 0, 1};
    v.target = {0, 5, 10, 1};
    v.nearZ = 0.5f;
    v.farZ = 60.0f;
    v.fov = 1.0f;
    v.aspect = 1.6f;
    v.lightKind = kShadowLightParallel;
    const float l = std::sqrt(0.09f + 1.0f + 0.04f);
    v.lightVector = {0.3f / l, -1.0f / l, 0.2f / l, 0.0f};
    return v;
}

std::vector<Matrix44> Boxes(int count)
{
    return volumeoracle::RandomUprightBoxes(17, count, -25.0f, 25.0f, 0.0f, 10.0f, -5.0f, 60.0f, 2.5f);
}

// --- the plain face-clipping reference ---------------------------------------

constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};

float Distance(const Vector4& p, const Vector4& plane)
{
    return p.x * plane.x + p.y * plane.y + p.z * plane.z + p.w * plane.w;
}

// Clips every face of `a` by all planes of `b`; appends the surviving vertices.
void ClipFaces(std::vector<Vector4>* out, const CConvexVolume& a, const CConvexVolume& b)
{
    Vector4 poly[16];
    Vector4 next[16];
    for (const auto& face : kFaces) {
        int n = 4;
        for (int i = 0; i < 4; ++i)
            poly[i] = a.corners[face[i]];
        for (int k = 0; k < 6 && n > 0; ++k) {
            int m = 0;
            for (int i = 0; i < n; ++i) {
                const Vector4& p = poly[i];
                const Vector4& q = poly[(i + 1) % n];
                const float dp = Distance(p, b.planes[k]);
                const float dq = Distance(q, b.planes[k]);
                if (dp >= 0.0f && m < 16)
                    next[m++] = p;
                if ((dp >= 0.0f) != (dq >= 0.0f) && m < 16) {
                    const float t = dp / (dp - dq);
                    next[m++] = {p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), p.z + t * (q.z - p.z), 1.0f};
                }
            }
            n = m;
            for (int i = 0; i < n; ++i)
                poly[i] = next[i];
        }
        for (int i = 0; i < n; ++i)
            out->push_back(poly[i]);
    }
}

void ClipIntersection(std::vector<Vector4>* out, const CConvexVolume& a, const CConvexVolume& b)
{
    out->clear();
    ClipFaces(out, a, b);
    ClipFaces(out, b, a);
}

struct Scene {
    std::vector<Matrix44> boxes;
    CConvexVolume frustum;
    std::vector<CConvexVolume> volumes;

    explicit Scene(int count) : boxes(Boxes(count))
    {
        const S_SHADOW_VIEW view = Camera();
        Matrix44 basis;
        BuildShadowCameraBasis(view, &basis);
        BuildShadowCameraVolume(view, basis, &frustum);
        for (const Matrix44& b : boxes) {
            CConvexVolume v;
            BuildFrustumPlanes(&v, b);
            v.Close();
            volumes.push_back(v);
        }
    }
};

// --- 1,000 oriented-box caster tests -----------------------------------------

void BM_CasterTests1000(benchmark::State& state)
{
    BenchAllocator allocator;
    CLSPShadowMapper* mapper = CLSPShadowMapper::Create(&allocator);
    const std::vector<Matrix44> boxes = Boxes(1000);
    std::vector<uint32_t> words(192 * 1000 + 64);
    mapper->ShadowView() = Camera();
    mapper->ShadowView().casterCount = 1000;
    // The region is fitted once; the timed part is the tests alone.
    mapper->ResetBounds();
    mapper->SetCasterList(boxes.data());
    mapper->FitBounds();
    for (auto _ : state) {
        S_FRAME_WORD_BUFFER frame{words.data(), 0, static_cast<uint32_t>(words.size() - 8)};
        ShadowObjectTest test = mapper->GetCasterTest(1, &frame, 1000);
        if (test == nullptr) {
            state.SkipWithError("no caster test");
            break;
        }
        uint32_t hits = 0;
        for (const Matrix44& b : boxes)
            hits += test(mapper, b);
        if (hits == 0) {
            state.SkipWithError("no caster was found");
            break;
        }
        benchmark::DoNotOptimize(hits);
    }
    mapper->ReleaseReference();
}
BENCHMARK(BM_CasterTests1000)->Unit(benchmark::kMicrosecond);

void BM_Intersect1000(benchmark::State& state)
{
    const Scene scene(1000);
    for (auto _ : state) {
        uint32_t points = 0;
        for (const CConvexVolume& v : scene.volumes) {
            CVolumePointList list;
            IntersectVolumes(&list, v, scene.frustum);
            points += list.count;
        }
        if (points == 0) {
            state.SkipWithError("no points");
            break;
        }
        benchmark::DoNotOptimize(points);
    }
}
BENCHMARK(BM_Intersect1000)->Unit(benchmark::kMicrosecond);

void BM_Intersect1000_FaceClipReference(benchmark::State& state)
{
    const Scene scene(1000);
    std::vector<Vector4> out;
    out.reserve(512);
    for (auto _ : state) {
        size_t points = 0;
        for (const CConvexVolume& v : scene.volumes) {
            ClipIntersection(&out, v, scene.frustum);
            points += out.size();
        }
        if (points == 0) {
            state.SkipWithError("no points");
            break;
        }
        benchmark::DoNotOptimize(points);
    }
}
BENCHMARK(BM_Intersect1000_FaceClipReference)->Unit(benchmark::kMicrosecond);

void BM_Intersect1000_PlaneTripleOracle(benchmark::State& state)
{
    const Scene scene(1000);
    for (auto _ : state) {
        size_t points = 0;
        for (const CConvexVolume& v : scene.volumes)
            points += volumeoracle::IntersectionVertices(v, scene.frustum).size();
        if (points == 0) {
            state.SkipWithError("no points");
            break;
        }
        benchmark::DoNotOptimize(points);
    }
}
BENCHMARK(BM_Intersect1000_PlaneTripleOracle)->Unit(benchmark::kMicrosecond);

// --- a 200-caster frame: FitBounds, caster tests, UpdateViews ----------------

void BM_Frame200(benchmark::State& state)
{
    BenchAllocator allocator;
    CLSPShadowMapper* mapper = CLSPShadowMapper::Create(&allocator);
    const std::vector<Matrix44> boxes = Boxes(200);
    std::vector<uint32_t> words(192 * 200 + 64);
    mapper->ShadowView() = Camera();
    mapper->ShadowView().casterCount = 200;
    for (auto _ : state) {
        mapper->ResetBounds();
        mapper->SetCasterList(boxes.data());
        mapper->FitBounds();
        S_FRAME_WORD_BUFFER frame{words.data(), 0, static_cast<uint32_t>(words.size() - 8)};
        ShadowObjectTest test = mapper->GetCasterTest(1, &frame, 200);
        if (test == nullptr) {
            state.SkipWithError("no caster test");
            break;
        }
        for (const Matrix44& b : boxes)
            test(mapper, b);
        mapper->UpdateViews();
        if (mapper->GetValidMask() == 0) {
            state.SkipWithError("no fit");
            break;
        }
        benchmark::DoNotOptimize(mapper->GetOutputMatrix());
    }
    mapper->ReleaseReference();
}
BENCHMARK(BM_Frame200)->Unit(benchmark::kMicrosecond);

// The same frame's geometry by face clipping: the region pass (casters
// against the frustum) and the caster pass (casters against the region box),
// each with bounds through the light view; no warp.
void BM_Frame200_FaceClipReference(benchmark::State& state)
{
    const Scene scene(200);
    const S_SHADOW_VIEW view = Camera();
    Matrix44 lightView;
    BuildLookAtView(&lightView, view.lightVector, ShadowUpFor(view.lightVector), view.eye);
    std::vector<Vector4> out;
    out.reserve(512);
    for (auto _ : state) {
        CBounds region;
        for (const CConvexVolume& v : scene.volumes) {
            ClipIntersection(&out, v, scene.frustum);
            region.AddTransformedPoints(out.data(), static_cast<uint32_t>(out.size()), lightView);
        }
        CConvexVolume box;
        BuildBoxVolume(&box, region.min, region.max);
        CBounds casters;
        for (const Matrix44& b : scene.boxes) {
            CConvexVolume w;
            Matrix44 inLight;
            for (int r = 0; r < 4; ++r)
                inLight.r[r] = Math::Vector4Transform(b.r[r], lightView);
            BuildFrustumPlanes(&w, inLight);
            ClipIntersection(&out, w, box);
            casters.AddPoints(out.data(), static_cast<uint32_t>(out.size()));
        }
        if (casters.max.x < casters.min.x) {
            state.SkipWithError("no casters");
            break;
        }
        benchmark::DoNotOptimize(casters);
    }
}
BENCHMARK(BM_Frame200_FaceClipReference)->Unit(benchmark::kMicrosecond);

}  // namespace
