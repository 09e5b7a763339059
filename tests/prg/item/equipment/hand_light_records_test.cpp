// The hand lights' records and the projector matrix of their spot.
#include "item/equipment/hand_light_records.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/model/spot_cone_expectations.h"

namespace {

Math::Vector4 Transform(const Math::Vector4& v, const Math::Matrix44& m)
{
    Math::Vector4 out;
    const float* in = &v.x;
    float* o = &out.x;
    for (int c = 0; c < 4; ++c)
        o[c] = in[0] * (&m.r[0].x)[c] + in[1] * (&m.r[1].x)[c] + in[2] * (&m.r[2].x)[c] + in[3] * (&m.r[3].x)[c];
    return out;
}

TEST(HandLightRecordsTest, TheRecordsComeFromTheConstants)
{
    const Item::HandLightRecords flash = Item::BuildHandLightRecords(Item::kFlashLightConstants);
    EXPECT_FLOAT_EQ(flash.spot[4].x, 1.0f / 1300.0f);
    EXPECT_FLOAT_EQ(flash.spot[4].y, 1300.0f);
    EXPECT_FLOAT_EQ(flash.spot[4].w, 1690000.0f);
    const float k = 1.0f / (std::cos(38.0f * 0.017453292f) - std::cos(37.5f * 0.017453292f));
    EXPECT_NEAR(flash.spot[5].w, -187.18f, 0.05f);
    EXPECT_FLOAT_EQ(flash.spot[5].w, k);
    testsupport::ExpectSpotConeRow(flash.spot[5], 75.0 * 0.017453292, 76.0 * 0.017453292, 1e-3, "flashlight");
    EXPECT_EQ(flash.spot[2].x, 6.5f);
    EXPECT_FLOAT_EQ(flash.point[3].x, 1.0f / 55.0f);
    EXPECT_EQ(flash.point[3].w, 5625.0f);
    EXPECT_EQ(flash.pointOffset.x, -11.0f);
    const Item::HandLightRecords spiritual = Item::BuildHandLightRecords(Item::kSpiritualLightConstants);
    EXPECT_FLOAT_EQ(spiritual.spot[4].x, 1.0f / 300.0f);
    testsupport::ExpectSpotConeRow(spiritual.spot[5], 46.0 * 0.017453292, 47.0 * 0.017453292, 1e-3, "spiritual");
    EXPECT_EQ(Item::kSpiritualLightConstants.projectorTextureIndex, 4);
}

TEST(HandLightRecordsTest, TheProjectorMapsTheBeamsEndToTheTextureCentre)
{
    struct Case {
        const char* name;
        Math::Vector4 position;
        Math::Vector4 direction;
    };
    const float r = std::sqrt(0.5f);
    const Case cases[] = {
        {"along +z", {10.0f, 20.0f, 30.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f}},
        {"along -x", {-5.0f, 2.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, 0.0f, 0.0f}},
        {"down and ahead", {0.0f, 100.0f, 0.0f, 1.0f}, {0.0f, -r, r, 0.0f}},
    };
    for (const Case& c : cases) {
        Math::Matrix44 m;
        ASSERT_TRUE(Item::ComputeProjectorMatrix(c.position, c.direction, 75.0f * 0.017453292f, 1300.0f, 256, 128, &m))
            << c.name;
        const Math::Vector4 end{c.position.x + c.direction.x * 1300.0f, c.position.y + c.direction.y * 1300.0f,
                                c.position.z + c.direction.z * 1300.0f, 1.0f};
        const Math::Vector4 p = Transform(end, m);
        EXPECT_NEAR(p.x / p.w, 0.5f, 1e-5f) << c.name;
        EXPECT_NEAR(p.y / p.w, 0.5f, 1e-5f) << c.name;
    }
}

TEST(HandLightRecordsTest, DegenerateBeamsAndTexturesGetNoProjector)
{
    // The beam along the up axis, or a texture without width or height,
    // leaves the matrix as it was (no NaN reaches the record).
    Math::Matrix44 m{};
    m.r[0].x = 7.0f;
    const Math::Vector4 at{0.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_FALSE(Item::ComputeProjectorMatrix(at, {0.0f, 1.0f, 0.0f, 0.0f}, 1.0f, 1300.0f, 64, 64, &m));
    EXPECT_FALSE(Item::ComputeProjectorMatrix(at, {0.0f, -1.0f, 0.0f, 0.0f}, 1.0f, 1300.0f, 64, 64, &m));
    EXPECT_FALSE(Item::ComputeProjectorMatrix(at, {0.0f, 0.0f, 1.0f, 0.0f}, 1.0f, 1300.0f, 0, 64, &m));
    EXPECT_FALSE(Item::ComputeProjectorMatrix(at, {0.0f, 0.0f, 1.0f, 0.0f}, 1.0f, 1300.0f, 64, 0, &m));
    EXPECT_EQ(m.r[0].x, 7.0f);
}

}  // namespace
