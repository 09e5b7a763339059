// Conditions on the player character and its player object.
#include <gtest/gtest.h>

#include "character/act/blackboard_keys.h"
#include "game/player/player_object.h"
#include "support/game/story_rig.h"

namespace {

class PlayerConditionsTest : public testsupport::StoryRig {
protected:
    Game::Player::PlayerObject& Object() { return *Game::Player::GetPlayerObject(); }
};

TEST_F(PlayerConditionsTest, FalseWithoutAPlayer)
{
    for (int32_t c : {9, 10, 11, 12, 14, 15, 21, 22, 24, 25, 26, 50, 54, 79, 82, 83, 84, 86, 92, 93, 96})
        EXPECT_FALSE(Test(c, {0})) << "condition " << c;
}

// Value -1 is the key's default: a blackboard without the key answers
// true and holds the key afterwards.
TEST_F(PlayerConditionsTest, BlackboardValueIsMadeWithItsDefault)
{
    MakePlayer();
    ASSERT_EQ(player->blackboard.Find(Act::Keys::ModeIndex), nullptr);
    EXPECT_TRUE(Test(15, {-1}));
    EXPECT_NE(player->blackboard.Find(Act::Keys::ModeIndex), nullptr);
    player->blackboard.GetInt(Act::Keys::ModeIndex) = 4;
    EXPECT_TRUE(Test(15, {4}));
    EXPECT_FALSE(Test(15, {-1}));
}

TEST_F(PlayerConditionsTest, FinderMovingWhenRaisedOrTheRequestDiffers)
{
    MakePlayer();
    EXPECT_TRUE(Test(54));
    EXPECT_FALSE(Test(11));
    EXPECT_FALSE(Test(12));
    Object().actWork.finderViewFlag = 1;
    EXPECT_TRUE(Test(12)) << "the request differs from the raised flag";
    Object().actWork.finderViewFlag = 0;
    Object().RaiseFinder();
    EXPECT_TRUE(Test(11));
    EXPECT_TRUE(Test(12));
}

// A bit outside 0-31 is false instead of a shift past the word.
TEST_F(PlayerConditionsTest, ActionBitOutsideTheWordIsFalse)
{
    MakePlayer();
    Object().actionBits = 0xFFFFFFFFu;
    for (int32_t bit : {-1, 32, 33, 1000})
        EXPECT_FALSE(Test(21, {bit})) << "bit " << bit;
    EXPECT_FALSE(Test(21, {0})) << "no motion of kinds 6-8 or 13-14 plays";
}

TEST_F(PlayerConditionsTest, PlayerObjectMarks)
{
    MakePlayer();
    struct Case {
        const char* name;
        int32_t condition;
        void (*set)(Game::Player::PlayerObject&);
    };
    const Case cases[] = {
        {"wet", 24, [](Game::Player::PlayerObject& p) { p.SetWetLevel(1); }},
        {"alert", 25, [](Game::Player::PlayerObject& p) { p.RaiseEnemyAlert(); }},
        {"avoid", 26, [](Game::Player::PlayerObject& p) { p.GetScriptState().avoid = 1; }},
        {"state mark", 79, [](Game::Player::PlayerObject& p) { p.finderStateMark = 1; }},
        {"charge", 82, [](Game::Player::PlayerObject& p) { p.GetFinder().charge = 1.0f; }},
        {"special", 83, [](Game::Player::PlayerObject& p) { p.GetFinder().grade = 3; }},
        {"charged", 84, [](Game::Player::PlayerObject& p) { p.GetFinder().grade = 2; }},
        {"film forward", 86, [](Game::Player::PlayerObject& p) { p.GetFinder().nextFilm = true; }},
        {"film back", 86, [](Game::Player::PlayerObject& p) { p.GetFinder().previousFilm = true; }},
        {"shutter", 96, [](Game::Player::PlayerObject& p) { p.GetFinder().shutter = true; }},
        {"burst shot", 96, [](Game::Player::PlayerObject& p) { p.GetFinder().burstShot = true; }},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Test(c.condition)) << c.name;
        c.set(Object());
        EXPECT_TRUE(Test(c.condition)) << c.name;
        Game::Player::ClearPlayerCharacter();
        Character::CharacterManager::ReleaseCharacter(player);
        MakePlayer();
    }
    player->flags |= 1u << 5;
    EXPECT_TRUE(Test(22));
    Object().GetFinder().charge = 0.999f;
    EXPECT_FALSE(Test(82));
}

TEST_F(PlayerConditionsTest, PlayerInBoxAndCylinder)
{
    MakePlayer();
    testsupport::SpdWriter file;
    file.Header();
    testsupport::SpdBox box;
    box.size[0] = box.size[1] = box.size[2] = 100.0f;
    testsupport::SpdCylinder cylinder;
    cylinder.base[0] = 500.0f;
    cylinder.radius = 50.0f;
    cylinder.height = 100.0f;
    file.Boxes({box});
    file.Cylinders({cylinder});
    LoadStory(file);
    Place(player, 50.0f, 50.0f, 50.0f);
    EXPECT_TRUE(Test(9, {0}));
    EXPECT_FALSE(Test(10, {0}));
    Place(player, 510.0f, 10.0f, 0.0f);
    EXPECT_FALSE(Test(9, {0}));
    EXPECT_TRUE(Test(10, {0}));
    EXPECT_FALSE(Test(9, {1}));
    EXPECT_FALSE(Test(10, {-1}));
}

}  // namespace
