// G2A joint sampling against the same cubics evaluated from unpacked floats;
// G3A block decoding through the cosine table against std::cos; and the CPU
// morph deformation of 10,000 vertices by 30 targets against a plain scalar
// loop over the same arrays.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/morph/g1h_resource.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/animation/g2a_animation.h"
#include "qmgl/model/animation/g3a_animation.h"
#include "qmgl/model/animation/g3a_blocks.h"
#include "qmgl/model/morph/morph_set.h"
#include "qmgl/model/pose/rotation_vector.h"
#include "support/model/g1h_writer.h"
#include "support/model/g1m_writer.h"
#include "support/model/g2a_writer.h"
#include "support/model/g3a_writer.h"

#include "../../device/device_bench_rig.h"
#include "../../script/counting_allocator.h"

namespace {

constexpr int32_t kJoints = 64;
constexpr uint16_t kFrames = 120;
const std::vector<uint16_t> kKeys{0, 30, 60, 90};

float Coefficient(int32_t joint, int32_t curve, int32_t segment, int32_t term, int32_t lane)
{
    return float(((joint * 7 + curve * 5 + segment * 3 + term * 11 + lane) % 17) - 8) / 64.0f;
}

// Three curves (rotation, translation, scale) of four segments per joint,
// packed into a G2A file and kept unpacked for the reference.
struct G2AData {
    benchsupport::CountingAllocator allocator;
    qmgl::CG2AAnimation* animation = nullptr;
    // [joint][curve][segment][term][lane]
    std::vector<std::array<std::array<std::array<std::array<float, 3>, 4>, 4>, 3>> unpacked;
    std::vector<qmgl::S_JOINT_RECORD> bind = std::vector<qmgl::S_JOINT_RECORD>(kJoints);

    G2AData()
    {
        testsupport::G2ASpec spec;
        spec.frameCount = kFrames;
        unpacked.resize(kJoints);
        for (int32_t j = 0; j < kJoints; ++j) {
            testsupport::G2AEntrySpec entry;
            entry.jointId = uint16_t(j);
            for (int32_t c = 0; c < 3; ++c) {
                testsupport::G2ACurveSpec curve;
                curve.kind = int16_t(c);
                curve.keys = kKeys;
                for (int32_t s = 0; s < 4; ++s) {
                    std::array<std::array<float, 3>, 4> terms;
                    for (int32_t t = 0; t < 4; ++t)
                        for (int32_t l = 0; l < 3; ++l)
                            terms[t][l] = Coefficient(j, c, s, t, l);
                    unpacked[j][c][s] = terms;
                    curve.records.push_back(testsupport::G2ACubic(terms[0], terms[1], terms[2], terms[3]));
                }
                entry.curves.push_back(curve);
            }
            spec.entries.push_back(entry);
        }
        const std::vector<uint8_t> bytes = testsupport::BuildG2A(spec).bytes;
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        animation = qmgl::LoadG2AAnimation(&stream, &allocator);
    }
    ~G2AData()
    {
        if (animation != nullptr)
            animation->ReleaseReference();
    }
};

G2AData& G2A()
{
    static G2AData data;
    return data;
}

int32_t Position(uint32_t i) { return int32_t((i * 2654435761u) % (uint32_t(kFrames) * 65536u)); }

void BM_G2ASampleWithBind(benchmark::State& state)
{
    G2AData& data = G2A();
    if (data.animation == nullptr) {
        state.SkipWithError("the animation did not load");
        return;
    }
    std::vector<qmgl::S_JOINT_RECORD> out(kJoints);
    uint32_t i = 0;
    for (auto _ : state) {
        const int32_t position = Position(i++);
        for (int32_t j = 0; j < kJoints; ++j)
            data.animation->SampleWithBind(&out[size_t(j)], j, position, data.bind.data(), j);
        if (!(out[0].rotation.w >= -1.0f))
            state.SkipWithError("no rotation");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kJoints);
}
BENCHMARK(BM_G2ASampleWithBind);

void BM_G2AUnpackedCubic(benchmark::State& state)
{
    G2AData& data = G2A();
    std::vector<qmgl::S_JOINT_RECORD> out(kJoints);
    uint32_t i = 0;
    for (auto _ : state) {
        const int32_t position = Position(i++);
        const int32_t frame = position >> 16;
        for (int32_t j = 0; j < kJoints; ++j) {
            float v[3][3];
            // Each curve finds its own segment, as each has its own keys.
            for (int32_t c = 0; c < 3; ++c) {
                int32_t k = 0;
                while (k + 1 < int32_t(kKeys.size()) && kKeys[size_t(k + 1)] <= frame)
                    ++k;
                const int32_t start = kKeys[size_t(k)];
                const int32_t end = k + 1 < int32_t(kKeys.size()) ? kKeys[size_t(k + 1)] : kFrames;
                const float u = float(position - start * 65536) / float((end - start) * 65536);
                const auto& t = data.unpacked[size_t(j)][size_t(c)][size_t(k)];
                for (int32_t l = 0; l < 3; ++l)
                    v[c][l] = ((t[3][l] * u + t[2][l]) * u + t[1][l]) * u + t[0][l];
            }
            qmgl::S_JOINT_RECORD& r = out[size_t(j)];
            r.rotation = qmgl::RotationVectorToQuaternion(Math::Vector4{v[0][0], v[0][1], v[0][2], 0});
            r.position = Math::Vector4{v[1][0], v[1][1], v[1][2], 1.0f};
            r.scale = Math::Vector4{v[2][0], v[2][1], v[2][2], r.scale.w};
        }
        if (!(out[0].rotation.w >= -1.0f))
            state.SkipWithError("no rotation");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kJoints);
}
BENCHMARK(BM_G2AUnpackedCubic);

// One track of type 1, blocks of 64 frames with 32 coefficients each.
void RunG3ADecode(benchmark::State& state, bool table)
{
    benchsupport::CountingAllocator allocator;
    testsupport::G3ASpec spec;
    spec.type = 1;
    spec.blockLength = 64;
    testsupport::G3ATrackSpec track;
    std::vector<float> x;
    for (int i = 0; i < 32; ++i)
        x.push_back(float((i % 7) - 3) / 8.0f);
    track.channels.assign(3, {testsupport::G3ABlockSpec{1.0f, 0.2f, x}});
    spec.tracks.push_back(track);
    const std::vector<uint8_t> bytes = testsupport::BuildG3A(spec);
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    qmgl::CG3AAnimation* animation = qmgl::LoadG3AAnimation(&stream, &allocator);
    if (animation == nullptr || (table && !qmgl::BuildG3ACosineTable(&allocator))) {
        state.SkipWithError("set-up failed");
        return;
    }
    qmgl::SetG3ACoefficientsOff(false);
    qmgl::SetG3ACosineTableUse(table);
    const qmgl::G3ATrack* t = animation->GetTrack(0);
    float sum = 0.0f;
    for (auto _ : state) {
        for (int32_t frame = 0; frame < 64; ++frame)
            sum += t->DecodeChannel(animation->GetCoefficients(), frame % 3, 0, frame);
        if (!std::isfinite(sum))
            state.SkipWithError("decode failed");
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(int64_t(state.iterations()) * 64);
    qmgl::ResetG3ASwitches();
    animation->ReleaseReference();
}
void BM_G3ADecodeTable(benchmark::State& state) { RunG3ADecode(state, true); }
void BM_G3ADecodeStdCos(benchmark::State& state) { RunG3ADecode(state, false); }
BENCHMARK(BM_G3ADecodeTable);
BENCHMARK(BM_G3ADecodeStdCos);

constexpr int kMorphVertices = 10000;
constexpr int kMorphTargets = 30;

std::vector<uint8_t> MorphMesh(int target)
{
    testsupport::G1MOneMeshSpec mesh;
    for (int v = 0; v < kMorphVertices; ++v) {
        const float f = float((v * 31 + target * 17) % 101) / 100.0f;
        mesh.positionsAndNormals.push_back({f, 1 - f, 0.5f, 0, f, 1});
    }
    testsupport::G1MSkeletonSpec skeleton;
    skeleton.ids = {0};
    skeleton.joints.resize(1);
    testsupport::G1MWriter writer;
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(skeleton));
    writer.Chunk("G1MG", "4400", testsupport::G1MOneMeshGeometry(mesh));
    return writer.Build();
}

// Built for each benchmark: its device and engine context go with it.
struct MorphData {
    devicebench::BenchDevice device;
    benchsupport::CountingAllocator allocator;
    qmgl::CG1MModel* base = nullptr;
    qmgl::CG1HResource* resource = nullptr;
    std::vector<float> weights;
    std::vector<float> vertices = std::vector<float>(size_t(kMorphVertices) * 6);

    MorphData()
    {
        const std::vector<uint8_t> baseFile = MorphMesh(-1);
        qmgl::CByteArrayInputStream stream;
        stream.Open(baseFile.data(), 0, baseFile.size());
        base = qmgl::LoadG1MModel(&stream, device.device, &allocator, nullptr);
        testsupport::G1HSpec spec;
        spec.entries.emplace_back();
        for (int t = 0; t < kMorphTargets; ++t) {
            spec.entries[0].targets.push_back(MorphMesh(t));
            weights.push_back(float(t % 5) / 10.0f);  // a fifth of them negligible
        }
        const std::vector<uint8_t> file = testsupport::BuildG1H(spec);
        qmgl::CByteArrayInputStream g1h;
        g1h.Open(file.data(), 0, file.size());
        resource = base != nullptr ? qmgl::LoadG1H(&g1h, base, device.device, &allocator, nullptr, false) : nullptr;
    }
    ~MorphData()
    {
        if (resource != nullptr)
            resource->ReleaseReference();
        if (base != nullptr)
            base->ReleaseReference();
    }
};


void BM_MorphDeformCpu(benchmark::State& state)
{
    MorphData data;
    if (data.resource == nullptr) {
        state.SkipWithError("the morph set did not load");
        return;
    }
    const qmgl::CMorphSet* set = data.resource->GetEntry(0);
    for (auto _ : state) {
        set->Deform(reinterpret_cast<uint8_t*>(data.vertices.data()), kMorphVertices, 24, data.weights.data(),
                    kMorphTargets);
        if (!std::isfinite(data.vertices[6]))
            state.SkipWithError("deform failed");
        benchmark::DoNotOptimize(data.vertices.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMorphVertices);
}
BENCHMARK(BM_MorphDeformCpu);

// Every weight, every target, vertex by vertex, as one would write it.
void BM_MorphDeformNaive(benchmark::State& state)
{
    MorphData data;
    if (data.resource == nullptr) {
        state.SkipWithError("the morph set did not load");
        return;
    }
    const qmgl::CMorphSet* set = data.resource->GetEntry(0);
    const qmgl::S_MORPH_STREAMS* base = set->GetBase();
    for (auto _ : state) {
        for (int v = 0; v < kMorphVertices; ++v) {
            float p[3] = {base->positions[v].x, base->positions[v].y, base->positions[v].z};
            float n[3] = {base->normals[v].x, base->normals[v].y, base->normals[v].z};
            for (int t = 0; t < kMorphTargets; ++t) {
                const qmgl::S_MORPH_STREAMS* target = set->GetTarget(t);
                const float w = data.weights[size_t(t)];
                p[0] += w * target->positions[v].x;
                p[1] += w * target->positions[v].y;
                p[2] += w * target->positions[v].z;
                n[0] += w * (target->normals[v].x - base->normals[v].x);
                n[1] += w * (target->normals[v].y - base->normals[v].y);
                n[2] += w * (target->normals[v].z - base->normals[v].z);
            }
            const float k = 1.0f / std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            float* out = &data.vertices[size_t(v) * 6];
            out[0] = p[0], out[1] = p[1], out[2] = p[2];
            out[3] = n[0] * k, out[4] = n[1] * k, out[5] = n[2] * k;
        }
        if (!std::isfinite(data.vertices[6]))
            state.SkipWithError("deform failed");
        benchmark::DoNotOptimize(data.vertices.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMorphVertices);
}
BENCHMARK(BM_MorphDeformNaive);

}  // namespace
