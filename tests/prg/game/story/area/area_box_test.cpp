// The oriented box's point test: faces with their tolerance, a box flat on
// one axis, and a turned box about its corner and about its centre.
#include "game/story/area/area_box.h"

#include <gtest/gtest.h>

namespace {

using Game::Story::AreaBox;

TEST(AreaBoxTest, PointsInsideOutsideAndOnTheFaces)
{
    AreaBox cube;
    cube.InitBoxValues(0, 0, 0, 100, 100, 100, 0, 0, 0, false);
    AreaBox flat;
    flat.InitBoxValues(0, 0, 0, 10, 0, 10, 0, 0, 0, false);
    struct Case {
        const char* name;
        const AreaBox* box;
        Math::Vector4 point;
        bool inside;
    };
    const Case cases[] = {
        {"centre", &cube, {50, 50, 50, 1}, true},
        {"near two faces", &cube, {0.001f, 99.999f, 50, 1}, true},
        {"just outside", &cube, {-0.01f, 50, 50, 1}, false},
        {"within the tolerance", &cube, {100.001f, 50, 50, 1}, true},
        {"flat: on the plane", &flat, {5, 0, 5, 1}, true},
        {"flat: below within the widened tolerance", &flat, {5, -0.002f, 5, 1}, true},
        {"flat: below beyond it", &flat, {5, -0.0025f, 5, 1}, false},
        {"flat: above beyond it", &flat, {5, 0.0013f, 5, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.box->Contains(c.point), c.inside) << c.name;
}

TEST(AreaBoxTest, ATurnedBoxSwingsAboutItsCornerOrItsCentre)
{
    constexpr float kQuarterTurn = 1.5707964f;
    // A quarter turn about y takes local +x to world -z.
    AreaBox corner;
    corner.InitBoxValues(0, 0, 0, 10, 2, 2, 0, kQuarterTurn, 0, false);
    EXPECT_TRUE(corner.Contains({1, 1, -5, 1}));
    EXPECT_FALSE(corner.Contains({5, 1, 1, 1}));
    AreaBox centred;
    centred.InitBoxValues(0, 0, 0, 10, 2, 2, 0, kQuarterTurn, 0, true);
    EXPECT_TRUE(centred.Contains({5, 1, 1, 1})) << "the centre stays";
    EXPECT_TRUE(centred.Contains({5, 1, 5, 1}));
    EXPECT_FALSE(centred.Contains({9, 1, 1, 1}));
}

}  // namespace
