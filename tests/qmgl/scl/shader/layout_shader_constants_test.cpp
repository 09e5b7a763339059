#include "qmgl/scl/shader/layout_shader_constants.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace qmgl::scl;

TEST(LayoutShaderConstants, TableNamesTypesAndCounts)
{
    uint32_t count = 0;
    const S_LAYOUT_SHADER_CONSTANT* table = GetLayoutShaderConstants(&count);
    ASSERT_EQ(count, 24u);
    struct Row {
        int32_t reg;
        const char* name;
        uint32_t type;
        uint32_t count;
        uint32_t classCode;
    };
    const Row rows[] = {
        {0, "BlendTexture1BlendModeOfColor", 5, 1, 0x02}, {4, "WhiteColorInterpolationRGBA", 4, 1, 0x02},
        {8, "GaussianWeight", 1, 10, 0x02},               {11, "Gamma", 1, 1, 0x03},
        {12, "ContrastValuesOfTexture", 5, 3, 0x02},      {18, "FxaaSceneWH", 5, 2, 0x02},
        {20, "BlurRegion", 4, 1, 0x02},                   {21, "RadialBlurParams", 3, 1, 0x02},
        {22, "FocalDepth", 1, 1, 0x16},                   {23, "DOFParams", 4, 1, 0x17},
    };
    for (const Row& r : rows) {
        EXPECT_STREQ(table[r.reg].name, r.name) << r.reg;
        EXPECT_EQ(LayoutConstantType(table[r.reg].declaration), r.type) << r.name;
        EXPECT_EQ(LayoutConstantCount(table[r.reg].declaration), r.count) << r.name;
        EXPECT_EQ(table[r.reg].declaration & 0xFF, r.classCode) << r.name;
    }
    for (uint32_t i = 0; i < count; ++i)
        for (uint32_t j = i + 1; j < count; ++j)
            EXPECT_STRNE(table[i].name, table[j].name);
}

TEST(LayoutShaderConstants, ModePresetsSetTheirSwitchesAndClearTheRest)
{
    struct Case {
        int32_t mode;
        int32_t s0, s4, s24;
    };
    // SetMode0With(7, 8) and SetMode1(1) for modes 0 and 1.
    const Case cases[] = {{0, 7, 8, 0}, {1, 0, 0, 1}, {3, 1, 0, 0}, {4, 1, 0, 0}, {5, 0, 0, 0}, {6, 0, 0, 0}};
    for (const Case& c : cases) {
        S_LAYOUT_SHADER_SWITCHES s{9, 9, 9, 9, 9, 9, 9};
        EXPECT_EQ(ApplyLayoutModePreset(c.mode, 7, 8, 1, &s), c.mode);
        EXPECT_EQ(s.s0, c.s0) << c.mode;
        EXPECT_EQ(s.s4, c.s4) << c.mode;
        EXPECT_EQ(s.s24, c.s24) << c.mode;
        EXPECT_EQ(s.s8 | s.s12 | s.s16 | s.s20, 0) << c.mode;
    }
    S_LAYOUT_SHADER_SWITCHES s{9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(ApplyLayoutModePreset(2, 0, 0, 0, &s), -1);
    EXPECT_EQ(s.s0, 9);
}

TEST(LayoutShaderConstants, BlendModeThirteenTouchesOnlyS8)
{
    int32_t registers[4] = {1, 2, 3, 4};
    S_LAYOUT_SHADER_SWITCHES s;
    const S_LAYOUT_BLEND_MODES replacing{13, 5};
    const S_LAYOUT_BLEND_MODES second{11, 6};
    ApplyLayoutBlendModes(&replacing, &second, registers, &s);
    EXPECT_EQ(s.s8, 1);
    EXPECT_EQ(s.s16, 0);
    EXPECT_EQ(registers[0], 1);
    EXPECT_EQ(registers[3], 4);
    const S_LAYOUT_BLEND_MODES first{10, 3};
    ApplyLayoutBlendModes(&first, &second, registers, &s);
    EXPECT_EQ(s.s8, 0);
    EXPECT_EQ(s.s12, 1);
    EXPECT_EQ(s.s16, 1);
    EXPECT_EQ(registers[0], 10);
    EXPECT_EQ(registers[1], 3);
    EXPECT_EQ(registers[2], 11);
    EXPECT_EQ(registers[3], 6);
}

TEST(LayoutShaderConstants, GaussianWeightsSumToOne)
{
    for (float sigma : {10.0f, 3.0f, 40.0f, 0.0f, -10.0f}) {
        float w[10];
        ComputeLayoutGaussianWeights(sigma, w);
        float sum = w[0];
        for (int32_t i = 1; i < 10; ++i) {
            sum += 2.0f * w[i];
            EXPECT_LE(w[i], w[i - 1]) << sigma;
        }
        EXPECT_NEAR(sum, 1.0f, 1e-6f) << sigma;
    }
    float w[10];
    ComputeLayoutGaussianWeights(0.0f, w);
    EXPECT_EQ(w[0], 1.0f);
}

TEST(LayoutShaderConstants, BlurRegionMovesInAndClamps)
{
    float r[4];
    const int32_t inside[4] = {100, 100, 200, 200};
    ComputeLayoutBlurRegion(inside, 400, 200, 200, r);  // k = 2: 3/400 and 3/200 inwards
    EXPECT_FLOAT_EQ(r[0], 0.25f + 0.0075f);
    EXPECT_FLOAT_EQ(r[1], 0.5f + 0.015f);
    EXPECT_FLOAT_EQ(r[2], 0.5f - 0.0075f);
    EXPECT_FLOAT_EQ(r[3], 1.0f - 0.015f);
    const int32_t beyond[4] = {-50, -50, 900, 900};
    ComputeLayoutBlurRegion(beyond, 400, 200, 200, r);
    EXPECT_EQ(r[0], 0.0f);
    EXPECT_EQ(r[1], 0.0f);
    EXPECT_EQ(r[2], 1.0f);
    EXPECT_EQ(r[3], 1.0f);
    ComputeLayoutBlurRegion(inside, 0, 200, 200, r);  // no target size: no division by 0
    EXPECT_EQ(r[2], 1.0f);
}

TEST(LayoutShaderConstants, InterpolationColoursAndGamma)
{
    float white[4];
    float black[4];
    // The defaults: neither in use.
    EXPECT_FALSE(ConvertLayoutColours(0xFFFFFF, 0, 1.0f, white, black));
    EXPECT_EQ(white[3], 0.0f);
    EXPECT_EQ(black[3], 0.0f);
    EXPECT_EQ(white[0], 1.0f);
    // Black 0x000080: byte 0 is x, (128 / 255)^2.
    EXPECT_TRUE(ConvertLayoutColours(0xFFFFFF, 0x000080, 1.0f, white, black));
    EXPECT_NEAR(black[0], 0.251965f, 1e-6f);
    EXPECT_EQ(black[1], 0.0f);
    EXPECT_EQ(black[2], 0.0f);
    EXPECT_EQ(black[3], 1.0f);
    EXPECT_EQ(white[3], 0.0f);
    // Gamma 2 first raises, then squares: (128 / 255)^4.
    EXPECT_TRUE(ConvertLayoutColours(0x000000, 0x000000 | 0x80, 2.0f, white, black));
    EXPECT_NEAR(black[0], 0.251965f * 0.251965f, 1e-6f);
    EXPECT_EQ(white[3], 1.0f);  // white 0 is in use
    EXPECT_EQ(NormaliseLayoutGamma(0.0f), 1.0f);
    EXPECT_EQ(NormaliseLayoutGamma(0.001f), 1.0f);
    EXPECT_EQ(NormaliseLayoutGamma(2.2f), 2.2f);
}

TEST(LayoutShaderConstants, RadialBlurValues)
{
    float out[3];
    ComputeLayoutRadialBlur(3.0f, 0.5f, out);
    EXPECT_FLOAT_EQ(out[1], 1.0f / 6.0f);
    EXPECT_EQ(out[2], 0.5f);
    ComputeLayoutRadialBlur(0.0f, 0.5f, out);
    EXPECT_EQ(out[1], 0.0f);
}

}  // namespace
