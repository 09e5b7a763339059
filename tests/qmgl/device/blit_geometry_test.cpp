#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qmgl/device/blit_geometry.h"

namespace {

void ExpectRect(const qmgl::S_BLIT_RECT& rect, qmgl::S_BLIT_RECT expected, const char* name)
{
    EXPECT_EQ(rect.left, expected.left) << name;
    EXPECT_EQ(rect.top, expected.top) << name;
    EXPECT_EQ(rect.right, expected.right) << name;
    EXPECT_EQ(rect.bottom, expected.bottom) << name;
}

TEST(BlitGeometry, BarsAndPictureForCommonOutputs)
{
    struct Case {
        const char* name;
        int32_t width, height;
        bool pillarbox;
        float left, top, right, bottom;
        qmgl::S_BLIT_RECT first, second;
    } cases[] = {
        {"1920x1200 letterbox", 1920, 1200, false, 0, 60, 1920, 1140, {0, 0, 1920, 60}, {0, 1140, 1920, 1200}},
        {"1440x900 letterbox", 1440, 900, false, 0, 45, 1440, 855, {0, 0, 1440, 45}, {0, 855, 1440, 900}},
        {"2560x1080 pillarbox", 2560, 1080, true, 320, 0, 2240, 1080, {0, 0, 320, 1080}, {2240, 0, 2560, 1080}},
        {"1920x1080 equal aspect", 1920, 1080, true, 0, 0, 1920, 1080, {0, 0, 0, 1080}, {1920, 0, 1920, 1080}},
    };
    for (const Case& item : cases) {
        const qmgl::S_BLIT_GEOMETRY geometry = qmgl::ComputeBlitGeometry(1280, 720, item.width, item.height);
        ASSERT_TRUE(geometry.valid) << item.name;
        EXPECT_EQ(geometry.pillarbox, item.pillarbox) << item.name;
        EXPECT_NEAR(geometry.left, item.left, 0.01f) << item.name;
        EXPECT_NEAR(geometry.top, item.top, 0.01f) << item.name;
        EXPECT_NEAR(geometry.right, item.right, 0.01f) << item.name;
        EXPECT_NEAR(geometry.bottom, item.bottom, 0.01f) << item.name;
        ExpectRect(geometry.bars[0], item.first, item.name);
        ExpectRect(geometry.bars[1], item.second, item.name);
    }
}

TEST(BlitGeometry, UnsetTargetSizeFallsBackAndZeroSizesAreRefused)
{
    const qmgl::S_BLIT_GEOMETRY same = qmgl::ComputeBlitGeometry(1280, 720, 0, -1);
    ASSERT_TRUE(same.valid);
    EXPECT_EQ(same.targetWidth, 1280);
    EXPECT_EQ(same.targetHeight, 720);
    EXPECT_FALSE(qmgl::ComputeBlitGeometry(1280, 0, 1920, 1080).valid);
    EXPECT_FALSE(qmgl::ComputeBlitGeometry(0, 0, 0, 0).valid);
}

TEST(BlitGeometry, GammaConstantAndRamp)
{
    EXPECT_EQ(qmgl::GetBlitGammaConstant(true, 2.2f), 2.2f);
    EXPECT_EQ(qmgl::GetBlitGammaConstant(false, 2.2f), 1.0f);

    std::vector<float> ramp(1025, -1.0f);
    qmgl::FillGammaRamp(2.0f, 1025, ramp.data());
    EXPECT_EQ(ramp[0], 0.0f);
    EXPECT_FLOAT_EQ(ramp[512], 0.25f);
    EXPECT_FLOAT_EQ(ramp[1024], 1.0f);
    for (size_t i = 1; i < ramp.size(); ++i)
        ASSERT_GT(ramp[i], ramp[i - 1]) << i;
    float single = -1.0f;
    qmgl::FillGammaRamp(2.0f, 1, &single);
    EXPECT_EQ(single, 1.0f);
}

}  // namespace
