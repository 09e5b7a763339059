// Story positions on the screen (43, 76-78), the camera test (75) and the
// centred rectangles they share with condition 119.
#include <gtest/gtest.h>

#include <cstdint>

#include "character/camera/camera_request.h"
#include "game/story/event_script/screen_rect.h"
#include "support/game/story_rig.h"

namespace {

namespace ES = Game::Story::EventScript;

class ScreenConditionsTest : public testsupport::StoryRig {
protected:
    // Position 0 at ndc (x, y) under the identity view-projection.
    void PutPosition(float x, float y)
    {
        testsupport::SpdWriter file;
        file.Header();
        testsupport::SpdPosition p;
        p.position[0] = x;
        p.position[1] = y;
        file.Positions({p});
        LoadStory(file);
    }
    testsupport::StoryCameraFake camera;
};

// Single precision: in double the Finder rectangle's left would be 532.
TEST_F(ScreenConditionsTest, CentredRectanglesInSinglePrecision)
{
    struct Case {
        const char* name;
        int32_t w, h;
        float scale;
        int32_t left, top, right, bottom;
    };
    const Case cases[] = {
        {"whole frame", 100, 100, 1.0f, 0, 0, 1920, 1080},
        {"half", 50, 50, 1.0f, 480, 270, 1440, 810},
        {"Finder frame", 100, 100, ES::kFinderFrameScale, 533, 299, 1387, 779},
        {"empty", 0, 0, 1.0f, 960, 540, 960, 540},
        // Sizes past the frame are clamped to it before the pixel conversions.
        {"huge", INT32_MAX, 100000000, 1.0f, 0, 0, 1920, 1080},
        {"huge negative", INT32_MIN, -100000000, 1.0f, 1920, 1080, 0, 0},
    };
    for (const Case& c : cases) {
        const ES::ScreenRect r = ES::CentredScreenRect(c.w, c.h, c.scale);
        EXPECT_EQ(r.left, c.left) << c.name;
        EXPECT_EQ(r.top, c.top) << c.name;
        EXPECT_EQ(r.right, c.right) << c.name;
        EXPECT_EQ(r.bottom, c.bottom) << c.name;
    }
}

TEST_F(ScreenConditionsTest, RadiusAroundTheCentre)
{
    PutPosition(0.5f, 0.0f);
    EXPECT_TRUE(Test(78, {0, 480}));
    EXPECT_FALSE(Test(78, {0, 479}));
}

TEST_F(ScreenConditionsTest, RectangleEdgeInPixels)
{
    PutPosition(0.5f, 0.0f);  // pixel 1440
    EXPECT_TRUE(Test(76, {0, 50, 50}));
    PutPosition(0.501953125f, 0.0f);  // pixel 1441
    EXPECT_FALSE(Test(76, {0, 50, 50}));
    EXPECT_TRUE(Test(76, {0, 100, 100}));
    EXPECT_TRUE(Test(76, {0, 100000000, 100000000})) << "huge percent";
    EXPECT_FALSE(Test(76, {0, -100000000, -100000000})) << "huge negative percent";
    // The Finder frame ends at pixel 1387: ndc x 0.4447 is pixel 1386.
    PutPosition(0.4447f, 0.0f);
    EXPECT_TRUE(Test(77, {0, 100, 100}));
    PutPosition(0.46f, 0.0f);
    EXPECT_FALSE(Test(77, {0, 100, 100}));
}

TEST_F(ScreenConditionsTest, OnScreenNeedsPositiveWAndTheOpenClipSquare)
{
    PutPosition(0.9f, -0.9f);
    EXPECT_TRUE(Test(43, {0}));
    PutPosition(1.0f, 0.0f);
    EXPECT_FALSE(Test(43, {0})) << "on the clip edge";
    PutPosition(0.0f, 0.0f);
    Math::Matrix44 behind = testsupport::StoryCameraFake::Identity();
    behind.r[3].w = 0.0f;
    camera.SetViewProjection(behind);
    EXPECT_FALSE(Test(43, {0})) << "w 0";
    behind.r[3].w = -1.0f;
    camera.SetViewProjection(behind);
    EXPECT_FALSE(Test(43, {0})) << "w below 0";
    EXPECT_FALSE(Test(76, {0, 100, 100}));
    EXPECT_FALSE(Test(78, {0, 10000}));
}

// The screen tests pass a position that does not exist; the box, cylinder
// and facing tests refuse it.
TEST_F(ScreenConditionsTest, MissingRecordsSplitByKind)
{
    MakePlayer();
    PutPosition(0.0f, 0.0f);
    EXPECT_TRUE(Test(43, {5}));
    EXPECT_TRUE(Test(76, {5, 10, 10}));
    EXPECT_TRUE(Test(77, {5, 10, 10}));
    EXPECT_TRUE(Test(78, {5, 0}));
    EXPECT_FALSE(Test(9, {5}));
    EXPECT_FALSE(Test(10, {5}));
    EXPECT_FALSE(Test(18, {5, 360}));
    EXPECT_FALSE(Test(20, {5, 360}));
    Character::CharacterObject* c = MakeCharacter(40, 2);
    EXPECT_FALSE(TestCandidate(7, ES::Candidate{c, nullptr}, {1, 5}));
}

TEST_F(ScreenConditionsTest, CameraIsFreeOutsideThePlayersModes)
{
    for (int32_t mode = 0; mode < Game::Camera::kCameraModeDefault; ++mode) {
        camera.SetMode(mode);
        const bool held = mode == 4 || mode == 5 || mode == 6 || mode == 7 || mode == 9;
        EXPECT_EQ(Test(75), !held) << "mode " << mode;
    }
    Game::Camera::CameraManager::Clear();
    EXPECT_TRUE(Test(75)) << "no camera runs";
}

}  // namespace
