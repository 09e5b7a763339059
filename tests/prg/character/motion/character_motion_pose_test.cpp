// The character motion object writing its layers into the joint buffer.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "character/motion/character_motion_object.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/pose/joint_buffer.h"
#include "qmgl/model/pose/joint_record.h"
#include "qmgl/model/model_object.h"
#include "support/model/g1a_writer.h"
#include "support/recording_allocator.h"
#include "support/model/skeleton_builder.h"

namespace {

using Character::CharacterMotionObject;
using qmgl::S_JOINT_RECORD;

using Position = std::array<float, 3>;

// A motion holding each listed joint id still at a position, unrotated.
std::vector<uint8_t> StillMotion(const std::vector<std::pair<int32_t, Position>>& joints)
{
    testsupport::G1ASpec spec;
    spec.duration = 2.0f;
    spec.groups.emplace_back();
    for (const auto& [id, p] : joints) {
        testsupport::G1AEntrySpec entry;
        entry.id = id;
        entry.track.type = 4;  // rotation x, y, z, w, then translation x, y, z
        entry.track.curves = {testsupport::ConstantCurve(0, 2), testsupport::ConstantCurve(0, 2),
                              testsupport::ConstantCurve(0, 2), testsupport::ConstantCurve(1, 2),
                              testsupport::ConstantCurve(p[0], 2), testsupport::ConstantCurve(p[1], 2),
                              testsupport::ConstantCurve(p[2], 2)};
        spec.groups[0].push_back(entry);
    }
    return testsupport::BuildG1A(spec).bytes;
}

struct PoseRig {
    testsupport::RecordingAllocator allocator;
    qmgl::CG1MModel* model = nullptr;
    qmgl::CG1MModel* smaller = nullptr;
    qmgl::CModelObject object;
    qmgl::CJointBuffer buffer{&allocator};
    std::vector<qmgl::CG1AAnimation*> motions;

    PoseRig()
    {
        model = LoadModel(4);
        smaller = LoadModel(2);
        object.SetModelData(model);
    }
    ~PoseRig()
    {
        buffer.Release();
        object.ReleaseResources();
        for (qmgl::CG1AAnimation* motion : motions)
            motion->ReleaseReference();
        for (qmgl::CG1MModel* m : {model, smaller})
            if (m != nullptr)
                m->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    qmgl::CG1MModel* LoadModel(int16_t chain)
    {
        testsupport::ChainSkeletonSpec spec;
        spec.chainLengths = {chain};
        const std::vector<uint8_t> file =
            testsupport::G1MWriter()
                .Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(testsupport::BuildChainSkeleton(spec)))
                .Build();
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        return qmgl::LoadG1MModel(&stream, nullptr, &allocator, nullptr);
    }
    const qmgl::CG1AAnimation* Motion(const std::vector<std::pair<int32_t, Position>>& joints)
    {
        const std::vector<uint8_t> bytes = StillMotion(joints);
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        motions.push_back(qmgl::LoadG1AAnimation(&stream, &allocator));
        EXPECT_NE(motions.back(), nullptr);
        return motions.back();
    }
    const S_JOINT_RECORD& Joint(int32_t j) { return buffer.GetRecords()[j]; }
};

void ExpectPosition(const S_JOINT_RECORD& r, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(r.position.x, x, 1e-5f) << what;
    EXPECT_NEAR(r.position.y, y, 1e-5f) << what;
    EXPECT_NEAR(r.position.z, z, 1e-5f) << what;
}

TEST(CharacterMotionPose, TheMotionGoesOverTheBindPoseWithTheRootHeldAndJointTwoScaled)
{
    PoseRig rig;
    ASSERT_NE(rig.model, nullptr);
    const qmgl::CG1AAnimation* walk = rig.Motion({{1, {5, 5, 5}}, {2, {1, 2, 3}}, {3, {4, 4, 4}}});
    CharacterMotionObject motion(&rig.buffer);
    motion.BindSkeleton(&rig.object);
    ASSERT_EQ(rig.buffer.GetJointCount(), 5);
    const S_JOINT_RECORD bind4 = rig.Joint(4);

    // Idle: nothing is written.
    rig.buffer.GetRecords()[3].position.x = 99.0f;
    motion.ApplyToPose();
    EXPECT_EQ(rig.Joint(3).position.x, 99.0f);

    ASSERT_TRUE(motion.PlayMotion(walk, false, 0.0f, 0.0f, 0.5f, 1.0f, false));
    motion.Update(0.0f, 0.0f);
    motion.joint2TranslationScale = Math::Vector4{2.0f, 1.0f, 0.5f, 0.0f};
    rig.buffer.GetRecords()[1].rotation = Math::Quaternion{1, 0, 0, 0};
    motion.ApplyToPose();
    ExpectPosition(rig.Joint(1), 0, 0, 0, "joint 1 stays at the origin");
    EXPECT_EQ(rig.Joint(1).rotation.w, 1.0f);
    EXPECT_EQ(rig.Joint(1).rotation.x, 0.0f);
    ExpectPosition(rig.Joint(2), 2, 2, 1.5f, "joint 2 scaled");
    ExpectPosition(rig.Joint(3), 4, 4, 4, "joint 3 from the motion");
    ExpectPosition(rig.Joint(4), bind4.position.x, bind4.position.y, bind4.position.z, "joint 4 keeps its bind");
}

TEST(CharacterMotionPose, CrossfadesBlendByTheFadeAndAChangedJointTwoFlagPicksItsMask)
{
    struct Case {
        const char* what;
        bool joint2Flag;  // of the new motion; the old one's is clear
        bool joint2Blends;
        float joint2Kept;  // joint 2's x when it is not blended
    };
    const Case cases[] = {
        {"same flag: joint 2 blends", false, true, 0.0f},
        {"flag set: joint 2 keeps the old motion", true, false, 1.0f},
    };
    for (const Case& c : cases) {
        PoseRig rig;
        ASSERT_NE(rig.model, nullptr);
        const qmgl::CG1AAnimation* from = rig.Motion({{2, {1, 0, 0}}, {3, {4, 4, 4}}});
        const qmgl::CG1AAnimation* to = rig.Motion({{2, {3, 0, 0}}, {3, {8, 8, 8}}});
        CharacterMotionObject motion(&rig.buffer);
        motion.BindSkeleton(&rig.object);
        ASSERT_TRUE(motion.PlayMotion(from, false, 0.0f, 0.0f, 0.0f, 1.0f, false));
        motion.Update(0.0f, 0.0f);
        ASSERT_TRUE(motion.PlayMotion(to, c.joint2Flag, 1.0f, 0.0f, 0.0f, 1.0f, false));
        motion.Update(0.25f, 0.25f);
        ASSERT_GT(motion.GetBlendRemaining(), 0.0f) << c.what;
        const float w = (motion.GetBlendDuration() - motion.GetBlendRemaining()) / motion.GetBlendDuration();
        ASSERT_GT(w, 0.0f);
        ASSERT_LT(w, 1.0f);
        motion.ApplyToPose();
        EXPECT_NEAR(rig.Joint(3).position.x, 4.0f + 4.0f * w, 1e-4f) << c.what;
        const float joint2 = c.joint2Blends ? 1.0f + 2.0f * w : c.joint2Kept;
        EXPECT_NEAR(rig.Joint(2).position.x, joint2, 1e-4f) << c.what;
    }
}

TEST(CharacterMotionPose, AnOverlayBlendsByItsWeight)
{
    PoseRig rig;
    ASSERT_NE(rig.model, nullptr);
    const qmgl::CG1AAnimation* base = rig.Motion({{3, {4, 4, 4}}});
    const qmgl::CG1AAnimation* overlay = rig.Motion({{3, {0, 0, 0}}});
    CharacterMotionObject motion(&rig.buffer);
    motion.BindSkeleton(&rig.object);
    ASSERT_TRUE(motion.PlayMotion(base, false, 0.0f, 0.0f, 0.0f, 1.0f, false));
    motion.Update(0.0f, 0.0f);
    motion.RequestOverlay(overlay, 0.0f, true);
    motion.ApplyPendingOverlay();
    motion.SetOverlayWeight(0.5f);
    motion.ApplyToPose();
    EXPECT_NEAR(rig.Joint(3).position.x, 2.0f, 1e-4f);
}

TEST(CharacterMotionPose, AModelWhoseSkeletonChangedSinceTheBindIsNotWritten)
{
    PoseRig rig;
    ASSERT_NE(rig.smaller, nullptr);
    const qmgl::CG1AAnimation* walk = rig.Motion({{0, {9, 9, 9}}, {1, {5, 5, 5}}});
    CharacterMotionObject motion(&rig.buffer);
    motion.BindSkeleton(&rig.object);
    ASSERT_TRUE(motion.PlayMotion(walk, false, 0.0f, 0.0f, 0.0f, 1.0f, false));
    motion.Update(0.0f, 0.0f);
    rig.object.SetModelData(rig.smaller);
    const S_JOINT_RECORD before = rig.Joint(0);
    motion.ApplyToPose();
    EXPECT_EQ(rig.Joint(0).position.x, before.position.x);
    // Bound again, the smaller skeleton is written.
    motion.BindSkeleton(&rig.object);
    EXPECT_EQ(rig.buffer.GetJointCount(), 3);
    motion.ApplyToPose();
    EXPECT_NEAR(rig.Joint(0).position.x, 9.0f, 1e-5f);

    // Without a joint buffer both do nothing.
    CharacterMotionObject loose(nullptr);
    loose.BindSkeleton(&rig.object);
    loose.ApplyToPose();
}

}  // namespace
