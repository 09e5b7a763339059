// Spheres swept over a height map, and the footprint test that picks cells.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../collision_test_util.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/pair/sphere_sweeps.h"
#include "support/collision/collision_writer.h"
#include "support/recording_allocator.h"

namespace {

using Math::Vector4;
namespace collision = qmgl::collision;

// A 6 x 6 grid of unit cells, flat at height 0 but for its far corner
// sample (so that the height range is not empty); world = local.
class SweptTerrain : public ::testing::Test {
protected:
    void Load(const std::vector<uint8_t>& flags)
    {
        std::vector<float> heights(49, 0.0f);
        heights[48] = 1.0f;
        m_image = testsupport::HeightMapImage(testsupport::HeightMapFromHeights(6, 6, 1.0f, heights, flags));
        map.resource = qmgl::CCollisionHeightMap::Load(m_image.data(), m_image.size(), &m_allocator);
        ASSERT_NE(map.resource, nullptr);
        map.RefreshCache();
    }
    void TearDown() override
    {
        if (map.resource != nullptr)
            map.resource->ReleaseReference();
        EXPECT_EQ(m_allocator.LiveCount(), 0);
    }
    // The flag bytes with cell (column, row) set to `flag`.
    static std::vector<uint8_t> FlagsWith(int column, int row, uint8_t flag)
    {
        std::vector<uint8_t> flags(49, 0);
        flags[column + 7 * row] = flag;
        return flags;
    }

    testsupport::RecordingAllocator m_allocator;
    std::vector<uint8_t> m_image;
    qmgl::CCollisionHeightMap map;
};

TEST_F(SweptTerrain, SweepCases)
{
    Load({});
    const float root2 = std::sqrt(2.0f);
    struct Case {
        const char* name;
        Vector4 centre;
        Vector4 direction;
        float radius;
        float maxDistance;
        int hits;
        float t;
    };
    const Case cases[] = {
        // The usual ground probe: t = h - r, and no NaN from the footprint.
        {"straight down", {2.5f, 3, 2.5f, 0}, {0, -1, 0, 0}, 0.5f, 10.0f, 1, 2.5f},
        {"almost straight down", {2.5f, 3, 2.5f, 0}, {1e-8f, -1, 0, 0}, 0.5f, 10.0f, 1, 2.5f},
        {"down at 45 degrees", {1.5f, 3, 1.5f, 0}, {1 / root2, -1 / root2, 0, 0}, 0.5f, 10.0f, 1, 2.5f * root2},
        {"level above the ground", {0.5f, 2, 2.5f, 0}, {1, 0, 0, 0}, 0.5f, 4.0f, 0, 0.0f},
        {"moving up", {2.5f, 1, 2.5f, 0}, {0, 1, 0, 0}, 0.5f, 10.0f, 0, 0.0f},
        {"ground beyond the maximum", {2.5f, 3, 2.5f, 0}, {0, -1, 0, 0}, 0.5f, 2.0f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector4 first[1] = {{9, 9, 9, 9}};
        Vector4 second[1] = {{9, 9, 9, 9}};
        Vector4 normal[1] = {{9, 9, 9, 9}};
        float t = -1.0f;
        const int hits = collision::SweepSphereHeightMap(c.centre, c.radius, c.maxDistance, first, second, &t, map,
                                                         c.direction, normal, 1);
        ASSERT_EQ(hits, c.hits);
        if (hits == 0) {
            EXPECT_EQ(t, -1.0f) << "no hit leaves t alone";
            EXPECT_EQ(second[0].x, 9.0f);
            continue;
        }
        EXPECT_NEAR(t, c.t, 2e-3f);
        EXPECT_NEAR(second[0].y, 0.0f, 2e-3f) << "the point lies on the ground";
        EXPECT_EQ(second[0].w, 1.0f);
        EXPECT_NEAR(normal[0].y, 1.0f, 1e-3f) << "the normal points up, out of the ground";
        EXPECT_TRUE(std::isfinite(first[0].x) && std::isfinite(normal[0].x));
    }
}

TEST_F(SweptTerrain, EqualDistancesAreAllKeptInCellOrderUpToTheMaximum)
{
    // Falling onto the middle of a cell's diagonal touches both of its
    // triangles at once; the neighbours only later.
    for (uint8_t flag : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(testing::Message() << "diagonal flag " << int{flag});
        Load(FlagsWith(2, 2, flag));
        Vector4 second[4];
        Vector4 normals[4];
        float t = 0.0f;
        const int many = collision::SweepSphereHeightMap(Vector4{2.5f, 3, 2.5f, 0}, 0.5f, 10.0f, nullptr, second, &t,
                                                         map, Vector4{0, -1, 0, 0}, normals, 4);
        EXPECT_EQ(many, 2);
        EXPECT_NEAR(t, 2.5f, 2e-3f);
        for (int i = 0; i < many; ++i)
            EXPECT_NEAR(second[i].y, 0.0f, 2e-3f);
        const int one = collision::SweepSphereHeightMap(Vector4{2.5f, 3, 2.5f, 0}, 0.5f, 10.0f, nullptr, nullptr, &t,
                                                        map, Vector4{0, -1, 0, 0}, nullptr, 1);
        EXPECT_EQ(one, 1);
        map.resource->ReleaseReference();
        map.resource = nullptr;
    }
}

TEST_F(SweptTerrain, HolesAreNeverHit)
{
    Load(FlagsWith(2, 2, qmgl::kHeightMapHole));
    float t = -1.0f;
    // A thin sphere through the hole's middle meets no other cell.
    EXPECT_EQ(collision::SweepSphereHeightMap(Vector4{2.5f, 3, 2.5f, 0}, 0.2f, 10.0f, nullptr, nullptr, &t, map,
                                              Vector4{0, -1, 0, 0}, nullptr, 4),
              0);
    EXPECT_EQ(t, -1.0f);
    // Beside the hole the ground is still there.
    EXPECT_EQ(collision::SweepSphereHeightMap(Vector4{1.5f, 3, 2.5f, 0}, 0.2f, 10.0f, nullptr, nullptr, &t, map,
                                              Vector4{0, -1, 0, 0}, nullptr, 4),
              2);
    EXPECT_NEAR(t, 2.8f, 2e-3f);
}

TEST(SweepFootprint, RectangleCases)
{
    struct Case {
        const char* name;
        Vector4 centre;
        Vector4 axis;
        float halfLength;
        float radius;
        bool touches;
    };
    const Case cases[] = {
        {"circle inside, no edge near", {0.5f, 0, 0.5f, 0}, {1, 0, 0, 0}, 0.0f, 0.1f, true},
        {"circle over an edge", {1.05f, 0, 0.5f, 0}, {1, 0, 0, 0}, 0.0f, 0.1f, true},
        {"circle beside", {1.2f, 0, 0.5f, 0}, {1, 0, 0, 0}, 0.0f, 0.1f, false},
        {"point on the bound", {1.0f, 0, 0.5f, 0}, {1, 0, 0, 0}, 0.0f, 0.0f, true},
        {"core across, centre outside", {3.0f, 0, 0.5f, 0}, {1, 0, 0, 0}, 2.5f, 0.1f, true},
        {"core parallel, too far", {3.0f, 0, 1.5f, 0}, {1, 0, 0, 0}, 2.5f, 0.4f, false},
        {"core parallel, within the radius", {3.0f, 0, 1.5f, 0}, {1, 0, 0, 0}, 2.5f, 0.5f, true},
        {"diagonal core short of the corner", {2.0f, 0, 2.0f, 0}, {-0.70710678f, 0, -0.70710678f, 0}, 0.5f, 0.2f,
         false},
        {"diagonal core reaching the corner", {2.0f, 0, 2.0f, 0}, {-0.70710678f, 0, -0.70710678f, 0}, 1.3f, 0.2f,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const collision::S_FLAT_CAPSULE f{c.centre, c.axis, c.halfLength, c.radius};
        EXPECT_EQ(collision::RectangleTouchesFootprint(0.0f, 0.0f, 1.0f, 1.0f, f), c.touches);
        // The corners may come in either order.
        EXPECT_EQ(collision::RectangleTouchesFootprint(1.0f, 1.0f, 0.0f, 0.0f, f), c.touches);
    }
}

TEST(SweepFootprint, VerticalPathIsACircleAroundItsPoint)
{
    const collision::S_FLAT_CAPSULE f =
        collision::FootprintOf(Vector4{2, 5, 3, 0}, Vector4{2, -5, 3, 0}, Vector4{0, -1, 0, 0}, 0.75f);
    EXPECT_EQ(f.halfLength, 0.0f);
    EXPECT_EQ(f.centre.x, 2.0f);
    EXPECT_EQ(f.centre.z, 3.0f);
    EXPECT_TRUE(std::isfinite(f.axis.x) && std::isfinite(f.axis.z));
    EXPECT_NEAR(f.axis.x * f.axis.x + f.axis.z * f.axis.z, 1.0f, 1e-6f);
    EXPECT_TRUE(collision::SegmentOverlapsCapsule2D(qmgl::CCollisionSegment{{2.7f, 0, 0, 0}, {2.7f, 0, 9, 0}}, f));
    EXPECT_FALSE(collision::SegmentOverlapsCapsule2D(qmgl::CCollisionSegment{{2.8f, 0, 0, 0}, {2.8f, 0, 9, 0}}, f));
}

}  // namespace
