#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/dispatcher_test_rig.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "qmgl/model/morph/g1h_resource.h"
#include "qmgl/model/g1m_fixture.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/animation/g2a_animation.h"
#include "qmgl/model/pose/joint_record.h"
#include "qmgl/model/model_object.h"
#include "qmgl/model/morph/morph_compute.h"
#include "qmgl/model/morph/morph_instance.h"
#include "qmgl/model/morph/morph_set.h"
#include "support/model/g1a_writer.h"
#include "support/model/g1h_writer.h"
#include "support/model/g2a_writer.h"

namespace morphtest {

using testsupport::G1HEntrySpec;
using testsupport::G1HSpec;

constexpr int kVertices = 5;

// A one-mesh model of 5 vertices; `normals` adds a normal element.
std::vector<uint8_t> MeshFile(float dx, float dy, bool normals, const float normal[3] = nullptr, int vertices = kVertices)
{
    testsupport::G1MOneMeshSpec spec;
    spec.indexCount = 3;
    if (normals) {
        for (int v = 0; v < vertices; ++v)
            spec.positionsAndNormals.push_back({float(v) + dx, dy, 1.0f, normal[0], normal[1], normal[2]});
    } else {
        spec.vertexCount = uint32_t(vertices);
    }
    testsupport::G1MWriter writer;
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(g1mtest::FirstSkeleton()));
    writer.Chunk("G1MG", "4400", testsupport::G1MOneMeshGeometry(spec));
    return writer.Build();
}

struct MorphRig {
    devicetest::DeviceRig device;
    qmgl::CG1MModel* base = nullptr;

    MorphRig()
    {
        const float up[3] = {0, 0, 1};
        const std::vector<uint8_t> file = MeshFile(0, 0, true, up);
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        base = qmgl::LoadG1MModel(&stream, device.device, &device.allocator, nullptr);
        EXPECT_NE(base, nullptr);
    }
    ~MorphRig()
    {
        if (base != nullptr)
            base->ReleaseReference();
    }
    qmgl::CG1HResource* Load(const std::vector<uint8_t>& bytes, bool bind = true, bool noCopy = false)
    {
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        return qmgl::LoadG1H(&stream, bind ? base : nullptr, device.device, &device.allocator, nullptr, noCopy);
    }
    // x, y, z of the position and the normal of vertex v of a buffer.
    std::array<float, 6> Vertex(qmgl::CVertexBuffer* buffer, int v)
    {
        std::array<float, 6> out{};
        const uint8_t* data = buffer->Lock(0);
        EXPECT_NE(data, nullptr);
        if (data != nullptr) {
            std::memcpy(out.data(), data + 24 * v, sizeof(out));
            buffer->Unlock();
        }
        return out;
    }
};

// Target 0 moves every vertex by (1, 0, 0) and turns normals to +x; target 1
// moves by (0, 2, 0) (positions only).
G1HSpec TwoTargets()
{
    const float side[3] = {1, 0, 0};
    G1HSpec spec;
    spec.entries.push_back(G1HEntrySpec{0, {MeshFile(0, 0, true, side), MeshFile(0, 0, false)}});
    // Target files are offsets: (v + dx, dy, 1) minus nothing; make them plain offsets.
    spec.entries[0].targets[0] = [] {
        testsupport::G1MOneMeshSpec mesh;
        for (int v = 0; v < kVertices; ++v)
            mesh.positionsAndNormals.push_back({1, 0, 0, 1, 0, 0});
        testsupport::G1MWriter writer;
        writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(g1mtest::FirstSkeleton()));
        writer.Chunk("G1MG", "4400", testsupport::G1MOneMeshGeometry(mesh));
        return writer.Build();
    }();
    spec.entries[0].targets[1] = [] {
        testsupport::G1MOneMeshSpec mesh;
        for (int v = 0; v < kVertices; ++v)
            mesh.positionsAndNormals.push_back({0, 2, 0, 0, 0, 1});
        testsupport::G1MWriter writer;
        writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(g1mtest::FirstSkeleton()));
        writer.Chunk("G1MG", "4400", testsupport::G1MOneMeshGeometry(mesh));
        return writer.Build();
    }();
    return spec;
}

TEST(MorphTargets, CpuDeformationSkipsNegligibleWeights)
{
    MorphRig rig;
    qmgl::CG1HResource* resource = rig.Load(testsupport::BuildG1H(TwoTargets()));
    ASSERT_NE(resource, nullptr);
    const qmgl::CMorphSet* set = resource->GetEntry(0);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetTargetCount(), 2);
    EXPECT_EQ(set->GetPositionOffset(), 0);
    EXPECT_EQ(set->GetNormalOffset(), 12);

    std::vector<float> vertices(kVertices * 6, -9.0f);
    auto deform = [&](float w0, float w1) {
        const float weights[2] = {w0, w1};
        set->Deform(reinterpret_cast<uint8_t*>(vertices.data()), kVertices, 24, weights, 2);
    };
    deform(1.0e-3f, 0.0f);
    EXPECT_EQ(vertices[6 * 3 + 0], 3.0f) << "1e-3 is skipped";
    EXPECT_EQ(vertices[6 * 3 + 5], 1.0f);
    deform(0.5f, 0.25f);
    EXPECT_FLOAT_EQ(vertices[6 * 3 + 0], 3.5f);
    EXPECT_FLOAT_EQ(vertices[6 * 3 + 1], 0.5f);
    // Normal: (0, 0, 1) + 0.5 ((1, 0, 0) - (0, 0, 1)) normalised.
    EXPECT_NEAR(vertices[6 * 3 + 3], std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(vertices[6 * 3 + 5], std::sqrt(0.5f), 1e-6f);

    // Fewer weights than targets: nothing is written.
    std::fill(vertices.begin(), vertices.end(), -9.0f);
    const float one[1] = {1.0f};
    set->Deform(reinterpret_cast<uint8_t*>(vertices.data()), kVertices, 24, one, 1);
    EXPECT_EQ(vertices[0], -9.0f);
    resource->ReleaseReference();
}

TEST(MorphTargets, InstancesSwapDeformedCopiesIntoTheModel)
{
    MorphRig rig;
    qmgl::CG1HResource* resource = rig.Load(testsupport::BuildG1H(TwoTargets()));
    ASSERT_NE(resource, nullptr);
    qmgl::CMorphInstance* instance =
        qmgl::CMorphInstance::Create(rig.base, resource, rig.device.device, &rig.device.allocator, 2, 1);
    ASSERT_NE(instance, nullptr);
    qmgl::CG1MModel* clone = instance->AttachToModel(rig.base);
    ASSERT_NE(clone, nullptr);
    qmgl::S_G1M_BUFFER_TABLE* table = clone->GetVertexBufferTable();
    qmgl::CVertexBuffer* original = (*rig.base->GetVertexBuffers())[0].buffer;
    EXPECT_NE((*table)[0].buffer, original) << "the clone draws a private copy";

    const float weights[2] = {1.0f, 0.0f};
    qmgl::CVertexBuffer* before = (*table)[0].buffer;
    instance->ApplyWeights(table, 0, weights, 2);
    qmgl::CVertexBuffer* first = (*table)[0].buffer;
    EXPECT_NE(first, before) << "the deformed copy is swapped in";
    EXPECT_FLOAT_EQ(rig.Vertex(first, 2)[0], 3.0f);
    EXPECT_FLOAT_EQ(rig.Vertex(first, 2)[3], 1.0f);
    instance->ApplyWeights(table, 0, weights, 2);
    EXPECT_EQ((*table)[0].buffer, before) << "and the two alternate";
    EXPECT_FLOAT_EQ(rig.Vertex(original, 2)[0], 2.0f) << "the shared model is untouched";

    // A kind-0 G2A changes nothing; a morph-weight G2A drives part 0.
    testsupport::G2ASpec g2a;
    g2a.version = "0400";
    g2a.frameCount = 4;
    g2a.entries.push_back(
        {0, {testsupport::G2ACurveSpec{0, {}, {testsupport::G2ACubic({0, 1, 0}, {}, {}, {})}}}});
    for (uint16_t kind : {uint16_t{0}, uint16_t{2}}) {
        g2a.kind = kind;
        const std::vector<uint8_t> bytes = testsupport::BuildG2A(g2a).bytes;
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        qmgl::CG2AAnimation* animation = qmgl::LoadG2AAnimation(&stream, &rig.device.allocator);
        ASSERT_NE(animation, nullptr);
        qmgl::CVertexBuffer* drawn = (*table)[0].buffer;
        instance->ApplyG2AWeights(table, animation, 0.0f);
        if (kind == 0) {
            EXPECT_EQ((*table)[0].buffer, drawn) << "kind 0";
        } else {
            ASSERT_NE((*table)[0].buffer, drawn);
            EXPECT_FLOAT_EQ(rig.Vertex((*table)[0].buffer, 2)[1], 2.0f) << "weights (0, 1): target 1";
        }
        animation->ReleaseReference();
    }
    EXPECT_EQ(instance->NextFrame(), 0);
    EXPECT_EQ(instance->NextFrame(), 1);
    EXPECT_EQ(instance->NextFrame(), 0);
    EXPECT_EQ(instance->FindSet(resource->GetEntry(0)), 0);
    EXPECT_EQ(instance->FindSet(nullptr), -1);

    // An expressive model object holds a set and lets it go with its resources.
    qmgl::CExpressiveModelObject object;
    qmgl::CMorphSet* set = resource->GetEntry(0);
    object.SetResources(rig.base, nullptr, nullptr, nullptr, set);
    EXPECT_EQ(set->GetReferenceCount(), 2);
    object.ReleaseResources();
    EXPECT_EQ(set->GetReferenceCount(), 1);
    EXPECT_EQ(object.GetMorphSet(), nullptr);

    EXPECT_EQ(instance->DetachFromModel(clone), rig.base);
    instance->ReleaseReference();
    resource->ReleaseReference();
}

TEST(MorphTargets, MorphWeightG1ADrivesThePartOfItsTargetIndex)
{
    MorphRig rig;
    qmgl::CG1HResource* resource = rig.Load(testsupport::BuildG1H(TwoTargets()));
    ASSERT_NE(resource, nullptr);
    qmgl::CMorphInstance* instance =
        qmgl::CMorphInstance::Create(rig.base, resource, rig.device.device, &rig.device.allocator, 1, 1);
    ASSERT_NE(instance, nullptr);
    qmgl::CG1MModel* clone = instance->AttachToModel(rig.base);
    ASSERT_NE(clone, nullptr);
    qmgl::S_G1M_BUFFER_TABLE* table = clone->GetVertexBufferTable();

    // Channel 0 weighs 0 throughout; channel 1 rises from 0 to 1 over the second.
    testsupport::G1ACurveSpec rising;
    rising.coefficients = {{0, 0, 1, 0}};
    rising.keyTimes = {1.0f};
    testsupport::G1ASpec spec;
    spec.duration = 1.0f;
    spec.groups = {{{0, {401, {testsupport::ConstantCurve(0.0f)}}}, {1, {401, {rising}}}}};
    struct Case {
        const char* name;
        uint8_t kind, targetIndex;
        float seconds;
        bool changes;
        float y;  // of vertex 2 when it changes
    };
    const Case cases[] = {
        {"kind 0 changes nothing", 0, 0, 0.5f, false, 0},
        {"half way", 4, 0, 0.5f, true, 1.0f},
        {"past the end clamps to the duration", 4, 0, 9.0f, true, 2.0f},
        {"a negative time is 0", 4, 0, -3.0f, true, 0.0f},
        {"a part outside the resource", 4, 7, 0.5f, false, 0},
    };
    for (const Case& c : cases) {
        spec.kind = c.kind;
        testsupport::G1AFile file = testsupport::BuildG1A(spec);
        file.bytes[15] = c.targetIndex;
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.bytes.data(), 0, file.bytes.size());
        qmgl::CG1AAnimation* animation = qmgl::LoadG1AAnimation(&stream, &rig.device.allocator);
        ASSERT_NE(animation, nullptr) << c.name;
        EXPECT_EQ(animation->GetWeightChannelCount(), 2u) << c.name;
        qmgl::CVertexBuffer* drawn = (*table)[0].buffer;
        instance->ApplyG1AWeights(table, animation, c.seconds);
        if (c.changes) {
            ASSERT_NE((*table)[0].buffer, drawn) << c.name;
            EXPECT_NEAR(rig.Vertex((*table)[0].buffer, 2)[1], c.y, 1e-4f) << c.name;
        } else {
            EXPECT_EQ((*table)[0].buffer, drawn) << c.name;
        }
        animation->ReleaseReference();
    }
    EXPECT_EQ(instance->DetachFromModel(clone), rig.base);
    instance->ReleaseReference();
    resource->ReleaseReference();
}

TEST(MorphTargets, ModelObjectAnimationAppliesTheMorphWeightsOfTheFrame)
{
    MorphRig rig;
    qmgl::CG1HResource* resource = rig.Load(testsupport::BuildG1H(TwoTargets()));
    ASSERT_NE(resource, nullptr);
    qmgl::CMorphInstance* instance =
        qmgl::CMorphInstance::Create(rig.base, resource, rig.device.device, &rig.device.allocator, 1, 1);
    ASSERT_NE(instance, nullptr);
    qmgl::CG1MModel* clone = instance->AttachToModel(rig.base);
    ASSERT_NE(clone, nullptr);
    // Channel 1 (the (0, 2, 0) target) rises from 0 to 1 over the second.
    testsupport::G1ACurveSpec rising;
    rising.coefficients = {{0, 0, 1, 0}};
    rising.keyTimes = {1.0f};
    testsupport::G1ASpec spec;
    spec.kind = 4;
    spec.duration = 1.0f;
    spec.groups = {{{0, {401, {testsupport::ConstantCurve(0.0f)}}}, {1, {401, {rising}}}}};
    const std::vector<uint8_t> bytes = testsupport::BuildG1A(spec).bytes;
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    qmgl::CG1AAnimation* weights = qmgl::LoadG1AAnimation(&stream, &rig.device.allocator);
    ASSERT_NE(weights, nullptr);

    qmgl::CModelObject object;
    object.SetModelData(clone);
    Math::Matrix44 matrices[2];
    qmgl::S_JOINT_RECORD records[2];
    object.jointMatrices = matrices;
    qmgl::S_MODEL_ANIMATION animation;
    animation.morph = instance;
    animation.morphG1A = weights;
    ASSERT_TRUE(object.EvaluateAnimation(records, animation, 0.5f));
    const qmgl::S_G1M_BUFFER_TABLE* table = clone->GetVertexBufferTable();
    EXPECT_NEAR(rig.Vertex((*table)[0].buffer, 2)[1], 1.0f, 1e-4f);
    EXPECT_NEAR(matrices[1].r[3].y, 2.0f, 1e-6f) << "joint 1 in its bind pose";

    object.jointMatrices = nullptr;
    object.ReleaseResources();
    weights->ReleaseReference();
    EXPECT_EQ(instance->DetachFromModel(clone), rig.base);
    instance->ReleaseReference();
    resource->ReleaseReference();
}

TEST(MorphTargets, ContainerHeadersAndParts)
{
    MorphRig rig;
    G1HSpec three = TwoTargets();
    three.entries.push_back(three.entries[0]);
    three.entries.push_back(three.entries[0]);
    three.entries[1].trailingBytes = 12;
    std::vector<uint8_t> bytes = testsupport::BuildG1H(three);
    // 16-byte header, 3 offsets to byte 28, padding to 32.
    uint32_t first;
    std::memcpy(&first, bytes.data() + 16, 4);
    EXPECT_EQ(first, 32u);
    EXPECT_EQ(std::memcmp(bytes.data() + 28, "\0\0\0\0", 4), 0);
    qmgl::CG1HResource* resource = rig.Load(bytes);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->GetEntryCount(), 3);
    EXPECT_EQ(resource->GetPartCount(), 3);
    EXPECT_EQ(resource->GetPartSizes(), nullptr);
    resource->ReleaseReference();

    G1HSpec parts = TwoTargets();
    parts.version = "2200";
    parts.partSizes = {3, 5, 2};
    resource = rig.Load(testsupport::BuildG1H(parts));
    ASSERT_NE(resource, nullptr);
    ASSERT_EQ(resource->GetPartCount(), 3);
    EXPECT_EQ(resource->GetPartStarts()[0], 0);
    EXPECT_EQ(resource->GetPartStarts()[1], 3);
    EXPECT_EQ(resource->GetPartStarts()[2], 8);
    resource->ReleaseReference();
}

TEST(MorphTargets, BrokenContainersAndMismatchedTargetsAreRefused)
{
    MorphRig rig;
    struct Case {
        const char* name;
        void (*breakIt)(G1HSpec&);
    };
    const Case cases[] = {
        {"129 entries", [](G1HSpec& s) { s.entryCountOverride = 129; }},
        {"offsets that descend", [](G1HSpec& s) { s.offsetOverrides = {-1, 8}; }},
        {"used size above the entry", [](G1HSpec& s) { s.entries[0].usedSizeOverride = 1 << 20; }},
        {"entry magic", [](G1HSpec& s) { s.entries[0].magic = "PH2G"; }},
        {"version 3200", [](G1HSpec& s) { s.version = "3200"; }},
        {"layout index past the base", [](G1HSpec& s) { s.entries[0].layoutIndex = 1; }},
        {"more targets than a set holds", [](G1HSpec& s) { s.entries[0].targetCountOverride = 1025; }},
        {"a target of another vertex count", [](G1HSpec& s) {
             const float up[3] = {0, 0, 1};
             s.entries[0].targets[1] = MeshFile(0, 0, true, up, kVertices + 1);
         }},
        {"a target without layouts", [](G1HSpec& s) {
             testsupport::G1MWriter writer;
             writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(g1mtest::FirstSkeleton()));
             s.entries[0].targets[1] = writer.Build();
         }},
    };
    for (const Case& c : cases) {
        G1HSpec spec = TwoTargets();
        spec.entries.push_back(spec.entries[0]);
        c.breakIt(spec);
        const int32_t live = rig.device.allocator.LiveCount();
        EXPECT_EQ(rig.Load(testsupport::BuildG1H(spec)), nullptr) << c.name;
        EXPECT_EQ(rig.device.allocator.LiveCount(), live) << c.name;
    }

    const std::vector<uint8_t> bytes = testsupport::BuildG1H(TwoTargets());
    const int32_t live = rig.device.allocator.LiveCount();
    for (size_t size = 0; size < bytes.size(); size += (size < 64 ? 1 : 7)) {
        EXPECT_EQ(rig.Load(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(size))), nullptr) << size;
        ASSERT_EQ(rig.device.allocator.LiveCount(), live) << size;
    }
    // Unbound, the set binds once.
    qmgl::CG1HResource* unbound = rig.Load(bytes, false);
    ASSERT_NE(unbound, nullptr);
    EXPECT_TRUE(unbound->Bind(rig.base, nullptr));
    EXPECT_FALSE(unbound->Bind(rig.base, nullptr)) << "bound already";
    unbound->ReleaseReference();
}

// The GPU path, replayed at once on the stand-in's immediate context, where
// the device runs the kernel's CPU form on each dispatch.
struct GpuRig : MorphRig {
    GpuRig()
    {
        qmgl::S_CONTEXT_DESC desc = devicetest::DispatcherDesc(1 << 16, 64);
        desc.immediateMode = true;
        EXPECT_TRUE(device.device->CreateDisplayLists(desc, 4));
    }
    ~GpuRig() { devicetest::EndFrame(*device.device, 1); }
    void Replay()
    {
        const uint64_t token = device.device->IssueFence();
        ASSERT_NE(token, 0u);
        ASSERT_TRUE(device.device->WaitFence(token));
    }
};

TEST(MorphTargets, GpuPathMatchesTheCpuPathButAppliesEveryWeight)
{
    GpuRig rig;
    qmgl::CG1HResource* cpu = rig.Load(testsupport::BuildG1H(TwoTargets()));
    qmgl::CG1HResource* gpu = rig.Load(testsupport::BuildG1H(TwoTargets()), true, true);
    ASSERT_NE(cpu, nullptr);
    ASSERT_NE(gpu, nullptr);
    const qmgl::CMorphSet* set = gpu->GetEntry(0);
    ASSERT_NE(set->GetGpuTargetPositions(), nullptr);
    EXPECT_EQ(set->GetVertexStride(), 24u);
    EXPECT_EQ(qmgl::CMorphInstance::Create(rig.base, gpu, rig.device.device, &rig.device.allocator, 0, 1), nullptr)
        << "a GPU instance needs a history frame";
    EXPECT_EQ(qmgl::CMorphInstance::Create(rig.base, gpu, nullptr, &rig.device.allocator, 1, 1), nullptr)
        << "and a device";
    qmgl::CMorphInstance* onCpu = qmgl::CMorphInstance::Create(rig.base, cpu, rig.device.device, &rig.device.allocator, 1, 1);
    qmgl::CMorphInstance* onGpu = qmgl::CMorphInstance::Create(rig.base, gpu, rig.device.device, &rig.device.allocator, 1, 1);
    ASSERT_NE(onCpu, nullptr);
    ASSERT_NE(onGpu, nullptr);
    EXPECT_TRUE(onGpu->IsGpu());
    qmgl::CG1MModel* cpuClone = onCpu->AttachToModel(rig.base);
    qmgl::CG1MModel* gpuClone = onGpu->AttachToModel(rig.base);
    ASSERT_NE(cpuClone, nullptr);
    ASSERT_NE(gpuClone, nullptr);

    struct Case {
        const char* name;
        float weights[2];
    };
    const Case cases[] = {{"two targets", {0.25f, 0.5f}}, {"one full, one against", {1.0f, -0.75f}}, {"none", {0, 0}}};
    for (const Case& c : cases) {
        onCpu->ApplyWeights(cpuClone->GetVertexBufferTable(), 0, c.weights, 2);
        onGpu->ApplyWeights(gpuClone->GetVertexBufferTable(), 0, c.weights, 2);
        onGpu->DispatchGpu(gpuClone->GetVertexBufferTable(), 0);
        rig.Replay();
        for (int v = 0; v < kVertices; ++v) {
            const auto a = rig.Vertex((*cpuClone->GetVertexBufferTable())[0].buffer, v);
            const auto b = rig.Vertex((*gpuClone->GetVertexBufferTable())[0].buffer, v);
            for (size_t k = 0; k < a.size(); ++k)
                EXPECT_NEAR(a[k], b[k], 1e-5f) << c.name << " vertex " << v << " lane " << k;
        }
    }
    // A weight of 1e-3 lies inside the CPU path's dead band only.
    const float small[2] = {1.0e-3f, 0.0f};
    onCpu->ApplyWeights(cpuClone->GetVertexBufferTable(), 0, small, 2);
    onGpu->ApplyWeights(gpuClone->GetVertexBufferTable(), 0, small, 2);
    onGpu->DispatchGpu(gpuClone->GetVertexBufferTable(), 0);
    rig.Replay();
    EXPECT_FLOAT_EQ(rig.Vertex((*cpuClone->GetVertexBufferTable())[0].buffer, 2)[0], 2.0f);
    EXPECT_NEAR(rig.Vertex((*gpuClone->GetVertexBufferTable())[0].buffer, 2)[0], 2.001f, 1e-6f);

    EXPECT_EQ(onCpu->DetachFromModel(cpuClone), rig.base);
    EXPECT_EQ(onGpu->DetachFromModel(gpuClone), rig.base);
    onCpu->ReleaseReference();
    onGpu->ReleaseReference();
    EXPECT_EQ(qmgl::CMorphCompute::GetShared(), nullptr) << "the kernel goes with the last GPU instance";
    cpu->ReleaseReference();
    gpu->ReleaseReference();
}

TEST(MorphTargets, GpuInstancesCycleCopiesAndHistoryFramesAndShareOneKernel)
{
    GpuRig rig;
    // The device keeps what it made for the compute stage (constant shadows);
    // everything of the morph objects' own category must go.
    const int64_t baseline = rig.device.allocator.GetUsedSizeOfCategory(qmgl::kMorphAllocationCategory);
    qmgl::CG1HResource* gpu = rig.Load(testsupport::BuildG1H(TwoTargets()), true, true);
    ASSERT_NE(gpu, nullptr);
    qmgl::CMorphInstance* a = qmgl::CMorphInstance::Create(rig.base, gpu, rig.device.device, &rig.device.allocator, 3, 2);
    qmgl::CMorphInstance* b = qmgl::CMorphInstance::Create(rig.base, gpu, rig.device.device, &rig.device.allocator, 1, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    qmgl::CMorphCompute* kernel = qmgl::CMorphCompute::GetShared();
    ASSERT_NE(kernel, nullptr);
    EXPECT_EQ(kernel->GetReferenceCount(), 3) << "the process-wide reference and one per instance";
    b->ReleaseReference();
    EXPECT_EQ(qmgl::CMorphCompute::GetShared(), kernel);

    qmgl::CG1MModel* clone = a->AttachToModel(rig.base);
    ASSERT_NE(clone, nullptr);
    qmgl::S_G1M_BUFFER_TABLE* table = clone->GetVertexBufferTable();
    // Weights go to the row of the instance's own history frame (0).
    const float weights[3] = {1.0f, 0.5f, 7.0f};
    a->ApplyWeights(table, 0, weights, 3);
    ASSERT_NE(a->GetWeightHistory(0, 0), nullptr);
    EXPECT_EQ(a->GetWeightHistory(0, 0)[0], 1.0f);
    EXPECT_EQ(a->GetWeightHistory(0, 0)[1], 0.5f);
    EXPECT_EQ(a->GetWeightHistory(0, 1)[0], 0.0f) << "the third weight does not spill into row 1";
    EXPECT_EQ(a->GetWeightHistory(0, 3), nullptr);

    // Row 0 explicitly, then two frames past the history: each uses the
    // instance's frame and advances it; the output alternates between copies.
    std::vector<qmgl::CVertexBuffer*> drawn;
    for (int32_t frame : {0, 3, -1}) {
        a->DispatchGpu(table, frame);
        drawn.push_back((*table)[0].buffer);
    }
    EXPECT_NE(drawn[0], drawn[1]);
    EXPECT_EQ(drawn[0], drawn[2]);
    EXPECT_EQ(a->GetCurrentCopy(), 1);
    EXPECT_EQ(a->NextFrame(), 2) << "frames 0 and 1 were taken by the two dispatches";
    rig.Replay();
    // The last dispatch used row 1, which holds no weights: the base mesh.
    EXPECT_FLOAT_EQ(rig.Vertex(drawn[2], 2)[0], 2.0f);
    EXPECT_FLOAT_EQ(rig.Vertex(drawn[1], 2)[0], 3.0f) << "row 0: target 0 at full weight";
    EXPECT_FLOAT_EQ(rig.Vertex(drawn[1], 2)[1], 1.0f) << "and target 1 at half";

    EXPECT_EQ(a->DetachFromModel(clone), rig.base);
    a->ReleaseReference();
    EXPECT_EQ(qmgl::CMorphCompute::GetShared(), nullptr);
    gpu->ReleaseReference();
    // Buffers released while a frame is open go at its end.
    devicetest::EndFrame(*rig.device.device, 2);
    EXPECT_EQ(rig.device.allocator.GetUsedSizeOfCategory(qmgl::kMorphAllocationCategory), baseline);
}

// Targets that change normals only (their layout lists no position).
G1HSpec NormalTargets()
{
    G1HSpec spec;
    testsupport::G1MOneMeshSpec mesh;
    for (int v = 0; v < kVertices; ++v)
        mesh.positionsAndNormals.push_back({9, 9, 9, 1, 0, 0});
    mesh.normalElementOnly = true;
    testsupport::G1MWriter writer;
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(g1mtest::FirstSkeleton()));
    writer.Chunk("G1MG", "4400", testsupport::G1MOneMeshGeometry(mesh));
    spec.entries.push_back(G1HEntrySpec{0, {writer.Build()}});
    return spec;
}

TEST(MorphTargets, UpdateVerticesMapsTheChosenStreamOnceOrNotAtAll)
{
    MorphRig rig;
    const int32_t baseline = rig.device.allocator.LiveCount();
    qmgl::S_G1M_BUFFER_TABLE* table = rig.base->GetVertexBufferTable();
    ASSERT_NE(table, nullptr);
    const auto maps = [&] { return rig.device.Calls(host::gpu::Call::Map); };
    const float one[2] = {1.0f, 1.0f};

    // A set without streams maps nothing.
    qmgl::CMorphTargetSet* empty = qmgl::CMorphTargetSet::Create(&rig.device.allocator, 2);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetPositionOffset(), -1);
    EXPECT_EQ(empty->GetNormalBuffer(), -1);
    uint64_t before = maps();
    empty->UpdateVertices(table, one, 2);
    EXPECT_EQ(maps(), before);
    empty->ReleaseReference();

    // Normals only: the normal stream's buffer is updated, positions kept.
    qmgl::CG1HResource* normals = rig.Load(testsupport::BuildG1H(NormalTargets()));
    ASSERT_NE(normals, nullptr);
    const qmgl::CMorphSet* set = normals->GetEntry(0);
    EXPECT_EQ(set->GetPositionBuffer(), -1);
    EXPECT_EQ(set->GetPositionOffset(), -1);
    EXPECT_EQ(set->GetNormalOffset(), 12);
    EXPECT_EQ(set->GetTargetBuffer(), 0);
    before = maps();
    set->UpdateVertices(table, one, 1);
    EXPECT_EQ(maps(), before + 1) << "mapped once";
    const auto vertex = rig.Vertex((*table)[0].buffer, 3);
    EXPECT_FLOAT_EQ(vertex[0], 3.0f) << "position untouched";
    EXPECT_FLOAT_EQ(vertex[3], 1.0f) << "normal turned to +x";
    EXPECT_FLOAT_EQ(vertex[5], 0.0f);

    // Streams that do not fit the table entry are refused before mapping.
    qmgl::S_G1M_BUFFER& entry = (*table)[0];
    const uint32_t stride = entry.stride;
    struct Case {
        const char* name;
        uint32_t stride;
        uint32_t count;
    };
    const Case refused[] = {{"stride 0", 0, table->count}, {"normal past the stride", 20, table->count},
                            {"stream outside the table", stride, 0}};
    const uint32_t count = table->count;
    for (const Case& c : refused) {
        entry.stride = c.stride;
        table->count = c.count;
        before = maps();
        set->UpdateVertices(table, one, 1);
        EXPECT_EQ(maps(), before) << c.name;
        entry.stride = stride;
        table->count = count;
    }
    normals->ReleaseReference();
    EXPECT_EQ(rig.device.allocator.LiveCount(), baseline) << "destroyed whole";
}

}  // namespace morphtest
