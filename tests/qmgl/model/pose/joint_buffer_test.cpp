#include "qmgl/model/pose/joint_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/quick_allocator.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/model_object.h"
#include "qmgl/model/pose/pose.h"
#include "support/model/g1m_writer.h"
#include "support/recording_allocator.h"

namespace jointbuffertest {

using qmgl::CJointBuffer;
using qmgl::S_JOINT_RECORD;

// A model object over a one-skeleton model with the given ids and parents.
struct BoundModel {
    testsupport::RecordingAllocator allocator;
    qmgl::CG1MModel* data = nullptr;
    qmgl::CModelObject object;

    BoundModel(const std::vector<int16_t>& ids, const std::vector<int32_t>& parents)
    {
        testsupport::G1MSkeletonSpec spec;
        spec.ids = ids;
        spec.joints.resize(parents.size());
        for (size_t j = 0; j < parents.size(); ++j)
            spec.joints[j].parent = parents[j];
        const std::vector<uint8_t> file =
            testsupport::G1MWriter().Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(spec)).Build();
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        data = qmgl::LoadG1MModel(&stream, nullptr, &allocator, nullptr);
        EXPECT_NE(data, nullptr);
        object.SetResources(data, nullptr, nullptr, nullptr);
    }
    ~BoundModel()
    {
        object.ReleaseResources();
        if (data != nullptr)
            data->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
};

std::vector<int32_t> Parents(int32_t count)
{
    std::vector<int32_t> parents(size_t(count), 0);
    parents[0] = -1;
    return parents;
}

void ExpectVector(const Math::Vector4& v, float x, float y, float z, float w, const char* what)
{
    EXPECT_FLOAT_EQ(v.x, x) << what;
    EXPECT_FLOAT_EQ(v.y, y) << what;
    EXPECT_FLOAT_EQ(v.z, z) << what;
    EXPECT_FLOAT_EQ(v.w, w) << what;
}

TEST(JointBuffer, SlotMapFollowsTheCanonicalIds)
{
    std::vector<int16_t> ids(31, -1);
    ids[3] = 7;
    ids[30] = 9;
    BoundModel model(ids, Parents(10));
    CJointBuffer buffer(&model.object, &model.allocator);
    ASSERT_EQ(buffer.GetSlotCount(), 10);
    EXPECT_EQ(buffer.GetSlotMap()[7], 3);
    EXPECT_EQ(buffer.GetSlotMap()[9], 25) << "id 30 is no canonical id";
    EXPECT_EQ(buffer.GetSlotMap()[0], 25);
    EXPECT_EQ(buffer.SlotToJoint(3), 7);
    EXPECT_EQ(buffer.SlotToJoint(4), -1) << "a negative entry as it is";
    EXPECT_EQ(buffer.SlotToJoint(31), -1);

    // Rebinding to the same joint count keeps the arrays.
    S_JOINT_RECORD* records = buffer.GetRecords();
    buffer.Bind(&model.object);
    EXPECT_EQ(buffer.GetRecords(), records);
    EXPECT_EQ(buffer.GetSlotMap()[7], 3);

    CJointBuffer empty(&model.allocator);
    EXPECT_EQ(empty.SlotToJoint(0), -1) << "no model";

    BoundModel shortTable({0, 1, 2, 3, 4}, Parents(6));
    CJointBuffer other(&shortTable.object, &shortTable.allocator);
    EXPECT_EQ(other.SlotToJoint(5), -1) << "past an id table of length 5";
    EXPECT_EQ(other.SlotToJoint(4), 4);
}

TEST(JointBuffer, RootMotionIsTakenFromJointOneAndTheRootsChildren)
{
    BoundModel model({0, 1, 2, 3}, {-1, 0, 1, 0});
    CJointBuffer buffer(&model.object, &model.allocator);
    buffer.ResetToBind();
    S_JOINT_RECORD* r = buffer.GetRecords();
    r[1].position = Math::Vector4{2, 1, 3, 1};
    r[2].position = Math::Vector4{1, 1, 1, 1};
    r[3].position = Math::Vector4{5, 0, 5, 1};
    r[3].rotation = Math::Quaternion{0, 0, 2, 0};

    qmgl::CPose* pose = qmgl::CPose::Create(4, &model.allocator);
    ASSERT_NE(pose, nullptr);
    std::vector<uint8_t> memory(65536);
    qmgl::CQuickAllocator scratch(memory.data(), memory.size());
    Math::Vector4 motion{9, 9, 9, 9};
    ASSERT_TRUE(buffer.ApplyToPose(&scratch, true, &motion, pose));
    ExpectVector(motion, 2, 0, 3, 0, "motion");
    ExpectVector(pose->GetLocalJoint(1)->position, 0, 1, 0, 0, "joint 1");
    ExpectVector(pose->GetLocalJoint(3)->position, 3, 0, 2, 0, "child of the root");
    ExpectVector(pose->GetLocalJoint(2)->position, 1, 1, 1, 0, "grandchild untouched");
    ExpectVector(pose->GetLocalJoint(2)->scale, 1, 1, 1, 1, "scale's fourth lane");
    ExpectVector(r[3].rotation, 0, 0, 1, 0, "the buffer's rotation normalised");
    EXPECT_EQ(pose->GetParent(3), 0);

    scratch.Reset();
    ASSERT_TRUE(buffer.ApplyToPose(&scratch, false, &motion, pose));
    ExpectVector(motion, 0, 0, 0, 0, "no extraction");
    ExpectVector(pose->GetLocalJoint(1)->position, 2, 1, 3, 0, "joint 1 kept");

    scratch.Reset();
    EXPECT_EQ(buffer.ApplyToPoseWithParent(3, 2, &scratch, false, &motion, pose), 0);
    EXPECT_EQ(pose->GetParent(3), 2);
    scratch.Reset();
    ASSERT_TRUE(buffer.ApplyToPoseJoint2UnderJoint1(&scratch, false, &motion, pose));
    EXPECT_EQ(pose->GetParent(2), 1);
    pose->ReleaseReference();
}

TEST(JointBuffer, ForeignParentsAreNotFollowed)
{
    // Joint 2 hangs under a joint of the attach parent: bit 31 set.
    BoundModel model({0, 1, 2}, {-1, 0, static_cast<int32_t>(0x80000004u)});
    CJointBuffer buffer(&model.object, &model.allocator);
    buffer.ResetToBind();
    buffer.GetRecords()[2].position = Math::Vector4{4, 5, 6, 1};
    qmgl::CPose* pose = qmgl::CPose::Create(3, &model.allocator);
    std::vector<uint8_t> memory(4096);
    qmgl::CQuickAllocator scratch(memory.data(), memory.size());
    Math::Vector4 motion;
    ASSERT_TRUE(buffer.ApplyToPose(&scratch, false, &motion, pose));
    EXPECT_EQ(pose->GetParent(2), -1);
    ExpectVector(pose->GetModelJoint(2)->position, 4, 5, 6, 0, "placed as a root");
    pose->ReleaseReference();
}

TEST(JointBuffer, ASkeletonTooLargeForTheScratchIsRefused)
{
    for (int32_t count : {1260, 1261}) {
        BoundModel model({0}, Parents(count));
        CJointBuffer buffer(&model.object, &model.allocator);
        buffer.ResetToBind();
        qmgl::CPose* pose = qmgl::CPose::Create(count, &model.allocator);
        ASSERT_NE(pose, nullptr);
        const qmgl::S_POSE_JOINT marker{{7, 7, 7, 7}, {0, 0, 0, 1}, {1, 1, 1, 1}};
        std::vector<qmgl::S_POSE_JOINT> marked(size_t(count), marker);
        pose->SetJoints(marked.data(), nullptr, false);
        // 16-byte aligned, as the callers' scratch blocks are.
        alignas(16) static uint8_t memory[65536];
        qmgl::CQuickAllocator scratch(memory, sizeof(memory));
        Math::Vector4 motion;
        const bool fits = count == 1260;
        EXPECT_EQ(buffer.ApplyToPose(&scratch, false, &motion, pose), fits) << count;
        EXPECT_LE(scratch.GetUsed(), sizeof(memory));
        EXPECT_FLOAT_EQ(pose->GetLocalJoint(count - 1)->position.x, fits ? 0.0f : 7.0f) << count;
        pose->ReleaseReference();
    }
    // A pose of another joint count is refused as well.
    BoundModel model({0}, Parents(3));
    CJointBuffer buffer(&model.object, &model.allocator);
    qmgl::CPose* pose = qmgl::CPose::Create(4, &model.allocator);
    std::vector<uint8_t> memory(4096);
    qmgl::CQuickAllocator scratch(memory.data(), memory.size());
    Math::Vector4 motion;
    EXPECT_FALSE(buffer.ApplyToPose(&scratch, false, &motion, pose));
    pose->ReleaseReference();
}

TEST(JointBuffer, SplineKernelsHitTheirEndPoints)
{
    const Math::Vector4 p[4] = {{1, 2, 3, 4}, {-2, 5, 1, 0}, {7, -1, 2, 3}, {0, 0, 9, 1}};
    Math::Vector4 out;
    qmgl::CatmullRom(&out, p[0], p[1], p[2], p[3], 0.0f);
    ExpectVector(out, -2, 5, 1, 0, "t = 0");
    qmgl::CatmullRom(&out, p[0], p[1], p[2], p[3], 1.0f);
    ExpectVector(out, 7, -1, 2, 3, "t = 1");

    auto axis = [](float x, float y, float z, float angle) {
        const float s = std::sin(angle / 2) / std::sqrt(x * x + y * y + z * z);
        return Math::Quaternion{x * s, y * s, z * s, std::cos(angle / 2)};
    };
    const Math::Quaternion q[4] = {axis(1, 0, 0, 0.3f), axis(0, 1, 0, 0.9f), axis(1, 1, 0, 1.4f),
                                   axis(0, 0, 1, 2.0f)};
    Math::Quaternion r;
    qmgl::QuaternionSquad(q[0], q[1], q[2], q[3], 0.0f, &r);
    ExpectVector(r, q[1].x, q[1].y, q[1].z, q[1].w, "squad t = 0");
    qmgl::QuaternionSquad(q[0], q[1], q[2], q[3], 1.0f, &r);
    for (float lane : {r.x - q[2].x, r.y - q[2].y, r.z - q[2].z, r.w - q[2].w})
        EXPECT_NEAR(lane, 0.0f, 1e-5f) << "squad t = 1";
}

TEST(JointBuffer, SplineTransferThroughFourBuffers)
{
    BoundModel model({0, 1, 2}, {-1, 0, 0});
    CJointBuffer b[4] = {CJointBuffer(&model.object, &model.allocator), CJointBuffer(&model.object, &model.allocator),
                         CJointBuffer(&model.object, &model.allocator), CJointBuffer(&model.object, &model.allocator)};
    for (int k = 0; k < 4; ++k) {
        b[k].ResetToBind();
        for (int32_t j = 0; j < 3; ++j)
            b[k].GetRecords()[j].position = Math::Vector4{float(k + j), float(10 * k), 1, 1};
    }
    qmgl::CPose* pose = qmgl::CPose::Create(3, &model.allocator);
    std::vector<uint8_t> memory(4096);
    qmgl::CQuickAllocator scratch(memory.data(), memory.size());
    Math::Vector4 motion;
    ASSERT_TRUE(b[0].ApplySplineToPose(b[1], b[2], b[3], 1.0f, &scratch, true, &motion, pose));
    ExpectVector(motion, 3, 0, 1, 0, "joint 1 of the third buffer");
    ExpectVector(pose->GetLocalJoint(1)->position, 0, 20, 0, 0, "joint 1 keeps its height");
    ExpectVector(pose->GetLocalJoint(2)->position, 0, 20, 0, 0, "joint 2 keeps its height");
    ExpectVector(pose->GetLocalJoint(0)->position, 2, 20, 1, 0, "the root moves on");
    ExpectVector(pose->GetLocalJoint(0)->scale, 1, 1, 1, 1, "scale");
    scratch.Reset();
    ASSERT_TRUE(b[0].ApplySplineToPoseJoint2UnderJoint1(b[1], b[2], b[3], 0.0f, &scratch, false, &motion, pose));
    EXPECT_EQ(pose->GetParent(2), 1);
    pose->ReleaseReference();
}

}  // namespace jointbuffertest
