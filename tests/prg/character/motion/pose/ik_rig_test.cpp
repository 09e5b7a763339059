// The character IK rig over a small eighteen-link skeleton: building the
// tree through a provider, goals and the targets they become, the pose
// binding, and solving the joint buffer towards a goal.
#include "character/motion/pose/ik_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/model/ik/fbik_dynamic_link_tree.h"
#include "qmgl/model/ik/fbik_link_desc.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/pose/joint_buffer.h"
#include "qmgl/model/model_object.h"
#include "qmgl/model/pose/pose.h"
#include "support/engine_context_scope.h"
#include "support/model/g1m_writer.h"
#include "support/model/ik_pose_writer.h"
#include "support/recording_allocator.h"

namespace {

using Animation::IkRig;
using Math::Quaternion;
using Math::Vector4;

constexpr int32_t kJoints = 22;

// Joint parents of a small body: the canonical ids are the joint indices;
// joint 2 (the hips, link 0) hangs under the root in the bind pose.
const int32_t kParents[kJoints] = {-1, 0, 0, 2, 3, 2, 5, 4, 6, 2, 9, 10, 10, 10, 13, 10, 15, 16, 10, 18, 19, 17};

struct RigModel {
    testsupport::RecordingAllocator allocator;
    testsupport::EngineContextScope engine;
    qmgl::CG1MModel* data = nullptr;
    qmgl::CModelObject object;

    RigModel()
    {
        testsupport::G1MSkeletonSpec spec;
        for (int32_t j = 0; j < kJoints; ++j)
            spec.ids.push_back(static_cast<int16_t>(j));
        spec.joints.resize(kJoints);
        for (int32_t j = 0; j < kJoints; ++j) {
            spec.joints[size_t(j)].parent = kParents[j];
            const float position[4] = {0.1f * float(j % 3 - 1), 0.3f, 0.05f * float(j % 2), 1.0f};
            std::memcpy(spec.joints[size_t(j)].position, position, sizeof(position));
        }
        const std::vector<uint8_t> file =
            testsupport::G1MWriter().Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(spec)).Build();
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        data = qmgl::LoadG1MModel(&stream, nullptr, &allocator, nullptr);
        EXPECT_NE(data, nullptr);
        object.SetResources(data, nullptr, nullptr, nullptr);
    }
    ~RigModel()
    {
        object.ReleaseResources();
        if (data != nullptr)
            data->ReleaseReference();
    }
};

// Ball joints with wide limits, unit masses growing by link, a point
// a little along each link.
class FakeProvider final : public Animation::IIkRigProvider {
public:
    void Release(qmgl::IMemoryAllocator*) override { ++releases; }
    void Configure(qmgl::CJointBuffer*, const Animation::IkLinkData& data, Animation::PoseBinding* binding) override
    {
        joints = data.joints;
        word = data.word;
        if (!pairs.empty())
            binding->SetReparentPairs(pairs.data(), static_cast<int32_t>(pairs.size()));
    }
    void DescribeLink(int32_t link, qmgl::CPose*, const Animation::IkLinkData&, qmgl::S_FBIK_LINK_DESC* out) override
    {
        *out = testsupport::IkFreeMovingDescription(qmgl::kFbIkBall, link);
    }
    void LinkDefaults(int32_t link, qmgl::CPose*, const Animation::IkLinkData&, qmgl::S_FBIK_MASS* mass,
                      Vector4* point, Quaternion* offset) override
    {
        *mass = testsupport::IkMass(link, 1.0f + 0.1f * float(link), Vector4{0, 0.1f, 0, 0});
        *point = Vector4{0, 0.1f, 0, 0};
        *offset = Quaternion{0, 0, 0, 1};
    }
    void Settings(float out[4]) override
    {
        out[0] = 0.0f;
        out[1] = 1.0f;
        out[2] = 1.0f;
        out[3] = 0.5f;
    }

    int32_t releases = 0;
    const int32_t* joints = nullptr;
    uintptr_t word = 0;
    std::vector<Animation::PoseBinding::ReparentPair> pairs;
};

struct RigFixture {
    RigModel model;
    FakeProvider provider;
    qmgl::CJointBuffer buffer{&model.object, &model.allocator};
    IkRig rig{&provider, 77, &model.allocator};

    RigFixture() { buffer.ResetToBind(); }
};

TEST(IkRig, BuildMakesAnEighteenLinkTreeThroughTheProvider)
{
    RigFixture f;
    ASSERT_TRUE(f.rig.Build(&f.buffer));
    ASSERT_NE(f.rig.GetTree(), nullptr);
    EXPECT_EQ(f.rig.GetTree()->GetLinkCount(), 18);
    EXPECT_EQ(f.rig.GetTree()->GetDofCount(), 6 + 17 * 3);
    EXPECT_EQ(f.provider.word, 77u);
    for (int32_t i = 0; i < Animation::kIkRigLinkCount; ++i) {
        EXPECT_EQ(f.rig.GetLinkJoint(i), Animation::kIkRigCanonicalIds[i]) << i;
        EXPECT_EQ(f.provider.joints[i], Animation::kIkRigCanonicalIds[i]) << i;
    }
    EXPECT_EQ(f.rig.GetGoalCount(), 0);
    f.rig.Release();
    EXPECT_EQ(f.provider.releases, 1);
    EXPECT_EQ(f.rig.GetTree(), nullptr);
}

TEST(IkRig, GoalsAreCreatedOnceAndCountedOnce)
{
    RigFixture f;
    ASSERT_TRUE(f.rig.Build(&f.buffer));
    Animation::IkGoal* goal = f.rig.GetPositionGoal(3, false);
    ASSERT_NE(goal, nullptr);
    EXPECT_FLOAT_EQ(goal->weight, 2.5f);
    EXPECT_FLOAT_EQ(goal->gain, 0.33f);
    EXPECT_FLOAT_EQ(goal->point.y, 0.1f);  // the slot's default point
    goal->weight = 9.0f;
    EXPECT_EQ(f.rig.GetPositionGoal(3, false), goal);
    EXPECT_EQ(f.rig.GetGoalCount(), 1);
    EXPECT_FLOAT_EQ(goal->weight, 9.0f);
    EXPECT_EQ(f.rig.GetPositionGoal(3, true), goal);
    EXPECT_FLOAT_EQ(goal->weight, 2.5f);
    Animation::IkGoal* rotation = f.rig.GetRotationGoal(3, false);
    ASSERT_NE(rotation, nullptr);
    EXPECT_FLOAT_EQ(rotation->vector.w, 1.0f);
    EXPECT_EQ(f.rig.GetGoalCount(), 2);
    EXPECT_EQ(f.rig.GetPositionGoal(18, false), nullptr);
    EXPECT_EQ(f.rig.GetRotationGoal(-1, false), nullptr);
    f.rig.ClearPositionGoal(3);
    f.rig.ClearPositionGoal(3);
    EXPECT_EQ(f.rig.GetGoalCount(), 1);
    Animation::IkBalanceGoal* balance = f.rig.GetBalanceGoal(false);
    ASSERT_NE(balance, nullptr);
    EXPECT_FLOAT_EQ(balance->weight, 2.0f);
    EXPECT_FLOAT_EQ(balance->gain, 0.5f);
    EXPECT_EQ(balance->mask, 0);
}

TEST(IkRig, WithoutGoalsNothingIsSolvedAndTheBufferStays)
{
    RigFixture f;
    ASSERT_TRUE(f.rig.Build(&f.buffer));
    f.rig.SetTimeStep(1.0f / 60.0f);
    f.rig.TakeBuffer(&f.buffer);
    qmgl::S_FBIK_TARGET targets[4];
    EXPECT_EQ(f.rig.BuildTargets(targets, 4), 0);
    std::vector<qmgl::S_JOINT_RECORD> before(f.buffer.GetRecords(), f.buffer.GetRecords() + kJoints);
    f.buffer.GetRecords()[5].position.x = 42.0f;  // what the motion wrote
    before[5].position.x = 42.0f;
    EXPECT_FALSE(f.rig.Solve());
    f.rig.GiveBuffer(&f.buffer);
    EXPECT_EQ(std::memcmp(before.data(), f.buffer.GetRecords(), sizeof(qmgl::S_JOINT_RECORD) * kJoints), 0);
}

TEST(IkRig, RotationGoalModesChooseTargetAndMask)
{
    RigFixture f;
    ASSERT_TRUE(f.rig.Build(&f.buffer));
    const Quaternion wanted{0, 0.6f, 0, 0.8f};
    struct Case {
        const char* name;
        int32_t mode;
        uint8_t mask;
        bool absolute;
    };
    const Case cases[] = {{"mode 7 holds the current orientation", 7, 7, false},
                          {"mode -1 drives to the quaternion", -1, 0xFF, true}};
    for (const Case& c : cases) {
        Animation::IkGoal* goal = f.rig.GetRotationGoal(4, true);
        goal->mode = c.mode;
        goal->vector = wanted;
        goal->point = Quaternion{0, 0, 0.6f, 0.8f};
        qmgl::S_FBIK_TARGET target;
        ASSERT_EQ(f.rig.BuildTargets(&target, 1), 1) << c.name;
        EXPECT_EQ(target.type, qmgl::kFbIkTargetOrientation) << c.name;
        EXPECT_EQ(target.link, 4) << c.name;
        EXPECT_EQ(target.select.mask, c.mask) << c.name;
        EXPECT_EQ(target.select.useFrame, 0) << c.name;
        const Quaternion expected =
            c.absolute ? wanted
                       : Math::QuaternionMultiply(f.rig.GetPose()->GetModelJoint(f.rig.GetLinkJoint(4))->rotation,
                                                  goal->point);
        EXPECT_FLOAT_EQ(target.target.x, expected.x) << c.name;
        EXPECT_FLOAT_EQ(target.target.y, expected.y) << c.name;
        EXPECT_FLOAT_EQ(target.target.z, expected.z) << c.name;
        EXPECT_FLOAT_EQ(target.target.w, expected.w) << c.name;
    }
}

TEST(IkRig, APositionGoalBendsTheBufferTowardsIt)
{
    RigFixture f;
    ASSERT_TRUE(f.rig.Build(&f.buffer));
    f.rig.SetTimeStep(1.0f / 60.0f);
    f.rig.TakeBuffer(&f.buffer);
    const int32_t hand = f.rig.GetLinkJoint(17);
    const Vector4 start = f.rig.GetTree()->GetPose()->GetModelJoint(hand)->position;
    Animation::IkGoal* goal = f.rig.GetPositionGoal(17, false);
    goal->mode = -1;
    goal->point = Vector4{0, 0, 0, 0};
    goal->vector = Vector4{start.x + 0.15f, start.y - 0.1f, start.z + 0.1f, 1};
    f.rig.GetBalanceGoal(false)->mask = 5;
    const qmgl::S_JOINT_RECORD original = f.buffer.GetRecords()[hand];
    for (int32_t i = 0; i < 60; ++i) {
        f.rig.TakeBuffer(&f.buffer);
        ASSERT_TRUE(f.rig.Solve()) << i;
        f.rig.GiveBuffer(&f.buffer);
    }
    const Vector4 end = f.rig.GetTree()->GetPose()->GetModelJoint(hand)->position;
    const auto distance = [&](const Vector4& p) {
        return std::sqrt((p.x - goal->vector.x) * (p.x - goal->vector.x) + (p.y - goal->vector.y) * (p.y - goal->vector.y) +
                         (p.z - goal->vector.z) * (p.z - goal->vector.z));
    };
    EXPECT_LT(distance(end), 0.1f * distance(start));
    EXPECT_NE(std::memcmp(&original, &f.buffer.GetRecords()[hand], sizeof(original)), 0);

    // A stopped character (step 0) solves nothing and leaves the pose.
    f.rig.SetTimeStep(0.0f);
    f.rig.TakeBuffer(&f.buffer);
    const Vector4 held = f.rig.GetTree()->GetPose()->GetModelJoint(hand)->position;
    EXPECT_FALSE(f.rig.Solve());
    EXPECT_EQ(f.rig.GetTree()->GetPose()->GetModelJoint(hand)->position.x, held.x);
}

TEST(PoseBinding, AxisCodesGiveRowsAndTheirRotation)
{
    RigModel model;
    Animation::PoseBinding binding(&model.allocator);
    struct Case {
        int32_t code;
        Vector4 row;
    };
    const Case cases[] = {{1, {1, 0, 0, 0}},  {2, {0, 1, 0, 0}},  {3, {0, 0, 1, 0}},
                          {-1, {-1, 0, 0, 0}}, {-2, {0, -1, 0, 0}}, {-3, {0, 0, -1, 0}}};
    for (const Case& c : cases) {
        Vector4 row{9, 9, 9, 9};
        Animation::PoseBinding::AxisFromCode(c.code, &row);
        EXPECT_EQ(row.x, c.row.x) << c.code;
        EXPECT_EQ(row.y, c.row.y) << c.code;
        EXPECT_EQ(row.z, c.row.z) << c.code;
        EXPECT_EQ(row.w, 0.0f) << c.code;
    }
    Vector4 untouched{9, 9, 9, 9};
    Animation::PoseBinding::AxisFromCode(4, &untouched);
    EXPECT_EQ(untouched.x, 9.0f);
    EXPECT_EQ(untouched.w, 0.0f);

    const Animation::PoseBinding::AxisEntry entry{5, {-2, 3, -1}};
    ASSERT_TRUE(binding.SetAxisFrames(&entry, 1));
    Math::Matrix44 m;
    Math::MatrixFromQuaternion(&m, binding.GetAxisRotations()[0]);
    const Vector4 rows[3] = {{0, -1, 0, 0}, {0, 0, 1, 0}, {-1, 0, 0, 0}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(m.r[r].x, rows[r].x, 1e-6f) << r;
        EXPECT_NEAR(m.r[r].y, rows[r].y, 1e-6f) << r;
        EXPECT_NEAR(m.r[r].z, rows[r].z, 1e-6f) << r;
    }
    // The inverse rotation undoes it.
    const Quaternion both = Math::QuaternionMultiply(binding.GetAxisRotations()[0], binding.GetInverseAxisRotations()[0]);
    EXPECT_NEAR(std::fabs(both.w), 1.0f, 1e-6f);
}

TEST(PoseBinding, WithoutTablesJoint2HangsUnderJoint1WhileSolving)
{
    RigModel model;
    qmgl::CJointBuffer buffer(&model.object, &model.allocator);
    buffer.ResetToBind();
    Animation::PoseBinding binding(&model.allocator);
    qmgl::CPose* pose = qmgl::CPose::Create(kJoints, &model.allocator);
    binding.SampleIntoPose(&buffer, pose, false);
    EXPECT_EQ(pose->GetParent(2), 1);
    // Read back, joint 2 is relative to joint 0 again: the round trip keeps it.
    std::vector<qmgl::S_JOINT_RECORD> bind(buffer.GetRecords(), buffer.GetRecords() + kJoints);
    binding.ReadFromPose(pose, &buffer);
    for (int32_t j = 0; j < kJoints; ++j) {
        EXPECT_NEAR(buffer.GetRecords()[j].position.x, bind[size_t(j)].position.x, 1e-5f) << j;
        EXPECT_NEAR(buffer.GetRecords()[j].position.y, bind[size_t(j)].position.y, 1e-5f) << j;
    }
    pose->ReleaseReference();

    // With a reparenting pair, that pair is used instead.
    const Animation::PoseBinding::ReparentPair pair{3, 9};
    ASSERT_TRUE(binding.SetReparentPairs(&pair, 1));
    EXPECT_EQ(binding.GetPairCount(), 1);
    pose = qmgl::CPose::Create(kJoints, &model.allocator);
    binding.SampleIntoPose(&buffer, pose, false);
    EXPECT_EQ(pose->GetParent(3), 9);
    EXPECT_EQ(pose->GetParent(2), 0);
    pose->ReleaseReference();
}

}  // namespace
