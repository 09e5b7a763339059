// Pane hit tests through the inverse screen matrix: edges, and a singular
// matrix that covers no point.
#include "layout/object/pane_hit_test.h"

#include <gtest/gtest.h>

#include "qmgl/core/math/math_constants.h"

namespace {

Math::Matrix44 PaneIdentity()
{
    return Math::IdentityMatrix();
}

TEST(PaneHitTestTest, LeftAndTopEdgesAreInsideRightAndBottomOutside)
{
    const Layout::PaneRect rect{100.0f, 50.0f, 20.0f, 10.0f};
    struct Case {
        int x;
        int y;
        bool inside;
    };
    const Case cases[] = {{80, 50, true}, {120, 50, false}, {119, 50, true}, {100, 40, true},
                          {100, 60, false}, {79, 50, false}, {100, 59, true}};
    for (const Case& c : cases)
        EXPECT_EQ(Layout::IsPointInPaneRect(PaneIdentity(), rect, c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(PaneHitTestTest, TheScreenMatrixTakesThePointIntoPaneSpace)
{
    Math::Matrix44 moved = PaneIdentity();
    moved.r[3] = {30.0f, 0.0f, 0.0f, 1.0f};  // drawn 30 to the right
    const Layout::PaneRect rect{0.0f, 0.0f, 10.0f, 10.0f};
    EXPECT_TRUE(Layout::IsPointInPaneRect(moved, rect, 35, 0));
    EXPECT_FALSE(Layout::IsPointInPaneRect(moved, rect, 5, 0));
}

// A singular matrix answers false instead of comparing against the NaNs
// or infinities of its inverse.
TEST(PaneHitTestTest, ASingularScreenMatrixHitsNothing)
{
    Math::Matrix44 flat = PaneIdentity();
    flat.r[0] = {0, 0, 0, 0};
    const Layout::PaneRect everything{0.0f, 0.0f, 1e30f, 1e30f};
    EXPECT_FALSE(Layout::IsPointInPaneRect(flat, everything, 0, 0));
    EXPECT_FALSE(Layout::IsPointInPaneRect(flat, everything, 5, 5));
}

}  // namespace
