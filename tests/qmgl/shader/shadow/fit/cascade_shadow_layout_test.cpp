#include "qmgl/shader/shadow/fit/cascade_shadow_layout.h"

#include <gtest/gtest.h>

namespace qmgl {
namespace {

bool CascadeShadowLayoutSameRect(const S_SHADOW_RECT& a, const S_SHADOW_RECT& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST(CascadeShadowLayoutTest, GridFollowsTheTileCountAndAtlasShape)
{
    struct Case {
        uint32_t n;
        int32_t width;
        int32_t height;
        int32_t columns;
        int32_t rows;
    } cases[] = {
        {1, 2048, 1024, 1, 1}, {2, 2048, 1024, 2, 1}, {2, 1024, 1024, 1, 2}, {3, 3072, 1024, 3, 1},
        {3, 1024, 3072, 1, 3}, {4, 2048, 2048, 2, 2}, {4, 4096, 1024, 4, 1}, {4, 1024, 4096, 1, 4},
        {0, 2048, 2048, 1, 1}, {5, 2048, 2048, 1, 1},
    };
    for (const Case& c : cases) {
        const S_CASCADE_GRID grid = CascadeAtlasGrid(c.n, c.width, c.height);
        EXPECT_EQ(grid.columns, c.columns) << c.n << " in " << c.width << "x" << c.height;
        EXPECT_EQ(grid.rows, c.rows) << c.n << " in " << c.width << "x" << c.height;
    }
}

TEST(CascadeShadowLayoutTest, VisibleCascadesShareTheAtlasByRank)
{
    struct Case {
        const char* name;
        int32_t width;
        int32_t height;
        uint32_t count;
        uint32_t visible;
        S_SHADOW_RECT rects[4];
    } cases[] = {
        {"two side by side", 2048, 1024, 2, 3, {{1, 1, 1022, 1022}, {1025, 1, 1022, 1022}}},
        {"only cascade 1", 2048, 1024, 2, 2, {{0, 0, 1, 1}, {1, 1, 2046, 1022}}},
        {"four in a square", 2048, 2048, 4, 15,
         {{1, 1, 1022, 1022}, {1025, 1, 1022, 1022}, {1, 1025, 1022, 1022}, {1025, 1025, 1022, 1022}}},
        {"four in a row", 4096, 1024, 4, 15,
         {{1, 1, 1022, 1022}, {1025, 1, 1022, 1022}, {2049, 1, 1022, 1022}, {3073, 1, 1022, 1022}}},
        {"cascades 0 and 2 of three", 2048, 1024, 3, 5, {{1, 1, 1022, 1022}, {0, 0, 1, 1}, {1025, 1, 1022, 1022}}},
        {"none visible", 2048, 1024, 2, 0, {{0, 0, 1, 1}, {0, 0, 1, 1}}},
        // Tiles below 3 texels would give negative sizes: they get the empty rectangle.
        {"tiles of two texels", 8, 2, 4, 15, {{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}}},
        {"tiles of three texels", 6, 3, 2, 3, {{1, 1, 1, 1}, {4, 1, 1, 1}}},
    };
    for (const Case& c : cases) {
        S_SHADOW_RECT rects[4] = {{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}};
        ASSERT_TRUE(LayoutCascadeAtlas(c.width, c.height, c.count, c.visible, rects)) << c.name;
        for (uint32_t i = 0; i < c.count; ++i)
            EXPECT_TRUE(CascadeShadowLayoutSameRect(rects[i], c.rects[i]))
                << c.name << " cascade " << i << ": " << rects[i].x << "," << rects[i].y << "," << rects[i].w << ","
                << rects[i].h;
        for (uint32_t i = c.count; i < 4; ++i)
            EXPECT_TRUE(CascadeShadowLayoutSameRect(rects[i], {9, 9, 9, 9})) << c.name << " wrote past the cascades";
    }
    S_SHADOW_RECT untouched[2] = {{9, 9, 9, 9}, {9, 9, 9, 9}};
    EXPECT_FALSE(LayoutCascadeAtlas(0, 1024, 2, 3, untouched));
    EXPECT_TRUE(CascadeShadowLayoutSameRect(untouched[0], {9, 9, 9, 9}));
}

TEST(CascadeShadowLayoutTest, UvTransformsMapIntoTheTile)
{
    const Math::Vector4 exact = CascadeUvTransform({1025, 1, 1022, 1022}, 2048, 1024, false);
    EXPECT_FLOAT_EQ(exact.x, 0.5f);
    EXPECT_FLOAT_EQ(exact.y, 1.0f);
    EXPECT_FLOAT_EQ(exact.z, 0.5f);  // the tile's origin, exactly
    EXPECT_FLOAT_EQ(exact.w, 0.0f);
    const Math::Vector4 half = CascadeUvTransform({1025, 1, 1022, 1022}, 2048, 1024, true);
    EXPECT_FLOAT_EQ(half.z, 1024.5f / 2048.0f);
    EXPECT_FLOAT_EQ(half.w, 0.5f / 1024.0f);
}

}  // namespace
}  // namespace qmgl
