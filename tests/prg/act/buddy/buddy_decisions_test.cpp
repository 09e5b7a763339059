#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>

#include "act/buddy/buddy_com_nodes.h"
#include "character/act/act_name_tables.h"
#include "prg/act/buddy/buddy_rig.h"
#include "qmx/math/random.h"

namespace {

using namespace buddytest;
namespace Act_ = Buddy::BuddyAct;
namespace BMode = Buddy::BuddyMode;

int32_t GlobalModeId(const char* name)
{
    return Character::ActModeNameTable::FindId(Character::ActNameView{name, std::strlen(name)});
}

// A seed whose next draw is at least `low` (a draw in the share above it).
int32_t SeedDrawingAtLeast(float low)
{
    for (int32_t seed = 1; seed < 100000; ++seed) {
        qmx::math::SetRandomSeed(seed);
        if (qmx::math::RandomFloat() >= low)
            return seed;
    }
    return 1;
}

class BuddyDecisionsTest : public BuddyRigTest {
protected:
    // A decide in normal mode after the act ran out.
    int32_t DecideFresh(float distance)
    {
        SetMode(BMode::NORMAL);
        Calm(distance);
        ExpireTimer();
        Decide();
        return Board().FindInt(Keys::NextAct);
    }
    // An enemy (flag 0x10) whose TargetKind is `kind`.
    Character::CharacterObject* MakeEnemy(int32_t type, uint16_t id, int32_t kind)
    {
        Character::CharacterObject* c = MakeActor(type, id);
        if (c != nullptr) {
            c->flags |= 0x10;
            c->blackboard.GetInt(Keys::TargetKind) = kind;
        }
        return c;
    }
};

TEST_F(BuddyDecisionsTest, NormalModeDistancesPickTheMoves)
{
    struct Case {
        float distance;
        float angle;
        int32_t act;
    };
    const Case cases[] = {
        {350.0f, 0.0f, Act_::RUN_TO_TARGET},
        {349.0f, 0.0f, Act_::MOVE_TO_TARGET},
        {180.0f, 0.0f, Act_::STAND},
        {90.0f, 0.0f, Act_::STAND},
        {89.0f, 0.0f, Act_::BACK_TO_TARGET},
        {71.0f, 121.0f, Act_::LOOK_PLAYER_TURN},
        {70.0f, 121.0f, Act_::BACK_TO_TARGET},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        SetMode(BMode::NORMAL);
        Calm(c.distance);
        Board().GetFloat(Keys::TargetAngle) = c.angle;
        Board().GetInt(Keys::IdleCounter) = 0;
        ExpireTimer();
        Decide();
        EXPECT_EQ(Board().FindInt(Keys::NextAct), c.act);
        EXPECT_EQ(Mode(), BMode::NORMAL);
    }
}

TEST_F(BuddyDecisionsTest, IdleOnlyAfterElevenStandsInARow)
{
    const int32_t highDraw = SeedDrawingAtLeast(101.0f / 105.0f);
    Board().GetInt(Keys::IdleCounter) = 0;
    for (int32_t n = 1; n <= 11; ++n) {
        SCOPED_TRACE(n);
        qmx::math::SetRandomSeed(highDraw);  // the draw the idle share would take
        EXPECT_EQ(DecideFresh(150.0f), Act_::STAND);
        EXPECT_EQ(Board().FindInt(Keys::IdleCounter), 5 * n);
    }
    // Twelfth: weight 5 of 105, and the draw lies in that share.
    qmx::math::SetRandomSeed(highDraw);
    EXPECT_EQ(DecideFresh(150.0f), Act_::STAND_IDLE);
    EXPECT_EQ(Board().FindFloat(Keys::ActTimer), 999.0f);
    EXPECT_EQ(Board().FindInt(Keys::IdleCounter), 0);
}

// A counter that never gets its idle (or was never reset) stays at the top
// of the range instead of overflowing.
TEST_F(BuddyDecisionsTest, TheIdleCounterStopsAtTheTopOfTheRange)
{
    Board().GetInt(Keys::IdleCounter) = INT32_MAX;
    const int32_t act = DecideFresh(150.0f);
    const int32_t counter = Board().FindInt(Keys::IdleCounter);
    EXPECT_TRUE((act == Act_::STAND && counter == INT32_MAX) || (act == Act_::STAND_IDLE && counter == 0))
        << act << " " << counter;
}

TEST_F(BuddyDecisionsTest, InjuredStandIdleStandsInstead)
{
    buddyWork->motionChoice.first = 2;
    Board().GetInt(Keys::IdleCounter) = 200;
    const int32_t highDraw = SeedDrawingAtLeast(100.0f / 250.0f + 0.01f);
    qmx::math::SetRandomSeed(highDraw);
    EXPECT_EQ(DecideFresh(150.0f), Act_::STAND);
    EXPECT_EQ(Board().FindInt(Keys::IdleCounter), 0) << "STAND_IDLE ran";
}

TEST_F(BuddyDecisionsTest, ATimerHoldsTheActUntilDamage)
{
    EXPECT_EQ(DecideFresh(300.0f), Act_::MOVE_TO_TARGET);
    Board().GetFloat(Keys::ActTimer) = 5.0f;
    for (int32_t frame = 0; frame < 3; ++frame) {
        Calm(1000.0f);  // the player walks off
        Decide(1.0f);
        EXPECT_EQ(Board().FindInt(Keys::NextAct), Act_::MOVE_TO_TARGET);
    }
    Board().GetBool(Keys::Damaged) = true;
    Decide(0.1f);
    EXPECT_EQ(Board().FindInt(Keys::NextAct), Act_::DAMAGE_REACTION);
    EXPECT_EQ(Board().FindFloat(Keys::ActTimer), 10.0f);
}

TEST_F(BuddyDecisionsTest, AHeldMacroIsRequestedEveryDecide)
{
    Calm(150.0f);
    PostMacro(Buddy::BuddyMacro::BUDDY_STAND);
    for (int32_t frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        Board().GetFloat(Keys::ActTimer) = 0.0f;
        Decide();
        EXPECT_EQ(Board().FindInt(Keys::NextAct), Act_::EVENT_STAND);
        EXPECT_EQ(Board().FindFloat(Keys::ActTimer), FLT_MAX);
        EXPECT_EQ(PostedMacro(), Buddy::BuddyMacro::BUDDY_STAND);
    }
    Board().GetInt(Keys::MacroIndex) = -1;
    Board().GetFloat(Keys::ActTimer) = 0.0f;
    Decide();
    EXPECT_EQ(Board().FindInt(Keys::NextAct), Act_::STAND);
}

TEST_F(BuddyDecisionsTest, TheDoorMacroTurnsDoorModeOnAndDoorModeDecides)
{
    Calm(30.0f);
    Board().GetFloat(Keys::ActTimer) = 4.0f;
    Board().GetInt(Keys::FrameCounter) = 9;
    PostMacro(Buddy::BuddyMacro::BUDDY_DOOR_MODE_SET);
    Decide();
    EXPECT_EQ(Slot(Buddy::kDoorSlot), BMode::DOOR_ON);
    EXPECT_EQ(PostedMacro(), -1);
    EXPECT_EQ(Board().FindInt(Keys::FrameCounter), 0);
    EXPECT_EQ(Board().FindInt(Keys::NextAct), Act_::DOOR_BACK) << "decided in the same frame";
    // Door mode: backs off below 50, walks from 70, stands between.
    struct Case {
        float distance;
        int32_t act;
    };
    for (const Case& c : {Case{49.0f, Act_::DOOR_BACK}, Case{50.0f, Act_::DOOR_STAND}, Case{69.0f, Act_::DOOR_STAND},
                          Case{70.0f, Act_::DOOR_WALK}}) {
        SCOPED_TRACE(c.distance);
        Calm(c.distance);
        ExpireTimer();
        Decide();
        EXPECT_EQ(Board().FindInt(Keys::NextAct), c.act);
    }
}

TEST_F(BuddyDecisionsTest, OnlyGhostsOtherThanType67StartABattle)
{
    MakeEnemy(67, 300, 0);
    Calm(150.0f);
    Board().GetUInt(Keys::EnemyCount) = 1;
    ExpireTimer();
    Decide();
    EXPECT_EQ(Mode(), BMode::NORMAL) << "a lone type-67 ghost";
    // More type-67 ghosts than counted enemies: no wrap into a battle.
    MakeEnemy(67, 301, 0);
    Board().GetUInt(Keys::EnemyCount) = 1;
    ExpireTimer();
    Decide();
    EXPECT_EQ(Mode(), BMode::NORMAL);
    Board().GetUInt(Keys::EnemyCount) = 3;
    ExpireTimer();
    Decide();
    EXPECT_EQ(Mode(), BMode::BATTLE);
    EXPECT_EQ(Board().FindInt(Keys::NextAct), Act_::BATTLE_FEAR_STAND);
}

TEST_F(BuddyDecisionsTest, BlockedBattleRouteArrivesAndLooksAtTheEnemy)
{
    SetMode(BMode::BATTLE);
    Calm(801.0f);
    Board().GetUInt(Keys::EnemyCount) = 1;
    Board().GetBool(Keys::PlayerOccluded) = true;
    ExpireTimer();
    Decide();
    EXPECT_EQ(Mode(), BMode::PATH_MOVE);
    EXPECT_EQ(Board().FindInt(Keys::NextAct), Act_::BATTLE_PATH_MOVE);
    EXPECT_EQ(Board().FindFloat(Keys::ActTimer), 999.0f);
    // Arrival: near, visible, same area.
    Board().GetFloat(Keys::TargetDistance) = 200.0f;
    Board().GetBool(Keys::PlayerOccluded) = false;
    Board().GetBool(Keys::SameAreaAsPlayer) = true;
    Decide();
    EXPECT_EQ(Mode(), BMode::NORMAL);
    EXPECT_EQ(Board().FindInt(Keys::NextAct), Act_::LOOK_ENEMY_TURN);
    EXPECT_EQ(Board().FindFloat(Keys::ActTimer), 10.0f);
}

TEST_F(BuddyDecisionsTest, ModeTableOfTheTree)
{
    struct Case {
        const char* name;
        int32_t mode;
        uint32_t enemies;
        float distance;
        bool occluded;
        int32_t mode2;
        int32_t act;
    };
    const Case cases[] = {
        {"battle ends without enemies", BMode::BATTLE, 0, 150.0f, false, BMode::NORMAL, Act_::BATTLE_END},
        {"normal to path move", BMode::NORMAL, 0, 501.0f, true, BMode::PATH_MOVE, Act_::PATH_MOVE},
        {"a blocked walk", BMode::NORMAL, 0, 300.0f, true, BMode::PATH_MOVE, Act_::PATH_MOVE},
        {"a path move whose act ended", BMode::PATH_MOVE, 0, 150.0f, false, BMode::NORMAL, Act_::STAND},
        {"escape after its route", BMode::ESCAPE, 0, 150.0f, false, BMode::ESCAPE,
         Act_::BUDDY_M12A_PATH_RUN_TO_POSITION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetMode(c.mode);
        Calm(c.distance);
        Board().GetUInt(Keys::EnemyCount) = c.enemies;
        Board().GetBool(Keys::PlayerOccluded) = c.occluded;
        Board().GetInt(Keys::CurrentAct) = Act_::STAND;
        Board().GetInt(Keys::IdleCounter) = 0;
        ExpireTimer();
        Decide();
        EXPECT_EQ(Mode(), c.mode2);
        if (c.mode == BMode::PATH_MOVE) {
            // MODE_CHANGE_PATH_MOVE only drops the mode; the act stays.
            EXPECT_EQ(Board().FindInt(Keys::NextAct), Act_::STAND);
        } else {
            EXPECT_EQ(Board().FindInt(Keys::NextAct), c.act);
        }
    }
}

TEST_F(BuddyDecisionsTest, PublishedSlotsCarryTheGlobalModeIds)
{
    Character::CharacterObject* ghost = MakeEnemy(30, 310, 1);
    ASSERT_NE(ghost, nullptr);
    Calm(150.0f);
    Board().GetUInt(Keys::EnemyCount) = 0;
    ExpireTimer();
    Decide();
    EXPECT_EQ(Board().FindInt(Keys::NextAct), Act_::TARGETED_REACTION);
    EXPECT_EQ(Character::ActCommandQueue::GetModeSlot(Buddy::kTargetedSlot), GlobalModeId("BUDDY_TARGETED"));
    // Targeted already: CHECK_STATUS holds the act and keeps the slot.
    Decide();
    EXPECT_EQ(Character::ActCommandQueue::GetModeSlot(Buddy::kTargetedSlot), GlobalModeId("BUDDY_TARGETED"));
    // No one targets her any more: free; from 100 on the wall wish drops.
    Character::CharacterManager::ReleaseCharacter(ghost);
    SetSlot(Buddy::kWallHitSlot, BMode::WALL_HIT_ON);
    Calm(100.0f);
    Board().GetFloat(Keys::ActTimer) = 3.0f;
    Decide();
    EXPECT_EQ(Character::ActCommandQueue::GetModeSlot(Buddy::kTargetedSlot), GlobalModeId("BUDDY_FREE"));
    EXPECT_EQ(Character::ActCommandQueue::GetModeSlot(Buddy::kWallHitSlot), GlobalModeId("BUDDY_WALL_HIT_OFF"));
    // The wall-hit action turns the wish off itself.
    SetSlot(Buddy::kWallHitSlot, BMode::WALL_HIT_ON);
    Calm(95.0f);
    ExpireTimer();
    Decide();
    EXPECT_EQ(Board().FindInt(Keys::NextAct), Act_::WALL_HIT_MOVE);
    EXPECT_EQ(Slot(Buddy::kWallHitSlot), BMode::WALL_HIT_OFF);
}

TEST_F(BuddyDecisionsTest, FallsGraspsAndFaceUpInterrupt)
{
    // A fall warps her, unless a held act keeps her.
    Calm(150.0f);
    Board().GetFloat(Keys::HeightAboveGround) = 301.0f;
    Board().GetFloat(Keys::HeightChange) = -10.5f;
    Board().GetFloat(Keys::ActTimer) = 3.0f;
    Decide();
    EXPECT_EQ(Board().FindInt(Keys::NextAct), Act_::WARP_BEHIND_PLAYER);
    EXPECT_EQ(Board().FindFloat(Keys::ActTimer), 1.0f);
    Board().GetFloat(Keys::HeightChange) = -10.0f;
    ExpireTimer();
    Decide();
    EXPECT_NE(Board().FindInt(Keys::NextAct), Act_::WARP_BEHIND_PLAYER);
    // The grasp, then its release once it is over.
    Board().GetBool(Keys::GrappleHeld) = true;
    Decide();
    EXPECT_EQ(Board().FindInt(Keys::NextAct), Act_::GRASP);
    Board().GetBool(Keys::GrappleHeld) = false;
    Decide();
    EXPECT_EQ(Board().FindInt(Keys::NextAct), Act_::GRASP_CANCEL);
    EXPECT_EQ(Board().FindFloat(Keys::ActTimer), 3.0f);
    // Lying face up (a motion of kind 8), then getting up.
    Play(kLyingMotion);
    ExpireTimer();
    Decide();
    EXPECT_EQ(Board().FindInt(Keys::NextAct), Act_::FACEUP);
    ExpireTimer();
    Decide();
    EXPECT_EQ(Board().FindInt(Keys::NextAct), Act_::FACEUP_TO_STAND);
    EXPECT_EQ(Board().FindFloat(Keys::ActTimer), 999.0f);
}

}  // namespace

namespace {

using namespace buddytest;
namespace A2 = Buddy::BuddyAct;

class BuddyBattleLeavesTest : public BuddyRigTest {
protected:
    void Sense(float distance, float angle, float enemyDistance, float enemyAngle)
    {
        Board().GetInt(Keys::NextAct) = A2::STAND;
        Board().GetFloat(Keys::ActTimer) = 0.0f;
        Board().GetFloat(Keys::TargetDistance) = distance;
        Board().GetFloat(Keys::TargetAngle) = angle;
        Board().GetFloat(Keys::NearestEnemyDistance) = enemyDistance;
        Board().GetFloat(Keys::NearestEnemyAngle) = enemyAngle;
    }
};

TEST_F(BuddyBattleLeavesTest, PlayerInFrontOrBehind)
{
    struct Case {
        const char* name;
        bool front;
        float distance, angle, enemyDistance, enemyAngle;
        int32_t act;
        float timer;  // -1: a drawn fear stand of 1.5 to 2 s
    };
    const Case cases[] = {
        {"enemy behind, player far", true, 401.0f, 10.0f, 900.0f, 90.0f, A2::BATTLE_WALK_TO_PLAYER, 7.0f},
        {"enemy behind, player near and aside", true, 400.0f, 50.0f, 900.0f, 120.0f, A2::LOOK_ENEMY_TURN, 10.0f},
        {"enemy behind, player near ahead", true, 300.0f, 49.0f, 900.0f, 120.0f, A2::BATTLE_FEAR_STAND, -1.0f},
        {"enemy ahead but farther, player away ahead", true, 201.0f, 49.0f, 900.0f, 10.0f,
         A2::BATTLE_WALK_TO_PLAYER, 7.0f},
        {"enemy ahead but farther, player near", true, 200.0f, 60.0f, 900.0f, 10.0f, A2::LOOK_ENEMY_TURN, 10.0f},
        {"player behind, enemy ahead", false, 300.0f, 90.0f, 100.0f, 89.0f, A2::LOOK_ENEMY_WALK_BACK, 5.0f},
        {"player behind and nearer than the enemy", false, 300.0f, 170.0f, 301.0f, 90.0f, A2::LOOK_PLAYER_TURN,
         10.0f},
        {"player behind and farther", false, 300.0f, 170.0f, 300.0f, 90.0f, A2::LOOK_ENEMY_TURN, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sense(c.distance, c.angle, c.enemyDistance, c.enemyAngle);
        const int32_t result = c.front ? RunNode<Buddy::PLAYER_IS_FRONT>() : RunNode<Buddy::PLAYER_IS_BACK>();
        ASSERT_EQ(result, 1) << "the check passes";
        EXPECT_EQ(Board().FindInt(Keys::NextAct), c.act);
        const float timer = Board().FindFloat(Keys::ActTimer);
        if (c.timer < 0.0f) {
            EXPECT_GE(timer, 1.5f);
            EXPECT_LE(timer, 2.0f);
        } else {
            EXPECT_EQ(timer, c.timer);
        }
    }
    // The wrong side fails the check.
    Sense(300.0f, 90.0f, 900.0f, 10.0f);
    EXPECT_EQ(RunNode<Buddy::PLAYER_IS_FRONT>(), -1);
}

TEST_F(BuddyBattleLeavesTest, EnemyNearerInFrontBacksOffOrFreezesByADraw)
{
    for (int32_t seed = 1; seed < 40; ++seed) {
        SCOPED_TRACE(seed);
        qmx::math::SetRandomSeed(seed);
        const bool back = static_cast<int32_t>(2.0f * qmx::math::RandomFloat()) != 0;
        const float again = qmx::math::RandomFloat();
        qmx::math::SetRandomSeed(seed);
        Sense(300.0f, 10.0f, 300.0f, 10.0f);
        EXPECT_EQ(RunNode<Buddy::PLAYER_IS_FRONT>(), 1);
        EXPECT_EQ(Board().FindInt(Keys::NextAct), back ? A2::LOOK_ENEMY_WALK_BACK : A2::BATTLE_FEAR_STAND);
        EXPECT_FLOAT_EQ(Board().FindFloat(Keys::ActTimer), back ? 3.0f + 2.0f * again : 1.5f + 0.5f * again);
    }
}

TEST_F(BuddyBattleLeavesTest, FrameOutWhenTheFinderHoldsATargetInNormalMode)
{
    struct Case {
        const char* name;
        uint8_t finder;
        bool locked;
        int32_t mode;
        float facing;
        int32_t act;  // -1: the check fails
    };
    const Case cases[] = {
        {"in front of the Finder", 1, false, Buddy::BuddyMode::NORMAL, 89.0f, A2::MOVE_FRAME_OUT},
        {"beside it", 1, false, Buddy::BuddyMode::NORMAL, 90.0f, A2::STAND},
        {"no target in the circle", 0, false, Buddy::BuddyMode::NORMAL, 10.0f, -1},
        {"the circle is on her", 1, true, Buddy::BuddyMode::NORMAL, 10.0f, -1},
        {"in battle", 1, false, Buddy::BuddyMode::BATTLE, 10.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->SetFinderSubFlag(c.finder);
        Board().GetBool(Keys::FinderLocked) = c.locked;
        Board().GetInt(Keys::ModeIndex) = c.mode;
        Board().GetFloat(Keys::TargetFacingAngle) = c.facing;
        Board().GetInt(Keys::NextAct) = A2::DOOR_STAND;
        const int32_t result = RunNode<Buddy::FRAME_OUT_REACTION>();
        EXPECT_EQ(result, c.act < 0 ? -1 : 1);
        EXPECT_EQ(Board().FindInt(Keys::NextAct), c.act < 0 ? A2::DOOR_STAND : c.act);
        if (c.act >= 0) {
            EXPECT_EQ(Board().FindFloat(Keys::ActTimer), 2.0f);
        }
    }
}

}  // namespace
