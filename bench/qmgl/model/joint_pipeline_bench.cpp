// The per-frame joint work of a 256-joint, 8-chain skeleton, per joint:
// G1A sampling into the local joint matrices (bisection over 16 keys per
// curve) against the same cubics found by a linear key scan; the world
// matrices against a naive 4x4 product per joint; and the matrix palette
// (inverse bind x joint, three rows per joint) against a naive product and
// transposed copy. Each pair works on the same generated data.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "../device/device_bench_rig.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/pose/matrix_compose.h"
#include "qmgl/model/model_object.h"
#include "support/model/g1a_writer.h"
#include "support/model/skeleton_builder.h"

namespace {

constexpr int32_t kJoints = 256;
constexpr int32_t kChains = 8;
constexpr int32_t kKeys = 16;
constexpr float kDuration = 4.0f;

using Math::Matrix44;

struct Curve {
    std::vector<std::array<float, 4>> coefficients;
    std::vector<float> keyTimes;
};

Curve RandomCurve(std::mt19937& random, float base)
{
    std::uniform_real_distribution<float> value(-0.1f, 0.1f);
    Curve c;
    for (int k = 0; k < kKeys; ++k) {
        c.coefficients.push_back({value(random), value(random), value(random), base + value(random)});
        c.keyTimes.push_back(kDuration * float(k + 1) / kKeys);
    }
    return c;
}

// Everything a benchmark needs, built for it (its device and engine context
// go with it: one kept for the program's life would be every later
// benchmark's context).
struct JointScene {
    devicebench::BenchDevice device;
    qmgl::CG1MModel* model = nullptr;
    qmgl::CG1AAnimation* animation = nullptr;
    qmgl::CModelObject object;
    std::vector<Matrix44> matrices = std::vector<Matrix44>(kJoints);
    std::vector<Matrix44> locals = std::vector<Matrix44>(kJoints);
    std::vector<Matrix44> inverses = std::vector<Matrix44>(kJoints);
    std::vector<int32_t> parents;
    std::vector<std::array<Curve, 7>> curves;  // quaternion x, y, z, w, translation x, y, z

    JointScene()
    {
        std::mt19937 random(55);
        const testsupport::ChainSkeletonSpec chains = testsupport::RandomChains(random, kChains, kJoints);
        const testsupport::G1MSkeletonSpec skeleton = testsupport::BuildChainSkeleton(chains);
        for (const auto& joint : skeleton.joints)
            parents.push_back(joint.parent);
        testsupport::G1ASpec spec;
        spec.duration = kDuration;
        spec.groups.resize(1);
        for (int32_t j = 0; j < kJoints; ++j) {
            std::array<Curve, 7> track;
            const float bases[7] = {0, 0, 0, 1, 0.5f, 1, 0};
            for (int c = 0; c < 7; ++c)
                track[size_t(c)] = RandomCurve(random, bases[c]);
            testsupport::G1AEntrySpec entry;
            entry.id = j;
            entry.track.type = 4;
            for (const Curve& c : track)
                entry.track.curves.push_back({c.coefficients, c.keyTimes});
            spec.groups[0].push_back(entry);
            curves.push_back(track);
        }
        std::vector<std::array<float, 16>> binds;
        for (int32_t j = 0; j < kJoints; ++j) {
            Matrix44 m;
            qmgl::ComposeMatrix(&m, Math::Quaternion{0, 0, 0.1f, 0.995f}, Math::Vector4{float(j), 1, 2, 1});
            inverses[size_t(j)] = m;
            std::array<float, 16> flat;
            std::memcpy(flat.data(), &m, 64);
            binds.push_back(flat);
        }
        const std::vector<uint8_t> file = testsupport::G1MWriter()
                                              .Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(skeleton))
                                              .Chunk("G1MM", "0100", testsupport::G1MMatricesBody(binds))
                                              .Chunk("G1MG", "4400", PaletteGeometry())
                                              .Build();
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        model = qmgl::LoadG1MModel(&stream, device.device, nullptr, nullptr);
        const std::vector<uint8_t> g1a = testsupport::BuildG1A(spec).bytes;
        stream.Open(g1a.data(), 0, g1a.size());
        animation = qmgl::LoadG1AAnimation(&stream, nullptr);
        if (model != nullptr) {
            object.SetModelData(model);
            object.jointMatrices = matrices.data();
            object.SampleG1A(0, animation, 1.0f);
            locals = matrices;
        }
    }
    ~JointScene()
    {
        object.jointMatrices = nullptr;
        object.ReleaseResources();
        if (animation != nullptr)
            animation->ReleaseReference();
        if (model != nullptr)
            model->ReleaseReference();
    }
    bool Ready() const { return model != nullptr && animation != nullptr; }

    // One mesh of one submesh whose bone map names every joint with its inverse bind.
    static testsupport::ByteWriter PaletteGeometry()
    {
        testsupport::G1MGeometryWriter geometry;
        auto words = [](std::initializer_list<uint32_t> list) {
            testsupport::ByteWriter out;
            for (uint32_t w : list)
                out.U32(w);
            return out;
        };
        testsupport::ByteWriter buffers = words({1, 0, 12, 1, 0});
        buffers.Fill(12);
        geometry.Section(4, buffers);
        testsupport::ByteWriter layouts = words({1, 1, 0, 1});
        layouts.I16(0).I16(0).U8(2).U8(0).U8(0).U8(0);
        geometry.Section(5, layouts);
        testsupport::ByteWriter maps = words({1, uint32_t(kJoints)});
        for (uint32_t j = 0; j < uint32_t(kJoints); ++j)
            maps.U32(j).U32(0xFFFF).U32(j);
        geometry.Section(6, maps);
        testsupport::ByteWriter indices = words({1, 2, 16, 0});
        indices.U16(0).U16(0);
        geometry.Section(7, indices);
        testsupport::ByteWriter submeshes = words({1, 1, 0, 0, 0, 0, 0, 0, 0, 0});
        geometry.Section(8, submeshes);
        testsupport::ByteWriter groups = words({1, 0, 0, 0, 1, 0});
        groups.Fill(16);
        groups.Chars("BenchMesh").Fill(7).U16(0).U8(0).U8(0).U16(0).U16(0).U32(1).U32(0);
        geometry.Section(9, groups);
        return geometry.Build();
    }
};


float LinearCurve(const Curve& c, float t)
{
    size_t k = 0;
    while (k + 1 < c.keyTimes.size() && c.keyTimes[k] <= t)
        ++k;
    const float start = k > 0 ? c.keyTimes[k - 1] : 0.0f;
    const float u = (t - start) / (c.keyTimes[k] - start);
    const auto& a = c.coefficients[k];
    return ((a[0] * u + a[1]) * u + a[2]) * u + a[3];
}

void Finish(benchmark::State& state)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * kJoints);
    state.counters["ns_per_joint"] =
        benchmark::Counter(double(state.iterations()) * kJoints, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_G1ASampleJoints(benchmark::State& state)
{
    JointScene scene;
    if (!scene.Ready()) {
        state.SkipWithError("scene");
        return;
    }
    float t = 0.0f;
    for (auto _ : state) {
        t = t >= kDuration - 0.01f ? 0.0f : t + 0.013f;
        scene.object.SampleG1A(0, scene.animation, t);
        if (!(scene.matrices[kJoints - 1].r[3].w == 1.0f))
            state.SkipWithError("joint not sampled");
    }
    Finish(state);
}
BENCHMARK(BM_G1ASampleJoints);

void BM_G1ALinearKeyReference(benchmark::State& state)
{
    JointScene scene;
    float t = 0.0f;
    for (auto _ : state) {
        t = t >= kDuration - 0.01f ? 0.0f : t + 0.013f;
        for (int32_t j = 0; j < kJoints; ++j) {
            const auto& c = scene.curves[size_t(j)];
            Math::Quaternion q{LinearCurve(c[0], t), LinearCurve(c[1], t), LinearCurve(c[2], t), LinearCurve(c[3], t)};
            const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
            q = Math::Quaternion{q.x / n, q.y / n, q.z / n, q.w / n};
            qmgl::ComposeMatrix(&scene.matrices[size_t(j)], q,
                                Math::Vector4{LinearCurve(c[4], t), LinearCurve(c[5], t), LinearCurve(c[6], t), 1});
        }
        if (!(scene.matrices[kJoints - 1].r[3].w == 1.0f))
            state.SkipWithError("joint not sampled");
    }
    Finish(state);
}
BENCHMARK(BM_G1ALinearKeyReference);

void BM_WorldMatrices(benchmark::State& state)
{
    JointScene scene;
    if (!scene.Ready()) {
        state.SkipWithError("scene");
        return;
    }
    for (auto _ : state) {
        scene.matrices = scene.locals;
        if (!scene.object.UpdateWorldMatrices(nullptr))
            state.SkipWithError("refused");
    }
    benchmark::DoNotOptimize(scene.matrices.data());
    Finish(state);
}
BENCHMARK(BM_WorldMatrices);

void NaiveMultiply(Matrix44* out, const Matrix44& a, const Matrix44& b)
{
    Matrix44 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += (&a.r[i].x)[k] * (&b.r[k].x)[j];
            (&r.r[i].x)[j] = sum;
        }
    *out = r;
}

void BM_WorldMatricesNaiveReference(benchmark::State& state)
{
    JointScene scene;
    for (auto _ : state) {
        scene.matrices = scene.locals;
        for (int32_t j = 0; j < kJoints; ++j) {
            const int32_t parent = scene.parents[size_t(j)];
            if (parent >= 0)
                NaiveMultiply(&scene.matrices[size_t(j)], scene.matrices[size_t(j)], scene.matrices[size_t(parent)]);
        }
    }
    benchmark::DoNotOptimize(scene.matrices.data());
    Finish(state);
}
BENCHMARK(BM_WorldMatricesNaiveReference);

void BM_MatrixPalette(benchmark::State& state)
{
    JointScene scene;
    std::vector<Math::Vector4> rows(size_t(kJoints) * 3);
    scene.object.SetPalette(rows.data(), uint32_t(rows.size()));
    for (auto _ : state) {
        if (scene.object.BuildMatrixPalette() != rows.size())
            state.SkipWithError("palette not built");
    }
    benchmark::DoNotOptimize(rows.data());
    scene.object.SetPalette(nullptr, 0);
    Finish(state);
}
BENCHMARK(BM_MatrixPalette);

void BM_MatrixPaletteNaiveReference(benchmark::State& state)
{
    JointScene scene;
    std::vector<Math::Vector4> rows(size_t(kJoints) * 3);
    for (auto _ : state) {
        for (int32_t j = 0; j < kJoints; ++j) {
            Matrix44 m;
            NaiveMultiply(&m, scene.inverses[size_t(j)], scene.matrices[size_t(j)]);
            for (int c = 0; c < 3; ++c)
                rows[size_t(j) * 3 + size_t(c)] =
                    Math::Vector4{(&m.r[0].x)[c], (&m.r[1].x)[c], (&m.r[2].x)[c], (&m.r[3].x)[c]};
        }
        benchmark::DoNotOptimize(rows.data());
    }
    Finish(state);
}
BENCHMARK(BM_MatrixPaletteNaiveReference);

}  // namespace
