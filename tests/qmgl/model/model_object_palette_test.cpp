// Skinning palettes and joint-distance weights of a model object.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/model/g1m_fixture.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/model_object.h"
#include "support/model/skeleton_builder.h"

namespace {

using g1mtest::ByteWriter;
using g1mtest::Words;
using Math::Matrix44;
using Math::Vector4;

constexpr uint32_t kParent = 0x80000000u;
constexpr uint32_t kNoMarker = 99;

void ModelObjectPaletteMeshEntry(ByteWriter& out, uint16_t kind, std::initializer_list<uint32_t> submeshes)
{
    out.Chars("SkinMesh").Fill(8).U16(kind).U8(0).U8(0).U16(0).U16(0);
    out.U32(static_cast<uint32_t>(submeshes.size()));
    for (uint32_t s : submeshes)
        out.U32(s);
}

// Three joints in a chain and two inverse binds. Bone map 0: {inverse 0,
// joint 1}, {joint 2 used as it is (marker = joint)}, {joint 5, past the
// skeleton}, {the attach parent's inverse 1 and joint 0}; bone map 1:
// {inverse 1, joint 0}. Submeshes 0 and 1 use map 0, submesh 2 map 1. The
// skeleton's group has entries [s0, s1] (kind 0), [s2] (kind 3), [s2].
std::vector<uint8_t> SkinnedModel(const std::array<float, 16>& inverse0, const std::array<float, 16>& inverse1)
{
    testsupport::G1MGeometryWriter geometry;
    ByteWriter buffers = Words({1, 0, 12, 1, 0});
    buffers.Fill(12);
    geometry.Section(4, buffers);
    ByteWriter layouts = Words({1, 1, 0, 1});
    layouts.I16(0).I16(0).U8(2).U8(0).U8(0).U8(0);
    geometry.Section(5, layouts);
    geometry.Section(6, Words({2, 4, 0, kNoMarker, 1, 2, 2, 2, 1, kNoMarker, 5, kParent | 1, kNoMarker, kParent | 0,
                               1, 1, kNoMarker, 0}));
    ByteWriter indices = Words({1, 2, 16, 0});
    indices.U16(0).U16(0);
    geometry.Section(7, indices);
    ByteWriter submeshes = Words({3});
    for (uint32_t map : {0u, 0u, 1u})
        submeshes.Bytes(Words({1, 0, map, 0, 0, 0, 0, 0, 0}).Data(), 36);
    geometry.Section(8, submeshes);
    ByteWriter groups = Words({1});
    groups.U32(0).U32(0).U32(0).U32(3).U32(0).Fill(16);
    ModelObjectPaletteMeshEntry(groups, 0, {0, 1});
    ModelObjectPaletteMeshEntry(groups, 3, {2});
    ModelObjectPaletteMeshEntry(groups, 0, {2});
    geometry.Section(9, groups);
    testsupport::ChainSkeletonSpec skeleton;
    skeleton.chainLengths = {2};
    return testsupport::G1MWriter()
        .Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(testsupport::BuildChainSkeleton(skeleton)))
        .Chunk("G1MM", "0100", testsupport::G1MMatricesBody({inverse0, inverse1}))
        .Chunk("G1MG", "4400", geometry.Build())
        .Build();
}

std::array<float, 16> Flat(const Matrix44& m)
{
    std::array<float, 16> out;
    for (int i = 0; i < 16; ++i)
        out[size_t(i)] = (&m.r[0].x)[i];
    return out;
}

Matrix44 ModelObjectPaletteRigid(float angle, const Vector4& axis, const Vector4& translation)
{
    const float s = std::sin(angle / 2);
    Math::Quaternion q{axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2)};
    Matrix44 m;
    Math::MatrixFromQuaternion(&m, q);
    m.r[3] = Vector4{translation.x, translation.y, translation.z, 1};
    return m;
}

Matrix44 Scaled(Matrix44 m, float sx, float sy, float sz)
{
    const float k[3] = {sx, sy, sz};
    for (int r = 0; r < 3; ++r)
        m.r[r] = Vector4{m.r[r].x * k[r], m.r[r].y * k[r], m.r[r].z * k[r], m.r[r].w * k[r]};
    return m;
}

Vector4 ModelObjectPaletteTransform(const Vector4& p, const Matrix44& m)
{
    float out[4];
    for (int c = 0; c < 4; ++c)
        out[c] = p.x * (&m.r[0].x)[c] + p.y * (&m.r[1].x)[c] + p.z * (&m.r[2].x)[c] + p.w * (&m.r[3].x)[c];
    return Vector4{out[0], out[1], out[2], out[3]};
}

void ModelObjectPaletteExpectNear(const Vector4& a, const Vector4& b, float tolerance, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
    EXPECT_NEAR(a.w, b.w, tolerance) << what;
}

const Vector4 kUnwritten{-7, -7, -7, -7};

struct SkinRig {
    devicetest::DeviceRig device;
    testsupport::RecordingAllocator allocator;
    qmgl::CG1MModel* model = nullptr;
    qmgl::CModelObject object;
    qmgl::CModelObject parent;
    Matrix44 inverses[2];
    std::vector<Matrix44> joints;
    std::vector<Matrix44> parentJoints;
    std::vector<Vector4> rows;

    SkinRig()
    {
        inverses[0] = ModelObjectPaletteRigid(0.7f, Vector4{0, 0, 1, 0}, Vector4{1, -2, 0.5f, 1});
        inverses[1] = ModelObjectPaletteRigid(-0.4f, Vector4{1, 0, 0, 0}, Vector4{0, 3, 0, 1});
        const std::vector<uint8_t> file = SkinnedModel(Flat(inverses[0]), Flat(inverses[1]));
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        model = qmgl::LoadG1MModel(&stream, device.device, &allocator, nullptr);
        EXPECT_NE(model, nullptr);
        object.SetModelData(model);
        parent.SetModelData(model);
        joints = {ModelObjectPaletteRigid(0.3f, Vector4{0, 1, 0, 0}, Vector4{4, 0, 1, 1}),
                  ModelObjectPaletteRigid(1.1f, Vector4{0.6f, 0.8f, 0, 0}, Vector4{-1, 2, 3, 1}),
                  Scaled(ModelObjectPaletteRigid(0.5f, Vector4{0, 0, 1, 0}, Vector4{0, 0, 2, 1}), 2, 3, 4)};
        parentJoints = {ModelObjectPaletteRigid(2.0f, Vector4{1, 0, 0, 0}, Vector4{9, 8, 7, 1})};
        object.jointMatrices = joints.data();
        parent.jointMatrices = parentJoints.data();
    }
    ~SkinRig()
    {
        object.jointMatrices = parent.jointMatrices = nullptr;
        object.ReleaseResources();
        parent.ReleaseResources();
        if (model != nullptr)
            model->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    void Output(uint32_t count)
    {
        rows.assign(count + 1, kUnwritten);
        object.SetPalette(rows.data(), count);
    }
};

TEST(ModelObjectPalette, MatrixRowsSkinABindPointIntoTheJoint)
{
    SkinRig rig;
    ASSERT_NE(rig.model, nullptr);
    rig.Output(64);
    // Map 0 (four entries, once for [s0, s1]), the kind-3 entry skipped,
    // then map 1: fifteen rows.
    EXPECT_EQ(rig.object.BuildMatrixPalette(), 15u);
    const Vector4 p{0.25f, -1.5f, 2.0f, 1.0f};
    struct Case {
        const char* name;
        uint32_t firstRow;
        Matrix44 expected;
    };
    const Case cases[] = {
        {"inverse bind then joint", 0, Math::MatrixMultiply(rig.inverses[0], rig.joints[1])},
        {"marker: the joint alone", 3, rig.joints[2]},
        {"second map", 12, Math::MatrixMultiply(rig.inverses[1], rig.joints[0])},
    };
    for (const Case& c : cases) {
        const Vector4 skinned{p.x * rig.rows[c.firstRow].x + p.y * rig.rows[c.firstRow].y +
                                  p.z * rig.rows[c.firstRow].z + rig.rows[c.firstRow].w,
                              p.x * rig.rows[c.firstRow + 1].x + p.y * rig.rows[c.firstRow + 1].y +
                                  p.z * rig.rows[c.firstRow + 1].z + rig.rows[c.firstRow + 1].w,
                              p.x * rig.rows[c.firstRow + 2].x + p.y * rig.rows[c.firstRow + 2].y +
                                  p.z * rig.rows[c.firstRow + 2].z + rig.rows[c.firstRow + 2].w,
                              1.0f};
        Vector4 expected = ModelObjectPaletteTransform(p, c.expected);
        expected.w = 1.0f;
        ModelObjectPaletteExpectNear(skinned, expected, 1e-5f, c.name);
    }
    for (uint32_t r = 6; r < 12; ++r)
        ModelObjectPaletteExpectNear(rig.rows[r], kUnwritten, 0, "joint past the skeleton, parent missing: row " + std::to_string(r));
    ModelObjectPaletteExpectNear(rig.rows[15], kUnwritten, 0, "past the walk");

    // With an attach parent, bit 31 reads its inverse binds and joints.
    rig.object.attachParent = &rig.parent;
    rig.object.BuildMatrixPalette();
    const Matrix44 attached = Math::MatrixMultiply(rig.inverses[1], rig.parentJoints[0]);
    for (int c = 0; c < 3; ++c)
        ModelObjectPaletteExpectNear(rig.rows[9 + size_t(c)],
                   Vector4{(&attached.r[0].x)[c], (&attached.r[1].x)[c], (&attached.r[2].x)[c], (&attached.r[3].x)[c]},
                   1e-6f, "attach parent column " + std::to_string(c));
    rig.object.attachParent = nullptr;
}

TEST(ModelObjectPalette, PaletteModesReserveRowsAndTheOutputEndHolds)
{
    SkinRig rig;
    ASSERT_NE(rig.model, nullptr);
    struct Case {
        const char* name;
        uint8_t mode;
        uint32_t (qmgl::CModelObject::*build)();
        uint32_t rows;
    };
    // The dual-quaternion walks take every entry: map 0, map 1, then map 1
    // again, shared with the entry before.
    const Case cases[] = {
        {"matrix mode 1", 1, &qmgl::CModelObject::BuildMatrixPalette, 15},
        {"matrix mode 2", 2, &qmgl::CModelObject::BuildMatrixPalette, 30},
        {"dual quaternion mode 0", 0, &qmgl::CModelObject::BuildDualQuaternionPalette, 15},
        {"dual quaternion mode 1", 1, &qmgl::CModelObject::BuildDualQuaternionPalette, 30},
        {"scaled mode 0", 0, &qmgl::CModelObject::BuildScaledDualQuaternionPalette, 30},
        {"scaled mode 1", 1, &qmgl::CModelObject::BuildScaledDualQuaternionPalette, 60},
    };
    for (const Case& c : cases) {
        rig.Output(128);
        rig.object.m_flags[2] = c.mode;
        EXPECT_EQ((rig.object.*c.build)(), c.rows) << c.name;
    }
    // In mode 2 map 1's rows follow map 0's reserved rows.
    rig.Output(128);
    rig.object.m_flags[2] = 2;
    rig.object.BuildMatrixPalette();
    ModelObjectPaletteExpectNear(rig.rows[12], kUnwritten, 0, "reserved");
    EXPECT_NE(rig.rows[24].x, kUnwritten.x);

    // A short output is filled to its end and no further.
    rig.object.m_flags[2] = 0;
    rig.Output(7);
    EXPECT_EQ(rig.object.BuildScaledDualQuaternionPalette(), 7u);
    EXPECT_NE(rig.rows[0].x, kUnwritten.x);
    ModelObjectPaletteExpectNear(rig.rows[6], kUnwritten, 0, "a second entry that would not fit");
    ModelObjectPaletteExpectNear(rig.rows[7], kUnwritten, 0, "past the output");
}

TEST(ModelObjectPalette, DualQuaternionRowsMoveLikeTheMatrix)
{
    SkinRig rig;
    ASSERT_NE(rig.model, nullptr);
    rig.Output(64);
    rig.object.BuildDualQuaternionPalette();
    const Matrix44 m = Math::MatrixMultiply(rig.inverses[0], rig.joints[1]);
    const Math::Quaternion q{rig.rows[0].x, rig.rows[0].y, rig.rows[0].z, rig.rows[0].w};
    const Math::Quaternion d{rig.rows[1].x, rig.rows[1].y, rig.rows[1].z, rig.rows[1].w};
    // t = 2 d q*, and a point moves to q p q* + t.
    const Math::Quaternion t = Math::QuaternionMultiply(d, Math::QuaternionConjugate(q));
    for (const Vector4& p : {Vector4{1, 0, 0, 1}, Vector4{0.5f, -2, 3, 1}}) {
        Vector4 rotated;
        Math::QuaternionRotateVector(&rotated, q, p);
        const Vector4 moved{rotated.x + 2 * t.x, rotated.y + 2 * t.y, rotated.z + 2 * t.z, 1};
        ModelObjectPaletteExpectNear(moved, ModelObjectPaletteTransform(p, m), 1e-5f, "dual quaternion");
    }
    ModelObjectPaletteExpectNear(rig.rows[2], m.r[3], 1e-6f, "translation row");
}

TEST(ModelObjectPalette, ScaledDualQuaternionSplitsScaleFromTheRigidPart)
{
    SkinRig rig;
    ASSERT_NE(rig.model, nullptr);
    rig.joints[1] = Scaled(rig.joints[1], 1.5f, 0.5f, 2.5f);
    rig.Output(64);
    rig.object.BuildScaledDualQuaternionPalette();
    // Entry 0 has an inverse bind: P x R = I x J.
    Matrix44 r;
    Math::MatrixFromQuaternion(&r, Math::Quaternion{rig.rows[0].x, rig.rows[0].y, rig.rows[0].z, rig.rows[0].w});
    r.r[3] = rig.rows[5];
    Matrix44 p{};
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 3; ++c)
            (&p.r[row].x)[c] = (&rig.rows[2 + size_t(c)].x)[row];
    p.r[3].w = 1;
    const Matrix44 product = Math::MatrixMultiply(p, r);
    const Matrix44 expected = Math::MatrixMultiply(rig.inverses[0], rig.joints[1]);
    for (int row = 0; row < 4; ++row)
        ModelObjectPaletteExpectNear(product.r[row], expected.r[row], 1e-5f, "P x R row " + std::to_string(row));
    // Entry 1 uses joint 2 (row lengths 2, 3, 4) without an inverse bind.
    ModelObjectPaletteExpectNear(rig.rows[8], Vector4{2, 0, 0, 0}, 1e-5f, "scale row x");
    ModelObjectPaletteExpectNear(rig.rows[9], Vector4{0, 3, 0, 0}, 1e-5f, "scale row y");
    ModelObjectPaletteExpectNear(rig.rows[10], Vector4{0, 0, 4, 0}, 1e-5f, "scale row z");
}

// {count, flags, entries} as the model data holds it.
std::vector<uint32_t> DistanceTable(int32_t flags, const std::vector<std::array<float, 4>>& entries)
{
    // Each entry: joint ids, far, near; both points at the joints' origins.
    std::vector<uint32_t> words{static_cast<uint32_t>(entries.size()), static_cast<uint32_t>(flags)};
    for (const auto& e : entries) {
        words.push_back(static_cast<uint32_t>(static_cast<int32_t>(e[0])));
        words.push_back(static_cast<uint32_t>(static_cast<int32_t>(e[1])));
        for (int i = 0; i < 6; ++i)
            words.push_back(0);
        uint32_t bits;
        std::memcpy(&bits, &e[2], 4);
        words.push_back(bits);
        std::memcpy(&bits, &e[3], 4);
        words.push_back(bits);
        words.push_back(0);
        words.push_back(0);
    }
    return words;
}

TEST(ModelObjectPalette, DistanceWeightsRampFromNearToFar)
{
    SkinRig rig;
    ASSERT_NE(rig.model, nullptr);
    // Joint 0 at the origin, joint 1 at x = d; near 1, far 3.
    rig.joints[0] = ModelObjectPaletteRigid(0, Vector4{1, 0, 0, 0}, Vector4{0, 0, 0, 1});
    const std::vector<uint32_t> table = DistanceTable(0, {{0, 1, 3, 1}, {0, 1, 1, 1}, {0, 7, 3, 1}});
    ASSERT_FALSE(rig.model->SetJointDistanceTable(table.data(), table.size() * 4 - 1)) << "entries past the bytes";
    ASSERT_TRUE(rig.model->SetJointDistanceTable(table.data(), table.size() * 4));
    std::vector<Vector4> weights(3, kUnwritten);
    rig.object.SetJointDistanceWeights(weights.data(), 3);
    struct Case {
        float distance, ramp, flat;
    };
    // The second entry has far = near: 1 within near, 0 beyond.
    const Case cases[] = {{0.5f, 1, 1}, {1, 1, 1}, {2, 0.5f, 0}, {3, 0, 0}, {5, 0, 0}};
    for (const Case& c : cases) {
        rig.joints[1] = ModelObjectPaletteRigid(0, Vector4{1, 0, 0, 0}, Vector4{c.distance, 0, 0, 1});
        rig.object.UpdateDistanceWeights();
        ModelObjectPaletteExpectNear(weights[0], Vector4{c.ramp, 0, 0, 0}, 1e-6f, "ramp at " + std::to_string(c.distance));
        ModelObjectPaletteExpectNear(weights[1], Vector4{c.flat, 0, 0, 0}, 0, "far = near at " + std::to_string(c.distance));
        ModelObjectPaletteExpectNear(weights[2], kUnwritten, 0, "an unmapped id keeps the weight");
    }

    // A table that needs the attach parent changes nothing without one.
    const std::vector<uint32_t> parented = DistanceTable(1, {{0, 1, 3, 1}});
    ASSERT_TRUE(rig.model->SetJointDistanceTable(parented.data(), parented.size() * 4));
    weights.assign(3, kUnwritten);
    rig.object.UpdateDistanceWeights();
    ModelObjectPaletteExpectNear(weights[0], kUnwritten, 0, "no attach parent");
    rig.object.attachParent = &rig.parent;
    rig.object.UpdateDistanceWeights();
    EXPECT_EQ(weights[0].x, 0.0f) << "joints 5 apart";
    rig.object.attachParent = nullptr;
    rig.model->SetJointDistanceTable(nullptr, 0);
}

}  // namespace
