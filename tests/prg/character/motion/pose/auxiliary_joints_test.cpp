#include "character/motion/pose/auxiliary_joints.h"

#include <gtest/gtest.h>

#include <cmath>

#include "prg/character/recording_model.h"
#include "qmgl/core/math/matrix_ops.h"

namespace {

using testsupport::ModelCall;
using testsupport::ModelCallLog;
using testsupport::RecordingSkeleton;

Math::Matrix44 AuxRotationY(float angle, float x, float y, float z)
{
    Math::Matrix44 m = Math::MatrixRotationY(angle);
    m.r[3] = Math::Vector4{x, y, z, 1.0f};
    return m;
}

void ExpectAuxRotationNear(const Math::Matrix44& actual, const Math::Matrix44& expected, const char* name)
{
    for (int row = 0; row < 3; ++row) {
        EXPECT_NEAR(actual.r[row].x, expected.r[row].x, 1e-5f) << name << " row " << row;
        EXPECT_NEAR(actual.r[row].y, expected.r[row].y, 1e-5f) << name << " row " << row;
        EXPECT_NEAR(actual.r[row].z, expected.r[row].z, 1e-5f) << name << " row " << row;
    }
}


TEST(AuxiliaryJoints, AJointMissingFromTheMapIsSkippedAndTheOthersRun)
{
    RecordingSkeleton skeleton;
    std::initializer_list<int32_t> ids = {2,   3,   4,   5,   6,   13,  14,  15,  16,  17,  18,  19,  20,  200, 201,
                                          202, 203, 204, 205, 206, 207, 208, 210, 211, 212, 213, 214, 215, 216, 217};
    skeleton.SetJoints(ids);
    ModelCallLog::Get().Take();
    Character::UpdateAuxiliaryJoints(testsupport::RecordingSkeletonModel(&skeleton));
    int32_t writes = 0;
    for (const ModelCall& call : ModelCallLog::Get().Take()) {
        if (call.kind != ModelCall::kSetJointMatrix)
            continue;
        ++writes;
        EXPECT_NE(call.joint, 209);
        EXPECT_GE(call.joint, 200);
    }
    EXPECT_EQ(writes, 17);
    EXPECT_EQ(skeleton.joints.count(209), 0u);
}

TEST(AuxiliaryJoints, InterpolationHalfwayKeepsTheOwnTranslation)
{
    RecordingSkeleton skeleton;
    skeleton.SetJoints({4, 6, 207});
    skeleton.joints[6] = AuxRotationY(0.0f, 1, 2, 3);
    skeleton.joints[4] = AuxRotationY(1.2f, 4, 5, 6);
    skeleton.joints[207] = AuxRotationY(2.0f, 7, 8, 9);
    Character::UpdateAuxiliaryJoints(testsupport::RecordingSkeletonModel(&skeleton));
    const Math::Matrix44& m = skeleton.joints[207];
    ExpectAuxRotationNear(m, Math::MatrixRotationY(0.6f), "halfway");
    EXPECT_FLOAT_EQ(m.r[3].x, 7.0f);
    EXPECT_FLOAT_EQ(m.r[3].y, 8.0f);
    EXPECT_FLOAT_EQ(m.r[3].z, 9.0f);
    EXPECT_FLOAT_EQ(m.r[3].w, 1.0f);
}

TEST(AuxiliaryJoints, EveryModeKeepsACommonOrientation)
{
    Math::Matrix44 a = Math::RotationMatrixFromAxisAngle(Math::Vector4{0.48f, 0.6f, 0.64f, 0.0f}, 0.9f);
    a.r[3] = Math::Vector4{1, 2, 3, 1};
    Math::Matrix44 b = a;
    b.r[3] = Math::Vector4{-4, 5, 6, 1};
    for (int32_t mode = 0; mode <= 3; ++mode) {
        Math::Matrix44 m;
        Character::ComputeAuxiliaryJointMatrix(&m, a, b, mode, 0.3f);
        ExpectAuxRotationNear(m, a, ("mode " + std::to_string(mode)).c_str());
        EXPECT_FLOAT_EQ(m.r[3].x, 1.0f);
        EXPECT_FLOAT_EQ(m.r[3].w, 1.0f);
    }
}

TEST(AuxiliaryJoints, ATwistTurnsBOntoAsAxisBeforeBlending)
{
    // B is A turned 90 degrees about A's y axis: a y twist keeps that turn
    // (the axes already agree), an x twist first takes it out entirely.
    const Math::Matrix44 a = Math::MatrixRotationY(0.0f);
    const Math::Matrix44 b = Math::MatrixRotationY(1.5707964f);
    Math::Matrix44 m;
    Character::ComputeAuxiliaryJointMatrix(&m, a, b, 1, 1.0f);
    ExpectAuxRotationNear(m, b, "y twist");
    Character::ComputeAuxiliaryJointMatrix(&m, a, b, 0, 1.0f);
    Math::Vector4 x = m.r[0];
    EXPECT_NEAR(x.x, 1.0f, 1e-5f) << "x twist lines x up with A";
}

}  // namespace
