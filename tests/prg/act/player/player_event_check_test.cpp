// The player's macro requests: every macro's act and motion keys, that the
// request is used up whether handled or not, and the macros with side
// effects (the Finder, the wet state, the grasp motion sets).
#include <gtest/gtest.h>

#include "act/player/player_com_nodes.h"
#include "character/character_manager.h"
#include "prg/act/player/player_decision_rig.h"

namespace decisiontest {
namespace {

using CharacterAct::PLAYER_ComBehavior::PLAYER_MAIN_EventCheck;

// An int key the macro does not write keeps this.
constexpr int32_t kUntouched = -7;
// The act in force before the macro, and its timer.
constexpr int32_t kEventActBefore = 4;
// The motion keys the macros resolve.
const std::initializer_list<int32_t> kEventKeys = {91, 154, 159, 164, 169, 183, 188, 193, 208, 218, 223, 228, 231};

struct MacroCase {
    int32_t macro;
    int32_t act;
    int32_t motion;
    int32_t mode;
    int32_t blend;
    bool ended;
    bool endRequest;
    float timer;
};

constexpr int32_t U = kUntouched;
constexpr int32_t K = kResolvedKeyOffset;

// Before each case ActEnded is true, EndActRequest false and ActTimer 0.
constexpr MacroCase kMacroCases[] = {
    {0, 1, U, 3, 0, false, false, 1.0f},
    {1, 1, U, 1, 0, true, false, 1.0f},
    {2, 1, U, 3, 15, true, false, 1.0f},
    {3, 1, U, 3, 5, true, false, 1.0f},
    {4, kEventActBefore, U, U, U, true, false, 0.0f},
    {5, 5, U, U, U, false, false, 1.0f},
    {6, 11, U, U, U, false, false, 1.0f},
    {7, 11, U, U, U, false, false, 1.0f},
    {8, 11, U, U, U, false, false, 1.0f},
    {9, 11, U, U, U, false, false, 1.0f},
    {10, 11, U, U, U, false, false, 1.0f},
    {11, 25, U, U, U, false, false, 1.0f},
    {12, 27, U, U, U, false, false, 1.0f},
    {13, 29, U, U, U, false, false, 1.0f},
    {14, 1, U, 3, U, false, false, 1.0f},
    {15, 40, U, U, U, false, false, 1.0f},
    {16, 41, U, U, U, false, false, 1.0f},
    {17, 43, U, U, U, false, false, 1.0f},
    {18, 44, U, U, U, false, false, 1.0f},
    {19, 70, 91 + K, 3, 10, false, false, 1.0f},
    {20, 30, U, U, U, false, false, 1.0f},
    {21, 14, U, U, U, false, false, 1.0f},
    {22, 15, U, U, U, false, false, 1.0f},
    {23, 16, U, U, U, false, false, 1.0f},
    {24, 17, U, U, U, false, false, 1.0f},
    {25, 21, U, U, U, false, false, 1.0f},
    {26, 24, U, U, U, false, false, 1.0f},
    {27, 22, U, U, U, false, false, 1.0f},
    {28, 70, 154 + K, 1, 0, false, false, 1.0f},
    {29, 70, 164 + K, 1, 0, false, false, 1.0f},
    {30, 70, 159 + K, 1, 0, false, false, 1.0f},
    {31, 70, 169 + K, 1, 0, false, false, 1.0f},
    {32, 70, 183 + K, 1, 0, false, false, 1.0f},
    {33, 70, 188 + K, 1, 0, false, false, 1.0f},
    {34, 70, 193 + K, 1, 0, false, false, 1.0f},
    {35, 70, 218 + K, 1, 0, false, false, 1.0f},
    {36, 70, 223 + K, 1, 0, false, false, 1.0f},
    {37, 70, 228 + K, 1, 0, false, false, 1.0f},
    {38, 70, 208 + K, 1, 0, false, false, 1.0f},
    {39, 70, 208 + K, 1, 0, false, false, 1.0f},
    {40, 54, U, U, U, false, false, 1.0f},
    {41, 55, U, U, U, false, false, 1.0f},
    {42, 52, U, U, U, false, false, 1.0f},
    {43, 62, U, U, U, false, false, 1.0f},
    {44, 63, U, U, U, false, false, 1.0f},
    {45, 64, U, U, U, false, false, 1.0f},
    {46, 65, U, U, U, false, false, 1.0f},
    {47, kEventActBefore, U, U, U, true, false, 0.0f},
    {48, kEventActBefore, U, U, U, true, false, 0.0f},
    {49, 68, U, U, U, false, false, 1.0f},
    {50, kEventActBefore, U, U, U, true, false, 0.0f},
    {51, 69, U, U, U, false, false, 1.0f},
    // The character scenes hold the act and leave ActEnded alone.
    {52, 71, 522, 1, 0, true, true, 1.0f},
    {53, 71, 523, 1, 0, true, true, 1.0f},
    {54, 71, 526, 1, 0, true, true, 1.0f},
    {55, 70, 529, 3, 0, true, false, 1.0f},
    {56, 71, 530, 1, 0, true, true, 1.0f},
    {57, 70, 531, 3, 5, true, false, 1.0f},
    {58, 71, 537, 1, 0, true, true, 1.0f},
    {59, 70, 539, 1, 5, true, false, 1.0f},
    {60, 71, 535, 1, 0, true, true, 1.0f},
    {61, 70, 536, 1, 0, true, false, 1.0f},
    {62, 71, 540, 1, 0, true, true, 1.0f},
    {63, 71, 541, 1, 0, true, true, 1.0f},
    {64, 71, 532, 0, 0, true, true, 1.0f},
    {65, 71, 533, 0, 0, true, true, 1.0f},
    {66, 71, 519, 1, 0, true, true, 1.0f},
    {67, 71, 520, 1, 0, true, true, 1.0f},
    {68, 71, 523, 1, 0, true, true, 1.0f},
    {69, 70, 525, 1, 0, true, false, 1.0f},
    {70, 71, 521, 1, 0, true, true, 1.0f},
    {71, 71, 522, 1, 0, true, true, 1.0f},
    {72, 71, 532, 1, 0, true, true, 1.0f},
    {73, 71, 533, 1, 0, true, true, 1.0f},
    {74, 71, 534, 1, 0, true, true, 1.0f},
    {75, 71, 535, 1, 0, true, true, 1.0f},
    {76, 70, 537, 1, 0, true, false, 1.0f},
    {77, 72, 540, 1, 15, true, false, 1.0f},
    {78, 28, U, U, U, false, false, 1.0f},
    // The stance changes play at once and leave ActEnded alone.
    {79, 2, 32, 0, 10, true, false, 1.0f},
    {80, 3, 35, 0, 10, true, false, 1.0f},
    {81, 2, 16, 0, 10, true, false, 1.0f},
    {82, 3, 18, 0, 10, true, false, 1.0f},
    {83, 2, 53, 0, 10, true, false, 1.0f},
    {84, 3, 55, 0, 10, true, false, 1.0f},
    {85, 73, 231 + K, U, U, false, false, 2.0f},
    {86, 75, 91 + K, U, U, false, false, 1.0f},
    {87, 73, 16, U, U, false, false, 5.0000005f},
    {88, 75, 20, U, U, false, false, 1.0f},
    {89, 75, 25, U, U, false, false, 2.0f},
};

class PlayerEventCheckTest : public PlayerDecisionTest {
protected:
    void Prepare(int32_t macro)
    {
        NextAct() = kEventActBefore;
        Ended() = true;
        Timer() = 0.0f;
        Board().GetBool(Keys::EndActRequest) = false;
        Board().GetInt(Keys::EventMotion) = kUntouched;
        Board().GetInt(Keys::EventMotionMode) = kUntouched;
        Board().GetInt(Keys::EventBlendFrames) = kUntouched;
        Board().GetInt(Keys::MacroIndex) = macro;
    }
};

TEST_F(PlayerEventCheckTest, EveryMacroRowGivesItsActAndMotionKeys)
{
    ResolveKeys(kEventKeys);
    for (const MacroCase& c : kMacroCases) {
        Prepare(c.macro);
        EXPECT_EQ(Run<PLAYER_MAIN_EventCheck>(), 1) << c.macro;
        EXPECT_EQ(NextAct(), c.act) << "macro " << c.macro;
        EXPECT_EQ(Board().FindInt(Keys::EventMotion), c.motion) << "macro " << c.macro;
        EXPECT_EQ(Board().FindInt(Keys::EventMotionMode), c.mode) << "macro " << c.macro;
        EXPECT_EQ(Board().FindInt(Keys::EventBlendFrames), c.blend) << "macro " << c.macro;
        EXPECT_EQ(Board().FindBool(Keys::ActEnded), c.ended) << "macro " << c.macro;
        EXPECT_EQ(Board().FindBool(Keys::EndActRequest), c.endRequest) << "macro " << c.macro;
        EXPECT_FLOAT_EQ(Board().FindFloat(Keys::ActTimer), c.timer) << "macro " << c.macro;
        EXPECT_EQ(Board().FindInt(Keys::MacroIndex), -1) << "macro " << c.macro << ": the request is used up";
    }
}

TEST_F(PlayerEventCheckTest, MacrosWithoutARowAreUsedUpAndChangeNothing)
{
    for (const int32_t macro : {4, 47, 48, 50, 90, 1000, -5}) {
        Prepare(macro);
        Run<PLAYER_MAIN_EventCheck>();
        EXPECT_EQ(NextAct(), kEventActBefore) << macro;
        EXPECT_TRUE(Ended()) << macro;
        EXPECT_EQ(Timer(), 0.0f) << macro;
        EXPECT_EQ(Board().FindInt(Keys::MacroIndex), -1) << macro;
    }
}

TEST_F(PlayerEventCheckTest, GraspMacrosNameTheMotionSetAndLowerTheFinder)
{
    struct Case {
        int32_t macro;
        int32_t owner;
        bool finderLowered;
    };
    const Case cases[] = {{85, character->GetType(), false}, {86, character->GetType(), true},
                          {87, 69, false},                   {88, 69, false},
                          {89, 70, true}};
    for (const Case& c : cases) {
        player->RaiseFinder();
        Prepare(c.macro);
        Run<PLAYER_MAIN_EventCheck>();
        EXPECT_EQ(Board().FindInt(Keys::EventMotionOwnerType), c.owner) << c.macro;
        EXPECT_EQ(player->IsFinderRaised(), !c.finderLowered) << c.macro;
        player->LowerFinder();
    }
}

TEST_F(PlayerEventCheckTest, TheFinderMacrosRaiseAndLowerIt)
{
    Prepare(12);
    Run<PLAYER_MAIN_EventCheck>();
    EXPECT_TRUE(player->IsFinderRaised());
    Prepare(14);
    Run<PLAYER_MAIN_EventCheck>();
    EXPECT_FALSE(player->IsFinderRaised());
}

TEST_F(PlayerEventCheckTest, TheDryingSceneClearsTheWetState)
{
    player->SetWetLevel(1);
    Prepare(72);
    Run<PLAYER_MAIN_EventCheck>();
    EXPECT_EQ(player->GetWetLevel(), 0);
    Prepare(72);
    Run<PLAYER_MAIN_EventCheck>();
    EXPECT_EQ(player->GetWetLevel(), 0) << "a dry player stays dry";
}

TEST_F(PlayerEventCheckTest, ScriptedTurnsTurnTheBodyFacing)
{
    struct Case {
        int32_t macro;
        float x;
        float z;
    };
    // Body facing +z; the turn about +y by +90 degrees gives +x.
    const Case cases[] = {{6, 1.0f, 0.0f}, {8, -1.0f, 0.0f}};
    Work().bodyFacing = Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    for (const Case& c : cases) {
        Prepare(c.macro);
        Run<PLAYER_MAIN_EventCheck>();
        EXPECT_NEAR(character->moveState.direction.x, c.x, 1e-5f) << c.macro;
        EXPECT_NEAR(character->moveState.direction.z, c.z, 1e-5f) << c.macro;
    }
}

}  // namespace
}  // namespace decisiontest
