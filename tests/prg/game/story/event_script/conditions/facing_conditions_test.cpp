// The facing conditions 16-20 on the player object's two direction vectors.
#include <gtest/gtest.h>

#include <cmath>

#include "game/player/player_object.h"
#include "support/game/story_rig.h"

namespace {

class FacingConditionsTest : public testsupport::StoryRig {
protected:
    void SetUp() override
    {
        StoryRig::SetUp();
        MakePlayer();
        Place(player, 100.0f, 0.0f, 100.0f);
        testsupport::SpdWriter file;
        file.Header();
        testsupport::SpdPosition east;  // +x of the player
        east.position[0] = 200.0f;
        east.position[2] = 100.0f;
        testsupport::SpdPosition here;  // where the player stands
        here.position[0] = 100.0f;
        here.position[2] = 100.0f;
        file.Positions({east, here});
        LoadStory(file);
    }
    Game::Player::PlayerObject& Object() { return *Game::Player::GetPlayerObject(); }
    static Math::Vector4 Yaw(float degrees)
    {
        const float a = degrees * 0.017453292f;
        return Math::Vector4{std::sin(a), 0.0f, std::cos(a), 0.0f};
    }
};

TEST_F(FacingConditionsTest, YawToleranceIsStrict)
{
    Object().actWork.facing = Yaw(30.0f);
    EXPECT_TRUE(Test(16, {0, 31}));
    EXPECT_FALSE(Test(16, {0, 29}));
    EXPECT_TRUE(Test(16, {60, 31})) << "the angle counts either way";
    Object().actWork.facing = Math::Vector4{};
    EXPECT_FALSE(Test(16, {0, 180})) << "a direction of length 0";
}

// 19 is 16 and 20 is 18 over every case; 17 reads the second vector.
TEST_F(FacingConditionsTest, AlternativeRowsAreTheSameTests)
{
    struct Case {
        const char* name;
        Math::Vector4 facing;
        int32_t yaw, position, tolerance;
    };
    const Case cases[] = {
        {"ahead", Yaw(90.0f), 90, 0, 5},          {"off by 10", Yaw(80.0f), 90, 0, 5},
        {"behind", Yaw(270.0f), 90, 0, 170},      {"unnormalised", Math::Vector4{0, 0, 7, 0}, 0, 0, 1},
        {"at the player", Yaw(45.0f), 45, 1, 1},  {"missing position", Yaw(90.0f), 90, 9, 180},
        {"zero vector", Math::Vector4{}, 0, 0, 360},
    };
    for (const Case& c : cases) {
        Object().actWork.facing = c.facing;
        Object().actWork.bodyFacing = Math::Vector4{};
        EXPECT_EQ(Test(16, {c.yaw, c.tolerance}), Test(19, {c.yaw, c.tolerance})) << c.name;
        EXPECT_EQ(Test(18, {c.position, c.tolerance}), Test(20, {c.position, c.tolerance})) << c.name;
        EXPECT_FALSE(Test(17, {c.yaw, 360})) << c.name << ": the second vector is zero";
        Object().actWork.bodyFacing = c.facing;
        EXPECT_EQ(Test(17, {c.yaw, c.tolerance}), Test(16, {c.yaw, c.tolerance})) << c.name;
    }
}

TEST_F(FacingConditionsTest, PositionReference)
{
    Object().actWork.facing = Yaw(90.0f);
    EXPECT_TRUE(Test(18, {0, 1})) << "facing the position to the east";
    Object().actWork.facing = Yaw(0.0f);
    EXPECT_FALSE(Test(18, {0, 89}));
    EXPECT_FALSE(Test(18, {9, 360})) << "no such position";
    // Standing on the position: the reference is the zero vector, whose
    // angle to any facing is a right angle.
    EXPECT_TRUE(Test(18, {1, 91}));
    EXPECT_FALSE(Test(18, {1, 89}));
}

TEST_F(FacingConditionsTest, FalseWithoutAPlayer)
{
    Game::Player::ClearPlayerCharacter();
    Character::SetPlayerCharacter(nullptr);
    EXPECT_FALSE(Test(16, {0, 360}));
    EXPECT_FALSE(Test(18, {0, 360}));
}

}  // namespace
