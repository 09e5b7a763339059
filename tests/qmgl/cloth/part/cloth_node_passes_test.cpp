#include "qmgl/cloth/part/cloth_node_passes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "qmgl/cloth/collision/cloth_contact.h"
#include "qmgl/cloth/cloth_part.h"
#include "qmgl/cloth/solver/cloth_step_forces.h"
#include "qmgl/core/math/gradient_noise.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/cloth/collision/cloth_shape_fixture.h"

namespace {

using Math::Vector4;
using clothtest::Placement;
using clothtest::Point;
using clothtest::StaticShape;

void ClothNodePassesExpectNear4(const Vector4& a, const Vector4& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}

TEST(ClothNodePasses, NormalsOfIsolatedNodesAndBoundsOfOnePoint)
{
    // Node 0 has no neighbours; node 1 sits in a flat cross.
    const int32_t links[3][4] = {{-1, -1, -1, -1}, {0, 2, -1, 0}, {-1, -1, -1, -1}};
    const Vector4 positions[3] = {Point(0, 0, 0), Point(1, 0, 0), Point(2, 0, 1)};
    Vector4 normals[3];
    qmgl::ComputeNodeNormals(0, 2, normals, positions, links, sizeof(links[0]));
    ClothNodePassesExpectNear4(normals[0], Vector4{});
    const float length = std::sqrt(normals[1].x * normals[1].x + normals[1].y * normals[1].y +
                                   normals[1].z * normals[1].z);
    EXPECT_NEAR(length, 1.0f, 1e-5f);
    EXPECT_EQ(normals[1].w, 0.0f);

    Vector4 minimum;
    Vector4 maximum;
    Vector4 size;
    const Vector4 one = Point(3, -2, 5);
    qmgl::ComputePaddedBounds(&one, 1, &minimum, &maximum, &size);
    ClothNodePassesExpectNear4(minimum, one);
    ClothNodePassesExpectNear4(maximum, one);
    EXPECT_EQ(size.x, 0.0f);
    EXPECT_EQ(size.y, 0.0f);
    EXPECT_EQ(size.z, 0.0f);
}

TEST(ClothNodePasses, PushOutOfEachUnitShape)
{
    struct Case {
        const char* name;
        uint32_t kind;
        Vector4 q;
        Vector4 d;
        bool moves;
        Vector4 expected;
    };
    const Case cases[] = {
        {"sphere: inside, out along d", 0, Point(0.5f, 0, 0), Vector4{1, 0, 0, 0}, true, Point(1, 0, 0)},
        {"sphere: on the surface stays", 0, Point(1, 0, 0), Vector4{1, 0, 0, 0}, false, Point(1, 0, 0)},
        {"sphere: short direction", 0, Point(0.5f, 0, 0), Vector4{0.0005f, 0, 0, 0}, false, Point(0.5f, 0, 0)},
        {"inside sphere: back in along d", 4, Point(1.5f, 0, 0), Vector4{-0.5f, 0, 0, 0}, true, Point(1, 0, 0)},
        {"inside sphere: on the surface stays", 4, Point(0, 1, 0), Vector4{0, -1, 0, 0}, false, Point(0, 1, 0)},
        {"inside sphere: leading away", 4, Point(1.5f, 0, 0), Vector4{1, 0, 0, 0}, false, Point(1.5f, 0, 0)},
        {"cylinder: out sideways", 1, Point(0.5f, 0.5f, 0), Vector4{0, 1, 0, 0}, true, Point(0.5f, 1, 0)},
        {"cylinder: past its end", 1, Point(1.5f, 0.5f, 0), Vector4{0, 1, 0, 0}, false, Point(1.5f, 0.5f, 0)},
        {"cylinder: capped at x = 1", 1, Point(0.9f, 0, 0), Vector4{1, 1, 0, 0}, true, Point(1, 0.1f, 0)},
        {"plane: straight down is reversed", 3, Point(0.3f, 0, -0.5f), Vector4{0, 0, -1, 0}, true,
         Point(0.3f, 0, 0)},
        {"plane: a flat direction rises at 45 degrees", 3, Point(0, 0, -0.5f), Vector4{1, 0, 0, 0}, true,
         Point(0.5f, 0, 0)},
        {"plane: above stays", 3, Point(0, 0, 0.5f), Vector4{0, 0, 1, 0}, false, Point(0, 0, 0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector4 q = c.q;
        EXPECT_EQ(qmgl::PushOutOfUnitShape(c.kind, &q, c.d), c.moves);
        ClothNodePassesExpectNear4(q, c.expected, 1e-4f);
    }
}

TEST(ClothNodePasses, PushNodesWorksInTheShapesSpace)
{
    // A sphere of radius 2 at (10, 0, 0): a node 1 unit right of its centre
    // leaves along +x to 2 units right; a node outside is not touched.
    qmgl::ClothShapeStep shape = StaticShape(0, Placement(2, 2, 2, Vector4{}, Point(10, 0, 0)));
    Vector4 positions[2] = {Point(11, 0, 0), Point(13, 0, 0)};
    const Vector4 directions[2] = {Vector4{1, 0, 0, 0}, Vector4{1, 0, 0, 0}};
    qmgl::PushNodesOutOfShapes(0, 2, positions, directions, 1, &shape);
    ClothNodePassesExpectNear4(positions[0], Point(12, 0, 0), 1e-4f);
    ClothNodePassesExpectNear4(positions[1], Point(13, 0, 0));
}

TEST(ClothNodePasses, CollideNodesMovesHitNodesAndSetsTheirPrevious)
{
    qmgl::ClothShapeStep shapes[2] = {StaticShape(0, Placement(1, 1, 1, Vector4{}, Point(0, 0, 0))),
                                      StaticShape(0, Placement(1, 1, 1, Vector4{}, Point(0, -0.5f, 0)))};
    // Node 0 falls into both spheres, node 1 misses them.
    Vector4 previous[2] = {Point(0, 2, 0), Point(5, 2, 0)};
    Vector4 positions[2] = {Point(0, 0.5f, 0), Point(5, 0.5f, 0)};
    qmgl::ClothContact contacts[2]{};
    contacts[1].position = Vector4{1, 1, 1, 1};  // cleared first

    qmgl::ClothNodeCollideOptions options;
    options.clearContacts = true;
    options.onlyUncontacted = true;
    qmgl::CollideNodes(0, 2, previous, positions, 2, shapes, contacts, options);
    ASSERT_TRUE(contacts[0].HasContact());
    EXPECT_FALSE(contacts[1].HasContact());
    // The first sphere's contact was kept: the second would have put the
    // node lower, on its own top at y = 0.5.
    EXPECT_GT(positions[0].y, 0.9f);
    EXPECT_EQ(positions[0].w, 1.0f);
    ClothNodePassesExpectNear4(previous[0], contacts[0].position - contacts[0].displacement);
    ClothNodePassesExpectNear4(positions[1], Point(5, 0.5f, 0));
    ClothNodePassesExpectNear4(previous[1], Point(5, 2, 0));

    // Keep-previous leaves the previous positions alone.
    Vector4 keptPrevious[1] = {Point(0, 2, 0)};
    Vector4 keptPositions[1] = {Point(0, 0.5f, 0)};
    qmgl::ClothContact kept[1]{};
    options.keepPrevious = true;
    qmgl::CollideNodes(0, 1, keptPrevious, keptPositions, 1, shapes, kept, options);
    ASSERT_TRUE(kept[0].HasContact());
    ClothNodePassesExpectNear4(keptPrevious[0], Point(0, 2, 0));
}

TEST(ClothNodePasses, CapsulePushAndProbe)
{
    // A capsule of radius 1 along y from -2 to 2 at the origin; a sphere is
    // ignored by both.
    qmgl::ClothShapeStep shapes[2] = {StaticShape(5, Math::IdentityMatrix()),
                                      StaticShape(0, Placement(5, 5, 5, Vector4{}, Point(0, 0, 0)))};
    shapes[0].radius = 1.0f;
    shapes[0].halfLength = 2.0f;
    Vector4 positions[3] = {Point(0.5f, 1, 0), Point(0, 2.5f, 0), Point(1.5f, 0, 0)};
    qmgl::ClothContact contacts[3]{};
    contacts[2].position = Vector4{0, 0, 0, 1};  // node 2 already holds a contact

    qmgl::ClothProbeResult probe;
    EXPECT_TRUE(qmgl::ProbeNodeContacts(0, 3, positions, contacts, 2, shapes, 0.6f, &probe));
    EXPECT_EQ(probe.freeNode, 1);  // the last free node within reach
    EXPECT_FLOAT_EQ(probe.freeRadius, 0.6f);
    EXPECT_EQ(probe.contactedNode, 2);
    EXPECT_FLOAT_EQ(probe.contactedRadius, 0.6f);
    qmgl::ClothProbeResult none;
    EXPECT_FALSE(qmgl::ProbeNodeContacts(2, 3, positions, contacts, 2, shapes, 0.4f, &none));
    EXPECT_EQ(none.contactedNode, -1);

    qmgl::CollideNodesSwept(0, 3, positions, 2, shapes);
    ClothNodePassesExpectNear4(positions[0], Point(1, 1, 0));      // out sideways on the cylinder
    ClothNodePassesExpectNear4(positions[1], Point(0, 3, 0));      // 0.5 past the end: out through the cap
    ClothNodePassesExpectNear4(positions[2], Point(1.5f, 0, 0));   // outside
}

// The wind a still node feels comes back as its acceleration when the only
// drag is along its normal and the normal is along the wind.
float WindFelt(const Vector4& position, float amplitude)
{
    qmgl::ClothStepForces forces{};
    forces.wind = Vector4{1, 0, 0, 0};
    const Vector4 velocity{};
    const Vector4 normal{1, 0, 0, 0};
    Vector4 acceleration;
    qmgl::ComputeNodeAccelerations(0, 1, &acceleration, &position, &velocity, &normal, forces, 1.0f, 0.0f, amplitude,
                                   100.0f, Math::IdentityMatrix(), 0.0f, qmgl::ClothNodeForceSource{});
    return acceleration.x;
}

TEST(ClothNodePasses, WindNoiseNeverTurnsTheWindRound)
{
    Vector4 negative{};
    Vector4 positive{};
    bool foundNegative = false;
    bool foundPositive = false;
    for (int i = 0; i < 200 && !(foundNegative && foundPositive); ++i) {
        const Vector4 p = Point(0.37f * static_cast<float>(i) + 0.11f, 0.23f * static_cast<float>(i), 0.5f);
        const float n = qmgl::GradientNoise3(p.x, p.y, p.z);
        if (n < -0.05f && !foundNegative) {
            negative = p;
            foundNegative = true;
        } else if (n > 0.05f && !foundPositive) {
            positive = p;
            foundPositive = true;
        }
    }
    ASSERT_TRUE(foundNegative && foundPositive);
    const float nNeg = qmgl::GradientNoise3(negative.x, negative.y, negative.z);
    const float nPos = qmgl::GradientNoise3(positive.x, positive.y, positive.z);
    EXPECT_NEAR(WindFelt(negative, 2.0f), 1.0f + nNeg, 1e-5f);         // amplitude 1 for a negative value
    EXPECT_NEAR(WindFelt(positive, 2.0f), 1.0f + 2.0f * nPos, 1e-5f);  // the full amplitude otherwise
    EXPECT_NEAR(WindFelt(negative, 0.0f), 1.0f, 1e-6f);                // amplitude 0: no modulation
}

TEST(ClothNodePasses, AccelerationsOfARotatingFrameAndDragWeights)
{
    // Spinning at 2 rad/s about z, a node at (1, 0, 0) moving at (0, 1, 0):
    // centrifugal w x (w x r) = (-4, 0, 0), Coriolis 2 w x v = (-4, 0, 0),
    // so the frame adds (8, 0, 0) to gravity; drag weight 0.5 halves it all.
    qmgl::ClothStepForces forces{};
    forces.angularVelocity = Vector4{0, 0, 2, 0};
    forces.gravity = Vector4{0, -10, 0, 0};
    const Vector4 position = Point(1, 0, 0);
    const Vector4 velocity{0, 1, 0, 0};
    const Vector4 normal{0, 0, 1, 0};
    const float weight = 0.5f;
    qmgl::ClothNodeForceSource source;
    source.dragWeights = &weight;
    Vector4 acceleration;
    qmgl::ComputeNodeAccelerations(0, 1, &acceleration, &position, &velocity, &normal, forces, 0.0f, 0.0f, 0.0f,
                                   1.0f, Math::IdentityMatrix(), 0.0f, source);
    ClothNodePassesExpectNear4(acceleration, Vector4{4, -5, 0, 0});

    // Tangential drag against the relative air: u = w x r = (0, 2, 0), plus
    // v gives (0, 3, 0) across the normal.
    qmgl::ComputeNodeAccelerations(0, 1, &acceleration, &position, &velocity, &normal, forces, 0.0f, 1.0f, 0.0f,
                                   1.0f, Math::IdentityMatrix(), 0.0f, source);
    ClothNodePassesExpectNear4(acceleration, Vector4{4, -6.5f, 0, 0});
}

TEST(ClothNodePasses, DragWeightFollowsTheCurveOverDepth)
{
    // Two chains: 0 <- 1 <- 2 <- 3 and 4 <- 5; node 6 names a parent the
    // part lacks; 7 and 8 point at each other.
    const int32_t parents[] = {-1, 0, 1, 2, -1, 4, 99, 8, 7};
    const float curve[] = {1.0f, 0.5f, 0.25f};
    qmgl::ClothDragCurve part;
    part.scale = 2.0f;
    part.samples = curve;
    part.sampleCount = 3;
    part.parents = parents;
    part.nodeCount = 9;
    struct Case {
        uint32_t node;
        float weight;
    };
    const Case cases[] = {
        {0, 2.0f}, {1, 1.0f}, {2, 0.5f}, {3, 0.5f},  // past the curve: its last sample
        {4, 2.0f}, {5, 1.0f}, {6, 2.0f},             // an unknown parent ends the walk
        {7, 0.5f}, {8, 0.5f},                        // a circle stops at the node count
        {42, 2.0f},                                  // a node outside the part: depth 0
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(qmgl::ClothNodeDragWeight(part, c.node), c.weight) << "node " << c.node;

    float weights[9] = {};
    qmgl::ClothNodeDragWeights(part, weights);
    EXPECT_FLOAT_EQ(weights[3], 0.5f);

    part.sampleCount = 1;  // too short a curve: the scale alone
    EXPECT_FLOAT_EQ(qmgl::ClothNodeDragWeight(part, 3), 2.0f);
    part.samples = nullptr;
    part.sampleCount = 3;
    EXPECT_FLOAT_EQ(qmgl::ClothNodeDragWeight(part, 3), 2.0f);
}

}  // namespace
