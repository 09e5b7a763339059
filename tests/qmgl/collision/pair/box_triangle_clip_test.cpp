// The box-against-triangle separating-axis test against an independent
// reference: the triangle clipped by the box's six face planes.
#include <gtest/gtest.h>

#include "../collision_test_util.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "support/collision/shape_oracles.h"

namespace {

using Math::Vector4;

TEST(BoxTriangleClipReference, HundredThousandRandomPairsAgreeOnOverlap)
{
    collisiontest::ShapeRandom random(75);
    int overlapping = 0;
    int compared = 0;
    int disagreements = 0;
    for (int i = 0; i < 100000; ++i) {
        const qmgl::CCollisionBox box = random.Box();
        qmgl::CCollisionTriangle triangle;
        // Mostly small triangles near the box, some long thin ones through it.
        const float reach = i % 4 == 0 ? 6.0f : 2.5f;
        const Vector4 at = random.Point(4.0f);
        for (Vector4& v : triangle.v)
            v = Math::WithW(at + random.Point(reach), 0.0f);
        triangle.UpdatePlane();
        // Pairs within a hair of touching may fall either way.
        const bool grown = shapeoracle::ClipOverlaps(box, triangle, 1e-3);
        const bool shrunk = shapeoracle::ClipOverlaps(box, triangle, -1e-3);
        if (grown != shrunk)
            continue;
        ++compared;
        overlapping += grown ? 1 : 0;
        if (box.IntersectsTriangle(triangle) != grown && ++disagreements <= 5)
            ADD_FAILURE() << "pair " << i << " reference " << grown;
    }
    EXPECT_EQ(disagreements, 0);
    EXPECT_GT(compared, 99000);
    EXPECT_GT(overlapping, 5000);  // both answers well represented
    EXPECT_LT(overlapping, compared - 5000);
}

TEST(BoxTriangleClipReference, TheReferenceSeesFaceTouchesAndNearMisses)
{
    const qmgl::CCollisionBox box = collisiontest::UnitAxesBox(Vector4{1, 1, 1, 0});
    qmgl::CCollisionTriangle t;
    t.v[0] = Vector4{-3, 1.0005f, -3, 0};
    t.v[1] = Vector4{-3, 1.0005f, 3, 0};
    t.v[2] = Vector4{3, 1.0005f, 0, 0};
    EXPECT_FALSE(shapeoracle::ClipOverlaps(box, t));
    EXPECT_TRUE(shapeoracle::ClipOverlaps(box, t, 1e-3));
    t.v[0].y = t.v[1].y = t.v[2].y = 0.5f;
    EXPECT_TRUE(shapeoracle::ClipOverlaps(box, t, -1e-3));
}

}  // namespace
