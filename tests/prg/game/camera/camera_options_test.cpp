#include "game/camera/camera_options.h"

#include <gtest/gtest.h>

namespace {

using namespace Game::Camera;

TEST(CameraOptions, OptionBytesBecomeFlagsSpeedsAndScale)
{
    ResetCameraOptions();
    EXPECT_EQ(GetFirstPersonScale(), 1.0f) << "before the options are applied";
    EXPECT_EQ(GetThirdPersonVerticalSpeed(), 0.0f);

    struct Case {
        const char* name;
        int32_t byteIndex;
        uint8_t value;
        float (*speed)();
        bool (*flag)();
        float expected;
    } cases[] = {
        {"third invert vertical", 7, 1, nullptr, GetThirdPersonInvertVertical, 1.0f},
        {"third invert horizontal", 8, 3, nullptr, GetThirdPersonInvertHorizontal, 1.0f},
        {"first invert vertical", 9, 0, nullptr, GetFirstPersonInvertVertical, 0.0f},
        {"first invert horizontal", 10, 1, nullptr, GetFirstPersonInvertHorizontal, 1.0f},
        {"third vertical 0 clamps to -1", 11, 0, GetThirdPersonVerticalSpeed, nullptr, -1.0f},
        {"third horizontal 40 is 1", 12, 40, GetThirdPersonHorizontalSpeed, nullptr, 1.0f},
        {"first vertical 50 clamps to 1", 13, 50, GetFirstPersonVerticalSpeed, nullptr, 1.0f},
        {"first horizontal 30 is 0.5", 14, 30, GetFirstPersonHorizontalSpeed, nullptr, 0.5f},
        {"scale 80 clamps to 4/3", 31, 80, GetFirstPersonScale, nullptr, 1.3333334f},
    };
    for (const Case& c : cases) {
        uint8_t record[kCameraOptionRecordBytes] = {};
        for (uint8_t& b : record)
            b = 20;  // neutral speeds and scale
        record[7] = record[8] = record[9] = record[10] = 0;
        record[c.byteIndex] = c.value;
        ApplyCameraOptionBytes(record);
        const float got = c.speed != nullptr ? c.speed() : (c.flag() ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(got, c.expected) << c.name;
    }
    SetFirstPersonScale(20);
    EXPECT_EQ(GetFirstPersonScale(), 1.0f);
    SetFirstPersonScale(0);
    EXPECT_FLOAT_EQ(GetFirstPersonScale(), 0.6666667f);
    ResetCameraOptions();
}

}  // namespace
