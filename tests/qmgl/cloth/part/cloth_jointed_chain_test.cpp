#include "qmgl/cloth/part/cloth_jointed_chain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qmgl/cloth/part/chain_solver.h"
#include "qmgl/cloth/collision/cloth_contact.h"
#include "qmgl/cloth/cloth_root_motion.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/pose/joint_record.h"
#include "qmgl/cloth/collision/cloth_shape_fixture.h"

namespace {

using Math::Vector4;
using clothtest::Placement;
using clothtest::Point;
using clothtest::StaticShape;

float Dot(const Vector4& a, const Vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float Length(const Vector4& v)
{
    return std::sqrt(Dot(v, v));
}

void ExpectNear3(const Vector4& a, const Vector4& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A straight chain along x from the origin, segment k of current length
// lengths[k] and rest length 1, unit inverse areas.
std::vector<qmgl::ClothJointedNode> StraightChain(const std::vector<float>& lengths)
{
    std::vector<qmgl::ClothJointedNode> chain(lengths.size());
    float x = 0.0f;
    for (size_t k = 0; k < lengths.size(); ++k) {
        qmgl::ClothJointedNode& s = chain[k];
        s.basis = Math::IdentityMatrix();
        s.basis.r[3] = Point(x, 0, 0);
        s.RebuildInverse();
        s.length = lengths[k];
        s.restLength = 1.0f;
        s.inverseArea = 1.0f;
        x += lengths[k];
    }
    return chain;
}

// The predicted length of segment k after a step of dt.
float PredictedLength(const std::vector<qmgl::ClothJointedNode>& chain, size_t k, float dt)
{
    Vector4 motion = chain[k].correction;
    if (k > 0)
        motion = motion - chain[k - 1].correction;
    return Length(chain[k].X() * chain[k].length + motion * dt);
}

TEST(ClothJointedChain, AlignToTurnsTheBasisAndKeepsItForADegenerateEnd)
{
    qmgl::ClothJointedNode s;
    s.basis = Math::IdentityMatrix();
    s.basis.r[3] = Point(1, 0, 0);
    s.AlignTo(Point(1, 2, 0));
    ExpectNear3(s.basis.r[0], Vector4{0, 1, 0, 0});
    ExpectNear3(s.basis.r[1], Vector4{-1, 0, 0, 0});
    ExpectNear3(s.basis.r[2], Vector4{0, 0, 1, 0});
    EXPECT_NEAR(s.length, 2.0f, 1e-6f);
    // The inverse takes the start to the origin and the end onto local x.
    const Vector4 local = clothtest::Transform(Point(1, 2, 0), s.inverse);
    ExpectNear3(local, Vector4{2, 0, 0, 0});

    const Math::Matrix44 before = s.basis;
    s.AlignTo(Point(1, 0, 0));
    EXPECT_FLOAT_EQ(s.length, 1e-6f);
    for (int row = 0; row < 4; ++row)
        ExpectNear3(s.basis.r[row], before.r[row], 0.0f);
}

TEST(ClothJointedChain, RotationVectorOfTheIdentityAndOfAQuarterTurn)
{
    Vector4 v;
    qmgl::RotationVectorFromMatrix(&v, Math::IdentityMatrix());
    ExpectNear3(v, Vector4{}, 0.0f);
    Math::Matrix44 quarter = Math::IdentityMatrix();
    quarter.r[0] = Vector4{0, 1, 0, 0};
    quarter.r[1] = Vector4{-1, 0, 0, 0};
    qmgl::RotationVectorFromMatrix(&v, quarter);
    ExpectNear3(v, Vector4{0, 0, 3.1415927f - std::sqrt(2.0f), 0}, 1e-5f);  // about 1.7274, not pi / 2
    EXPECT_EQ(v.w, 0.0f);
}

TEST(ClothJointedChain, FollowTheLeaderPlacesEachEndAtItsRestLength)
{
    std::vector<qmgl::ClothJointedNode> chain = StraightChain({0.5f, 1.0f});
    const Vector4 tip = Point(0.5f, 1.0f, 0.0f);
    qmgl::FollowLeaderCorrections(2, chain.data(), 0.0f, tip);
    ExpectNear3(chain[0].correction, Vector4{}, 0.0f);
    ExpectNear3(chain[1].correction, Vector4{}, 0.0f);

    qmgl::FollowLeaderCorrections(2, chain.data(), 0.1f, tip);
    ExpectNear3(chain[0].correction, Vector4{5, 0, 0, 0});
    // The first end lands at (1, 0, 0); the tip is pulled to 1 from it.
    const Vector4 toTip = tip - Point(1, 0, 0);
    const Vector4 end = Point(1, 0, 0) + toTip * (1.0f / Length(toTip));
    ExpectNear3(chain[1].correction, (end - tip) * 10.0f, 1e-4f);
}

TEST(ClothJointedChain, LengthSolveRestoresRestLengthsOfAStraightChain)
{
    // Along a straight chain the linear solve is exact.
    std::vector<qmgl::ClothJointedNode> chain = StraightChain({1.2f, 0.9f, 1.1f});
    chain[2].correction = Vector4{0.5f, 0, 0, 0};
    std::vector<qmgl::ClothSolverRow> rows(3);
    std::vector<Vector4> directions(3);
    qmgl::SolveSegmentLengths(3, chain.data(), 0.1f, rows.data(), false, directions.data());
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(PredictedLength(chain, k, 0.1f), 1.0f, 1e-4f) << k;
        ExpectNear3(directions[k], Vector4{1, 0, 0, 0});
    }

    // A bent chain with a pinned tip: the tip's correction stays and the
    // length errors shrink to second order.
    std::vector<qmgl::ClothJointedNode> bent = StraightChain({1.1f, 0.9f, 1.1f});
    bent[1].basis.r[0] = Vector4{0, 1, 0, 0};
    bent[1].basis.r[1] = Vector4{-1, 0, 0, 0};
    bent[1].basis.r[3] = Point(1.1f, 0, 0);
    bent[2].basis.r[3] = Point(1.1f, 0.9f, 0);
    bent[2].correction = Vector4{0.3f, 0, 0, 0};
    qmgl::SolveSegmentLengths(3, bent.data(), 0.1f, rows.data(), true, directions.data());
    ExpectNear3(bent[2].correction, Vector4{0.3f, 0, 0, 0}, 0.0f);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(PredictedLength(bent, k, 0.1f), 1.0f, 0.04f) << k;  // from errors of 0.1 to 0.13

    // One segment: pulled back onto its rest length unless pinned.
    std::vector<qmgl::ClothJointedNode> one = StraightChain({1.5f});
    Vector4 direction;
    qmgl::SolveSegmentLengths(1, one.data(), 0.1f, rows.data(), false, &direction);
    EXPECT_NEAR(PredictedLength(one, 0, 0.1f), 1.0f, 1e-5f);
}

TEST(ClothJointedChain, VelocitySolveRemovesStretchingMotion)
{
    std::vector<qmgl::ClothJointedNode> chain = StraightChain({1.0f, 1.0f, 1.0f});
    chain[0].correction = Vector4{1, 0.5f, 0, 0};
    chain[1].correction = Vector4{-2, 0, 0, 0};
    chain[2].correction = Vector4{3, 0, 1, 0};
    std::vector<qmgl::ClothSolverRow> rows(3);
    qmgl::SolveSegmentVelocities(3, chain.data(), rows.data(), false);
    EXPECT_NEAR(chain[0].correction.x, 0.0f, 1e-5f);
    EXPECT_NEAR(chain[1].correction.x - chain[0].correction.x, 0.0f, 1e-5f);
    EXPECT_NEAR(chain[2].correction.x - chain[1].correction.x, 0.0f, 1e-5f);
    EXPECT_NEAR(chain[0].correction.y, 0.5f, 1e-6f);  // across the axis: untouched
    EXPECT_NEAR(chain[2].correction.z, 1.0f, 1e-6f);

    // One segment keeps a lengthening correction and loses a shortening one.
    std::vector<qmgl::ClothJointedNode> one = StraightChain({1.0f});
    one[0].correction = Vector4{2, 1, 0, 0};
    qmgl::SolveSegmentVelocities(1, one.data(), rows.data(), false);
    ExpectNear3(one[0].correction, Vector4{2, 1, 0, 0}, 0.0f);
    one[0].correction = Vector4{-2, 1, 0, 0};
    qmgl::SolveSegmentVelocities(1, one.data(), rows.data(), false);
    ExpectNear3(one[0].correction, Vector4{0, 1, 0, 0}, 0.0f);
}

TEST(ClothJointedChain, RestSetUpFromJoints)
{
    qmgl::S_JOINT_RECORD joints[2];
    for (qmgl::S_JOINT_RECORD& j : joints) {
        j.scale = Vector4{1, 1, 1, 1};
        j.rotation = Vector4{0, 0, 0, 1};
    }
    joints[0].position = Point(0, 5, 0);
    joints[1].position = Point(2, 0, 0);
    qmgl::ClothJointedLayoutEntry entries[3] = {};
    entries[0].joint = 0;
    entries[0].shape = Vector4{2, 0.2f, 3.0f, 0};
    entries[1].joint = 1;
    entries[1].shape = Vector4{1.5f, 0.2f, 3.0f, 0};
    entries[2].joint = 7;  // outside the table: placed by the identity
    entries[2].shape = Vector4{1, 0.2f, 3.0f, 0};
    qmgl::ClothJointedChainLayout layout;
    layout.entries = entries;
    layout.count = 3;
    layout.stiffness = Vector4{1, 2, 3, 0};
    layout.rootStiffness = Vector4{0, 0, 0, 0};
    qmgl::ClothJointedNode segments[3];
    qmgl::SetupJointedChainRest(segments, layout, joints, 2, 1.0f);

    ExpectNear3(segments[1].Position(), Point(2, 5, 0));
    ExpectNear3(segments[2].Position(), Point(2, 5, 0));
    EXPECT_FLOAT_EQ(segments[0].restLength, 2.0f);
    EXPECT_FLOAT_EQ(segments[0].length, 2.0f);
    // Radius 1 raised to half of max(1, 0.2); radius 2 to half of 3.
    EXPECT_FLOAT_EQ(segments[0].radius1, 0.5f);
    EXPECT_FLOAT_EQ(segments[0].radius2, 3.0f);
    const float inverseArea = 1.0f / (3.1415927f * 0.5f * 3.0f);
    EXPECT_NEAR(segments[0].inverseArea, inverseArea, 1e-6f);
    // The root takes the root stiffness (0); the middle one, t = 0.5, the
    // layout's; the harmonic mean of equal segments is their own.
    EXPECT_EQ(segments[0].stiffness.y, 0.0f);
    EXPECT_NEAR(segments[1].stiffness.y, 2.0f * (1.0f / inverseArea) * 98.0f, 1e-2f);
    EXPECT_EQ(segments[1].stiffness.w, 1.0f);
}

TEST(ClothJointedChain, SegmentEndsTakeTheirContacts)
{
    // Segment 0 points down to the start of segment 1 at (0, 2, 0), which
    // falls onto a unit sphere at the origin.
    std::vector<qmgl::ClothJointedNode> chain = StraightChain({2.0f, 1.0f});
    chain[1].basis.r[3] = Point(0, 2, 0);
    chain[0].correction = Vector4{0, -15, 0, 0};
    qmgl::ClothShapeStep sphere = StaticShape(0, Placement(1, 1, 1, Vector4{}, Point(0, 0, 0)));
    qmgl::ClothContact contacts[2]{};
    Vector4 tip = Point(10, 10, 10);
    qmgl::CollideSegmentEnds(2, chain.data(), 1, contacts, &sphere, 0.1f, &tip, false);
    ASSERT_TRUE(contacts[0].HasContact());
    EXPECT_FALSE(contacts[1].HasContact());
    ExpectNear3(chain[1].Position() + chain[0].correction * 0.1f, contacts[0].position, 1e-4f);
    EXPECT_GT(contacts[0].position.y, 0.99f);
    ExpectNear3(tip, Point(10, 10, 10), 0.0f);
}

TEST(ClothJointedChain, BasisCollisionOfOneSegmentOnlyMovesItsTip)
{
    std::vector<qmgl::ClothJointedNode> chain = StraightChain({1.5f});
    chain[0].restLength = 1.5f;
    qmgl::ClothShapeStep sphere = StaticShape(0, Placement(1, 1, 1, Vector4{}, Point(1.5f, 0, 0)));
    qmgl::CollideSegmentBases(1, chain.data(), 1, &sphere, false);
    ExpectNear3(chain[0].Position(), Point(0, 0, 0), 0.0f);
    // The tip at the sphere's centre leaves along the segment's Y axis.
    EXPECT_NEAR(chain[0].length, std::sqrt(1.5f * 1.5f + 1.0f), 1e-4f);
    ExpectNear3(chain[0].End(), Point(1.5f, 1, 0), 1e-4f);

    // With a tip joint nothing moves.
    std::vector<qmgl::ClothJointedNode> jointed = StraightChain({1.5f});
    qmgl::CollideSegmentBases(1, jointed.data(), 1, &sphere, true);
    EXPECT_FLOAT_EQ(jointed[0].length, 1.5f);
}

}  // namespace
