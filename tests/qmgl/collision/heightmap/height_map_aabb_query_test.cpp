// The box-versus-height-map closest points query.
#include "qmgl/collision/heightmap/height_map_aabb_query.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../collision_test_util.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/pair/triangle_pair_tests.h"
#include "support/collision/collision_writer.h"
#include "support/recording_allocator.h"

namespace {

using collisiontest::Near3;
using Math::Vector4;
namespace collision = qmgl::collision;

// An 8 x 8 map of unit cells at height `h` (a far corner raised by 1 so
// that the height range is not empty).
class AabbTerrainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<float> heights(9 * 9, kGround);
        heights.back() = kGround + 1.0f;
        m_image = testsupport::HeightMapImage(testsupport::HeightMapFromHeights(8, 8, 1.0f, heights, {}));
        map.resource = qmgl::CCollisionHeightMap::Load(m_image.data(), m_image.size(), &m_allocator);
        ASSERT_NE(map.resource, nullptr);
        map.RefreshCache();
    }
    void TearDown() override
    {
        if (map.resource != nullptr)
            map.resource->ReleaseReference();
    }

    static constexpr float kGround = 0.25f;
    testsupport::RecordingAllocator m_allocator;
    std::vector<uint8_t> m_image;
    qmgl::CCollisionHeightMap map;
};

TEST_F(AabbTerrainTest, ABoxAboveFlatGroundIsItsHeightAboveIt)
{
    const float y0 = 1.75f;
    const qmgl::CCollisionAabb box{Vector4{3.8f, y0 + 1.0f, 4.6f, 0}, Vector4{3.2f, y0, 4.1f, 0}};
    Vector4 onBox;
    Vector4 onMap;
    ASSERT_TRUE(collision::AabbHeightMapClosestPoints(&onBox, &onMap, box, map));
    EXPECT_NEAR(onMap.y, kGround, 1e-6f);
    EXPECT_NEAR(onBox.y, y0, 1e-6f);
    EXPECT_NEAR(onBox.x, onMap.x, 1e-6f);
    EXPECT_NEAR(onBox.z, onMap.z, 1e-6f);
    const float dy = onBox.y - onMap.y;
    EXPECT_NEAR(dy * dy, (y0 - kGround) * (y0 - kGround), 1e-5f);
    EXPECT_EQ(onBox.w, 1.0f);
    EXPECT_EQ(onMap.w, 1.0f);

    // The first triangle of equals supplies the pair: the gathered
    // triangles taken by hand through the query, more than one of them at
    // the smallest distance.
    collision::AabbHeightMapQuery query;
    query.Init(box, map);
    EXPECT_TRUE(Near3(query.box.max, Vector4{0.3f, 0.5f, 0.25f, 0}, 1e-6f));
    EXPECT_TRUE(Near3(query.box.min, Vector4{-0.3f, -0.5f, -0.25f, 0}, 1e-6f));
    qmgl::CCollisionTriangle triangles[18];
    const int n = query.GatherTriangles(triangles, box);
    ASSERT_EQ(n, 18);
    float best = 3.4028235e38f;
    int first = -1;
    int equals = 0;
    Vector4 firstPoint;
    for (int i = 0; i < n; ++i) {
        Vector4 a;
        Vector4 b;
        ASSERT_TRUE(collision::AabbTriangleClosestPointsIfApart(&a, &b, query.box, triangles[i]));
        const float d = (a.y - b.y) * (a.y - b.y) + (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z);
        if (d < best) {
            best = d;
            first = i;
            equals = 1;
            firstPoint = b;
        } else if (d == best) {
            ++equals;
        }
    }
    ASSERT_GE(first, 0);
    EXPECT_GT(equals, 1) << "several triangles lie under the box";
    EXPECT_TRUE(Near3(onMap, firstPoint - query.offset, 0));
}

TEST_F(AabbTerrainTest, ABoxCuttingTheSurfaceLeavesTheOutputsUntouched)
{
    const Vector4 sentinel{7, -8, 9, 3};
    Vector4 onBox = sentinel;
    Vector4 onMap = sentinel;
    const qmgl::CCollisionAabb box{Vector4{3.8f, 1.0f, 4.6f, 0}, Vector4{3.2f, 0.0f, 4.1f, 0}};
    EXPECT_FALSE(collision::AabbHeightMapClosestPoints(&onBox, &onMap, box, map));
    EXPECT_EQ(std::memcmp(&onBox, &sentinel, sizeof sentinel), 0);
    EXPECT_EQ(std::memcmp(&onMap, &sentinel, sizeof sentinel), 0);
}

TEST_F(AabbTerrainTest, WithoutHeightMapDataNothingIsKept)
{
    const Vector4 sentinel{7, -8, 9, 3};
    Vector4 onBox = sentinel;
    Vector4 onMap = sentinel;
    qmgl::CCollisionHeightMap empty;
    const qmgl::CCollisionAabb box{Vector4{3.8f, 3.0f, 4.6f, 0}, Vector4{3.2f, 2.0f, 4.1f, 0}};
    EXPECT_FALSE(collision::AabbHeightMapClosestPoints(&onBox, &onMap, box, empty));
    EXPECT_EQ(std::memcmp(&onBox, &sentinel, sizeof sentinel), 0);
    EXPECT_EQ(std::memcmp(&onMap, &sentinel, sizeof sentinel), 0);
}

}  // namespace
