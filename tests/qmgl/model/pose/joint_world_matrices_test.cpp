#include "qmgl/model/pose/joint_world_matrices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/pose/joint_record.h"
#include "qmgl/model/pose/matrix_compose.h"
#include "qmgl/model/model_object.h"
#include "support/recording_allocator.h"
#include "support/model/skeleton_builder.h"

namespace {

using Math::Matrix44;
using Math::Vector4;

Matrix44 JointWorldMatricesIdentity()
{
    Matrix44 m{};
    m.r[0].x = m.r[1].y = m.r[2].z = m.r[3].w = 1.0f;
    return m;
}

void JointWorldMatricesExpectMatrixNear(const Matrix44& a, const Matrix44& b, float tolerance, const std::string& what)
{
    for (int i = 0; i < 4; ++i) {
        const float* x = &a.r[i].x;
        const float* y = &b.r[i].x;
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(x[j], y[j], tolerance) << what << " [" << i << "][" << j << "]";
    }
}

Math::Quaternion JointWorldMatricesRandomRotation(std::mt19937& random)
{
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    Math::Quaternion q{unit(random), unit(random), unit(random), unit(random)};
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return Math::Quaternion{q.x / n, q.y / n, q.z / n, q.w / n};
}

// One skeleton read from a G1M file, its model object and matrices.
struct SkeletonRig {
    testsupport::RecordingAllocator allocator;
    qmgl::CG1MModel* model = nullptr;
    qmgl::CModelObject object;
    std::vector<Matrix44> matrices;

    explicit SkeletonRig(const testsupport::ChainSkeletonSpec& spec)
    {
        testsupport::G1MWriter writer;
        writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(testsupport::BuildChainSkeleton(spec)));
        const std::vector<uint8_t> file = writer.Build();
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        model = qmgl::LoadG1MModel(&stream, nullptr, &allocator, nullptr);
        EXPECT_NE(model, nullptr);
        if (model == nullptr)
            return;
        object.SetModelData(model);
        matrices.assign(Header().jointCount, JointWorldMatricesIdentity());
        object.jointMatrices = matrices.data();
    }
    ~SkeletonRig()
    {
        object.ReleaseResources();
        if (model != nullptr)
            model->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    const qmgl::S_G1M_SKELETON& Header() const { return *(*model->GetSkeletons())[0].header; }
    const qmgl::S_G1M_JOINT* Joints() const { return (*model->GetSkeletons())[0].joints; }
    int32_t Parent(int32_t k) const { return Joints()[k].parent; }
};

// World matrix of joint k by the definition: local x parent's world.
Matrix44 NaiveWorld(const std::vector<Matrix44>& local, const SkeletonRig& rig, int32_t k, const Matrix44& root)
{
    const int32_t p = rig.Parent(k);
    return Math::MatrixMultiply(local[size_t(k)], p < 0 ? root : NaiveWorld(local, rig, p, root));
}

std::vector<Matrix44> RandomLocals(std::mt19937& random, size_t count, bool unitScale)
{
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> scale(0.5f, 1.5f);
    std::vector<Matrix44> local(count);
    for (Matrix44& m : local) {
        const Vector4 s = unitScale ? Vector4{1, 1, 1, 0} : Vector4{scale(random), scale(random), scale(random), 0};
        qmgl::ComposeMatrix34(&m, s, JointWorldMatricesRandomRotation(random), Vector4{unit(random), unit(random), unit(random), 1});
    }
    return local;
}

TEST(JointWorldMatrices, PlainWorkerEqualsTheRecursiveParentProduct)
{
    std::mt19937 random(5116);
    for (int trial = 0; trial < 12; ++trial) {
        const int32_t chains = 1 + int32_t(random() % 4);
        SkeletonRig rig(testsupport::RandomChains(random, chains, chains + int32_t(random() % 24)));
        ASSERT_NE(rig.model, nullptr);
        const std::vector<Matrix44> local = RandomLocals(random, rig.matrices.size(), false);
        Matrix44 world;
        qmgl::ComposeMatrix34(&world, Vector4{1, 2, 1, 0}, JointWorldMatricesRandomRotation(random), Vector4{3, -1, 2, 1});
        rig.matrices = local;
        rig.object.jointMatrices = rig.matrices.data();
        rig.object.m_worldMatrix = &world;
        ASSERT_TRUE(rig.object.UpdateWorldMatrices(nullptr));
        for (int32_t k = 0; k < int32_t(local.size()); ++k)
            JointWorldMatricesExpectMatrixNear(rig.matrices[size_t(k)], NaiveWorld(local, rig, k, world), 1e-4f,
                             "trial " + std::to_string(trial) + " joint " + std::to_string(k));
        rig.object.m_worldMatrix = nullptr;
    }

    // One chain of length 0 moves joint 0 only; the given root stands in
    // for a missing world matrix and is not kept.
    testsupport::ChainSkeletonSpec lone;
    lone.spareJoints = 1;
    SkeletonRig rig(lone);
    const Matrix44 moved = [] {
        Matrix44 m = JointWorldMatricesIdentity();
        m.r[3] = Vector4{1, 2, 3, 1};
        return m;
    }();
    ASSERT_TRUE(rig.object.UpdateWorldMatrices(&moved));
    JointWorldMatricesExpectMatrixNear(rig.matrices[0], moved, 0.0f, "joint 0");
    JointWorldMatricesExpectMatrixNear(rig.matrices[1], JointWorldMatricesIdentity(), 0.0f, "joint 1");
    EXPECT_EQ(rig.object.m_worldMatrix, nullptr);
}

TEST(JointWorldMatrices, ScaleRecordsAndMasks)
{
    std::mt19937 random(77);
    testsupport::ChainSkeletonSpec spec;
    spec.chainLengths = {3};
    spec.parents = {-1, 0, 1, 1};
    SkeletonRig rig(spec);
    ASSERT_NE(rig.model, nullptr);
    const std::vector<Matrix44> local = RandomLocals(random, 4, false);

    // Scale records of 1 change nothing.
    const std::vector<Vector4> ones(4, Vector4{1, 1, 1, 7});
    rig.matrices = local;
    ASSERT_TRUE(rig.object.UpdateWorldMatrices(nullptr));
    const std::vector<Matrix44> plain = rig.matrices;
    rig.matrices = local;
    ASSERT_TRUE(rig.object.UpdateWorldMatricesScaled(nullptr, ones.data()));
    for (int k = 0; k < 4; ++k)
        JointWorldMatricesExpectMatrixNear(rig.matrices[size_t(k)], plain[size_t(k)], 1e-6f, "ones, joint " + std::to_string(k));

    // A masked joint keeps its matrix, but its parent's scale still moves it.
    const std::vector<Vector4> scales = {{1, 1, 1, 0}, {2, 3, 4, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}};
    const uint8_t mask[4] = {0, 0, 1, 0};
    rig.matrices = local;
    ASSERT_TRUE(rig.object.UpdateWorldMatricesMasked(nullptr, scales.data(), mask));
    Matrix44 expected = local[2];
    expected.r[3].x *= 2;
    expected.r[3].y *= 3;
    expected.r[3].z *= 4;
    JointWorldMatricesExpectMatrixNear(rig.matrices[2], expected, 1e-6f, "masked joint 2");
    Matrix44 child = local[3];
    child.r[3] = Vector4{child.r[3].x * 2, child.r[3].y * 3, child.r[3].z * 4, child.r[3].w};
    JointWorldMatricesExpectMatrixNear(rig.matrices[3], Math::MatrixMultiply(child, rig.matrices[1]), 1e-4f, "joint 3 under 1");

    // The scaled entry applies each joint's own scale to its axes at the end.
    rig.matrices = local;
    ASSERT_TRUE(rig.object.UpdateWorldMatricesScaled(nullptr, scales.data()));
    Matrix44 unscaled = local[1];
    unscaled = Math::MatrixMultiply(unscaled, local[0]);
    EXPECT_NEAR(rig.matrices[1].r[0].x, 2 * unscaled.r[0].x, 1e-5f);
    EXPECT_NEAR(rig.matrices[1].r[2].y, 4 * unscaled.r[2].y, 1e-5f);
}

// The normalising mode carries each joint's accumulated per-axis scale (the
// product of its row lengths along the chain) and applies it at the end:
// aligned with the parent this equals the plain product; rotated under a
// non-uniformly scaled parent the child's axes stay orthogonal where the
// plain product shears them.
TEST(JointWorldMatrices, NormalisingModeScalesPositionsAndKeepsAxesOrthogonal)
{
    testsupport::ChainSkeletonSpec spec;
    spec.chainLengths = {1};
    SkeletonRig rig(spec);
    ASSERT_NE(rig.model, nullptr);
    Matrix44 parent = JointWorldMatricesIdentity();
    parent.r[0].x = 2;  // scale (2, 1, 1)
    parent.r[3] = Vector4{5, 0, 0, 1};
    Matrix44 child;
    const float s = std::sin(0.3926991f), c = std::cos(0.3926991f);  // 45 degrees about z
    qmgl::ComposeMatrix(&child, Math::Quaternion{0, 0, s, c}, Vector4{1, 0, 0, 1});

    for (uint8_t mode : {uint8_t{0}, uint8_t{1}}) {
        rig.object.m_flags[1] = mode;
        rig.matrices = {parent, child};
        ASSERT_TRUE(rig.object.UpdateWorldMatrices(nullptr));
        const Matrix44& world = rig.matrices[1];
        EXPECT_NEAR(world.r[3].x, 7.0f, 1e-5f) << int(mode) << ": local x = 1 under scale 2";
        const float dot = world.r[0].x * world.r[1].x + world.r[0].y * world.r[1].y + world.r[0].z * world.r[1].z;
        if (mode == 1)
            EXPECT_NEAR(dot, 0.0f, 1e-5f) << "no shear";
        else
            EXPECT_GT(std::fabs(dot), 0.1f) << "the plain product shears";
        EXPECT_NEAR(rig.matrices[0].r[0].x, 2.0f, 1e-6f) << int(mode) << ": the parent keeps its own scale";
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ((&world.r[i].x)[3], i == 3 ? 1.0f : 0.0f) << int(mode) << " row " << i;
    }
    // Aligned and unscaled, both modes agree.
    std::mt19937 random(3);
    for (bool aligned : {true, false}) {
        std::vector<Matrix44> local = RandomLocals(random, 2, true);
        if (aligned) {
            local[0] = parent;
            local[1] = JointWorldMatricesIdentity();
            local[1].r[3] = Vector4{1, 0, 0, 1};
        }
        rig.object.m_flags[1] = 0;
        rig.matrices = local;
        ASSERT_TRUE(rig.object.UpdateWorldMatrices(nullptr));
        const std::vector<Matrix44> plain = rig.matrices;
        rig.object.m_flags[1] = 1;
        rig.matrices = local;
        ASSERT_TRUE(rig.object.UpdateWorldMatrices(nullptr));
        for (int k = 0; k < 2; ++k)
            JointWorldMatricesExpectMatrixNear(rig.matrices[size_t(k)], plain[size_t(k)], 1e-5f,
                             std::string(aligned ? "aligned" : "unscaled") + " joint " + std::to_string(k));
    }
}

TEST(JointWorldMatrices, AttachedRootsByIdAndByParentField)
{
    testsupport::ChainSkeletonSpec parentSpec;
    parentSpec.chainLengths = {2};
    parentSpec.ids = {-1, 2, 1, 0};  // id 1 -> joint 2, id 3 -> joint 0
    SkeletonRig parent(parentSpec);
    ASSERT_NE(parent.model, nullptr);
    for (int k = 0; k < 3; ++k)
        parent.matrices[size_t(k)].r[3] = Vector4{float(10 * (k + 1)), 0, 0, 1};

    testsupport::ChainSkeletonSpec childSpec;
    childSpec.chainLengths = {0, 0, 0, 0, 0};
    // Chain roots: attach id 1 (joint 2), no parent, indices 1 and 0 of the
    // parent directly, index 3 (past the parent's three joints). The reader
    // takes a plain index only below its own joint.
    childSpec.parents = {int32_t(0x80000001u), -1, 1, 0, 3};
    SkeletonRig child(childSpec);
    ASSERT_NE(child.model, nullptr);
    child.object.attachParent = &parent.object;

    child.object.m_attachJointId = -1;
    child.matrices.assign(5, JointWorldMatricesIdentity());
    ASSERT_TRUE(child.object.UpdateWorldMatrices(nullptr));
    const float expected[5] = {30, 0, 20, 10, 0};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(child.matrices[size_t(k)].r[3].x, expected[k]) << "chain root " << k;

    child.object.m_attachJointId = 3;  // joint 0 for every chain
    child.matrices.assign(5, JointWorldMatricesIdentity());
    ASSERT_TRUE(child.object.UpdateWorldMatrices(nullptr));
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(child.matrices[size_t(k)].r[3].x, 10.0f) << k;
    child.object.attachParent = nullptr;
}

TEST(JointWorldMatrices, SkeletonsWhoseChainsDoNotFitAreRefused)
{
    struct Case {
        const char* name;
        testsupport::ChainSkeletonSpec spec;
        int16_t extraOverride;  // chain table entries kept, -1 all
    };
    std::vector<Case> cases;
    cases.push_back({"a joint under a later joint", {}, -1});
    cases.back().spec.chainLengths = {2};
    cases.back().spec.parents = {-1, 0, 0};
    // The reader already refuses parents after their joint; a parent with
    // bit 31 inside a chain names nothing here.
    cases.back().spec.parents[2] = int32_t(0x80000002u);
    cases.push_back({"chain table shorter than the chains", {}, 1});
    cases.back().spec.chainLengths = {0, 0};
    cases.push_back({"a negative chain length", {}, -1});
    cases.back().spec.chainLengths = {-1};
    cases.back().spec.spareJoints = 2;
    for (Case& c : cases) {
        testsupport::G1MSkeletonSpec skeleton = testsupport::BuildChainSkeleton(c.spec);
        if (c.extraOverride >= 0)
            skeleton.extra.resize(size_t(c.extraOverride));
        testsupport::RecordingAllocator allocator;
        testsupport::G1MWriter writer;
        writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(skeleton));
        const std::vector<uint8_t> file = writer.Build();
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        qmgl::CG1MModel* model = qmgl::LoadG1MModel(&stream, nullptr, &allocator, nullptr);
        ASSERT_NE(model, nullptr) << c.name;
        const qmgl::S_G1M_SKELETON_ENTRY& entry = (*model->GetSkeletons())[0];
        EXPECT_FALSE(qmgl::ValidateJointChains(*entry.header, entry.joints)) << c.name;
        std::vector<Matrix44> matrices(entry.header->jointCount, JointWorldMatricesIdentity());
        matrices[0].r[3].x = 5;
        qmgl::S_JOINT_WORLD_INPUTS inputs;
        const Matrix44 root = [] {
            Matrix44 m = JointWorldMatricesIdentity();
            m.r[3].y = 9;
            return m;
        }();
        inputs.root = &root;
        EXPECT_FALSE(qmgl::PropagateJointMatrices(matrices.data(), *entry.header, entry.joints, inputs)) << c.name;
        EXPECT_EQ(matrices[0].r[3].y, 0.0f) << c.name << ": untouched";
        model->ReleaseReference();
    }
    // More joints in the chains than the skeleton holds: the chain table
    // says 5, the joints are 3.
    testsupport::ChainSkeletonSpec spec;
    spec.chainLengths = {2};
    testsupport::G1MSkeletonSpec skeleton = testsupport::BuildChainSkeleton(spec);
    skeleton.extra = {4};
    testsupport::RecordingAllocator allocator;
    testsupport::G1MWriter writer;
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(skeleton));
    const std::vector<uint8_t> file = writer.Build();
    qmgl::CByteArrayInputStream stream;
    stream.Open(file.data(), 0, file.size());
    qmgl::CG1MModel* model = qmgl::LoadG1MModel(&stream, nullptr, &allocator, nullptr);
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(qmgl::ValidateJointChains(*(*model->GetSkeletons())[0].header, (*model->GetSkeletons())[0].joints));
    model->ReleaseReference();
}

TEST(JointWorldMatrices, DecompositionRoundTripsComposedPoses)
{
    std::mt19937 random(611);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> scale(0.5f, 2.0f);
    SkeletonRig rig(testsupport::RandomChains(random, 3, 20));
    ASSERT_NE(rig.model, nullptr);
    for (bool unitScale : {true, false}) {
        std::vector<qmgl::S_JOINT_RECORD> records(20);
        for (qmgl::S_JOINT_RECORD& r : records) {
            r.scale = unitScale ? Vector4{1, 1, 1, 0} : Vector4{scale(random), scale(random), scale(random), 0};
            r.rotation = JointWorldMatricesRandomRotation(random);
            r.position = Vector4{unit(random), unit(random), unit(random), 1};
        }
        for (size_t k = 0; k < records.size(); ++k)
            qmgl::ComposeMatrix34(&rig.matrices[k], unitScale ? records[k].scale : Vector4{1, 1, 1, 0},
                                  records[k].rotation, records[k].position);
        Matrix44 root;
        qmgl::ComposeMatrix34(&root, Vector4{1, 1, 1, 0}, JointWorldMatricesRandomRotation(random), Vector4{100, -50, 20, 1});
        ASSERT_TRUE(rig.object.UpdateWorldMatricesScaled(&root, unitScale ? nullptr : nullptr));
        std::vector<qmgl::S_JOINT_RECORD> out(20);
        ASSERT_TRUE(qmgl::DecomposeJointMatrices(rig.matrices.data(), &root, rig.Header(), rig.Joints(), out.data()));
        for (size_t k = 0; k < records.size(); ++k) {
            const std::string name = std::string(unitScale ? "unit" : "scaled") + " joint " + std::to_string(k);
            const Vector4& q = out[k].rotation;
            const Vector4& e = records[k].rotation;
            const float sign = q.x * e.x + q.y * e.y + q.z * e.z + q.w * e.w < 0 ? -1.0f : 1.0f;
            EXPECT_NEAR(sign * q.x, e.x, 1e-4f) << name;
            EXPECT_NEAR(sign * q.w, e.w, 1e-4f) << name;
            EXPECT_NEAR(out[k].position.x, records[k].position.x, 1e-4f) << name;
            EXPECT_NEAR(out[k].position.z, records[k].position.z, 1e-4f) << name;
            EXPECT_NEAR(out[k].scale.y, 1.0f, 1e-4f) << name;
        }
        if (unitScale)
            continue;
        // Scale, from the row lengths of the local matrix, is its own record's.
    }
    // Scale alone round-trips through the row lengths.
    Matrix44 scaled;
    qmgl::ComposeMatrix34(&scaled, Vector4{2, 3, 4, 0}, Math::Quaternion{0, 0, 0, 1}, Vector4{1, 2, 3, 1});
    testsupport::ChainSkeletonSpec lone;
    SkeletonRig one(lone);
    ASSERT_NE(one.model, nullptr);
    qmgl::S_JOINT_RECORD out{};
    ASSERT_TRUE(qmgl::DecomposeJointMatrices(&scaled, nullptr, one.Header(), one.Joints(), &out));
    EXPECT_NEAR(out.scale.x, 2.0f, 1e-6f);
    EXPECT_NEAR(out.scale.y, 3.0f, 1e-6f);
    EXPECT_NEAR(out.scale.z, 4.0f, 1e-6f);
    EXPECT_EQ(out.position.y, 2.0f);
}

TEST(JointWorldMatrices, TraceMethodCoversEveryBranch)
{
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* name;
        Math::Quaternion q;
    };
    const Case cases[] = {
        {"positive trace", {0.1f, 0.2f, 0.3f, 0.927362f}},
        {"x largest", {1, 0, 0, 0}},
        {"y largest", {0, h, 0, -h * 0.0f}},
        {"z largest", {0, 0, 1, 0}},
        {"y over x", {0.3f, 0.9f, 0.1f, 0.3f * 0.0f}},
        {"z over y", {0.1f, 0.3f, 0.9f, 0.0f}},
    };
    for (const Case& c : cases) {
        const float n = std::sqrt(c.q.x * c.q.x + c.q.y * c.q.y + c.q.z * c.q.z + c.q.w * c.q.w);
        const Math::Quaternion q{c.q.x / n, c.q.y / n, c.q.z / n, c.q.w / n};
        Matrix44 m;
        qmgl::ComposeMatrix(&m, q, Vector4{0, 0, 0, 1});
        const Math::Quaternion r = qmgl::QuaternionFromMatrixTrace(m);
        const float sign = r.x * q.x + r.y * q.y + r.z * q.z + r.w * q.w < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(sign * r.x, q.x, 1e-5f) << c.name;
        EXPECT_NEAR(sign * r.y, q.y, 1e-5f) << c.name;
        EXPECT_NEAR(sign * r.z, q.z, 1e-5f) << c.name;
        EXPECT_NEAR(sign * r.w, q.w, 1e-5f) << c.name;
    }
}

TEST(MatrixCompose, InterpolatedEndsEulerRowsAndTheThreeByThreeProduct)
{
    std::mt19937 random(9);
    const Vector4 sa{1, 2, 3, 0}, sb{0.5f, 0.5f, 2, 0};
    const Math::Quaternion qa = JointWorldMatricesRandomRotation(random), qb = JointWorldMatricesRandomRotation(random);
    const Vector4 ta{1, 2, 3, 1}, tb{-4, 5, 6, 1};
    for (float t : {0.0f, 1.0f}) {
        Matrix44 interpolated, direct;
        qmgl::ComposeMatrixInterpolated(&interpolated, sa, sb, qa, qb, ta, tb, t);
        qmgl::ComposeMatrix34(&direct, t == 0 ? sa : sb, t == 0 ? qa : qb, t == 0 ? ta : tb);
        JointWorldMatricesExpectMatrixNear(interpolated, direct, 1e-5f, "t = " + std::to_string(t));
    }

    // The Euler rows are the row-vector product Rx x Ry x Rz.
    const Vector4 angles{0.3f, -1.1f, 2.0f, 0};
    auto rotation = [](int axis, float a) {
        Matrix44 m = JointWorldMatricesIdentity();
        const float s = std::sin(a), c = std::cos(a);
        const int i = (axis + 1) % 3, j = (axis + 2) % 3;
        (&m.r[i].x)[i] = c;
        (&m.r[i].x)[j] = s;
        (&m.r[j].x)[i] = -s;
        (&m.r[j].x)[j] = c;
        return m;
    };
    Matrix44 expected = Math::MatrixMultiply(Math::MatrixMultiply(rotation(0, angles.x), rotation(1, angles.y)),
                                             rotation(2, angles.z));
    expected.r[3] = Vector4{7, 8, 9, 1};
    Matrix44 euler;
    qmgl::ComposeEulerMatrix(&euler, angles, Vector4{7, 8, 9, 1});
    JointWorldMatricesExpectMatrixNear(euler, expected, 1e-5f, "euler");
    Matrix44 lerped;
    qmgl::ComposeEulerMatrixInterpolated(&lerped, sa, sa, Vector4{}, Vector4{0.6f, -2.2f, 4.0f, 0}, ta, ta, 0.5f);
    Matrix44 scaledEuler;
    qmgl::ComposeEulerMatrix34(&scaledEuler, sa, angles, ta);
    JointWorldMatricesExpectMatrixNear(lerped, scaledEuler, 1e-5f, "euler halfway");

    Matrix44 a, b;
    qmgl::ComposeMatrix34(&a, sa, qa, ta);
    qmgl::ComposeMatrix34(&b, sb, qb, tb);
    Matrix44 product;
    qmgl::MultiplyMatrix34(&product, a, b);
    Matrix44 full = Math::MatrixMultiply(b, a);
    full.r[3] = Vector4{0, 0, 0, 1};
    JointWorldMatricesExpectMatrixNear(product, full, 1e-5f, "3x3 product without translation");
}

}  // namespace
