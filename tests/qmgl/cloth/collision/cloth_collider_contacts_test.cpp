#include "qmgl/cloth/collision/cloth_collider_contacts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "qmgl/cloth/collision/cloth_closest_point.h"
#include "qmgl/cloth/solver/cloth_solver_records.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace {

using Math::Vector4;
using qmgl::ClothCollider;
namespace Type = qmgl::ClothSolverShapeType;

// The collider's local frame in part space: a quarter turn about z, then
// moved to (10, 5, 0), so every test also checks the two transforms.
Math::Matrix44 Placement()
{
    Math::Matrix44 m{};
    m.r[0] = {0, 1, 0, 0};
    m.r[1] = {-1, 0, 0, 0};
    m.r[2] = {0, 0, 1, 0};
    m.r[3] = {10, 5, 0, 1};
    return m;
}

ClothCollider Collider(int32_t type, float s0, float s1 = 0.0f, float s2 = 0.0f)
{
    ClothCollider c{};
    c.partMatrix = Placement();
    Vector4 determinant{};
    c.inversePartMatrix = Math::MatrixInverse(&determinant, c.partMatrix);
    c.sizes[0] = s0;
    c.sizes[1] = s1;
    c.sizes[2] = s2;
    c.sizes[3] = s0 * s0;
    c.type = type;
    c.flags = qmgl::kClothSolverShapeEnabled;
    return c;
}

Vector4 ToPart(const Vector4& local)
{
    const Math::Matrix44 m = Placement();
    return Vector4{local.x * m.r[0].x + local.y * m.r[1].x + local.z * m.r[2].x + m.r[3].x,
                   local.x * m.r[0].y + local.y * m.r[1].y + local.z * m.r[2].y + m.r[3].y,
                   local.x * m.r[0].z + local.y * m.r[1].z + local.z * m.r[2].z + m.r[3].z, 1.0f};
}

void ExpectNear(const Vector4& a, const Vector4& b, const char* name)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f) << name;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << name;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << name;
    EXPECT_EQ(a.w, b.w) << name;
}

struct NodeCase {
    const char* name;
    ClothCollider collider;
    Vector4 local;        // the node in the collider's space
    bool contact;
    Vector4 expected;     // the corrected node in the collider's space
};

void RunNodeCases(const std::vector<NodeCase>& cases)
{
    for (NodeCase c : cases) {
        const Vector4 node = ToPart(c.local);
        Vector4 out{-1, -1, -1, -1};
        const bool hit = qmgl::ClothColliderNodeContact(c.collider, &out, node, false, Vector4{});
        EXPECT_EQ(hit, c.contact) << c.name;
        if (c.contact)
            ExpectNear(out, ToPart(c.expected), c.name);
        else
            EXPECT_EQ(out.w, -1.0f) << c.name << ": the output stays untouched";
    }
}

TEST(ClothColliderContacts, BoxNodesLeaveThroughTheNearestFace)
{
    RunNodeCases({
        {"on a face: depth 0", Collider(Type::kBox, 3, 2, 4), {3, 0, 0, 1}, false, {}},
        {"outside", Collider(Type::kBox, 3, 2, 4), {3.5f, 0, 0, 1}, false, {}},
        {"near +x", Collider(Type::kBox, 3, 2, 4), {2.5f, 0.5f, 0, 1}, true, {3, 0.5f, 0, 1}},
        {"near -z", Collider(Type::kBox, 3, 5, 4), {0, 0, -3.5f, 1}, true, {0, 0, -4, 1}},
        {"y before x", Collider(Type::kBox, 2, 2, 4), {1, 1, 0, 1}, true, {1, 2, 0, 1}},
        {"x before z", Collider(Type::kBox, 2, 3, 2), {1, 0, 1, 1}, true, {2, 0, 1, 1}},
        {"centre: the negative y face", Collider(Type::kBox, 3, 1, 4), {0, 0, 0, 1}, true, {0, -1, 0, 1}},
    });
}

TEST(ClothColliderContacts, SphereAndCylinderNodes)
{
    RunNodeCases({
        {"sphere inside", Collider(Type::kSphere, 2), {0, 1, 0, 1}, true, {0, 2, 0, 1}},
        {"sphere centre goes along +x", Collider(Type::kSphere, 2), {0, 0, 0, 1}, true, {2, 0, 0, 1}},
        {"sphere surface", Collider(Type::kSphere, 2), {0, 0, 2, 1}, false, {}},
        {"sphere box corner outside the ball", Collider(Type::kSphere, 2), {1.5f, 1.5f, 0, 1}, false, {}},
        {"cylinder radial", Collider(Type::kCylinder, 2, 3), {1.5f, 0, 0, 1}, true, {2, 0, 0, 1}},
        {"cylinder top cap", Collider(Type::kCylinder, 2, 3), {0, 2.5f, 0, 1}, true, {0, 3, 0, 1}},
        {"cylinder bottom cap", Collider(Type::kCylinder, 2, 3), {0, -2.5f, 0, 1}, true, {0, -3, 0, 1}},
        {"cylinder tie goes through the cap", Collider(Type::kCylinder, 2, 3), {1, 2, 0, 1}, true, {1, 3, 0, 1}},
        {"cylinder axis goes along +x", Collider(Type::kCylinder, 2, 3), {0, 0, 0, 1}, true, {2, 0, 0, 1}},
        {"cylinder beyond the cap", Collider(Type::kCylinder, 2, 3), {0, 3.5f, 0, 1}, false, {}},
    });
}

TEST(ClothColliderContacts, CapsuleNodesByNormalOrAlongTheirRay)
{
    RunNodeCases({
        {"side", Collider(Type::kCapsule, 1, 2), {0.5f, 0, 0, 1}, true, {1, 0, 0, 1}},
        {"end cap", Collider(Type::kCapsule, 1, 2), {0, 2.5f, 0, 1}, true, {0, 3, 0, 1}},
        {"beyond the cap", Collider(Type::kCapsule, 1, 2), {0, 3.5f, 0, 1}, false, {}},
        {"outside the side", Collider(Type::kCapsule, 1, 2), {1.5f, 0, 0, 1}, false, {}},
    });
    ClothCollider capsule = Collider(Type::kCapsule, 1, 2);
    const Vector4 node = ToPart({0.5f, 0, 0, 1});
    // Along the axis the ray never leaves: the node stays.
    Vector4 out{-1, -1, -1, -1};
    const Vector4 axis{-1, 0, 0, 0};  // local +y in part space
    EXPECT_FALSE(qmgl::ClothCapsuleNodeContact(capsule, &out, node, true, axis));
    EXPECT_EQ(out.w, -1.0f);
    // Across it the node leaves along the ray onto the surface.
    const Vector4 across{0, 0, 1, 0};
    float depth = 0.0f;
    ASSERT_TRUE(qmgl::ClothCapsuleNodeContact(capsule, &out, node, true, across, &depth));
    ExpectNear(out, ToPart({0.5f, 0, std::sqrt(0.75f), 1}), "ray");
    EXPECT_NEAR(depth, std::sqrt(0.75f), 1e-5f);
}

TEST(ClothColliderContacts, InactiveAndUnknownCollidersTouchNothing)
{
    ClothCollider off = Collider(Type::kSphere, 2);
    off.flags = 0;
    ClothCollider unknown = Collider(7, 2);
    Vector4 out{};
    EXPECT_FALSE(qmgl::ClothColliderNodeContact(off, &out, ToPart({0, 0, 0, 1}), false, Vector4{}));
    EXPECT_FALSE(qmgl::ClothColliderNodeContact(unknown, &out, ToPart({0, 0, 0, 1}), false, Vector4{}));
}

TEST(ClothColliderContacts, EdgesPushTheirMovableEndsByADampedAmount)
{
    struct Case {
        const char* name;
        ClothCollider collider;
        float midY;          // local height of the edge midpoint (the edge runs along local x)
        uint16_t flags;
        bool alwaysLimit;
        float moveA, moveB;  // along local +y
    };
    const Case cases[] = {
        {"box, both free", Collider(Type::kBox, 3, 3, 3), 2.5f, 3, false, 0.28125f, 0.28125f},
        {"box, b fixed", Collider(Type::kBox, 3, 3, 3), 2.5f, 1, false, 0.5625f, 0.0f},
        {"box, a fixed", Collider(Type::kBox, 3, 3, 3), 2.5f, 2, false, 0.0f, 0.5625f},
        {"box, both fixed", Collider(Type::kBox, 3, 3, 3), 2.5f, 0, false, 0.0f, 0.0f},
        {"box, capped", Collider(Type::kBox, 3, 3, 3), 1.0f, 3, true, 0.225f, 0.225f},
        {"sphere", Collider(Type::kSphere, 3), 2.5f, 3, false, 0.28125f, 0.28125f},
        {"cylinder cap", Collider(Type::kCylinder, 3, 3), 2.5f, 3, false, 0.28125f, 0.28125f},
        {"capsule, undamped", Collider(Type::kCapsule, 3, 0.0f), 2.5f, 3, false, 0.375f, 0.375f},
        {"capsule, capped", Collider(Type::kCapsule, 3, 0.0f), 1.0f, 3, true, 0.3f, 0.3f},
    };
    for (Case c : cases) {
        Vector4 positions[2] = {ToPart({-0.5f, c.midY, 0, 1}), ToPart({0.5f, c.midY, 0, 1})};
        qmgl::ClothDistanceConstraint edge{};
        edge.a = 0;
        edge.b = 1;
        edge.flags = c.flags;
        qmgl::ClothColliderEdgeContact(c.collider, edge, positions, c.alwaysLimit);
        ExpectNear(positions[0], ToPart({-0.5f, c.midY + c.moveA, 0, 1}), c.name);
        ExpectNear(positions[1], ToPart({0.5f, c.midY + c.moveB, 0, 1}), c.name);
    }
}

// The distance from p to the triangle by brute force: the face's plane
// projection when it falls inside, else the nearest edge point.
float BruteDistance(const Vector4& p, const Vector4& a, const Vector4& b, const Vector4& c)
{
    float best = 1e30f;
    const auto segment = [&](const Vector4& u, const Vector4& v) {
        const Vector4 d = v - u;
        const float l2 = Math::Dot3(d, d);
        float t = l2 > 0.0f ? Math::Dot3(p - u, d) / l2 : 0.0f;
        t = std::fmin(std::fmax(t, 0.0f), 1.0f);
        best = std::fmin(best, std::sqrt(Math::Vector3LengthSquared(p - (u + d * t))));
    };
    segment(a, b);
    segment(b, c);
    segment(c, a);
    const Vector4 n = Math::Cross3(b - a, c - a);
    const float n2 = Math::Dot3(n, n);
    if (n2 > 1e-8f) {
        const Vector4 q = p - n * (Math::Dot3(p - a, n) / n2);
        const bool inside = Math::Dot3(Math::Cross3(b - a, q - a), n) >= 0.0f &&
                            Math::Dot3(Math::Cross3(c - b, q - b), n) >= 0.0f &&
                            Math::Dot3(Math::Cross3(a - c, q - c), n) >= 0.0f;
        if (inside)
            best = std::fmin(best, std::sqrt(Math::Vector3LengthSquared(p - q)));
    }
    return best;
}

TEST(ClothClosestPoint, MatchesABruteForceMinimum)
{
    std::mt19937 random(63);
    std::uniform_real_distribution<float> coordinate(-10.0f, 10.0f);
    const auto point = [&] { return Vector4{coordinate(random), coordinate(random), coordinate(random), 1.0f}; };
    for (int k = 0; k < 10000; ++k) {
        const Vector4 p = point(), a = point(), b = point(), c = point();
        const Vector4 q = qmgl::ClosestPointOnTriangle(p, a, b, c);
        const float distance = std::sqrt(Math::Vector3LengthSquared(p - q));
        ASSERT_NEAR(distance, BruteDistance(p, a, b, c), 2e-3f) << "case " << k;
        ASSERT_NEAR(q.w, 1.0f, 1e-5f) << "case " << k;
    }
}

TEST(ClothClosestPoint, DegenerateTrianglesGiveTheirNearestEdgePoint)
{
    struct Case {
        const char* name;
        Vector4 a, b, c, p, expected;
    };
    const Case cases[] = {
        {"collinear", {0, 0, 0, 1}, {2, 0, 0, 1}, {4, 0, 0, 1}, {3, 1, 0, 1}, {3, 0, 0, 1}},
        {"two corners together", {0, 0, 0, 1}, {0, 0, 0, 1}, {4, 0, 0, 1}, {1, 2, 0, 1}, {1, 0, 0, 1}},
        {"a point", {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const Vector4 q = qmgl::ClosestPointOnTriangle(c.p, c.a, c.b, c.c);
        ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z)) << c.name;
        ExpectNear(q, c.expected, c.name);
    }
    // A corner result copies all four lanes of the corner.
    const Vector4 corner = qmgl::ClosestPointOnTriangle({-1, -1, 0, 1}, {0, 0, 0, 7}, {1, 0, 0, 1}, {0, 1, 0, 1});
    EXPECT_EQ(corner.w, 7.0f);
}

}  // namespace
