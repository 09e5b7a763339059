#include "graphics/frame/screen_targets.h"

#include <gtest/gtest.h>

namespace {

using namespace Graphics;

constexpr int32_t kColour = 1;  // the renderer's colour format

struct ShapeCase {
    ScreenTargetId id;
    int32_t width;   // output size
    int32_t height;
    int32_t quality;
    ScreenTargetShape expected;
};

TEST(ScreenTargets, ShapesFollowTheOutputSizeWithTruncationAndCeilings)
{
    const ShapeCase cases[] = {
        // 1920 x 1080
        {kHalfTarget0, 1920, 1080, 0, {960, 540, kColour, true}},
        {kDepthReduction, 1920, 1080, 0, {480, 270, 76, false}},
        {kLightCullReduction0, 1920, 1080, 0, {120, 68, 77, false}},
        {kLightCullReduction1, 1920, 1080, 0, {20, 12, 77, false}},
        {kLightCullTarget0, 1920, 1080, 0, {120, 68, 13, false}},
        {kHdrSceneTarget, 1920, 1080, 0, {1920, 1080, 107, false}},
        {kLdrSceneTarget, 1920, 1080, 0, {1920, 1080, 9, true}},
        {kGBuffer1, 1920, 1080, 0, {1920, 1080, kColour, false}},
        // 1366 x 768: halves and quarters are truncated, the reduction rounds up
        {kHalfTarget2, 1366, 768, 0, {683, 384, kColour, true}},
        {kShrinkBuffer0, 1366, 768, 0, {341, 192, 9, true}},
        {kQuarterTarget1, 1366, 768, 0, {341, 192, 0, false}},
        {kDepthReduction, 1366, 768, 0, {342, 192, 76, false}},
        {kLightCullReduction0, 1366, 768, 0, {86, 48, 77, false}},
        {kBlurTarget1, 1366, 768, 0, {1, 384, 11, false}},
        // fixed sizes and the quality switch
        {kShadowColour0, 1280, 720, 0, {2048, 2048, 2, false}},
        {kShadowDepth1, 1280, 720, 0, {2048, 4096, 108, false}},
        {kShadowDepth1, 1280, 720, 1, {6144, 8192, 108, false}},
        {kMirrorColour, 1280, 720, 0, {512, 512, 107, false}},
        {kTranslucencyTarget1, 1280, 720, 1, {1536, 1536, kColour, false}},
        {kContactShadowTarget, 1280, 720, 1, {320, 180, 70, false}},
        {kContactShadowDepth, 1280, 720, 0, {512, 512, 21, false}},
        {kGhostMask2, 1280, 720, 0, {320, 180, 79, false}},
    };
    for (const ShapeCase& c : cases) {
        const ScreenTargetShape shape = GetScreenTargetShape(c.id, kColour, c.width, c.height, c.quality);
        EXPECT_EQ(shape.width, c.expected.width) << "target " << c.id << " at " << c.width;
        EXPECT_EQ(shape.height, c.expected.height) << "target " << c.id << " at " << c.width;
        EXPECT_EQ(shape.format, c.expected.format) << "target " << c.id;
        EXPECT_EQ(shape.secondView, c.expected.secondView) << "target " << c.id;
    }
}

TEST(ScreenTargets, SamplerWordsChangeInTheTableOrder)
{
    struct Case {
        ScreenTargetId id;
        uint16_t before;
        uint16_t after;
    };
    const Case cases[] = {
        {kHdrSceneTarget, 0x1415, 0x1415},       // no change
        {kShadowColour0, 0xFFFF, 0x17FF},        // A: bits 10-15 = 000101
        {kDepthCopy, 0xFFFF, 0x03F5},            // Z then B
        {kReflectionColour, 0x0000, 0x140A},     // A then C
        {kBlurTarget0, 0x1415, 0x1411},          // bits 0-3 = 0001
        {kBlurTarget1, 0xFFFF, 0x03F5},          // 0101, B, Z
        {kTranslucentBuffer0, 0x0000, 0x1405},   // A then B
        {kScreenTargetCount, 0x1234, 0x1234},    // outside the table
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyScreenTargetSampler(c.id, c.before), c.after) << "target " << c.id;
}

TEST(ScreenTargets, WithoutADeviceEveryEntryStaysNull)
{
    ScreenTargets targets;
    targets.Create(nullptr, kColour, 1280.9f, 720.5f, 0);
    EXPECT_EQ(targets.GetWidth(), 1280) << "sizes are truncated";
    EXPECT_EQ(targets.GetHeight(), 720);
    for (int32_t i = 0; i < kScreenTargetCount; ++i)
        EXPECT_EQ(targets.Get(static_cast<ScreenTargetId>(i)), nullptr);
    // A size no conversion can hold makes nothing rather than wrapping.
    targets.Create(nullptr, kColour, 1.0e30f, -5.0f, 0);
    EXPECT_EQ(targets.GetWidth(), 0);
    EXPECT_EQ(targets.GetHeight(), 0);
}

}  // namespace
