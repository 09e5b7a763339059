#include "qmgl/shader/accessory/cluster_light_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qmgl {
namespace {

// The settings are process-wide: every test starts and ends with the defaults.
class ClusterLightMathTest : public ::testing::Test {
protected:
    void SetUp() override { ResetClusterLightSettings(); }
    void TearDown() override { ResetClusterLightSettings(); }
};

TEST_F(ClusterLightMathTest, TileAndClusterCountsRoundUp)
{
    EXPECT_EQ(TileCountX(1280, 16), 80);
    EXPECT_EQ(TileCountX(1281, 16), 81);
    EXPECT_EQ(TileCountX(1280, 0), 0);
    const S_CLUSTER_PITCH pitch = ClusterPitch(1920, 1080, 64, 1.0f);
    EXPECT_EQ(pitch.perRow, 30);
    EXPECT_EQ(pitch.perSlice, 510);
    const S_CLUSTER_PITCH half = ClusterPitch(1920, 1080, 64, 0.5f);
    EXPECT_EQ(half.perRow, 60);
    EXPECT_EQ(half.perSlice, 60 * 34);
}

TEST_F(ClusterLightMathTest, DefaultsMapTheSliceDistancesToTheirSlices)
{
    const S_CLUSTER_LIGHT_SETTINGS& settings = GetClusterLightSettings();
    const Math::Vector4 p = ClusterDepthParameters(0.1f, 1000.0f, false, settings.firstSlice, settings.lastSlice, 16);
    EXPECT_NEAR(p.z, -2.257725f, 1e-5f);
    EXPECT_NEAR(p.w, -19.242275f, 1e-4f);
    EXPECT_FLOAT_EQ(p.y, 10.0f);
    // Slice of a view depth d: s * log2(d) ... with 1/z = 1/d.
    auto slice = [&](float d) { return p.z * std::log2(1.0f / d) + p.w; };
    EXPECT_NEAR(slice(500.0f), 1.0f, 1e-4f);
    EXPECT_NEAR(slice(50000.0f), 16.0f, 1e-4f);
    // Reverse depth swaps near and far.
    const Math::Vector4 reversed = ClusterDepthParameters(0.1f, 1000.0f, true, 500.0f, 50000.0f, 16);
    EXPECT_FLOAT_EQ(reversed.y, 1.0f / 1000.0f);
    EXPECT_FLOAT_EQ(reversed.x, -p.x);

    float fade[2];
    ClusterFadeDistances(settings.lastSlice, settings.fadeDistance, fade);
    EXPECT_EQ(fade[0], -48000.0f);
    EXPECT_EQ(fade[1], -50000.0f);
    ClusterFadeDistances(1000.0f, 2000.0f, fade);
    EXPECT_EQ(fade[0], 0.0f);
    EXPECT_TRUE(std::signbit(fade[0]));
}

TEST_F(ClusterLightMathTest, SliceDistanceSettersRefuseValuesTheMappingCannotUse)
{
    struct Case {
        const char* name;
        bool (*setter)(float);
        float value;
    } refused[] = {
        {"first 0", &SetClusterFirstSliceDistance, 0.0f},
        {"first negative", &SetClusterFirstSliceDistance, -5.0f},
        {"first equal to last", &SetClusterFirstSliceDistance, 50000.0f},
        {"last equal to first", &SetClusterLastSliceDistance, 500.0f},
        {"last negative", &SetClusterLastSliceDistance, -1.0f},
        {"last NaN", &SetClusterLastSliceDistance, std::nanf("")},
        {"scale 0", &SetClusterResolutionScale, 0.0f},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(c.setter(c.value)) << c.name;
        const S_CLUSTER_LIGHT_SETTINGS& settings = GetClusterLightSettings();
        EXPECT_EQ(settings.firstSlice, 500.0f) << c.name;
        EXPECT_EQ(settings.lastSlice, 50000.0f) << c.name;
        EXPECT_EQ(settings.scale, 1.0f) << c.name;
    }
    EXPECT_TRUE(SetClusterFirstSliceDistance(250.0f));
    EXPECT_TRUE(SetClusterResolutionScale(0.5f));
    SetClusterFadeDistance(10.0f);
    EXPECT_EQ(GetClusterLightSettings().firstSlice, 250.0f);
    ResetClusterLightSettings();
    EXPECT_EQ(GetClusterLightSettings().firstSlice, 500.0f);
    EXPECT_EQ(GetClusterLightSettings().fadeDistance, 2000.0f);
    EXPECT_EQ(GetClusterLightSettings().scale, 1.0f);
}

TEST_F(ClusterLightMathTest, SliceTableAndIndexBufferSize)
{
    float table[5] = {};
    ASSERT_TRUE(BuildClusterSliceTable(0.5f, 500.0f, 50000.0f, 4, table));
    EXPECT_EQ(table[0], 0.5f);
    EXPECT_EQ(table[1], 500.0f);
    EXPECT_NEAR(table[2], 500.0f * std::pow(100.0f, 1.0f / 3.0f), 0.05f);
    EXPECT_NEAR(table[3], 500.0f * std::pow(100.0f, 2.0f / 3.0f), 0.5f);
    EXPECT_EQ(table[4], 50000.0f);
    EXPECT_FALSE(BuildClusterSliceTable(0.5f, 500.0f, 50000.0f, 0, table));

    struct Case {
        bool wide;
        bool perCluster;
        uint64_t bytes;
    } cases[] = {{true, true, 100 * (4 + 4 * 8)}, {false, true, 100 * (4 + 2 * 8)},
                 {true, false, 8 * 100 + 4 * 8}, {false, false, 8 * 100 + 2 * 8}};
    for (const Case& c : cases)
        EXPECT_EQ(ClusterIndexBufferBytes(100, 8, c.wide, c.perCluster), c.bytes) << c.wide << c.perCluster;
    // Large grids stay in 64 bits.
    EXPECT_EQ(ClusterIndexBufferBytes(1ull << 30, 1ull << 30, true, true), (1ull << 30) * (4 + (4ull << 30)));
}

}  // namespace
}  // namespace qmgl
