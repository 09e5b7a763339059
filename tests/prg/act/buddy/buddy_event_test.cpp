#include <gtest/gtest.h>

#include <cfloat>

#include "act/buddy/buddy_com_nodes.h"
#include "prg/act/buddy/buddy_rig.h"
#include "support/input/virtual_button_feed.h"

namespace {

using namespace buddytest;
namespace A = Buddy::BuddyAct;
namespace M = Buddy::BuddyMacro;
namespace BMode = Buddy::BuddyMode;

constexpr float kHold = FLT_MAX;
constexpr float kOneFrame = 1.0f / 30.0f;

class BuddyEventTest : public BuddyRigTest {};

// How the run left MacroIndex and what it answered.
enum class MacroEnding { Held, Consumed, Refused };

TEST_F(BuddyEventTest, EachMacroRowGivesItsActAndEnding)
{
    struct Case {
        int32_t macro;
        int32_t act;  // -1: unchanged
        float timer;
        MacroEnding ending;
        int32_t mode;  // -1: unchanged (starts normal)
    };
    const Case cases[] = {
        {M::NORMAL_PHOTO_REACTION, A::PHOTO_REACTION, kHold, MacroEnding::Consumed, -1},
        {M::BUDDY_STAND, A::EVENT_STAND, kHold, MacroEnding::Held, -1},
        {M::BUDDY_WALK_IN, A::BUDDY_WALK_IN, kHold, MacroEnding::Held, -1},
        {M::BUDDY_RIGHT_TURN_AROUND_TO_WALK, A::BUDDY_RIGHT_TURN_AROUND_TO_WALK, kHold, MacroEnding::Held, -1},
        {M::BUDDY_GRASP_CANCEL, A::GRASP_CANCEL, 3.0f, MacroEnding::Consumed, -1},
        {M::BUDDY_SIT_LOOP, A::EVENT_SIT, kHold, MacroEnding::Held, -1},
        {M::BUDDY_SIT_PHOTO_REACTION_TO_LOOP, A::BUDDY_SIT_PHOTO_REACTION_TO_LOOP, kHold, MacroEnding::Held, -1},
        {M::BUDDY_RESET, A::RESET_STAND, kOneFrame, MacroEnding::Consumed, -1},
        {M::BUDDY_PATH_MOVE, A::PATH_MOVE, 999.0f, MacroEnding::Consumed, BMode::PATH_MOVE},
        {M::BUDDY_PATH_MOVE_TO_POSITION, A::PATH_MOVE_TO_POSITION, 999.0f, MacroEnding::Consumed, -1},
        {M::BUDDY_PATH_RUN_TO_POSITION, A::BUDDY_PATH_RUN_TO_POSITION, 999.0f, MacroEnding::Consumed, BMode::ESCAPE},
        {M::BUDDY_M12A_PATH_RUN_TO_POSITION, A::BUDDY_M12A_PATH_RUN_TO_POSITION, kHold, MacroEnding::Consumed,
         BMode::ESCAPE},
        {M::BUDDY_WARP_BEHIND_PLAYER, A::WARP_BEHIND_PLAYER, 1.0f, MacroEnding::Consumed, -1},
        {M::ZIDIZE_JIDOU_M09A_YAMAM_WALK_01, A::EVENT_WALK_IN, kHold, MacroEnding::Held, -1},
        {M::RUVARU_JIDOU_M06A_JYUKAI_PAST_01, A::EVENT_WALK_IN, kHold, MacroEnding::Held, -1},
        {M::RUVARU_JIDOU_M06A_OIRAN_PAST_02, A::EVENT_STAND, kHold, MacroEnding::Held, -1},
        {M::M06A_RUVARU_SLEEP, A::RUVARU_SLEEP, kHold, MacroEnding::Held, -1},
        {M::RUVARU_JIDOU_M06A_CLOTH_TURN, A::RUVARU_JIDOU_M06A_CLOTH_TURN, kHold, MacroEnding::Held, -1},
        {M::DIZ_BUDDY_SIT_DOWN_CBCAR, A::DIZ_BUDDY_SIT_DOWN_CBCAR, kHold, MacroEnding::Held, -1},
        {M::BUDDY_CRAWL, A::EVENT_CRAWL, kHold, MacroEnding::Held, -1},
        {M::BUDDY_CRAWL_TO_STAND, A::EVENT_CRAWL_TO_STAND, 999.0f, MacroEnding::Consumed, -1},
        {M::BUDDY_CRAWL_WALK_OUT_RESET, A::EVENT_CRAWL_WALK_OUT_RESET, kHold, MacroEnding::Consumed, -1},
        {M::BUDDY_CRAWL_OUT_TO_WALK, A::EVENT_CRAWL_OUT_TO_WALK, kHold, MacroEnding::Held, -1},
        {M::BUDDY_DOOR_MODE_SET, -1, 0.0f, MacroEnding::Refused, -1},
        {M::ZUVEDO_SPECIAL_IDLE_END, A::ZUVEDO_SPECIAL_IDLE_END, kHold, MacroEnding::Held, -1},
        {M::ZUVEDO_SPECIAL_IDLE_RESET_END, A::ZUVEDO_SPECIAL_IDLE_RESET_END, kHold, MacroEnding::Consumed, -1},
        {M::ZIDIZE_SPECIAL_IDLE, A::ZIDIZE_SPECIAL_IDLE, kHold, MacroEnding::Held, -1},
        {M::ZIDIZE_SPECIAL_IDLE_RESET_END, A::ZIDIZE_SPECIAL_IDLE_RESET_END, kHold, MacroEnding::Consumed, -1},
        {M::BUDDY_FORCE_STAND, A::BUDDY_FORCE_STAND, kHold, MacroEnding::Held, -1},
        {M::BUDDY_ESCAPE_RESET, A::RESET_STAND, kOneFrame, MacroEnding::Consumed, BMode::NORMAL},
        {M::BUDDY_NODAMAGE_STAND, A::EVENT_NODAMAGE_STAND, kHold, MacroEnding::Held, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.macro);
        Board().GetInt(Keys::NextAct) = A::STAND;
        Board().GetFloat(Keys::ActTimer) = 2.0f;
        Board().GetInt(Keys::StepCounter) = 7;
        Board().GetInt(Keys::ModeIndex) = c.macro == M::BUDDY_ESCAPE_RESET ? BMode::ESCAPE : BMode::NORMAL;
        Board().GetInt(Keys::MacroIndex) = c.macro;
        Board().GetVector(Keys::MoveDirection) = Math::Vector4{1.0f, 2.0f, 3.0f, 1.0f};
        Board().GetVector(Keys::MoveTargetPosition) = Math::Vector4{};
        const int32_t result = RunNode<Buddy::EVENT>();
        EXPECT_EQ(result, c.ending == MacroEnding::Refused ? 0 : 1);
        EXPECT_EQ(Board().FindInt(Keys::NextAct), c.act < 0 ? A::STAND : c.act);
        EXPECT_EQ(Board().FindFloat(Keys::ActTimer), c.timer);
        EXPECT_EQ(Board().FindInt(Keys::MacroIndex), c.ending == MacroEnding::Held ? c.macro : -1);
        if (c.ending == MacroEnding::Held) {
            EXPECT_EQ(Board().FindInt(Keys::StepCounter), 0);
        }
        if (c.mode >= 0) {
            EXPECT_EQ(Board().FindInt(Keys::ModeIndex), c.mode);
        }
        const bool routed = c.macro >= M::BUDDY_PATH_MOVE_TO_POSITION && c.macro <= M::BUDDY_M12A_PATH_RUN_TO_POSITION;
        EXPECT_EQ(Board().FindVector(Keys::MoveTargetPosition).z, routed ? 3.0f : 0.0f);
    }
}

TEST_F(BuddyEventTest, HeldActsRefuseTheMacrosThatNeedAFreeCompanion)
{
    for (const int32_t macro : {M::BUDDY_WARP_BEHIND_PLAYER, M::BUDDY_CRAWL_TO_STAND, M::BUDDY_DOOR_MODE_SET,
                                M::NORMAL_PHOTO_REACTION}) {
        SCOPED_TRACE(macro);
        Board().GetInt(Keys::NextAct) = A::EVENT_STAND;
        Board().GetFloat(Keys::ActTimer) = kHold;
        Board().GetInt(Keys::ModeIndex) = BMode::NORMAL;
        Board().GetInt(Keys::MacroIndex) = macro;
        EXPECT_EQ(RunNode<Buddy::EVENT>(), 0);
        EXPECT_EQ(Board().FindInt(Keys::NextAct), A::EVENT_STAND);
        EXPECT_EQ(Board().FindInt(Keys::MacroIndex), -1);
    }
    EXPECT_NE(Slot(Buddy::kDoorSlot), BMode::DOOR_ON);
}

TEST_F(BuddyEventTest, HangingMacrosStayWithoutResettingSteps)
{
    Board().GetInt(Keys::StepCounter) = 7;
    Board().GetInt(Keys::MacroIndex) = M::VUZU_M04A_RYOKA_OKUJO_HANGING_DROP;
    EXPECT_EQ(RunNode<Buddy::EVENT>(), 1);
    EXPECT_EQ(Board().FindInt(Keys::NextAct), A::VUZU_HANGING_DROP);
    EXPECT_EQ(Board().FindFloat(Keys::ActTimer), kHold);
    EXPECT_EQ(Board().FindInt(Keys::MacroIndex), M::VUZU_M04A_RYOKA_OKUJO_HANGING_DROP);
    EXPECT_EQ(Board().FindInt(Keys::StepCounter), 7);
}

TEST_F(BuddyEventTest, OutOfRangeMacroIsClearedAndPathMoveEnds)
{
    for (const int32_t macro : {Buddy::kBuddyMacroCount, 1000}) {
        SCOPED_TRACE(macro);
        Board().GetInt(Keys::NextAct) = A::STAND;
        Board().GetInt(Keys::ModeIndex) = BMode::PATH_MOVE;
        Board().GetInt(Keys::MacroIndex) = macro;
        EXPECT_EQ(RunNode<Buddy::EVENT>(), 0);
        EXPECT_EQ(Board().FindInt(Keys::MacroIndex), -1);
        EXPECT_EQ(Board().FindInt(Keys::ModeIndex), BMode::NORMAL) << "any macro ends a path move";
        EXPECT_EQ(Board().FindInt(Keys::NextAct), A::STAND);
    }
}

TEST_F(BuddyEventTest, PhotoReactionWantsANormalUninjuredStand)
{
    struct Case {
        const char* name;
        int32_t mode;
        int32_t posture;
        bool accepted;
    };
    const Case cases[] = {
        {"standing in normal mode", BMode::NORMAL, 0, true},
        {"in battle", BMode::BATTLE, 0, false},
        {"injured", BMode::NORMAL, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buddyWork->motionChoice.first = c.posture;
        Board().GetInt(Keys::NextAct) = A::STAND;
        Board().GetFloat(Keys::ActTimer) = 1.0f;
        Board().GetInt(Keys::ModeIndex) = c.mode;
        Board().GetInt(Keys::MacroIndex) = M::NORMAL_PHOTO_REACTION;
        EXPECT_EQ(RunNode<Buddy::EVENT>(), c.accepted ? 1 : 0);
        EXPECT_EQ(Board().FindInt(Keys::NextAct), c.accepted ? A::PHOTO_REACTION : A::STAND);
    }
    // A motion of kind 8 is no stand.
    buddyWork->motionChoice.first = 0;
    Play(kLyingMotion);
    Board().GetInt(Keys::ModeIndex) = BMode::NORMAL;
    Board().GetInt(Keys::MacroIndex) = M::NORMAL_PHOTO_REACTION;
    EXPECT_EQ(RunNode<Buddy::EVENT>(), 0);
}

}  // namespace

namespace {

using namespace buddytest;

class BuddyPadControlTest : public BuddyRigTest {};

TEST_F(BuddyPadControlTest, PadControlPicksTheActAndZeroesTheTimer)
{
    namespace A3 = Buddy::BuddyAct;
    testsupport::VirtualButtonFeed feed(System::Input::GetPad(0)->pad);
    struct Case {
        std::vector<int32_t> held;
        int32_t act;
    };
    const Case cases[] = {
        {{}, A3::STAND},
        {{9}, A3::EVENT_CRAWL_OUT_TO_WALK},
        {{9, 15}, A3::EVENT_STAND},
        {{9, 8}, A3::RUVARU_SLEEP},
        {{10}, A3::BACK_TO_TARGET},
        {{10, 8}, A3::DAMAGE_REACTION_FRONT_L},
        {{11}, A3::BACK_FROM_ENEMY},
        {{12, 15}, A3::STAND},
        {{12}, A3::BACK_FROM_ENEMY},
        {{9, 10}, A3::EVENT_CRAWL_OUT_TO_WALK},
    };
    Buddy::PAD_CONTROL pad;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.held));
        Board().GetInt(Keys::NextAct) = A3::DOOR_STAND;
        Board().GetFloat(Keys::ActTimer) = 4.0f;
        feed.Frame(c.held);
        EXPECT_EQ(pad.Run(Board()), 1);
        EXPECT_EQ(Board().FindInt(Keys::NextAct), c.act);
        EXPECT_EQ(Board().FindFloat(Keys::ActTimer), 0.0f);
    }
}

}  // namespace
