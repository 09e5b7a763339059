#include "qmgl/shader/shadow/shadow_target_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace qmgl {
namespace {

TEST(ShadowTargetRulesTest, FormatCodesMapToTheirClass)
{
    struct Case {
        int32_t code;
        int32_t formatClass;
    } cases[] = {{0, 0},   {1, 0},   {9, 0},   {34, 0},  {25, 1},  {59, 1},   {26, 2},   {60, 2},  {2, 3},
                 {4, 3},   {11, 3},  {14, 3},  {22, 3},  {42, 3},  {70, 3},   {77, 3},   {5, 5},   {19, 5},
                 {21, 5},  {31, 5},  {75, 5},  {78, 5},  {108, 5}, {110, 5},  {6, -1},   {7, -1},  {15, -1},
                 {24, -1}, {27, -1}, {30, -1}, {111, -1}, {127, -1}, {-1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(GetFormatClass(c.code), c.formatClass) << "code " << c.code;
    for (int32_t cls : {0, 1, 2, 3, 5})
        EXPECT_TRUE(IsShadowTargetClass(cls)) << cls;
    for (int32_t cls : {-1, 4, 6, INT32_MAX})
        EXPECT_FALSE(IsShadowTargetClass(cls)) << cls;
}

TEST(ShadowTargetRulesTest, SamplerWordKeepsBitsFourToNineAndSetsTheDepthBits)
{
    // Low nibble replaced by 5, bits 4-9 kept, everything else dropped.
    EXPECT_EQ(ShadowTargetSamplerWord(0xFFFF, false), 0x3F5);
    EXPECT_EQ(ShadowTargetSamplerWord(0xFFFF, true), 0x3F5 | 0x400 | 0x1000);
    EXPECT_EQ(ShadowTargetSamplerWord(0x0000, true), 0x1405);
    EXPECT_EQ(ShadowTargetSamplerWord(0x1400, false), 0x0005);
}

TEST(ShadowTargetRulesTest, SliceValues)
{
    const S_SHADOW_RECT scissor = ShadowSliceScissor(1024, 512);
    EXPECT_EQ(scissor.x, 1);
    EXPECT_EQ(scissor.y, 1);
    EXPECT_EQ(scissor.w, 1022);
    EXPECT_EQ(scissor.h, 510);
    EXPECT_EQ(ShadowAlphaReference(0.8f), 204);
    EXPECT_EQ(ShadowAlphaReference(1.0f), 255);
    EXPECT_EQ(ShadowAlphaReference(0.0f), 0);
}

TEST(ShadowTargetRulesTest, AutomaticBiasRunsOnlyWithAWorldBiasAndAUsableScale)
{
    struct Case {
        const char* name;
        float worldBias;
        float depthScale;
        float minimum;
        bool runs;
        float bias;
    } cases[] = {
        {"default world bias -1 is off", -1.0f, -0.01f, 0.0f, false, 7.0f},
        {"zero world bias is off", 0.0f, -0.01f, 0.0f, false, 7.0f},
        {"zero depth scale", 0.5f, 0.0f, 0.0f, false, 7.0f},
        {"scale at the epsilon", 0.5f, 1.1920929e-5f, 0.0f, false, 7.0f},
        {"negative scale gives a positive bias", 0.5f, -0.01f, 0.0f, true, 50.0f},
        {"the minimum wins", 0.5f, 0.01f, 2.0f, true, 2.0f},
        {"NaN scale", 0.5f, std::numeric_limits<float>::quiet_NaN(), 0.0f, false, 7.0f},
    };
    for (const Case& c : cases) {
        float bias = 7.0f;
        EXPECT_EQ(AutomaticConstantBias(c.worldBias, c.depthScale, c.minimum, &bias), c.runs) << c.name;
        EXPECT_FLOAT_EQ(bias, c.bias) << c.name;
    }
}

TEST(ShadowTargetRulesTest, TextureMatrixTakesClipToTextureSpace)
{
    Math::Matrix44 m;
    m.r[0] = {1, 2, 3, 4};
    m.r[1] = {-1, -2, -3, -4};
    m.r[2] = {0.5f, 0.25f, 0.125f, 2};
    m.r[3] = {0, 0, 0, 1};
    const Math::Matrix44 t = ShadowTextureMatrix(m);
    for (int i = 0; i < 4; ++i) {
        const Math::Vector4& in = m.r[i];
        EXPECT_FLOAT_EQ(t.r[i].x, 0.5f * in.x + 0.5f * in.w) << i;
        EXPECT_FLOAT_EQ(t.r[i].y, 0.5f * in.w - 0.5f * in.y) << i;
        EXPECT_FLOAT_EQ(t.r[i].z, in.z) << i;
        EXPECT_FLOAT_EQ(t.r[i].w, in.w) << i;
    }
    // The identity takes clip (-1, 1) to texture (0, 0) and clip (1, -1) to (1, 1).
    Math::Matrix44 identity{};
    identity.r[0].x = identity.r[1].y = identity.r[2].z = identity.r[3].w = 1.0f;
    const Math::Matrix44 u = ShadowTextureMatrix(identity);
    auto apply = [&](float x, float y) {
        return Math::Vector4{x * u.r[0].x + y * u.r[1].x + u.r[3].x, x * u.r[0].y + y * u.r[1].y + u.r[3].y, 0, 0};
    };
    EXPECT_FLOAT_EQ(apply(-1, 1).x, 0.0f);
    EXPECT_FLOAT_EQ(apply(-1, 1).y, 0.0f);
    EXPECT_FLOAT_EQ(apply(1, -1).x, 1.0f);
    EXPECT_FLOAT_EQ(apply(1, -1).y, 1.0f);
}

}  // namespace
}  // namespace qmgl
