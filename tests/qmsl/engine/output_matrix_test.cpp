#include "qmsl/engine/output_matrix.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine_rig.h"

namespace qmsl {
namespace {

constexpr float F = kFoldLevel;

// Rows per speaker of the device, columns the eight bus channels.
std::vector<float> Matrix(uint32_t mask, uint32_t mastering, uint32_t channels)
{
    std::vector<float> matrix(static_cast<size_t>(mastering) * 8, -1.0f);
    EXPECT_TRUE(BuildOutputMatrix(mask, mastering, channels, matrix.data()));
    return matrix;
}

TEST(OutputMatrix, StereoDeviceWithSixChannelsFoldsIntoTheFrontPair)
{
    const std::vector<float> expected = {
        // FL  FR  C  LFE SL  SR  BL  BR
        1, 0, F, 0, F, 0, F, 0,  // front left
        0, 1, F, 0, 0, F, 0, F,  // front right
    };
    EXPECT_EQ(Matrix(0x3, 2, 6), expected);
}

TEST(OutputMatrix, FiveOneBackDeviceWithSixChannelsDropsTheSides)
{
    // 0x60F: FL FR C LFE SL SR; with six channels the sides are dropped.
    const std::vector<float> expected = {
        1, 0, 0, 0, F, 0, F, 0,  // front left
        0, 1, 0, 0, 0, F, 0, F,  // front right
        0, 0, 1, 0, 0, 0, 0, 0,  // centre
        0, 0, 0, 1, 0, 0, 0, 0,  // LFE
        0, 0, 0, 0, 0, 0, 0, 0,  // side left (unused)
        0, 0, 0, 0, 0, 0, 0, 0,  // side right (unused)
    };
    EXPECT_EQ(Matrix(0x60F, 6, 6), expected);
}

TEST(OutputMatrix, SevenOneDeviceWithEightChannelsUsesEverySpeaker)
{
    // 0x63F: FL FR C LFE BL BR SL SR, in mask order.
    const std::vector<float> expected = {
        1, 0, 0, 0, 0, 0, 0, 0,  // front left
        0, 1, 0, 0, 0, 0, 0, 0,  // front right
        0, 0, 1, 0, 0, 0, 0, 0,  // centre
        0, 0, 0, 1, 0, 0, 0, 0,  // LFE
        0, 0, 0, 0, 0, 0, 1, 0,  // back left
        0, 0, 0, 0, 0, 0, 0, 1,  // back right
        0, 0, 0, 0, 1, 0, 0, 0,  // side left
        0, 0, 0, 0, 0, 1, 0, 0,  // side right
    };
    EXPECT_EQ(Matrix(0x63F, 8, 8), expected);
}

TEST(OutputMatrix, OtherLayouts)
{
    // A back pair stands in for missing sides; half a pair does not count.
    const std::vector<float> quad = Matrix(0x33, 4, 8);
    EXPECT_EQ(quad[2 * 8 + 4], 1.0f);  // side left -> back left
    EXPECT_EQ(quad[2 * 8 + 6], 1.0f);  // back left -> back left
    const std::vector<float> halfBack = Matrix(0x13, 3, 8);
    EXPECT_EQ(halfBack[0 * 8 + 6], F);  // back left folds into front left
    // A device reporting no mask is read by its channel count.
    EXPECT_EQ(Matrix(0, 8, 8), Matrix(0x63F, 8, 8));
    EXPECT_EQ(DefaultSpeakerMask(5), 0x607u);
    // Without a front pair there is nothing to do.
    float untouched[8] = {7};
    EXPECT_FALSE(BuildOutputMatrix(0x4, 1, 2, untouched));
    EXPECT_EQ(untouched[0], 7.0f);
}

TEST(OutputMatrix, TheEngineSetsItOnTheMainBus)
{
    qmsltest::ResetAudio();
    host::audio::DeviceDescription device;
    device.id = "seven-one";
    device.channels = 8;
    device.channelMask = 0x63F;
    host::audio::SetAudioDevices({device});
    qmsltest::EngineRig rig(qmsltest::Config(0, 0, 8));
    ASSERT_EQ(rig.result, kQmslOk);
    std::vector<float> matrix(64);
    rig.engine->MainBus()->GetOutputMatrix(nullptr, 8, 8, matrix.data());
    EXPECT_EQ(matrix, Matrix(0x63F, 8, 8));
    float front = 0, rear = 0;
    ASSERT_EQ(rig.engine->GetSpeakerAngles(&front, &rear), kQmslOk);
    EXPECT_FLOAT_EQ(front, 3.14159265f / 6);
    EXPECT_FLOAT_EQ(rear, 1.9198622f);
}

}  // namespace
}  // namespace qmsl
