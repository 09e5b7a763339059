#include "qmgl/cloth/collision/cloth_swept_contacts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "cloth_shape_fixture.h"
#include "qmgl/cloth/collision/cloth_contact.h"
#include "qmgl/cloth/collision/cloth_shape_step.h"

namespace {

using clothtest::Placement;
using clothtest::Point;
using clothtest::StaticShape;
using clothtest::Transform;
using Math::Matrix44;
using Math::Vector4;
using qmgl::ClothContact;
using qmgl::ClothShapeStep;

constexpr float kClothSweptContactsTolerance = 1e-4f;

Matrix44 Inverse(const Matrix44& m)
{
    Matrix44 out{};
    EXPECT_TRUE(qmgl::Matrix34InverseAffine(&out, m));
    return out;
}

// The entry fraction of straight motions into each unit shape, worked out
// by hand, under a few placements of the shape: the fraction is the same
// in world space because the placement is affine.
TEST(ClothSweptContacts, EntryFractionMatchesTheAnalyticCrossing)
{
    struct Case {
        const char* name;
        uint32_t kind;
        Vector4 from;  // unit space
        Vector4 to;
        float fraction;
    };
    const float offCentre = (3.0f - std::sqrt(0.75f)) / 3.0f;  // x = -sqrt(1 - 0.5^2)
    const Case cases[] = {
        {"sphere head-on", 0, Point(-3, 0, 0), Point(0, 0, 0), 2.0f / 3.0f},
        {"sphere off centre", 0, Point(-3, 0.5f, 0), Point(0, 0.5f, 0), offCentre},
        {"sphere from above", 0, Point(0, 0, 5), Point(0, 0, 0.5f), 4.0f / 4.5f},
        {"cylinder side", 1, Point(0.5f, 0, -3), Point(0.5f, 0, 0), 2.0f / 3.0f},
        {"cylinder slanted side", 1, Point(-0.5f, -3, 0), Point(0.5f, 0, 0), 2.0f / 3.0f},
        {"cylinder cap", 1, Point(-3, 0.2f, 0), Point(0, 0.5f, 0), 2.0f / 3.0f},
        {"plane", 3, Point(0.3f, 0.1f, 2), Point(0, 0, -1), 2.0f / 3.0f},
        {"plane shallow", 3, Point(0, 0, 0.25f), Point(4, 0, -0.75f), 0.25f},
        {"inside sphere exit", 4, Point(0, 0, 0), Point(3, 0, 0), 1.0f / 3.0f},
        {"inside sphere exit off centre", 4, Point(0, 0.5f, 0), Point(2, 0.5f, 0), std::sqrt(0.75f) / 2.0f},
    };
    const Matrix44 placements[] = {
        Math::IdentityMatrix(),
        Placement(2, 2, 2, Vector4{0.3f, -0.7f, 1.1f, 0}, Vector4{5, -2, 1, 1}),
        Placement(0.5f, 3, 1.5f, Vector4{-1.2f, 0.4f, 0.2f, 0}, Vector4{-40, 7, 100, 1}),
    };
    for (const Case& c : cases) {
        for (size_t p = 0; p < std::size(placements); ++p) {
            SCOPED_TRACE(std::string(c.name) + ", placement " + std::to_string(p));
            const ClothShapeStep shape = StaticShape(c.kind, placements[p]);
            ClothContact record{};
            ASSERT_TRUE(qmgl::SweptShapeContact(&record, Transform(c.from, placements[p]),
                                                Transform(c.to, placements[p]), 1.0f, shape));
            EXPECT_NEAR(record.HitFraction(), c.fraction, kClothSweptContactsTolerance);
            EXPECT_TRUE(record.HasContact());
            // The contact point lies on the surface: the record's position
            // is that point plus the rest of the (tangential) motion.
            const Vector4 contact = record.position - record.displacement * (1.0f - record.HitFraction());
            const Vector4 local = Transform(contact, Inverse(placements[p]));
            float surface = 0.0f;
            switch (c.kind) {
            case 0:
            case 4: surface = Math::Vector3LengthSquared(local); break;
            case 1: surface = std::max(local.x * local.x, local.y * local.y + local.z * local.z); break;
            default: surface = local.z + 1.0f; break;
            }
            EXPECT_NEAR(surface, 1.0f, 1e-3f);
        }
    }
}

TEST(ClothSweptContacts, AnEndOutsideTheShapeLeavesTheRecordAlone)
{
    struct Case {
        const char* name;
        uint32_t kind;
        Vector4 from;
        Vector4 to;
    };
    const Case cases[] = {
        {"sphere passes by", 0, Point(-3, 1.5f, 0), Point(3, 1.5f, 0)},
        {"sphere stops short", 0, Point(-3, 0, 0), Point(-1.01f, 0, 0)},
        {"cylinder beyond the cap", 1, Point(3, 0, 0), Point(1.01f, 0, 0)},
        {"cylinder beside", 1, Point(0, 3, 0), Point(0, 1.01f, 0)},
        {"plane above", 3, Point(0, 0, 3), Point(0, 0, 0.01f)},
        {"inside sphere stays in", 4, Point(0, 0, 0), Point(0.9f, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ClothShapeStep shape = StaticShape(c.kind, Math::IdentityMatrix());
        ClothContact record{};
        record.normal.w = 0.75f;
        const ClothContact before = record;
        EXPECT_FALSE(qmgl::SweptShapeContact(&record, c.from, c.to, 1.0f, shape));
        EXPECT_EQ(0, std::memcmp(&before, &record, sizeof(record)));
    }
}

TEST(ClothSweptContacts, StartInsideIsPushedOutRadiallyWithTheFullDisplacement)
{
    const ClothShapeStep shape = StaticShape(0, clothtest::Translation(10, 0, 0));
    ClothContact record{};
    // Starts at half the radius along +y and slides along +x.
    ASSERT_TRUE(qmgl::SweptSphereContact(&record, Point(10, 0.5f, 0), Point(10.2f, 0.5f, 0), 1.0f, shape));
    EXPECT_FLOAT_EQ(record.HitFraction(), 0.0f);
    EXPECT_NEAR(record.normal.y, 1.0f, kClothSweptContactsTolerance);
    // The surface point (10, 1, 0) moved by the whole tangential motion.
    EXPECT_NEAR(record.displacement.x, 0.2f, kClothSweptContactsTolerance);
    EXPECT_NEAR(record.position.x, 10.2f, kClothSweptContactsTolerance);
    EXPECT_NEAR(record.position.y, 1.0f, kClothSweptContactsTolerance);
    EXPECT_NEAR(record.position.z, 0.0f, kClothSweptContactsTolerance);
}

TEST(ClothSweptContacts, FrictionFollowsTheApproachSpeed)
{
    const ClothShapeStep plane = StaticShape(3, Math::IdentityMatrix());
    struct Case {
        const char* name;
        Vector4 from;
        Vector4 to;
        float friction;
        Vector4 displacement;
    };
    const Case cases[] = {
        // Approach 0.0009 <= 0.001: the whole share is kept.
        {"grazing", Point(0, 0, 0.0005f), Point(1, 0, -0.0004f), 0.5f, Vector4{0.5f, 0, 0, 0}},
        // Head-on: the approach equals the motion, nothing tangential stays.
        {"head-on", Point(0.2f, 0, 1), Point(0.2f, 0, -1), 1.0f, Vector4{0, 0, 0, 0}},
        // At 45 degrees k^2 = 1/2 halves the share.
        {"oblique", Point(0, 0, 1), Point(2, 0, -1), 1.0f, Vector4{1.0f, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClothContact record{};
        ASSERT_TRUE(qmgl::SweptPlaneContact(&record, c.from, c.to, c.friction, plane));
        EXPECT_NEAR(record.displacement.x, c.displacement.x, kClothSweptContactsTolerance);
        EXPECT_NEAR(record.displacement.y, c.displacement.y, kClothSweptContactsTolerance);
        EXPECT_NEAR(record.displacement.z, c.displacement.z, kClothSweptContactsTolerance);
    }
}

TEST(ClothSweptContacts, WithoutFrictionThePointRidesOnTheShape)
{
    // The plane rises by 0.5 under a point that slides sideways.
    const ClothShapeStep plane =
        clothtest::MovingShape(3, Math::IdentityMatrix(), clothtest::Translation(0, 0, 0.5f));
    ClothContact record{};
    ASSERT_TRUE(qmgl::SweptPlaneContact(&record, Point(0, 0, 0.2f), Point(1, 0, 0.2f), 0.0f, plane));
    EXPECT_NEAR(record.HitFraction(), 0.4f, kClothSweptContactsTolerance);
    EXPECT_NEAR(record.displacement.x, 0.0f, kClothSweptContactsTolerance);
    EXPECT_NEAR(record.displacement.z, 0.5f, kClothSweptContactsTolerance);
    // Met at 40% of the way: the rest of the step is the plane's motion.
    EXPECT_NEAR(record.position.x, 0.4f, kClothSweptContactsTolerance);
    EXPECT_NEAR(record.position.z, 0.5f + 0.6f * 0.5f, kClothSweptContactsTolerance);
}

TEST(ClothSweptContacts, ALaterEntryDoesNotReplaceAnEarlierContact)
{
    const ClothShapeStep first = StaticShape(0, clothtest::Translation(0, 0, 0));
    const ClothShapeStep second = StaticShape(0, clothtest::Translation(1.5f, 0, 0));
    ClothContact record{};
    ASSERT_TRUE(qmgl::SweptSphereContact(&record, Point(-3, 0, 0), Point(0.6f, 0, 0), 1.0f, first));
    const ClothContact kept = record;
    // The second sphere would be entered later along the same motion.
    EXPECT_FALSE(qmgl::SweptSphereContact(&record, Point(-3, 0, 0), Point(0.6f, 0, 0), 1.0f, second));
    EXPECT_EQ(0, std::memcmp(&kept, &record, sizeof(record)));
}

TEST(ClothSweptContacts, PushOutsHandleTheirDegenerateDirections)
{
    const ClothShapeStep cylinder = StaticShape(1, Math::IdentityMatrix());
    Vector4 p = Point(0.2f, 0.1f, 0.0f);
    qmgl::PushOutOfCylinder(&p, Vector4{1, 0, 0, 0}, cylinder);  // along the axis: nothing
    EXPECT_FLOAT_EQ(p.x, 0.2f);
    EXPECT_FLOAT_EQ(p.y, 0.1f);
    qmgl::PushOutOfCylinder(&p, Vector4{0, 1, 0, 0}, cylinder);
    EXPECT_NEAR(p.y, 1.0f, kClothSweptContactsTolerance);
    EXPECT_NEAR(p.x, 0.2f, kClothSweptContactsTolerance);

    const ClothShapeStep plane = StaticShape(3, Math::IdentityMatrix());
    // Almost in the plane: the point leaves at 45 degrees instead.
    Vector4 q = Point(0, 0, -1);
    qmgl::PushOutOfPlane(&q, Vector4{1, 0, 0.01f, 0}, plane);
    EXPECT_NEAR(q.z, 0.0f, kClothSweptContactsTolerance);
    EXPECT_NEAR(q.x, 1.0f, 1e-3f);
    // Pointing into the half space: mirrored.
    Vector4 r = Point(0.5f, 0, -1);
    qmgl::PushOutOfPlane(&r, Vector4{0, 0, -1, 0}, plane);
    EXPECT_NEAR(r.z, 0.0f, kClothSweptContactsTolerance);
    EXPECT_NEAR(r.x, 0.5f, kClothSweptContactsTolerance);
}

// Frictionless motions against a standing shape never end inside it.
TEST(ClothSweptContacts, RandomMovesNeverEndInsideAStaticShape)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> coordinate(-3.0f, 3.0f);
    std::uniform_real_distribution<float> angle(-3.0f, 3.0f);
    std::uniform_real_distribution<float> size(0.5f, 2.0f);
    for (uint32_t kind : {0u, 1u, 3u}) {
        const Matrix44 world = Placement(size(random), size(random), size(random),
                                         Vector4{angle(random), angle(random), angle(random), 0},
                                         Vector4{coordinate(random), coordinate(random), coordinate(random), 1});
        const Matrix44 inverse = Inverse(world);
        const ClothShapeStep shape = StaticShape(kind, world);
        int contacts = 0;
        for (int i = 0; i < 10000; ++i) {
            const Vector4 from = Transform(Point(coordinate(random), coordinate(random), coordinate(random)), world);
            const Vector4 to = Transform(Point(coordinate(random), coordinate(random), coordinate(random)), world);
            ClothContact record{};
            const bool hit = qmgl::SweptShapeContact(&record, from, to, 0.0f, shape);
            contacts += hit ? 1 : 0;
            const Vector4 end = Transform(hit ? record.position : to, inverse);
            float depth = 0.0f;  // how far inside, in unit space
            if (kind == 0)
                depth = 1.0f - std::sqrt(Math::Vector3LengthSquared(end));
            else if (kind == 1)
                depth = std::min(1.0f - std::fabs(end.x), 1.0f - std::sqrt(end.y * end.y + end.z * end.z));
            else
                depth = -end.z;
            ASSERT_LT(depth, kClothSweptContactsTolerance) << "kind " << kind << " move " << i;
        }
        EXPECT_GT(contacts, 100) << "kind " << kind;
    }
}

}  // namespace
