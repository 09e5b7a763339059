// The Finder's default pad: the frame's sway is pad 0's left stick.
#include "game/finder/finder_io.h"

#include <gtest/gtest.h>

#include "support/input/game_input_rig.h"

namespace {

class FinderIoTest : public testsupport::GameInputRig {
protected:
    void SetUp() override
    {
        GameInputRig::SetUp();
        env.backend.ConnectGamepad(0);
        Frame();
    }
};

TEST_F(FinderIoTest, TheFrameSwaysWithTheLeftStick)
{
    struct Case {
        const char* name;
        int16_t x;
        int16_t y;
        float swayX;
        float swayY;
    } cases[] = {
        // At rest the frame is centred, not held at the stick's threshold.
        {"at rest", 0, 0, 0.0f, 0.0f},
        {"half right, full down", 16384, -32768, 0.5f, -1.0f},
        {"full left, half up", -32768, 16384, -1.0f, 0.5f},
    };
    Game::Player::FinderIo io;
    for (const Case& c : cases) {
        LeftStick(c.x, c.y);
        float x = 9.0f;
        float y = 9.0f;
        io.ReadFrameSway(&x, &y);
        EXPECT_NEAR(x, c.swayX, 0.02f) << c.name;
        EXPECT_NEAR(y, c.swayY, 0.02f) << c.name;
    }
}

TEST(FinderIoWithoutPadTest, TheFrameStaysCentred)
{
    ASSERT_EQ(System::Input::GetPad(0), nullptr);
    Game::Player::FinderIo io;
    float x = 9.0f;
    float y = 9.0f;
    io.ReadFrameSway(&x, &y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
}

}  // namespace
