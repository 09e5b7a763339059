#include "qmgl/model/pose/pose_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/pose/joint_record.h"
#include "qmgl/model/model_object.h"
#include "support/recording_allocator.h"
#include "support/model/skeleton_builder.h"

namespace {

using Math::Matrix44;
using Math::Vector4;
using qmgl::S_JOINT_EDIT;
using qmgl::S_JOINT_RECORD;

constexpr float kHalfSqrt2 = 0.70710678f;

// A three-joint chain (ids 0-2 map to joints 2, 1, 0; id 3 maps to 7, past
// the joints) whose bind records carry scale (2, 1, 1) and a quarter turn
// about z on joint 1.
struct PoseRig {
    testsupport::RecordingAllocator allocator;
    qmgl::CG1MModel* model = nullptr;
    qmgl::CModelObject object;
    std::vector<Matrix44> matrices = std::vector<Matrix44>(3);
    std::vector<S_JOINT_RECORD> records = std::vector<S_JOINT_RECORD>(3);

    explicit PoseRig(bool scaled = true)
    {
        testsupport::ChainSkeletonSpec spec;
        spec.chainLengths = {2};
        spec.ids = {2, 1, 0, 7};
        spec.scaled = scaled;
        testsupport::G1MSkeletonSpec skeleton = testsupport::BuildChainSkeleton(spec);
        for (testsupport::G1MJointSpec& joint : skeleton.joints) {
            joint.scale[0] = 2;
            joint.position[0] = 1;
            joint.position[3] = 0.5f;
        }
        skeleton.joints[1].rotation[2] = kHalfSqrt2;
        skeleton.joints[1].rotation[3] = kHalfSqrt2;
        testsupport::G1MWriter writer;
        writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(skeleton));
        const std::vector<uint8_t> file = writer.Build();
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        model = qmgl::LoadG1MModel(&stream, nullptr, &allocator, nullptr);
        EXPECT_NE(model, nullptr);
        object.SetModelData(model);
        object.jointMatrices = matrices.data();
    }
    ~PoseRig()
    {
        object.ReleaseResources();
        if (model != nullptr)
            model->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    qmgl::CPoseBuffer Pose() { return qmgl::CPoseBuffer(&object, records.data()); }
};

bool SameRecord(const S_JOINT_RECORD& a, const S_JOINT_RECORD& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

void ExpectRow(const Vector4& row, const Vector4& expected, const std::string& what)
{
    EXPECT_NEAR(row.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(row.y, expected.y, 1e-6f) << what;
    EXPECT_NEAR(row.z, expected.z, 1e-6f) << what;
    EXPECT_NEAR(row.w, expected.w, 1e-6f) << what;
}

TEST(PoseBuffer, JointEditsByOperation)
{
    PoseRig rig;
    ASSERT_NE(rig.model, nullptr);
    const S_JOINT_RECORD start{{2, 3, 4, 99}, {0, 0, kHalfSqrt2, kHalfSqrt2}, {1, 2, 3, 1}};
    const float vector[4] = {0.5f, -1, 2, 0};
    const float turn[4] = {kHalfSqrt2, 0, 0, kHalfSqrt2};  // a quarter turn about x
    const Math::Quaternion z{0, 0, kHalfSqrt2, kHalfSqrt2};
    const Math::Quaternion x{kHalfSqrt2, 0, 0, kHalfSqrt2};
    struct Case {
        const char* name;
        uint16_t id;
        uint8_t operation;
        const float* operand;
        S_JOINT_RECORD expected;
    };
    const Case cases[] = {
        {"1 set translation", 0, 1, vector, {start.scale, start.rotation, {0.5f, -1, 2, 1}}},
        {"2 add translation", 0, 2, vector, {start.scale, start.rotation, {1.5f, 1, 5, 1}}},
        {"3 scale translation", 0, 3, vector, {start.scale, start.rotation, {0.5f, -2, 6, 1}}},
        {"4 set scale", 0, 4, vector, {{0.5f, -1, 2, 99}, start.rotation, start.position}},
        {"5 add scale", 0, 5, vector, {{2.5f, 2, 6, 99}, start.rotation, start.position}},
        {"6 scale scale", 0, 6, vector, {{1, -3, 8, 99}, start.rotation, start.position}},
        {"7 set rotation", 0, 7, turn, {start.scale, x, start.position}},
        {"8 rotation x o", 0, 8, turn, {start.scale, Math::QuaternionMultiply(z, x), start.position}},
        {"9 o x rotation", 0, 9, turn, {start.scale, Math::QuaternionMultiply(x, z), start.position}},
        {"an id past the map", 9, 1, vector, start},
        {"an id mapped past the joints", 3, 1, vector, start},
        {"operation 10", 0, 10, vector, start},
        {"operation 0", 0, 0, vector, start},
    };
    for (const Case& c : cases) {
        rig.records.assign(3, start);
        const S_JOINT_EDIT edit{c.id, c.operation, {}, c.operand};
        rig.Pose().ApplyJointEdits(&edit, 1);
        // Id 0 is joint 2; the others must not move.
        EXPECT_TRUE(SameRecord(rig.records[2], c.expected)) << c.name;
        EXPECT_TRUE(SameRecord(rig.records[0], start)) << c.name;
        EXPECT_TRUE(SameRecord(rig.records[1], start)) << c.name;
    }
    // The identity quaternion leaves a rotation as it was.
    const float identity[4] = {0, 0, 0, 1};
    rig.records.assign(3, start);
    const S_JOINT_EDIT edit{0, 8, {}, identity};
    rig.Pose().ApplyJointEdits(&edit, 1);
    EXPECT_TRUE(SameRecord(rig.records[2], start));
}

TEST(PoseBuffer, BindPoseCopiesAndRotationVectors)
{
    PoseRig rig;
    ASSERT_NE(rig.model, nullptr);
    qmgl::CPoseBuffer pose = rig.Pose();
    EXPECT_EQ(pose.GetJointCount(), 3);
    pose.CopyBindPose();
    const qmgl::S_G1M_SKELETON_ENTRY& skeleton = (*rig.model->GetSkeletons())[0];
    EXPECT_EQ(std::memcmp(rig.records.data(), skeleton.joints, 3 * sizeof(S_JOINT_RECORD)), 0);
    pose.CopyBindPoseAsRotationVectors2();
    ExpectRow(rig.records[0].rotation, Vector4{0, 0, 0, 0}, "the identity quaternion");
    ExpectRow(rig.records[1].rotation, Vector4{0, 0, 1.5707964f, 0}, "a quarter turn about z");
    ExpectRow(rig.records[1].position, Vector4{1, 0, 0, 0.5f}, "position with its w");
    EXPECT_EQ(rig.records[1].scale.x, 2.0f);
}

// Quaternion records scale the rows, rotation-vector records the columns.
TEST(PoseBuffer, LocalMatricesScaleRowsOrColumnsByRecordKind)
{
    PoseRig rig;
    ASSERT_NE(rig.model, nullptr);
    rig.object.SetBindPoseMatrices();
    ExpectRow(rig.matrices[1].r[0], Vector4{0, 2, 0, 0}, "quaternion row 0");
    ExpectRow(rig.matrices[1].r[1], Vector4{-1, 0, 0, 0}, "quaternion row 1");
    ExpectRow(rig.matrices[1].r[3], Vector4{1, 0, 0, 1}, "translation with w 1");

    std::vector<S_JOINT_RECORD> vectors(3);
    for (S_JOINT_RECORD& r : vectors)
        r = S_JOINT_RECORD{{2, 1, 1, 0}, {0, 0, 1.5707964f, 0}, {1, 2, 3, 0.5f}};
    rig.object.SetRotationVectorPoseMatrices(vectors.data());
    ExpectRow(rig.matrices[1].r[0], Vector4{0, 1, 0, 0}, "vector row 0");
    ExpectRow(rig.matrices[1].r[1], Vector4{-2, 0, 0, 0}, "vector row 1");
    ExpectRow(rig.matrices[1].r[3], Vector4{1, 2, 3, 0.5f}, "translation as stored");

    // A pose buffer goes the quaternion way; a mask of ones keeps everything.
    qmgl::CPoseBuffer pose = rig.Pose();
    pose.CopyBindPose();
    const std::vector<Matrix44> before = rig.matrices;
    const uint8_t ones[3] = {1, 1, 1};
    rig.object.SetPoseMatricesMasked(pose, ones);
    EXPECT_EQ(std::memcmp(rig.matrices.data(), before.data(), 3 * sizeof(Matrix44)), 0);
    const uint8_t one[3] = {1, 0, 1};
    rig.object.SetPoseMatricesMasked(pose, one);
    ExpectRow(rig.matrices[1].r[0], Vector4{0, 2, 0, 0}, "joint 1 only");
    EXPECT_EQ(std::memcmp(&rig.matrices[0], &before[0], sizeof(Matrix44)), 0);

    // Without the skeleton's scale flag every row stays a unit row.
    PoseRig plain(false);
    ASSERT_NE(plain.model, nullptr);
    qmgl::CPoseBuffer bind = plain.Pose();
    bind.CopyBindPose();
    plain.object.SetPoseMatrices(bind);
    for (int i = 0; i < 3; ++i) {
        const Vector4& r = plain.matrices[1].r[i];
        EXPECT_NEAR(r.x * r.x + r.y * r.y + r.z * r.z, 1.0f, 1e-6f) << i;
    }
    plain.object.SetRotationVectorPoseMatrices(vectors.data());
    ExpectRow(plain.matrices[1].r[1], Vector4{-1, 0, 0, 0}, "unscaled vector row 1");
}

TEST(PoseBuffer, MatrixOperationsAndEdits)
{
    PoseRig rig;
    ASSERT_NE(rig.model, nullptr);
    Matrix44 j{};
    qmgl::ComposeMatrix34(&j, Vector4{1, 1, 1, 0}, Math::Quaternion{0, 0, kHalfSqrt2, kHalfSqrt2}, Vector4{1, 2, 3, 1});
    Matrix44 m{};
    qmgl::ComposeMatrix34(&m, Vector4{2, 2, 2, 0}, Math::Quaternion{kHalfSqrt2, 0, 0, kHalfSqrt2},
                          Vector4{4, 5, 6, 2});
    Matrix44 rows34 = Math::MatrixMultiply(j, m);
    rows34.r[3] = Vector4{0, 0, 0, 1};
    for (int i = 0; i < 3; ++i)
        rows34.r[i].w = 0;
    Matrix44 lanes = j;
    lanes.r[3] = Vector4{4, 10, 18, 1};
    struct Case {
        int32_t operation;
        Matrix44 expected;
    };
    const Case cases[] = {{0, Math::MatrixMultiply(j, m)}, {1, rows34}, {2, Math::MatrixMultiply(m, j)},
                          {3, m},  {4, lanes}, {5, j}};
    for (const Case& c : cases) {
        const std::vector<Matrix44> operands(3, m);
        rig.matrices.assign(3, j);
        rig.object.jointMatrices = rig.matrices.data();
        rig.object.ApplyMatrixOperation(c.operation, operands.data());
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 4; ++i)
                ExpectRow(rig.matrices[size_t(k)].r[i], c.expected.r[i],
                          "operation " + std::to_string(c.operation) + " row " + std::to_string(i));
        // The same as an edit of id 1 (joint 1) only.
        rig.matrices.assign(3, j);
        const S_JOINT_EDIT edit{1, uint8_t(c.operation), {}, &m};
        rig.object.ApplyMatrixEdits(&edit, 1);
        for (int i = 0; i < 4; ++i)
            ExpectRow(rig.matrices[1].r[i], c.expected.r[i], "edit " + std::to_string(c.operation));
        EXPECT_EQ(std::memcmp(&rig.matrices[0], &j, sizeof(j)), 0);
    }
}

}  // namespace
