// Story area editors: what each kind's size and rotation vectors mean, the
// wrapped angles and clamped sizes, and the box editor's pad step.
#include "game/story/event_collision/area_editor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Game::Story::AreaBoxEditor;
using Game::Story::AreaCylinderEditor;
using Game::Story::AreaEditInput;
using Game::Story::AreaPointEditor;
using Math::Vector4;

constexpr float kTwoPi = 6.2831855f;

const Math::Matrix44 kIdentityCamera{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

uint32_t Button(uint32_t n)
{
    return 1u << n;
}

TEST(AreaEditor, AnglesWrapIntoZeroToTwoPi)
{
    struct Case {
        float angle;
        float wrapped;
    } const cases[] = {
        {7.0f, 7.0f - kTwoPi}, {-1.0f, kTwoPi - 1.0f}, {0.5f, 0.5f}, {kTwoPi, 0.0f},
        {-1e-9f, 0.0f},  // would round to 2 pi
    };
    for (const Case& c : cases) {
        const float w = Game::Story::WrapAreaAngle(c.angle);
        EXPECT_NEAR(w, c.wrapped, 1e-6f) << c.angle;
        EXPECT_GE(w, 0.0f) << c.angle;
        EXPECT_LT(w, kTwoPi) << c.angle;
    }
}

TEST(AreaEditor, TheBoxRotatesEveryAngleAndKeepsItsSizeNonNegative)
{
    AreaBoxEditor box;
    EXPECT_EQ(box.GetSize().x, 100.0f);
    box.Rotate(Vector4{0, 7, 0, 0});
    EXPECT_NEAR(box.GetRotation().y, 7.0f - kTwoPi, 1e-6f);
    box.Rotate(Vector4{-0.5f, 0, 1, 0});
    EXPECT_NEAR(box.GetRotation().x, kTwoPi - 0.5f, 1e-6f);
    EXPECT_NEAR(box.GetRotation().z, 1.0f, 1e-6f);
    box.Resize(Vector4{-150, 10, 0, 0});
    EXPECT_EQ(box.GetSize().x, 0.0f);
    EXPECT_EQ(box.GetSize().y, 110.0f);
    box.Move(Vector4{1, 2, 3, 0});
    EXPECT_EQ(box.GetPosition().z, 3.0f);
    EXPECT_EQ(box.GetPosition().w, 1.0f);
}

TEST(AreaEditor, TheCylinderSizeIsDiameterHeightAndDegrees)
{
    AreaCylinderEditor cylinder;
    const Vector4 size = cylinder.GetSize();
    EXPECT_EQ(size.x, 200.0f);
    EXPECT_EQ(size.y, 100.0f);
    EXPECT_EQ(size.z, 0.0f);
    EXPECT_EQ(size.w, 0.0f);
    cylinder.Resize(Vector4{0, 0, 400, 0});
    EXPECT_NEAR(cylinder.GetSize().z, 360.0f, 1e-3f) << "the sector stops at 360 degrees";
    EXPECT_NEAR(cylinder.GetSectorAngle(), kTwoPi, 1e-5f);
    cylinder.Resize(Vector4{-300, -200, -500, 0});
    EXPECT_EQ(cylinder.GetRadius(), 0.0f);
    EXPECT_EQ(cylinder.GetHeight(), 0.0f);
    EXPECT_EQ(cylinder.GetSectorAngle(), 0.0f);
    cylinder.Set(Vector4{1, 2, 3, 1}, Vector4{50, 20, 90, 0}, Vector4{0.3f, 1.0f, 0.2f, 0});
    EXPECT_EQ(cylinder.GetRadius(), 25.0f);
    EXPECT_EQ(cylinder.GetRotation().x, 0.0f) << "only the yaw";
    EXPECT_EQ(cylinder.GetYaw(), 1.0f);
    cylinder.Rotate(Vector4{1, 7, 1, 0});
    EXPECT_NEAR(cylinder.GetYaw(), 8.0f - kTwoPi, 1e-6f);
}

TEST(AreaEditor, ThePointWrapsOnlyItsYawAndLeavesTheSizeOutOfGetAll)
{
    AreaPointEditor point;
    point.Rotate(Vector4{7, 7, 7, 0});
    EXPECT_EQ(point.GetRotation().x, 7.0f);
    EXPECT_NEAR(point.GetRotation().y, 7.0f - kTwoPi, 1e-6f);
    point.Resize(Vector4{-5, 0, 0, 0});
    EXPECT_EQ(point.GetSize().x, -5.0f) << "no clamp";
    Vector4 position;
    Vector4 size{9, 9, 9, 9};
    Vector4 rotation;
    point.GetAll(&position, &size, &rotation);
    EXPECT_EQ(size.x, 9.0f);
    EXPECT_EQ(rotation.z, 7.0f);
}

TEST(AreaEditor, EditStepIgnoresTheDeadZoneAndCyclesTheDivisor)
{
    AreaBoxEditor box;
    const Vector4 target{0, 0, 0, 1};
    AreaEditInput input;
    input.stickX = 0.3f;
    input.stickY = -0.3f;
    box.EditStep(input, kIdentityCamera, target);
    EXPECT_EQ(box.GetPosition().x, 0.0f);
    EXPECT_EQ(box.GetPosition().z, 0.0f);

    // Outside the dead zone the stick moves x (negated) and z.
    input.stickX = 0.5f;
    input.stickY = 0.5f;
    box.EditStep(input, kIdentityCamera, target);
    EXPECT_FLOAT_EQ(box.GetPosition().x, -5.0f);
    EXPECT_FLOAT_EQ(box.GetPosition().z, 5.0f);

    struct Step {
        int32_t divisor;
    } const cycle[] = {{4}, {16}, {1}, {4}};
    AreaEditInput press;
    press.pressed = Button(4);
    for (const Step& s : cycle) {
        box.EditStep(press, kIdentityCamera, target);
        EXPECT_EQ(box.GetDivisor(), s.divisor);
    }
    // At divisor 4 a move is a quarter.
    input.stickY = 0.0f;
    box.EditStep(input, kIdentityCamera, target);
    EXPECT_FLOAT_EQ(box.GetPosition().x, -6.25f);
}

TEST(AreaEditor, EditStepRotatesResizesAndPlaces)
{
    AreaBoxEditor box;
    const Vector4 target{5, 6, 7, 1};
    AreaEditInput input;
    input.stickX = 1.0f;
    input.stickY = 1.0f;
    input.held = Button(6);
    box.EditStep(input, kIdentityCamera, target);
    EXPECT_NEAR(box.GetRotation().y, 0.1f, 1e-6f);
    input.held = Button(6) | Button(15);
    box.EditStep(input, kIdentityCamera, target);
    EXPECT_NEAR(box.GetRotation().x, 0.1f, 1e-6f);
    EXPECT_NEAR(box.GetRotation().z, 0.1f, 1e-6f);
    EXPECT_NEAR(box.GetRotation().y, 0.1f, 1e-6f) << "not turned about y again";

    input.held = Button(13) | Button(15);
    box.EditStep(input, kIdentityCamera, target);
    EXPECT_EQ(box.GetSize().x, 90.0f);
    EXPECT_EQ(box.GetSize().y, 110.0f);
    EXPECT_EQ(box.GetSize().z, 100.0f);

    AreaEditInput place;
    place.pressed = Button(3);
    place.held = Button(13);
    box.EditStep(place, kIdentityCamera, target);
    EXPECT_EQ(box.GetPosition().x, 5.0f);
    EXPECT_EQ(box.GetPosition().z, 7.0f);
    place.held = Button(6);
    box.EditStep(place, kIdentityCamera, target);
    EXPECT_EQ(box.GetRotation().x, 0.0f);
    EXPECT_EQ(box.GetRotation().y, 0.0f);
}

TEST(AreaEditor, TheMoveTurnsWithTheCameraYaw)
{
    // Looking down +x: forward (1, 0, 0) in row 2, yaw +pi/2.
    const Math::Matrix44 camera{{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}};
    AreaBoxEditor box;
    AreaEditInput input;
    input.stickY = 1.0f;  // forward by 10
    box.EditStep(input, camera, Vector4{0, 0, 0, 1});
    EXPECT_NEAR(box.GetPosition().x, 10.0f, 1e-4f);
    EXPECT_NEAR(box.GetPosition().z, 0.0f, 1e-4f);
}

}  // namespace
