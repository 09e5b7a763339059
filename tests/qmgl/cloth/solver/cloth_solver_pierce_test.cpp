#include <gtest/gtest.h>

#include <cmath>

#include "../cloth_grid_rig.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace {

using clothtest::Grid;
using clothtest::OnePart;
using Math::Vector4;

qmgl::ClothSolverShapeRecord Capsule(float radius, float halfLength)
{
    qmgl::ClothSolverShapeRecord c{};
    c.partMatrix = Math::IdentityMatrix();
    c.inversePartMatrix = Math::IdentityMatrix();
    c.sizes[0] = radius;
    c.sizes[1] = halfLength;
    c.sizes[3] = radius * radius;
    c.type = qmgl::ClothSolverShapeType::kCapsule;
    c.flags = qmgl::kClothSolverShapeEnabled;
    return c;
}

TEST(ClothSolverPierce, PiercedCornersGoBackToTheReferenceSide)
{
    struct Case {
        const char* name;
        Vector4 a, b, c;
        bool pierced;
    };
    // The capsule's axis is y; the reference node lies at +x.
    const Case cases[] = {
        {"through", {-1, 0, -1, 1}, {2, 0, -1, 1}, {-1, 0, 2, 1}, true},
        {"above the half length", {-1, 6, -1, 1}, {2, 6, -1, 1}, {-1, 6, 2, 1}, false},
        {"beside the axis", {1, 0, 1, 1}, {4, 0, 1, 1}, {1, 0, 4, 1}, false},
        {"collinear", {-1, 0, -1, 1}, {1, 0, 1, 1}, {2, 0, 2, 1}, false},
        {"an edge of no length", {-1, 0, -1, 1}, {-1, 0, -1, 1}, {2, 0, 2, 1}, false},
    };
    for (const Case& c : cases) {
        OnePart one(Grid(2, 2, 0));
        ASSERT_NE(one.part, nullptr) << c.name;
        Vector4* p = one.part->GetPositions();
        p[0] = c.a;
        p[1] = c.b;
        p[2] = c.c;
        p[3] = Vector4{5, 0, 0, 1};
        const qmgl::ClothTriangle triangle{0, 1, 2, 3, 7, 0};
        const qmgl::ClothSolverShapeRecord capsule = Capsule(1.0f, 5.0f);
        EXPECT_EQ(one.part->PierceTriangle(p, triangle, capsule, qmgl::kClothPiercePushFactor), c.pierced) << c.name;
        if (!c.pierced) {
            EXPECT_EQ(p[0].x, c.a.x) << c.name;
            EXPECT_EQ(one.part->GetContactFlags()[0], 0u) << c.name;
            continue;
        }
        // The corners at x -1 move by the bound 0.35 x 1.8 = 0.63 of the
        // radius; the one on the reference side stays.
        EXPECT_FLOAT_EQ(p[0].x, -1.0f + 0.63f) << c.name;
        EXPECT_FLOAT_EQ(p[2].x, -1.0f + 0.63f) << c.name;
        EXPECT_EQ(p[1].x, 2.0f) << c.name;
        for (uint32_t k = 0; k < 3; ++k)
            EXPECT_EQ(one.part->GetContactFlags()[k] & 2u, 2u) << c.name;
    }
}

TEST(ClothSolverPierce, ARepairNeverMovesACornerFartherThanItsBound)
{
    OnePart one(Grid(2, 2, 0));
    ASSERT_NE(one.part, nullptr);
    Vector4* p = one.part->GetPositions();
    // A corner far on the wrong side moves by the bound, one a little on
    // it by 1.8 x its depth.
    p[0] = Vector4{-0.1f, 0, -3, 1};
    p[1] = Vector4{4, 0, -0.2f, 1};
    p[2] = Vector4{-0.1f, 0, 4, 1};
    p[3] = Vector4{0, 0, 9, 1};  // reference at +z
    const qmgl::ClothTriangle triangle{0, 1, 2, 3, 7, 0};
    ASSERT_TRUE(one.part->PierceTriangle(p, triangle, Capsule(2.0f, 1.0f), qmgl::kClothPiercePushFactor));
    EXPECT_FLOAT_EQ(p[0].z, -3.0f + 0.35f * 2.0f * 1.8f);
    EXPECT_FLOAT_EQ(p[1].z, -0.2f + 0.2f * 1.8f);
    EXPECT_EQ(p[2].z, 4.0f);
}

}  // namespace
