// The player rows: player object values, tool gauges, facing and the input
// locks (the companion rows: opcodes_companion_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "character/character_manager.h"
#include "character/motion/animation/motion_keys.h"
#include "game/buddy/buddy_character.h"
#include "game/player/player_guidance.h"
#include "game/player/player_object.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/world_opcodes/opcodes_player.h"
#include "game/story/event_script/script_operands.h"
#include "support/game/event_script_rig.h"
#include "support/game/story_rig.h"
#include "prg/game/player/player_rig.h"
#include "system/input/input_actions.h"

namespace {

namespace es = Game::Story::EventScript;
using Game::Player::PlayerObject;

uint32_t RunPlayerRow(uint32_t opcode, const std::vector<int32_t>& operands = {})
{
    testsupport::SingleInstruction instruction(static_cast<uint16_t>(opcode), operands);
    return instruction.Run();
}

class OpcodesPlayerTest : public testsupport::StoryRig {
protected:
    void TearDown() override
    {
        Game::Buddy::ClearBuddyCharacter();
        System::Input::ResetInputLocks();
        StoryRig::TearDown();
    }
    PlayerObject& Object() { return *Game::Player::GetPlayerObject(); }
};

// Without a player, a companion or a story record every row only goes on.
TEST_F(OpcodesPlayerTest, EveryRowGoesOnWithoutItsOwner)
{
    const uint32_t rows[] = {103, 104, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 120, 121, 122, 124,
                             125, 126, 127, 128, 129, 130, 131, 133, 134, 135, 136, 137, 138, 139, 140, 142, 164, 317};
    for (uint32_t op : rows)
        EXPECT_EQ(RunPlayerRow(op, {1, 1}), es::kResultAdvance) << op;
}

TEST_F(OpcodesPlayerTest, WetnessSaturatesAndFlagsSet)
{
    MakePlayer();
    struct Step {
        uint32_t op;
        int32_t operand;
        float wetness;
    };
    const Step steps[] = {
        {es::kOpAddWetness, 2500, 0.25f}, {es::kOpAddWetness, 90000, 1.0f}, {es::kOpSubWetness, 2500, 0.75f},
        {es::kOpSubWetness, 90000, 0.0f}, {es::kOpSetWet, 1, 1.0f},         {es::kOpSetWet, 0, 0.0f},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(RunPlayerRow(s.op, {s.operand}), es::kResultAdvance);
        EXPECT_FLOAT_EQ(Object().GetWetness(), s.wetness) << s.op << " " << s.operand;
    }
}

TEST_F(OpcodesPlayerTest, MarksSignAndControlMode)
{
    MakePlayer();
    const PlayerObject::ScriptState& s = Object().script;
    RunPlayerRow(es::kOpSetPlayerMarkA);
    RunPlayerRow(es::kOpSetPlayerMarkB, {1});
    RunPlayerRow(es::kOpSetPlayerMarkC, {1});
    RunPlayerRow(es::kOpSetPlayerMarkE, {7});
    RunPlayerRow(es::kOpSetFullWet, {1});
    RunPlayerRow(es::kOpSetPlayerSign, {0});
    EXPECT_TRUE(s.markA && s.markC && s.markE && s.fullWet);
    EXPECT_TRUE(Object().IsScoreSuppressed()) << "mark B";
    EXPECT_EQ(s.sign, -1.0f);
    RunPlayerRow(es::kOpSetPlayerSign, {3});
    EXPECT_EQ(s.sign, 1.0f);
    RunPlayerRow(es::kOpSetControlMode, {1});
    EXPECT_TRUE(Object().GetControlMode());
    RunPlayerRow(es::kOpSetControlMode, {0});
    EXPECT_FALSE(Object().GetControlMode());
}

TEST_F(OpcodesPlayerTest, ToolGaugesOnlyForKind3)
{
    MakePlayer(0);
    const int32_t g1 = Object().GetHudGauge1();
    const int32_t g2 = Object().GetHudGauge2();
    for (uint32_t op : {es::kOpFillToolGauges, es::kOpRefillToolGauge, es::kOpEmptyToolGauges}) {
        RunPlayerRow(op);
        EXPECT_EQ(Object().GetHudGauge1(), g1) << op;
        EXPECT_EQ(Object().GetHudGauge2(), g2) << op;
    }
    Game::Player::ClearPlayerCharacter();
    Character::SetPlayerCharacter(nullptr);

    MakePlayer(3);
    struct Case {
        uint32_t op;
        int32_t gauge1, gauge2;  // before
        int32_t after1, after2;
    };
    const Case cases[] = {
        // Gauge 1 is limited by the old gauge 2.
        {es::kOpFillToolGauges, 3000, 5000, 5000, 10000},
        {es::kOpRefillToolGauge, 3000, 5000, 5000, 5000},
        {es::kOpEmptyToolGauges, 3000, 5000, 0, 2000},
    };
    for (const Case& c : cases) {
        Object().SetHudGauge2(c.gauge2);
        Object().SetHudGauge1(c.gauge1);
        RunPlayerRow(c.op);
        EXPECT_EQ(Object().GetHudGauge1(), c.after1) << c.op;
        EXPECT_EQ(Object().GetHudGauge2(), c.after2) << c.op;
    }
}

// A negative maximum gives 0 hit points; the rest is restored too.
TEST_F(OpcodesPlayerTest, RestorePlayer)
{
    MakePlayer();
    Object().SetMaxPsychoGauge(8000);
    Object().SetPsychoGauge(100);
    Object().SetWetness(0.5f);
    Object().script.fullWet = true;
    for (int32_t maximum : {900, -5}) {
        player->maxHitPoints = maximum;
        player->hitPoints = 3;
        RunPlayerRow(es::kOpRestorePlayer);
        EXPECT_EQ(player->hitPoints, maximum < 0 ? 0 : maximum);
    }
    EXPECT_EQ(Object().GetPsychoGauge(), Object().GetMaxPsychoGauge());
    EXPECT_EQ(Object().GetWetness(), 0.0f);
    EXPECT_FALSE(Object().script.fullWet);
    Object().SetPsychoGauge(0);
    RunPlayerRow(es::kOpRefillPsychoGauge);
    EXPECT_EQ(Object().GetPsychoGauge(), Object().GetMaxPsychoGauge());
}

// Op 136 run by the control: the mode is the motion style her motion
// columns follow (1 and 3 give style 0), and the first rate is the chill
// decay rate her update applies (1 makes the chill rise, 5 keeps it).
TEST_F(OpcodesPlayerTest, TheDisplayModeSetsTheMotionStyleAndTheChillDecayRate)
{
    MakePlayer();
    // Key 0 with a motion in every column: the motion names the column.
    const int32_t row[Character::MotionKeyRecord::kColumnCount] = {10, 11, 12, 13, 14, 15};
    const Character::MotionKeyRecord key{0, {row, nullptr, nullptr}};
    Character::InstallMotionKeyTable(player->GetType(), &key, &key + 1);
    testsupport::EventProgramRunner scripts(codes);
    constexpr float kStep = 1.0f / 60.0f;
    constexpr float kRising = 0.5f + 0.1f * kStep;
    constexpr float kFalling = 0.5f - 0.1f * kStep;
    struct Case {
        int32_t operand;
        int32_t motion;  // column 4 for the styles without a column of their own
        float chill;     // after one update from 0.5, dry on plain ground
    };
    const Case cases[] = {
        {1, 14, kRising}, {5, 15, kRising}, {2, 12, kFalling}, {3, 14, kFalling},
        {1, 14, kRising}, {7, 14, kFalling}, {5, 15, kFalling},
    };
    for (const Case& c : cases) {
        scripts.Run(static_cast<uint16_t>(es::kOpSetDisplayMode), {c.operand});
        EXPECT_EQ(Character::CharacterObject::ResolveMotion(player, 0), c.motion) << c.operand;
        Object().SetChill(0.5f);
        player->Update(player, testsupport::PlayerStep());
        EXPECT_FLOAT_EQ(Object().GetChill(), c.chill) << c.operand;
    }
    Character::InstallMotionKeyTable(player->GetType(), nullptr, nullptr);
}

// 90 degrees: the float cosine is not 0, so the rows match within 1e-6.
TEST_F(OpcodesPlayerTest, TurnKeepsPositionAndReplacesRotation)
{
    MakePlayer();
    Math::Matrix44 m = player->modelMatrix;
    m.r[0] = Math::Vector4{0.5f, 0.5f, 0.0f, 0.0f};
    m.r[3] = Math::Vector4{4.0f, 5.0f, 6.0f, 1.0f};
    Character::CharacterObject::SetModelMatrix(player, m, true);
    RunPlayerRow(es::kOpTurnPlayer, {90});
    const Math::Matrix44& out = player->modelMatrix;
    const float rows[4][4] = {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {4, 5, 6, 1}};
    for (int r = 0; r < 4; ++r) {
        const float got[4] = {out.r[r].x, out.r[r].y, out.r[r].z, out.r[r].w};
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], rows[r][k], 1e-6f) << r << "," << k;
    }
}

TEST_F(OpcodesPlayerTest, FacingDirections)
{
    testsupport::SpdWriter file;
    file.Header();
    testsupport::SpdPosition ahead;
    ahead.position[0] = 3.0f;
    ahead.position[2] = 4.0f;
    testsupport::SpdPosition above;
    above.position[1] = 50.0f;
    above.position[0] = 0.001f;
    file.Positions({ahead, above});
    MakePlayer();
    LoadStory(file);
    Place(player, 0.0f, 0.0f, 0.0f);

    EXPECT_EQ(RunPlayerRow(es::kOpFacePosition, {0}), es::kResultAdvance);
    EXPECT_NEAR(player->moveState.direction.x, 0.6f, 1e-6f);
    EXPECT_NEAR(player->moveState.direction.z, 0.8f, 1e-6f);
    RunPlayerRow(es::kOpFacePosition, {1});
    EXPECT_FLOAT_EQ(player->moveState.direction.x, 0.001f) << "a point nearly above keeps the raw direction";
    EXPECT_EQ(player->moveState.direction.z, 0.0f);
    EXPECT_EQ(RunPlayerRow(es::kOpFacePosition, {9}), es::kResultRetryLoad);
    RunPlayerRow(es::kOpFaceAngle, {90});
    EXPECT_NEAR(player->moveState.direction.x, 1.0f, 1e-6f);
    EXPECT_NEAR(player->moveState.direction.z, 0.0f, 1e-6f);

    // The point is the record's position as stored.
    EXPECT_EQ(RunPlayerRow(es::kOpSetPlayerPoint, {0, 0}), es::kResultAdvance);
    EXPECT_TRUE(Object().script.pointValid);
    EXPECT_EQ(Object().script.point.x, 3.0f);
    EXPECT_EQ(Object().script.point.z, 4.0f);
    RunPlayerRow(es::kOpClearPlayerPoint);
    EXPECT_FALSE(Object().script.pointValid);
}

// The point a script gives the player is the guide point the guide turns
// to when no character gives it a target; clearing it leaves no guide.
TEST_F(OpcodesPlayerTest, TheScriptPointGuidesThePlayer)
{
    testsupport::SpdWriter file;
    file.Header();
    testsupport::SpdPosition ahead;
    ahead.position[0] = 300.0f;
    ahead.position[2] = 400.0f;
    file.Positions({ahead});
    MakePlayer();
    LoadStory(file);
    Place(player, 0.0f, 0.0f, 0.0f);

    Character::GuideResult r;
    EXPECT_FALSE(Character::FindGuideDirection(&r)) << "no target, no point";
    RunPlayerRow(es::kOpSetPlayerPoint, {0, 0});
    ASSERT_TRUE(Character::FindGuideDirection(&r));
    EXPECT_NEAR(r.direction.x, 0.6f, 1e-5f);
    EXPECT_NEAR(r.direction.z, 0.8f, 1e-5f);
    EXPECT_NEAR(r.distance, 500.0f, 1e-2f);
    RunPlayerRow(es::kOpClearPlayerPoint);
    EXPECT_FALSE(Character::FindGuideDirection(&r)) << "the point cleared";
}

TEST_F(OpcodesPlayerTest, InputLocks)
{
    RunPlayerRow(es::kOpSetScriptInputLock, {1});
    RunPlayerRow(es::kOpLockDirectionInput, {1});
    RunPlayerRow(es::kOpSetAction39Lock, {1});
    EXPECT_TRUE(System::Input::IsScriptInputLocked());
    EXPECT_TRUE(System::Input::IsDirectionInputLocked());
    EXPECT_TRUE(System::Input::IsAction39Locked());
    RunPlayerRow(es::kOpSetScriptInputLock, {0});
    RunPlayerRow(es::kOpLockDirectionInput, {0});
    RunPlayerRow(es::kOpSetAction39Lock, {0});
    EXPECT_FALSE(System::Input::IsScriptInputLocked() || System::Input::IsDirectionInputLocked() ||
                 System::Input::IsAction39Locked());

    // An action above 61 is ignored rather than failing.
    EXPECT_EQ(RunPlayerRow(es::kOpSetActionDisabled, {62, 1}), es::kResultAdvance);
    EXPECT_EQ(RunPlayerRow(es::kOpSetActionDisabled, {7, 1}), es::kResultAdvance);
    EXPECT_FALSE(System::Input::IsActionEnabled(nullptr, 7));
    EXPECT_TRUE(System::Input::IsActionEnabled(nullptr, 8));
    RunPlayerRow(es::kOpEnableAllActions);
    EXPECT_TRUE(System::Input::IsActionEnabled(nullptr, 7));
}

// 143 sets the player character's motion hold: a held motion never ends.
TEST_F(OpcodesPlayerTest, PlayerMotionHold)
{
    EXPECT_EQ(RunPlayerRow(es::kOpSetPlayerMotionHold, {1}), es::kResultAdvance) << "no player";
    MakePlayer();
    RunPlayerRow(es::kOpSetPlayerMotionHold, {1});
    EXPECT_TRUE(player->motion.IsLooping());
    EXPECT_FALSE(player->motion.IsAtEnd(1.0f, 0.0f));
    RunPlayerRow(es::kOpSetPlayerMotionHold, {0});
    EXPECT_FALSE(player->motion.IsLooping());
}

}  // namespace
