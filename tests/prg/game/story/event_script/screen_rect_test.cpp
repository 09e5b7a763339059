// The screen-rectangle test on a 1920 x 1080 frame.
#include <gtest/gtest.h>

#include "game/story/event_script/screen_rect.h"

namespace {

using Game::Story::EventScript::IsOnScreenInRect;

// Clip x = x / 100, y = y / 100, w = 1 (or -1 behind the eye).
Math::Matrix44 Scale(float w)
{
    Math::Matrix44 m;
    m.r[0] = {0.01f, 0.0f, 0.0f, 0.0f};
    m.r[1] = {0.0f, 0.01f, 0.0f, 0.0f};
    m.r[2] = {0.0f, 0.0f, 1.0f, 0.0f};
    m.r[3] = {0.0f, 0.0f, 0.0f, w};
    return m;
}

TEST(ScreenRectTest, ProjectsIntoTheFrame)
{
    struct Case {
        const char* name;
        float w;
        Math::Vector4 position;
        int32_t left, right, top, bottom;
        bool inside;
    };
    const Case cases[] = {
        {"centre", 1.0f, {0, 0, 0, 1}, 960, 960, 540, 540, true},
        {"upper right: x 1440, y 1080 - 685", 1.0f, {50, 27, 5, 1}, 1440, 1440, 395, 395, true},
        {"one pixel off", 1.0f, {50, 27, 5, 1}, 1441, 1500, 395, 395, false},
        {"on the clip edge", 1.0f, {100, 0, 0, 1}, 0, 1920, 0, 1080, false},
        {"behind the eye", -1.0f, {0, 0, 0, 1}, 0, 1920, 0, 1080, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOnScreenInRect(Scale(c.w), c.position, c.left, c.right, c.top, c.bottom), c.inside) << c.name;
}

}  // namespace
