// A capsule swept against the ground of a height map.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../collision_test_util.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "support/collision/collision_writer.h"
#include "support/recording_allocator.h"

namespace {

using collisiontest::Near3;
using Math::Vector4;
using qmgl::CCollisionCapsule;

// A 6 x 6 map of unit cells, flat at height 0 around its middle; `ridge`
// raises sample row 4 (the far row of the 3 x 3 block around the start).
class FlatGround : public ::testing::Test {
protected:
    void Load(float ridge)
    {
        std::vector<float> heights(49, 0.0f);
        heights[48] = 1.0f;  // a far corner, so that the height range is not empty
        for (int c = 0; c <= 6; ++c)
            heights[4 * 7 + c] = ridge;
        m_image = testsupport::HeightMapImage(testsupport::HeightMapFromHeights(6, 6, 1.0f, heights, {}));
        map = qmgl::CCollisionHeightMap::Load(m_image.data(), m_image.size(), &m_allocator);
        ASSERT_NE(map, nullptr);
        shape.resource = map;
        shape.RefreshCache();
        // The middle of cell (2, 2) in world space.
        const Vector4 centre = shape.GetCentre();
        x = centre.x - 0.5f;
        z = centre.z - 0.5f;
        ASSERT_FLOAT_EQ(map->GetGroundHeight(x, z), 0.0f);
    }
    void TearDown() override
    {
        if (map != nullptr)
            map->ReleaseReference();
    }
    // A standing capsule whose lowest point is `height` above the ground.
    CCollisionCapsule Standing(float height) const
    {
        CCollisionCapsule capsule = collisiontest::Axial<CCollisionCapsule>(0.5f, 0.3f);
        capsule.centre = Vector4{x, height + 0.8f, z, 0};
        return capsule;
    }

    testsupport::RecordingAllocator m_allocator;
    std::vector<uint8_t> m_image;
    qmgl::CHeightMapResource* map = nullptr;
    qmgl::CCollisionHeightMap shape;
    float x = 0.0f;
    float z = 0.0f;
};

TEST_F(FlatGround, SweepCases)
{
    Load(0.0f);
    struct Case {
        const char* name;
        float height;
        Vector4 motion;
        bool hit;
        float fraction;
    };
    const Case cases[] = {
        {"resting, moved down", 0.0005f, {0, -1, 0, 0}, true, 0.0f},
        {"resting, moved up", 0.0005f, {0, 1, 0, 0}, false, 1.0f},
        {"moved sideways", 0.5f, {0.8f, 0, 0.3f, 0}, false, 1.0f},
        {"falling twice its height", 0.4f, {0, -0.8f, 0, 0}, true, 0.5f},
        {"falling short of the ground", 0.4f, {0, -0.3f, 0, 0}, false, 1.0f},
        {"not moving", 0.0005f, {0, 0, 0, 0}, false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float fraction = -1.0f;
        Vector4 normal{5, 5, 5, 5};
        EXPECT_EQ(shape.SweepCapsule(&fraction, &normal, Standing(c.height), c.motion), c.hit);
        EXPECT_NEAR(fraction, c.fraction, 2e-3f);
        if (c.hit)
            EXPECT_TRUE(Near3(normal, Vector4{0, 1, 0, 0}, 1e-4f));
        else
            EXPECT_TRUE(Near3(normal, Vector4{}, 0.0f)) << "a miss leaves no normal";
        EXPECT_FALSE(std::isnan(normal.x) || std::isnan(fraction));
    }
}

TEST_F(FlatGround, AGrazingApproachIsNotReported)
{
    Load(0.0f);
    // Almost level within one cell: it would reach the ground at 0.55, but
    // the closing speed is below 4 % of the motion's length.
    float fraction = 0.0f;
    Vector4 normal;
    EXPECT_FALSE(shape.SweepCapsule(&fraction, &normal, Standing(0.005f), Vector4{0.3f, -0.009f, 0, 0}));
    EXPECT_EQ(fraction, 1.0f);
}

TEST_F(FlatGround, GroundBeyondTheStartBlockIsNeverTested)
{
    // A wall two cells ahead stops a short move but not one that jumps past
    // the 3 x 3 block: callers sub-step long motions.
    Load(3.0f);
    CCollisionCapsule capsule = collisiontest::Axial<CCollisionCapsule>(0.5f, 0.3f);
    capsule.centre = Vector4{x, 0.9f, z, 0};
    float fraction = 0.0f;
    Vector4 normal;
    EXPECT_TRUE(shape.SweepCapsule(&fraction, &normal, capsule, Vector4{0, 0, 1.5f, 0}));
    EXPECT_LT(fraction, 1.0f);
    capsule.centre.z -= 2.0f;  // the ridge now lies outside the block
    EXPECT_FALSE(shape.SweepCapsule(&fraction, &normal, capsule, Vector4{0, 0, 4.0f, 0}));
}

}  // namespace
