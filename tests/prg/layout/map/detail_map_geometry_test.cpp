// The detail map's geometry: limits of ranges narrower and wider than the
// window, centring cut by a limit, moves that clamp only in their own
// direction, and the world-map round trip of flattened points.
#include "layout/map/detail_map_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "qmgl/core/math/vector_ops.h"

namespace {

using Layout::DetailMapScroll;

TEST(DetailMapGeometryTest, ARangeNarrowerThanTheWindowIsFixedAndAWiderOneScrolls)
{
    DetailMapScroll narrow;
    Layout::SetDetailMapLimits(&narrow, 0.0f, 0.0f, 600.0f, 300.0f, 1.5f);
    EXPECT_EQ(narrow.maxX, 0.0f);
    EXPECT_EQ(narrow.minX, 0.0f);
    EXPECT_EQ(narrow.minY, 0.0f);
    EXPECT_EQ(narrow.maxY, 0.0f);
    narrow.x = 40.0f;
    narrow.y = -40.0f;
    int32_t excessX = 0;
    int32_t excessY = 0;
    Layout::ClampDetailMapScroll(&narrow, &excessX, &excessY);
    EXPECT_EQ(narrow.x, 0.0f);
    EXPECT_EQ(narrow.y, 0.0f);

    DetailMapScroll wide;
    Layout::SetDetailMapLimits(&wide, 0.0f, 0.0f, 1200.0f, 600.0f, 1.5f);
    EXPECT_EQ(wide.maxX, 230.0f);
    EXPECT_EQ(wide.minX, -230.0f);
    EXPECT_EQ(wide.minY, -110.0f);
    EXPECT_EQ(wide.maxY, 110.0f);
}

TEST(DetailMapGeometryTest, CentringReportsWhatALimitCutsOff)
{
    DetailMapScroll s;
    Layout::SetDetailMapLimits(&s, 0.0f, 0.0f, 1200.0f, 600.0f, 1.5f);
    s.x = 300.0f;
    s.y = 50.0f;
    int32_t excessX = 0;
    int32_t excessY = 0;
    Layout::ClampDetailMapScroll(&s, &excessX, &excessY);
    EXPECT_EQ(s.x, 230.0f);
    EXPECT_EQ(excessX, -70);
    EXPECT_EQ(excessY, 0) << "not cut: left as the caller set it";
    EXPECT_EQ(s.y, 50.0f);
}

TEST(DetailMapGeometryTest, AMoveClampsOnlyAgainstTheLimitInItsDirection)
{
    DetailMapScroll s;
    Layout::SetDetailMapLimits(&s, 0.0f, 0.0f, 1200.0f, 600.0f, 1.5f);
    s.x = s.maxX + 5.0f;
    Layout::ScrollDetailMap(&s, 10.0f, 0.0f);
    EXPECT_EQ(s.x, 230.0f);
    s.x = s.maxX + 5.0f;
    Layout::ScrollDetailMap(&s, -10.0f, 0.0f);
    EXPECT_EQ(s.x, 225.0f);
    s.y = 0.0f;
    Layout::ScrollDetailMap(&s, 0.0f, -200.0f);
    EXPECT_EQ(s.y, -110.0f);
}

TEST(DetailMapGeometryTest, WorldToMapAndBackGivesTheFlattenedPoint)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-5000.0f, 5000.0f);
    std::uniform_real_distribution<float> mapOffset(-500.0f, 500.0f);
    std::uniform_real_distribution<float> angle(-180.0f, 180.0f);
    std::uniform_real_distribution<float> scale(0.05f, 4.0f);
    for (int32_t i = 0; i < 1000; ++i) {
        const Layout::DetailMapPlacement placement{{mapOffset(random), mapOffset(random), mapOffset(random)},
                                                   {coordinate(random), coordinate(random), coordinate(random)},
                                                   scale(random),
                                                   angle(random)};
        const Math::Vector4 world{coordinate(random), coordinate(random), coordinate(random), 1.0f};
        const Math::Vector4 map = Layout::WorldToMapPoint(Layout::BuildWorldToMap(placement), world);
        const Math::Vector4 back = Math::Vector4Transform(map, Layout::BuildMapToWorld(placement));
        // Relative to the largest coordinate the trip goes through.
        const float magnitude = std::fmax(std::fmax(std::fabs(world.x), std::fabs(world.z)),
                                          std::fmax(std::fabs(placement.origin[0]), std::fabs(placement.origin[2])));
        const float tolerance = 1e-4f * std::fmax(magnitude, 1.0f);
        EXPECT_NEAR(back.x, world.x, tolerance) << i;
        EXPECT_NEAR(back.y, 0.0f, tolerance) << i;
        EXPECT_NEAR(back.z, world.z, tolerance) << i;
    }
}

}  // namespace
