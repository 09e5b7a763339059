#include "game/story/area/area_cylinder.h"

#include <gtest/gtest.h>

#include "qmgl/core/math/trig.h"

namespace {

using Game::Story::AreaCylinder;

AreaCylinder Cylinder(float radius, float height, float yaw = 0.0f, float sector = 0.0f)
{
    AreaCylinder c;
    c.base = Math::Vector4{10.0f, 5.0f, 20.0f, 1.0f};
    c.radius = radius;
    c.height = height;
    c.yaw = yaw;
    c.sectorAngle = sector;
    return c;
}

TEST(AreaCylinderTest, PointsInsideTheUprightCylinderAndItsSector)
{
    const float pi = Math::kPi;
    struct Case {
        const char* name;
        AreaCylinder cylinder;
        Math::Vector4 point;
        bool inside;
    };
    const Case cases[] = {
        {"centre", Cylinder(100, 50), {10, 30, 20, 1}, true},
        {"on the base", Cylinder(100, 50), {10, 5, 20, 1}, true},
        {"below the base", Cylinder(100, 50), {10, 4.9f, 20, 1}, false},
        {"above the top", Cylinder(100, 50), {10, 55.1f, 20, 1}, false},
        {"on the rim", Cylinder(100, 50), {110, 30, 20, 1}, true},
        {"past the rim", Cylinder(100, 50), {110.1f, 30, 20, 1}, false},
        {"height 0", Cylinder(100, 0), {10, 5, 20, 1}, false},
        {"radius 0", Cylinder(0, 50), {10, 30, 20, 1}, false},
        {"half circle, in front", Cylinder(100, 50, 0, pi), {10, 30, 60, 1}, true},
        {"half circle, beside", Cylinder(100, 50, 0, pi), {60, 30, 20.001f, 1}, true},
        {"half circle, behind", Cylinder(100, 50, 0, pi), {10, 30, -10, 1}, false},
        {"half circle, on the axis", Cylinder(100, 50, 0, pi), {10, 40, 20, 1}, true},
        {"half circle turned to +x, in front", Cylinder(100, 50, pi * 0.5f, pi), {60, 30, 20, 1}, true},
        {"half circle turned to +x, behind", Cylinder(100, 50, pi * 0.5f, pi), {-30, 30, 20, 1}, false},
        {"quarter, 40 degrees off", Cylinder(100, 50, 0, pi * 0.5f), {10 + 50 * 0.6427876f, 30, 20 + 50 * 0.7660444f, 1}, true},
        {"quarter, 50 degrees off", Cylinder(100, 50, 0, pi * 0.5f), {10 + 50 * 0.7660444f, 30, 20 + 50 * 0.6427876f, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.cylinder.Contains(c.point), c.inside) << c.name;
}

TEST(AreaCylinderTest, AParentFramePlacesTheCylinder)
{
    const AreaCylinder c = Cylinder(10, 10);
    Math::Matrix44 parent{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1000, 0, 0, 1}}};
    EXPECT_TRUE(c.Contains({1010, 10, 20, 1}, &parent));
    EXPECT_FALSE(c.Contains({10, 10, 20, 1}, &parent));
}

TEST(AreaCylinderTest, WithAndWithoutAnIdentityParentTheAnswersAgree)
{
    const Math::Matrix44 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    const AreaCylinder c = Cylinder(60, 40, 0.7f, 2.0f);
    int inside = 0;
    for (int x = -80; x <= 100; x += 9) {
        for (int z = -60; z <= 100; z += 7) {
            for (float y : {4.0f, 6.0f, 44.0f, 46.0f}) {
                const Math::Vector4 p{static_cast<float>(x), y, static_cast<float>(z), 1.0f};
                const bool direct = c.Contains(p);
                ASSERT_EQ(direct, c.Contains(p, &identity)) << x << " " << y << " " << z;
                inside += direct ? 1 : 0;
            }
        }
    }
    EXPECT_GT(inside, 20) << "the sweep must reach inside";
}

}  // namespace
