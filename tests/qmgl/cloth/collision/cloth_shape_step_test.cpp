#include "qmgl/cloth/collision/cloth_shape_step.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cloth_shape_fixture.h"
#include "qmgl/cloth/collision/cloth_contact.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"

namespace {

using clothtest::Point;
using Math::Matrix44;
using Math::Vector4;
using qmgl::ClothShapeHistory;
using qmgl::ClothShapeStep;

constexpr float kTolerance = 1e-5f;

Matrix44 ClothShapeStepRotationZ(float angle)
{
    Matrix44 m;
    Math::MatrixFromEulerAngles(&m, Vector4{0, 0, angle, 0});
    return m;
}

void ExpectMatrixNear(const Matrix44& a, const Matrix44& b, float tolerance)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(Math::Lane(a.r[i], j), Math::Lane(b.r[i], j), tolerance) << "row " << i << " lane " << j;
}

TEST(ClothShapeStep, FirstSightGivesMinusOneAndNoMotionThenTheStepBetweenPoses)
{
    ClothShapeHistory history;
    ClothShapeStep record;
    const Matrix44 inverseRoot = clothtest::Translation(-1, 0, 0);
    ClothShapeStep::Write(&history, 1, 1.0f, 30.0f, clothtest::Translation(3, 0, 0), &record, 0, inverseRoot);
    EXPECT_EQ(record.contactValue, -1.0f);
    EXPECT_FALSE(record.IsActive());
    EXPECT_EQ(record.shapeIndex, 1u);
    EXPECT_FLOAT_EQ(record.currentPose.r[3].x, 2.0f);  // in root space
    EXPECT_FLOAT_EQ(record.translationStep.x, 0.0f);
    ExpectMatrixNear(record.rotationStep, Math::IdentityMatrix(), 0.0f);
    EXPECT_EQ(history.hasPrevious, 1u);

    // The next update moves and turns the shape: the record carries the
    // caller's contact value and the motion from the previous pose.
    Matrix44 moved = ClothShapeStepRotationZ(0.5f);
    moved.r[3] = Vector4{4, 1, 0, 1};
    ClothShapeStep::Write(&history, 1, 1.0f, 30.0f, moved, &record, 0, inverseRoot);
    EXPECT_EQ(record.contactValue, 30.0f);
    EXPECT_TRUE(record.IsActive());
    EXPECT_NEAR(record.translationStep.x, 1.0f, kTolerance);
    EXPECT_NEAR(record.translationStep.y, 1.0f, kTolerance);
    ExpectMatrixNear(record.rotationStep, ClothShapeStepRotationZ(0.5f), kTolerance);

    // Sub-step mode 2 takes half of the turn; other modes scale by the factor.
    ClothShapeStep::Write(&history, 2, 0.5f, 30.0f, clothtest::Translation(3, 0, 0), &record, 0, inverseRoot);
    ExpectMatrixNear(record.rotationStep, ClothShapeStepRotationZ(-0.25f), kTolerance);
    EXPECT_NEAR(record.translationStep.x, -0.5f, kTolerance);
}

TEST(ClothShapeStep, ADisabledInstanceIsSkippedByTheSolver)
{
    ClothShapeHistory history;
    ClothShapeStep record;
    const Matrix44 at = clothtest::Translation(0, 1, 0);
    ClothShapeStep::WriteInstance(&history, true, 1, 1.0f, 60.0f, at, &record, 0, Math::IdentityMatrix());
    ClothShapeStep::WriteInstance(&history, true, 1, 1.0f, 60.0f, at, &record, 0, Math::IdentityMatrix());
    EXPECT_TRUE(record.IsActive());
    ClothShapeStep::WriteInstance(&history, false, 1, 1.0f, 60.0f, at, &record, 0, Math::IdentityMatrix());
    EXPECT_EQ(record.contactValue, -1.0f);
    EXPECT_FALSE(record.IsActive());
}

TEST(ClothShapeStep, ScaleRotationOfAHalfTurnInModeTwoIsAQuarterTurn)
{
    const float pi = 3.14159265f;
    Matrix44 quarter;
    qmgl::ScaleRotation(&quarter, ClothShapeStepRotationZ(pi), 2, 0.0f);
    ExpectMatrixNear(quarter, ClothShapeStepRotationZ(pi / 2), kTolerance);
    Matrix44 third;
    qmgl::ScaleRotation(&third, ClothShapeStepRotationZ(1.2f), 3, 1.0f / 3.0f);
    ExpectMatrixNear(third, ClothShapeStepRotationZ(0.4f), kTolerance);
    Matrix44 none;
    qmgl::ScaleRotation(&none, Math::IdentityMatrix(), 3, 0.5f);
    ExpectMatrixNear(none, Math::IdentityMatrix(), kTolerance);
}

TEST(ClothShapeStep, TypeThreeShapesAreOrthonormalised)
{
    Matrix44 skewed = Math::IdentityMatrix();
    skewed.r[1] = Vector4{0.3f, 2.0f, 0.0f, 0.0f};
    skewed.r[2] = Vector4{0.0f, 0.0f, 4.0f, 0.0f};
    ClothShapeHistory history;
    ClothShapeStep record;
    ClothShapeStep::Write(&history, 0, 1.0f, 1.0f, skewed, &record, 3, Math::IdentityMatrix());
    const Matrix44& m = record.currentPose;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(Math::Vector3LengthSquared(m.r[i]), 1.0f, kTolerance) << i;
        EXPECT_NEAR(Math::Vector3Dot(m.r[i], m.r[(i + 1) % 3]), 0.0f, kTolerance) << i;
    }
    EXPECT_NEAR(m.r[2].z, 1.0f, kTolerance);
}

TEST(ClothShapeStep, AdvanceWalksTheSubStepsAndEndsOnTheFinalMatrix)
{
    ClothShapeStep step = clothtest::StaticShape(0, Math::IdentityMatrix());
    step.translationIncrement = Vector4{1, 0, 0, 0};
    step.finalMatrix = clothtest::Translation(2.5f, 0, 0);
    step.subStepsLeft = 3;
    step.Advance();
    EXPECT_FLOAT_EQ(step.CurrentWorld().r[3].x, 1.0f);
    EXPECT_FLOAT_EQ(step.PreviousWorld().r[3].x, 0.0f);
    EXPECT_FLOAT_EQ(step.CurrentInverse().r[3].x, -1.0f);
    step.Advance();
    step.Advance();
    EXPECT_FLOAT_EQ(step.CurrentWorld().r[3].x, 2.5f);
    EXPECT_FLOAT_EQ(step.PreviousWorld().r[3].x, 2.0f);
    // Advancing past the last sub-step (a further collision iteration)
    // holds the final pose.
    step.Advance();
    step.Advance();
    EXPECT_FLOAT_EQ(step.CurrentWorld().r[3].x, 2.5f);
    EXPECT_FLOAT_EQ(step.PreviousWorld().r[3].x, 2.5f);
    EXPECT_EQ(step.subStepsLeft, 0);

    // A singular step keeps the half's old inverse.
    Matrix44 flat = Math::IdentityMatrix();
    flat.r[2] = Vector4{};
    step.finalMatrix = flat;
    step.subStepsLeft = 1;
    const Matrix44 before = step.inverse[step.currentHalf ^ 1];
    step.Advance();
    ExpectMatrixNear(step.CurrentInverse(), before, 0.0f);
}

TEST(ClothCapsule, DistancesAndDepth)
{
    EXPECT_FLOAT_EQ(qmgl::CapsuleSegmentDistanceSq(1.5f, Point(0, 3.0f, 0)), 1.5f * 1.5f);
    EXPECT_FLOAT_EQ(qmgl::CapsuleSegmentDistanceSq(1.5f, Point(2, 0.5f, 0)), 4.0f);
    EXPECT_FLOAT_EQ(qmgl::CapsuleSegmentDistanceSq(1.5f, Point(0, -2.5f, 1)), 2.0f);

    ClothShapeStep capsule = clothtest::StaticShape(5, clothtest::Translation(10, 0, 0));
    capsule.radius = 1.0f;
    capsule.halfLength = 2.0f;
    float depth = -1.0f;
    EXPECT_TRUE(capsule.CapsuleDepth(&depth, Point(10.25f, 1.0f, 0)));
    EXPECT_FLOAT_EQ(depth, 0.75f);
    EXPECT_FALSE(capsule.CapsuleDepth(&depth, Point(12, 0, 0)));
    EXPECT_FLOAT_EQ(depth, 0.0f);
    float lengthSq = 0.0f;
    EXPECT_TRUE(capsule.IsOutsideUnitSphere(&lengthSq, Point(10, 2, 0)));
    EXPECT_FLOAT_EQ(lengthSq, 4.0f);
}

TEST(ClothCapsule, PushOutFollowsTheMotionOrLeavesAlongY)
{
    Vector4 point;
    Vector4 normal;
    // On the axis inside the segment, moving along +x: out along +x.
    qmgl::CapsulePushOut(1.0f, 2.0f, Point(0.5f, 1.0f, 0), Point(0, 1.0f, 0), &point, &normal, Vector4{});
    EXPECT_FLOAT_EQ(normal.x, 1.0f);
    EXPECT_GE(qmgl::CapsuleSegmentDistanceSq(2.0f, point), 1.0f);
    EXPECT_FLOAT_EQ(point.y, 1.0f);
    // Still at the origin: +y, past the upper sphere.
    qmgl::CapsulePushOut(1.0f, 2.0f, Point(0, 0, 0), Point(0, 0, 0), &point, &normal, Vector4{});
    EXPECT_FLOAT_EQ(normal.y, 1.0f);
    EXPECT_GE(point.y, 3.0f);
    EXPECT_LT(point.y, 3.0f + 0.125f + kTolerance);
}

// Far from the origin r/8 no longer moves the point: the loop stops there.
TEST(ClothCapsule, PushOutEndsForLargeCoordinates)
{
    Vector4 point;
    Vector4 normal;
    qmgl::CapsulePushOut(1.0f, 1e9f, Point(0, 1e8f, 0), Point(0, 1e8f, 0), &point, &normal, Vector4{});
    EXPECT_FLOAT_EQ(normal.y, 1.0f);
    EXPECT_FLOAT_EQ(point.y, 1e8f);
}

TEST(ClothCapsule, SweptContactPutsANodeInsideOnTheSurface)
{
    ClothShapeStep capsule = clothtest::StaticShape(5, Math::IdentityMatrix());
    capsule.radius = 1.0f;
    capsule.halfLength = 2.0f;
    qmgl::ClothContact record{};
    EXPECT_FALSE(capsule.SweptCapsuleContact(&record, Point(3, 0, 0), Point(4, 0, 0), 1.0f, 0.1f));
    // Ends inside a standing capsule: onto the surface beside the axis.
    ASSERT_TRUE(capsule.SweptCapsuleContact(&record, Point(0.5f, 1.0f, 0), Point(2.0f, 1.0f, 0), 1.0f, 0.0f));
    EXPECT_TRUE(record.HasContact());
    EXPECT_NEAR(record.position.x, 1.0f, kTolerance);
    EXPECT_NEAR(record.position.y, 1.0f, kTolerance);
    EXPECT_NEAR(record.normal.x, 1.0f, kTolerance);
    EXPECT_FLOAT_EQ(record.HitFraction(), 0.01f);
}

}  // namespace
