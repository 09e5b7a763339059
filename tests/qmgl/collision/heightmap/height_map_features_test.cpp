// The height map's feature geometry read back from the codes its own
// manifolds write: the cell under the contact and its triangle's normal.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../collision_rig.h"
#include "../collision_test_util.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/pair/shape_pair_dispatch.h"
#include "qmgl/collision/shape/collision_contact.h"
#include "support/collision/collision_writer.h"

namespace {

using collisiontest::CollisionRig;
using collisiontest::Drop;
using collisiontest::Near3;
using Math::Vector4;
namespace collision = qmgl::collision;

constexpr float kRoot2 = 1.41421356f;
constexpr float kRoot3 = 1.73205081f;

// A 3 x 3 grid of unit cells, flat at 0 but for sample (2, 2) at height 1,
// so that the two triangles of cell (1, 1) lean differently; the cell's
// split is `flag`. The map is then moved, so world and local space differ.
struct RaisedCornerMap {
    RaisedCornerMap(CollisionRig& rig, uint8_t flag)
    {
        std::vector<float> heights(16, 0.0f);
        heights[2 + 2 * 4] = 1.0f;
        std::vector<uint8_t> flags(16, 0);
        flags[1 + 1 * 4] = flag;
        const std::vector<uint8_t> image =
            testsupport::HeightMapImage(testsupport::HeightMapFromHeights(3, 3, 1.0f, heights, flags));
        qmgl::CCollisionHeightMap record;
        record.resource = rig.system->LoadHeightMap(image.data(), image.size());
        EXPECT_NE(record.resource, nullptr);
        if (record.resource == nullptr)
            return;
        record.RefreshCache();
        record.SetPosition(Vector4{10.0f, 2.0f, -5.0f, 1.0f});
        offset = Vector4{record.resource->offsetX, record.resource->offsetY, record.resource->offsetZ, 0.0f};
        ground = rig.system->CreateHeightMap(record);
    }
    Vector4 World(float x, float y, float z) const { return Vector4{x - offset.x, y - offset.y, z - offset.z, 1.0f}; }

    Vector4 offset;
    qmgl::CCollisionObject* ground = nullptr;
};

TEST(HeightMapFeatures, AContactsCodeGivesBackItsCellsCornersAndItsTrianglesNormal)
{
    struct Case {
        const char* name;
        uint8_t flag;
        float x, z;      // local point under the sphere, in cell (1, 1)
        float surface;   // local ground height there
        Vector4 normal;  // of the triangle under it
    };
    const Case cases[] = {
        {"flag 0, near S00: the flat triangle", 0, 1.2f, 1.3f, 0.0f, Vector4{0, 1, 0, 0}},
        {"flag 0, near S11: the raised one", 0, 1.8f, 1.7f, 0.5f, Vector4{-1 / kRoot3, 1 / kRoot3, -1 / kRoot3, 0}},
        {"flag 1, above the diagonal", 1, 1.2f, 1.7f, 0.2f, Vector4{-1 / kRoot2, 1 / kRoot2, 0, 0}},
        {"flag 1, below the diagonal", 1, 1.7f, 1.2f, 0.2f, Vector4{0, 1 / kRoot2, -1 / kRoot2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollisionRig rig;
        RaisedCornerMap map(rig, c.flag);
        ASSERT_NE(map.ground, nullptr);
        const Vector4 centre = map.World(c.x, c.surface + 0.25f, c.z);
        qmgl::CCollisionObject* sphere = rig.system->CreateSphere(Vector4{centre.x, centre.y, centre.z, 0}, 0.3f);
        ASSERT_NE(sphere, nullptr);

        qmgl::S_CONTACT_RESULT result;
        ASSERT_EQ(collision::ComputeManifold(&result, *sphere, *map.ground), 1) << "the sphere is sunk";
        qmgl::S_COLLISION_FEATURE_QUERY query;
        query.object = map.ground;
        query.featureCode = result.contacts[0].secondFeature;
        ASSERT_EQ(collision::GetFeatureGeometry(&query), 4u);
        const Vector4 corners[4] = {map.World(1, 0, 1), map.World(1, 0, 2), map.World(2, 1, 2), map.World(2, 0, 1)};
        for (int n = 0; n < 4; ++n) {
            EXPECT_TRUE(Near3(query.points[n], corners[n], 1e-5f)) << "corner " << n;
            EXPECT_EQ(query.points[n].w, 1.0f);
        }
        EXPECT_TRUE(Near3(query.normal, c.normal, 1e-5f));
        EXPECT_EQ(query.radius, 0.0f);
        // The contact's terrain point lies in the plane of that triangle.
        const Vector4& p = result.contacts[0].pointOnSecond;
        const Vector4& s11 = corners[2];
        const Vector4& s00 = corners[0];
        const Vector4& on = c.normal.y == 1.0f || c.flag != 0 ? s00 : s11;
        EXPECT_NEAR((p.x - on.x) * c.normal.x + (p.y - on.y) * c.normal.y + (p.z - on.z) * c.normal.z, 0.0f, 1e-4f);
        Drop(sphere);
        Drop(map.ground);
    }
}

TEST(HeightMapFeatures, ACodeNamingACellPastTheGridGivesNoPoints)
{
    CollisionRig rig;
    RaisedCornerMap map(rig, 0);
    ASSERT_NE(map.ground, nullptr);
    qmgl::S_COLLISION_FEATURE_QUERY query;
    query.object = map.ground;
    query.featureCode = 3u | uint64_t{9} << 8;  // nine cells: 0-8
    EXPECT_EQ(collision::GetFeatureGeometry(&query), 0u);
    query.featureCode = 3u | uint64_t{8} << 8;
    EXPECT_EQ(collision::GetFeatureGeometry(&query), 4u) << "the last cell";
    Drop(map.ground);
}

}  // namespace
