// Root tracking of the strand part: the change test of root matrices, the
// rigid carry while paused, the root's scale, the estimated root motion and
// the placement from a root matrix.
#include <gtest/gtest.h>

#include <cmath>

#include "qmgl/cloth/cloth_root_motion.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "../strand_rig.h"

namespace {

using Math::Matrix44;
using Math::Vector4;
using qmgl::CStrandPart;
namespace Flag = qmgl::StrandFlag;
using strandtest::At;
using strandtest::FakeSkeleton;
using strandtest::Identity;
using strandtest::Length3;
using strandtest::Rig;
using strandtest::Scaled;

Matrix44 TurnedAboutZ(float angle, float x, float y, float z)
{
    Matrix44 m = At(x, y, z);
    m.r[0] = Vector4{std::cos(angle), std::sin(angle), 0.0f, 0.0f};
    m.r[1] = Vector4{-std::sin(angle), std::cos(angle), 0.0f, 0.0f};
    return m;
}

Vector4 Through(const Vector4& p, const Matrix44& m)
{
    return Vector4{p.x * m.r[0].x + p.y * m.r[1].x + p.z * m.r[2].x + p.w * m.r[3].x,
                   p.x * m.r[0].y + p.y * m.r[1].y + p.z * m.r[2].y + p.w * m.r[3].y,
                   p.x * m.r[0].z + p.y * m.r[1].z + p.z * m.r[2].z + p.w * m.r[3].z,
                   p.x * m.r[0].w + p.y * m.r[1].w + p.z * m.r[2].w + p.w * m.r[3].w};
}

void StrandRootExpectNear4(const Vector4& a, const Vector4& b, float tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
    EXPECT_NEAR(a.w, b.w, tolerance) << what;
}

TEST(StrandRoot, MatricesDifferBeyondTheirTolerancesOnly)
{
    struct Case {
        const char* name;
        int row, lane;
        float delta;
        bool differ;
    };
    const Case cases[] = {
        {"translation 0.0005", 3, 0, 0.0005f, false}, {"translation 0.002", 3, 1, 0.002f, true},
        {"axis 0.00005", 1, 2, 0.00005f, false},      {"axis 0.0002", 0, 0, 0.0002f, true},
        {"w column ignored", 2, 3, 5.0f, false},       {"translation w ignored", 3, 3, 5.0f, false},
    };
    for (const Case& c : cases) {
        const Matrix44 a = TurnedAboutZ(0.3f, 1.0f, 2.0f, 3.0f);
        Matrix44 b = a;
        (&b.r[c.row].x)[c.lane] += c.delta;
        EXPECT_EQ(qmgl::MatricesDiffer(a, b), c.differ) << c.name;
    }
    Matrix44 nan = Identity();
    nan.r[0].x = std::nanf("");
    EXPECT_TRUE(qmgl::MatricesDiffer(Identity(), nan));
}

TEST(StrandRoot, FirstUpdatePlacesTheNodesFromTheRoot)
{
    Rig rig;
    ASSERT_TRUE(rig.Strands({3, 3}, 1.0f));
    FakeSkeleton skeleton;
    skeleton.joints[0] = At(0.0f, 10.0f, 0.0f);
    rig.part->SetSkeleton(&skeleton, 0);
    rig.part->UpdateRoot(1.0f / 60.0f);
    EXPECT_NE(rig.part->GetFlags() & Flag::kStarted, 0u);
    for (uint32_t i = 0; i < rig.part->GetNodeCount(); ++i) {
        const qmgl::StrandNode& n = rig.part->GetNodes()[i];
        StrandRootExpectNear4(n.position, Through(n.restPosition, skeleton.joints[0]), 1e-6f, "placed");
        StrandRootExpectNear4(n.targetPosition, n.position, 0.0f, "target");
    }
    // Without a skeleton only the first placement runs: from the identity.
    Rig bare;
    ASSERT_TRUE(bare.Strands({2}, 1.0f));
    bare.part->GetNodes()[1].position = Vector4{5, 5, 5, 1};
    bare.part->UpdateRoot(1.0f / 60.0f);
    StrandRootExpectNear4(bare.part->GetNodes()[1].position, bare.part->GetNodes()[1].restPosition, 0.0f, "bare");
}

TEST(StrandRoot, PausedUpdateCarriesTheNodesRigidly)
{
    Rig rig;
    ASSERT_TRUE(rig.Strands({4}, 1.0f, 1));
    FakeSkeleton skeleton;
    rig.part->SetSkeleton(&skeleton, 0);
    qmgl::StrandCollisionShape& shape = rig.part->GetShapes()[0];
    shape.shapeFlags = 1;
    shape.description.kind = qmgl::StrandShapeKind::kSphere;
    shape.description.joint = 1;
    shape.description.localOffset = At(0.0f, 1.0f, 0.0f);
    rig.part->UpdateRoot(1.0f / 60.0f);
    // Bend the strand away from rest, give it velocities.
    qmgl::StrandNode* nodes = rig.part->GetNodes();
    for (uint32_t i = 1; i < 4; ++i) {
        nodes[i].position.x += 0.3f * static_cast<float>(i);
        nodes[i].velocity = Vector4{1.0f, 2.0f, 3.0f, 0.0f};
    }
    const Vector4 before[4] = {nodes[0].position, nodes[1].position, nodes[2].position, nodes[3].position};
    skeleton.joints[0] = TurnedAboutZ(0.7f, 3.0f, -2.0f, 1.0f);
    skeleton.joints[1] = At(5.0f, 0.0f, 0.0f);
    rig.part->UpdateRoot(0.0f);
    for (uint32_t i = 0; i < 4; ++i) {
        StrandRootExpectNear4(nodes[i].position, Through(before[i], skeleton.joints[0]), 1e-5f, "carried");
        if (i > 0)
            StrandRootExpectNear4(nodes[i].velocity, Vector4{1.0f, 2.0f, 3.0f, 0.0f}, 0.0f, "velocity kept");
    }
    // Shapes still follow their joints while paused.
    EXPECT_FLOAT_EQ(shape.shapeToModel.r[3].x, 5.0f);
    EXPECT_FLOAT_EQ(shape.shapeToModel.r[3].y, 1.0f);
    EXPECT_FLOAT_EQ(shape.modelToShape.r[3].x, -5.0f);

    // A change within the tolerance moves nothing.
    const Vector4 kept = nodes[2].position;
    skeleton.joints[0].r[3].x += 0.0005f;
    rig.part->UpdateRoot(0.0f);
    StrandRootExpectNear4(nodes[2].position, kept, 0.0f, "within tolerance");
}

TEST(StrandRoot, MoveWithRootCarriesOnceAndClears)
{
    Rig rig;
    ASSERT_TRUE(rig.Strands({3}, 1.0f));
    FakeSkeleton skeleton;
    rig.part->SetSkeleton(&skeleton, 0);
    rig.part->UpdateRoot(1.0f / 60.0f);
    rig.part->RequestRootHistoryReset();
    skeleton.joints[0] = At(0.0f, 0.0f, 4.0f);
    rig.part->UpdateRoot(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(rig.part->GetNodes()[2].position.z, 4.0f);
    EXPECT_EQ(rig.part->GetFlags() & Flag::kMoveWithRoot, 0u);
}

TEST(StrandRoot, RootScaleRescalesNodesAndRestLengths)
{
    Rig rig;
    ASSERT_TRUE(rig.Strands({3}, 1.0f));
    FakeSkeleton skeleton;
    skeleton.joints[0] = At(1.0f, 2.0f, 3.0f);
    rig.part->SetSkeleton(&skeleton, 0);
    rig.part->UpdateRoot(1.0f / 60.0f);
    qmgl::StrandNode* nodes = rig.part->GetNodes();
    for (uint32_t i = 0; i < 3; ++i) {
        nodes[i].originalRestLength = nodes[i].restLength;
        nodes[i].velocity = Vector4{1.0f, 1.0f, 1.0f, 1.0f};
    }

    // Axis lengths of 1.0005 count as 1: nothing changes.
    skeleton.joints[0] = Scaled(1.0005f, 1.0f, 2.0f, 3.0f);
    rig.part->UpdateRoot(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(rig.part->GetOutputScale(), 1.0f);
    EXPECT_FLOAT_EQ(nodes[2].velocity.x, 1.0f);

    const Vector4 t{1.0f, 2.0f, 3.0f, 1.0f};
    const Vector4 before = nodes[2].position;
    skeleton.joints[0] = Scaled(2.0f, 1.0f, 2.0f, 3.0f);
    rig.part->UpdateRoot(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(rig.part->GetOutputScale(), 2.0f);
    EXPECT_NEAR(Length3(nodes[2].position - t), 2.0f * Length3(before - t), 1e-5f);
    EXPECT_FLOAT_EQ(nodes[2].restLength, 2.0f);
    StrandRootExpectNear4(nodes[2].velocity, Vector4{}, 0.0f, "velocity cleared");

    // Scaled to 0 (a hidden model) and back: the scale is kept, no NaN.
    skeleton.joints[0] = Scaled(0.0f, 1.0f, 2.0f, 3.0f);
    rig.part->UpdateRoot(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(rig.part->GetOutputScale(), 2.0f);
    skeleton.joints[0] = Scaled(1.0f, 1.0f, 2.0f, 3.0f);
    rig.part->UpdateRoot(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(rig.part->GetOutputScale(), 1.0f);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::isfinite(nodes[i].position.x) && std::isfinite(nodes[i].position.y)) << i;
        EXPECT_TRUE(std::isfinite(nodes[i].restLength)) << i;
    }
    EXPECT_NEAR(Length3(nodes[2].position - t), Length3(before - t), 1e-5f);
}

TEST(StrandRoot, RootMotionFromTheLastThreeMatrices)
{
    Rig rig;
    ASSERT_TRUE(rig.Strands({2}, 1.0f));
    rig.part->SetFlags(Flag::kCentrifugal, true);
    FakeSkeleton skeleton;
    rig.part->SetSkeleton(&skeleton, 0);
    const float dt = 0.5f;
    // No motion: both vectors are (0, 1, 0, 0), twice over.
    for (int k = 0; k < 2; ++k) {
        rig.part->UpdateRoot(dt);
        rig.part->EstimateRootMotion(dt);
        StrandRootExpectNear4(rig.part->GetRootVelocity(), Vector4{0, 1, 0, 0}, 0.0f, "still velocity");
        StrandRootExpectNear4(rig.part->GetRootAcceleration(), Vector4{0, 1, 0, 0}, 0.0f, "still acceleration");
    }
    // Steady motion along x: speed 4 / dt, no acceleration... then a stop.
    skeleton.joints[0] = At(4.0f, 0.0f, 0.0f);
    rig.part->UpdateRoot(dt);
    rig.part->EstimateRootMotion(dt);
    StrandRootExpectNear4(rig.part->GetRootVelocity(), Vector4{1, 0, 0, 8.0f}, 1e-6f, "moving");
    StrandRootExpectNear4(rig.part->GetRootAcceleration(), Vector4{1, 0, 0, 16.0f}, 1e-5f, "starting");
    rig.part->UpdateRoot(dt);
    rig.part->EstimateRootMotion(dt);
    StrandRootExpectNear4(rig.part->GetRootVelocity(), Vector4{0, 1, 0, 0}, 0.0f, "stopped");
    StrandRootExpectNear4(rig.part->GetRootAcceleration(), Vector4{-1, 0, 0, 16.0f}, 1e-5f, "stopping");
    // A zero step only clears the acceleration.
    rig.part->EstimateRootMotion(0.0f);
    StrandRootExpectNear4(rig.part->GetRootAcceleration(), Vector4{}, 0.0f, "zero step");
}

TEST(StrandRoot, SpinRateShowsAtOnceWhileTheAxisIsSmoothed)
{
    Rig rig;
    ASSERT_TRUE(rig.Strands({2}, 1.0f));
    rig.part->SetFlags(Flag::kCentrifugal, true);
    FakeSkeleton skeleton;
    rig.part->SetSkeleton(&skeleton, 0);
    rig.part->UpdateRoot(1.0f);
    const Matrix44 turned = TurnedAboutZ(0.6f, 0.0f, 0.0f, 0.0f);
    Matrix44 relative = turned;
    relative.r[3] = Vector4{0, 0, 0, 1};
    Vector4 r;
    qmgl::RotationVectorFromMatrix(&r, relative);
    const float s = r.x * r.x + r.y * r.y + r.z * r.z;
    const float dt = s / 0.5f;  // a spin rate of 0.5
    skeleton.joints[0] = turned;
    rig.part->UpdateRoot(dt);
    rig.part->EstimateRootMotion(dt);
    const Vector4 spin = rig.part->GetRootSpin();
    EXPECT_NEAR(spin.w, 0.5f, 1e-5f);
    // From the old axis (0, 1, 0) 15 % of the way toward the new one.
    const Vector4 expected{0.0f, 0.85f, r.z > 0.0f ? 0.15f : -0.15f, 0.0f};
    const float length = Length3(expected);
    EXPECT_NEAR(spin.y, expected.y / length, 1e-5f);
    EXPECT_NEAR(spin.z, expected.z / length, 1e-5f);
}

TEST(StrandRoot, ResetPlacesFromTheJointAndKeepsTheHistory)
{
    Rig rig;
    ASSERT_TRUE(rig.Strands({3}, 1.0f));
    FakeSkeleton skeleton;
    rig.part->SetSkeleton(&skeleton, 0);
    rig.part->UpdateRoot(1.0f / 60.0f);
    skeleton.joints[0] = At(0.0f, 0.0f, 7.0f);
    rig.part->Reset();
    EXPECT_FLOAT_EQ(rig.part->GetNodes()[2].position.z, 7.0f);
    EXPECT_FLOAT_EQ(rig.part->GetPartMatrix().r[3].z, 0.0f);
    EXPECT_FLOAT_EQ(rig.part->GetPreviousMatrix().r[3].z, 0.0f);
    // The world matrix falls back on the model matrix when the skeleton
    // keeps no world matrices.
    skeleton.modelOnly = true;
    skeleton.joints[0] = At(0.0f, 0.0f, 9.0f);
    rig.part->Reset();
    EXPECT_FLOAT_EQ(rig.part->GetNodes()[2].position.z, 9.0f);
}

TEST(StrandRoot, BlendedJointFrameIsSquareAndScaled)
{
    Rig rig;
    ASSERT_TRUE(rig.Strands({2}, 1.0f));
    FakeSkeleton skeleton;
    skeleton.joints[1] = TurnedAboutZ(0.4f, 2.0f, 0.0f, 0.0f);
    skeleton.joints[2] = TurnedAboutZ(-0.4f, 0.0f, 4.0f, 0.0f);
    for (int j = 1; j <= 2; ++j) {
        for (int r = 0; r < 3; ++r)
            skeleton.joints[j].r[r] = skeleton.joints[j].r[r] * 2.0f;
    }
    rig.part->SetSkeleton(&skeleton, 0);
    qmgl::StrandAttachmentItem items[2] = {{1, 0.5f}, {2, 0.5f}};
    qmgl::StrandAttachment a{};
    a.attachFlags = 4;
    a.itemCount = 2;
    a.items = items;
    Matrix44 out;
    rig.part->BlendWeightedJoints(&out, a, false);
    // The two turns cancel: axes along x, y, z, scaled 2; the translation
    // is the weighted one.
    StrandRootExpectNear4(out.r[0], Vector4{2, 0, 0, 0}, 1e-5f, "row 0");
    StrandRootExpectNear4(out.r[1], Vector4{0, 2, 0, 0}, 1e-5f, "row 1");
    StrandRootExpectNear4(out.r[2], Vector4{0, 0, 2, 0}, 1e-5f, "row 2");
    StrandRootExpectNear4(out.r[3], Vector4{1, 2, 0, 1}, 1e-6f, "translation");

    // Rows 0 and 1 parallel: row 1 is turned first, the frame stays square.
    skeleton.joints[3] = Identity();
    skeleton.joints[3].r[1] = Vector4{1, 0, 0, 0};
    qmgl::StrandAttachmentItem one[1] = {{3, 1.0f}};
    a.itemCount = 1;
    a.items = one;
    rig.part->BlendWeightedJoints(&out, a, true);
    EXPECT_NEAR(Math::Dot3(out.r[0], out.r[1]), 0.0f, 1e-5f);
    EXPECT_NEAR(Math::Dot3(out.r[1], out.r[2]), 0.0f, 1e-5f);
    EXPECT_TRUE(std::isfinite(out.r[2].x) && Length3(out.r[2]) > 0.5f);
}

}  // namespace
