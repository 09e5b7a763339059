#include "act/buddy/buddy_behavior.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

#include "act/buddy/buddy_com_nodes.h"
#include "act/story_actor/story_actor_names.h"
#include "character/act/act_name_tables.h"
#include "prg/act/buddy/buddy_rig.h"

namespace {

using namespace buddytest;
using testsupport::RecordingAllocator;
using CharacterAct::StoryActor::ListName;

int32_t ModeId(const char* name)
{
    return Character::ActModeNameTable::FindId(Character::ActNameView{name, std::strlen(name)});
}

class BuddyBehaviorTest : public BuddyRigTest {};

TEST_F(BuddyBehaviorTest, NormalModeHasTwoSpellingsWithTwoIds)
{
    const int32_t normal = ModeId("BUDDY_NORMAL_MODE");
    const int32_t nomal = ModeId("BUDDY_NOMAL_MODE");
    EXPECT_GE(normal, 0);
    EXPECT_GE(nomal, 0);
    EXPECT_NE(normal, nomal);
    ASSERT_EQ(host->decideModes.GetCount(), 11u);
    ASSERT_EQ(host->moveModes.GetCount(), 11u);
    EXPECT_EQ(host->decideModes.GetId(0), normal);
    EXPECT_EQ(host->moveModes.GetId(0), nomal);
    for (uint64_t i = 1; i < 11; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(host->decideModes.GetId(i), 0);
        EXPECT_EQ(host->decideModes.GetId(i), host->moveModes.GetId(i));
    }
    EXPECT_EQ(host->decideModes.GetId(Buddy::BuddyMode::TARGETED), ModeId("BUDDY_TARGETED"));
    EXPECT_EQ(host->decideModes.GetId(Buddy::BuddyMode::DOOR_OFF), ModeId("BUDDY_DOOR_OFF"));
}

TEST_F(BuddyBehaviorTest, InitializeStandsInNormalModeAndRunsOneMove)
{
    EXPECT_EQ(Board().FindInt(Keys::ModeIndex), ModeId("BUDDY_NORMAL_MODE"));
    EXPECT_EQ(Board().FindFloat(Keys::HomeRange), -1.0f);
    EXPECT_EQ(Board().FindInt(Keys::CurrentAct), Buddy::BuddyAct::STAND);
    EXPECT_EQ(Board().FindFloat(Keys::ActTimer), 2.0f);
    EXPECT_EQ(Board().FindInt(Keys::IdleCounter), 0);
    // The Move of the installation stood her: mode 13, key 241.
    EXPECT_EQ(Moves().mode, 13);
    EXPECT_EQ(Moves().maximumSpeed, 500.0f);
    EXPECT_EQ(Requested(), 241);
}

TEST_F(BuddyBehaviorTest, BuilderMakesEveryRootAndMapsTheActsByName)
{
    ASSERT_NE(host->comRoot, nullptr);
    ASSERT_NE(host->moveRoot, nullptr);
    ASSERT_NE(host->initializeRoot, nullptr);
    ASSERT_NE(host->padControlRoot, nullptr);
    EXPECT_EQ(static_cast<Act::CompositeBehaviorNode*>(host->comRoot)->GetChildCount(), 17);
    EXPECT_EQ(static_cast<Act::CompositeBehaviorNode*>(host->padControlRoot)->GetChildCount(), 2);
    ASSERT_EQ(host->GetActTableLength(), Buddy::kBuddyActCount);
    EXPECT_EQ(host->macros.GetCount(), static_cast<uint64_t>(Buddy::kBuddyMacroCount));
    struct Case {
        int32_t act;
        int32_t move;
    };
    const Case cases[] = {
        {Buddy::BuddyAct::STAND, BuddyMove::BuddyMoveAct::STAND},
        {Buddy::BuddyAct::MOVE_FRAME_OUT, BuddyMove::BuddyMoveAct::MOVE_FRAME_OUT},
        {Buddy::BuddyAct::PATH_RUN_TO_POSITION, -1},
        {Buddy::BuddyAct::BUDDY_WALK_IN, BuddyMove::BuddyMoveAct::BUDDY_WALK_IN},
        {Buddy::BuddyAct::EVENT_STAND, BuddyMove::BuddyMoveAct::EVENT_STAND},
        {Buddy::BuddyAct::PATH_MOVE, BuddyMove::BuddyMoveAct::PATH_MOVE},
        {Buddy::BuddyAct::WARP_BEHIND_PLAYER, BuddyMove::BuddyMoveAct::WARP_BEHIND_PLAYER},
        {Buddy::BuddyAct::BUDDY_FORCE_STAND, BuddyMove::BuddyMoveAct::BUDDY_FORCE_STAND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.act);
        EXPECT_EQ(host->actTable.first[c.act], c.move);
    }
}

TEST_F(BuddyBehaviorTest, StandActionWeightsGoToTheKeptChildrenOnly)
{
    // A STAND_ACTION whose STAND could not be made: the idle weight stays
    // on STAND_IDLE instead of the stand's 100 landing there.
    Buddy::STAND_ACTION action;
    auto* idle = Act::AddBehaviorChild<Buddy::STAND_IDLE>(&action, -50);
    ASSERT_NE(idle, nullptr);
    action.Keep(nullptr, idle);
    Board().GetInt(Keys::NextAct) = Buddy::BuddyAct::DOOR_STAND;
    Board().GetInt(Keys::IdleCounter) = 0;
    EXPECT_EQ(action.Run(Board()), Act::kBehaviorFailure) << "weight -50 takes no part";
    EXPECT_EQ(idle->GetPriority(), -50);
    EXPECT_EQ(Board().FindInt(Keys::NextAct), Buddy::BuddyAct::DOOR_STAND);
    EXPECT_EQ(Board().FindInt(Keys::IdleCounter), 5);
}

TEST_F(BuddyBehaviorTest, GroupACompanionTypesGetTheBehaviour)
{
    for (const int32_t type : {6, 7, 8, 9, 10, 14, 17, 18, 27}) {
        SCOPED_TRACE(type);
        Character::CharacterObject* c = MakeActor(type, static_cast<uint16_t>(100 + type));
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(CharacterAct::CreateBehaviorForType(type, c));
        const auto* built = static_cast<const Character::ActMacroDataBehavior*>(c->behavior);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->GetActTableLength(), Buddy::kBuddyActCount);
    }
}

TEST_F(BuddyBehaviorTest, AnyFailedAllocationLeavesATreeThatStillDecides)
{
    // Fail each allocation of a fresh build in turn: the build never
    // crashes, and the arenas are whole again once the behaviour goes.
    for (int32_t failAt = 0; failAt < 80; ++failAt) {
        SCOPED_TRACE(failAt);
        Character::CharacterObject* c = MakeActor(kBuddyType, 200);
        ASSERT_NE(c, nullptr);
        RecordingAllocator& arena = failAt % 2 == 0 ? behaviorArena : characterArena;
        arena.FailAfter(failAt / 2, 1);
        CharacterAct::CreateBehaviorForType(kBuddyType, c);
        arena.FailNext(0);
        if (c->behavior != nullptr) {
            c->behavior->Decide(&c->blackboard, c, 0.1f);
            c->behavior->Move(&c->blackboard, c);
        }
        Character::CharacterManager::ReleaseCharacter(c);
    }
}

}  // namespace
