#include "act/player/player_behavior.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include "act/behavior_factories.h"
#include "character/act/behavior_node.h"
#include "character/act/blackboard.h"
#include "act/player/player_com_nodes.h"
#include "act/player/player_move_nodes.h"
#include "act/player/player_names.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/act/act_name_tables.h"
#include "character/character_manager.h"
#include "support/arena_exhaustion.h"
#include "support/arena_scope.h"
#include "system/memory/arenas.h"

namespace {

using Character::ActMacroDataBehavior;
using Character::CharacterManager;
using Character::CharacterObject;
namespace Com = CharacterAct::PLAYER_ComBehavior;
namespace Mov = CharacterAct::PLAYER_MoveBehavior;
namespace Keys = Act::Keys;

std::string Text(const Character::ActNameView& name) { return std::string(name.name, name.length); }

class PlayerBehaviorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CharacterManager::Initialize();
        character = CharacterManager::CreateCharacter(1, 1, 0);
        ASSERT_NE(character, nullptr);
        ASSERT_TRUE(CharacterAct::CreateBehaviorForType(1, character));
        host = static_cast<ActMacroDataBehavior*>(character->behavior);
    }
    void TearDown() override { CharacterManager::Shutdown(); }

    static Act::CompositeBehaviorNode* Composite(Act::BehaviorNode* node)
    {
        return dynamic_cast<Act::CompositeBehaviorNode*>(node);
    }
    static std::vector<const std::type_info*> ChildTypes(Act::BehaviorNode* node)
    {
        std::vector<const std::type_info*> types;
        Act::CompositeBehaviorNode* composite = Composite(node);
        for (int32_t i = 0; composite != nullptr && i < composite->GetChildCount(); ++i)
            types.push_back(&typeid(*composite->GetChild(i)));
        return types;
    }
    // The class of the first child whose Check passes for the act, as the
    // priority selector picks it (every player leaf's Run succeeds).
    static const std::type_info* Picked(Act::BehaviorNode* selector, Act::Blackboard& bb, int32_t act)
    {
        bb.GetInt(Keys::NextAct) = act;
        Act::CompositeBehaviorNode* composite = Composite(selector);
        for (int32_t i = 0; i < composite->GetChildCount(); ++i) {
            if (composite->GetChild(i)->Check(bb))
                return &typeid(*composite->GetChild(i));
        }
        return nullptr;
    }

    testsupport::ArenaScope arenas;
    CharacterObject* character = nullptr;
    ActMacroDataBehavior* host = nullptr;
};

TEST_F(PlayerBehaviorTest, FourRootsHoldTheirNodesInOrder)
{
    ASSERT_NE(host->comRoot, nullptr);
    EXPECT_EQ(typeid(*host->comRoot), typeid(Com::Root));
    EXPECT_NE(dynamic_cast<Act::ConcurrentBahaviorSelector*>(host->comRoot), nullptr);
    const std::vector<const std::type_info*> com = {
        &typeid(Com::PLAYER_MAIN_ActWorkUpdate), &typeid(Com::PLAYER_MAIN_DamageCheck),
        &typeid(Com::PLAYER_MAIN_EventCheck),    &typeid(Com::PLAYER_MAIN_ActCheckCommon),
        &typeid(Com::PLAYER_MAIN_ActCheckState), &typeid(Com::PLAYER_MAIN_DataSet),
    };
    EXPECT_EQ(ChildTypes(host->comRoot), com);

    Act::BehaviorNode* state = Composite(host->comRoot)->GetChild(4);
    EXPECT_NE(dynamic_cast<Act::PriorityBehaviorSelector*>(state), nullptr);
    const std::vector<const std::type_info*> checkers = {
        &typeid(Com::PLAYER_MAIN_ActCheckEvent),  &typeid(Com::PLAYER_MAIN_ActCheckEventGrapple),
        &typeid(Com::PLAYER_MAIN_ActCheckGrapple), &typeid(Com::PLAYER_MAIN_ActCheckDown),
        &typeid(Com::PLAYER_MAIN_ActCheckCrawl),  &typeid(Com::PLAYER_MAIN_ActCheckDamage),
        &typeid(Com::PLAYER_MAIN_ActCheckMoveFps), &typeid(Com::PLAYER_MAIN_ActCheckStand),
    };
    EXPECT_EQ(ChildTypes(state), checkers);

    ASSERT_NE(host->moveRoot, nullptr);
    EXPECT_EQ(typeid(*host->moveRoot), typeid(Mov::Root));
    EXPECT_NE(dynamic_cast<Act::PriorityBehaviorSelector*>(host->moveRoot), nullptr);
    const std::vector<const std::type_info*> movers = {
        &typeid(Mov::PLAYER_MAIN_MoveEvent), &typeid(Mov::PLAYER_MAIN_MoveGrapple),
        &typeid(Mov::PLAYER_MAIN_MoveEventGrapple), &typeid(Mov::PLAYER_MAIN_MoveDown),
        &typeid(Mov::PLAYER_MAIN_MoveCrawl), &typeid(Mov::PLAYER_MAIN_MoveFps),
        &typeid(Mov::PLAYER_MAIN_MoveWalk), &typeid(Mov::PLAYER_MAIN_MoveRun),
        &typeid(Mov::PLAYER_MAIN_MoveStand),
    };
    EXPECT_EQ(ChildTypes(host->moveRoot), movers);

    ASSERT_NE(host->initializeRoot, nullptr);
    EXPECT_EQ(typeid(*host->initializeRoot), typeid(Com::Initialize));

    ASSERT_NE(host->padControlRoot, nullptr);
    EXPECT_EQ(typeid(*host->padControlRoot), typeid(Com::PadControl));
    EXPECT_NE(dynamic_cast<Act::PriorityBehaviorSelector*>(host->padControlRoot), nullptr);
    const std::vector<const std::type_info*> pad = {
        &typeid(Com::PAD_CONTROL), &typeid(Com::PLAYER_MAIN_EventCheck), &typeid(Com::PLAYER_MAIN_ActCheckEvent)};
    EXPECT_EQ(ChildTypes(host->padControlRoot), pad);
    // The pad-control tree has event checks of its own.
    EXPECT_NE(Composite(host->padControlRoot)->GetChild(1), Composite(host->comRoot)->GetChild(2));

    for (Act::BehaviorNode* root : {host->comRoot, host->moveRoot, host->initializeRoot, host->padControlRoot})
        EXPECT_EQ(root->GetPriority(), 1);
}

TEST_F(PlayerBehaviorTest, RootsComeFromTheCharacterArenaAndChildrenFromTheBehaviourArena)
{
    qmgl::IMemoryAllocator* characterArena = System::get_character_allocator();
    qmgl::IMemoryAllocator* behaviorArena = System::get_behavior_allocator();
    EXPECT_EQ(host->allocator, characterArena);
    for (Act::BehaviorNode* root : {host->comRoot, host->moveRoot, host->initializeRoot, host->padControlRoot})
        EXPECT_GT(characterArena->GetAllocationSize(root), 0);
    for (Act::BehaviorNode* root : {host->comRoot, host->moveRoot, host->padControlRoot}) {
        Act::CompositeBehaviorNode* composite = Composite(root);
        for (int32_t i = 0; i < composite->GetChildCount(); ++i)
            EXPECT_GT(behaviorArena->GetAllocationSize(composite->GetChild(i)), 0) << i;
    }
}

// The act list names every row; each act maps to itself, and the checker
// and mover of its row take it.
TEST_F(PlayerBehaviorTest, EveryActReachesTheCheckerAndMoverOfItsRow)
{
    struct Row {
        int32_t first, last;
        const std::type_info* checker;
        const std::type_info* mover;
    };
    const Row rows[] = {
        {0, 11, &typeid(Com::PLAYER_MAIN_ActCheckStand), &typeid(Mov::PLAYER_MAIN_MoveStand)},
        {12, 17, &typeid(Com::PLAYER_MAIN_ActCheckStand), &typeid(Mov::PLAYER_MAIN_MoveWalk)},
        {18, 24, &typeid(Com::PLAYER_MAIN_ActCheckStand), &typeid(Mov::PLAYER_MAIN_MoveRun)},
        {25, 28, &typeid(Com::PLAYER_MAIN_ActCheckMoveFps), &typeid(Mov::PLAYER_MAIN_MoveFps)},
        {29, 29, &typeid(Com::PLAYER_MAIN_ActCheckStand), &typeid(Mov::PLAYER_MAIN_MoveFps)},
        {30, 33, &typeid(Com::PLAYER_MAIN_ActCheckDamage), &typeid(Mov::PLAYER_MAIN_MoveStand)},
        {34, 44, &typeid(Com::PLAYER_MAIN_ActCheckDown), &typeid(Mov::PLAYER_MAIN_MoveDown)},
        {45, 50, &typeid(Com::PLAYER_MAIN_ActCheckGrapple), &typeid(Mov::PLAYER_MAIN_MoveGrapple)},
        {51, 51, &typeid(Com::PLAYER_MAIN_ActCheckDamage), &typeid(Mov::PLAYER_MAIN_MoveStand)},
        {52, 68, &typeid(Com::PLAYER_MAIN_ActCheckCrawl), &typeid(Mov::PLAYER_MAIN_MoveCrawl)},
        {69, 71, &typeid(Com::PLAYER_MAIN_ActCheckEvent), &typeid(Mov::PLAYER_MAIN_MoveEvent)},
        {72, 72, &typeid(Com::PLAYER_MAIN_ActCheckStand), &typeid(Mov::PLAYER_MAIN_MoveEvent)},
        {73, 75, &typeid(Com::PLAYER_MAIN_ActCheckEventGrapple), &typeid(Mov::PLAYER_MAIN_MoveEventGrapple)},
    };
    Act::Blackboard& bb = character->blackboard;
    Act::BehaviorNode* state = Composite(host->comRoot)->GetChild(4);
    int32_t covered = 0;
    for (const Row& row : rows) {
        for (int32_t act = row.first; act <= row.last; ++act, ++covered) {
            SCOPED_TRACE(act);
            EXPECT_EQ(host->actTable.first[act], act);
            EXPECT_EQ(Picked(state, bb, act), row.checker);
            EXPECT_EQ(Picked(host->moveRoot, bb, act), row.mover);
        }
    }
    EXPECT_EQ(covered, Com::kPlayerActCount);
    EXPECT_EQ(host->GetActTableLength(), Com::kPlayerActCount);
    // Acts outside the list fall to the catch-alls.
    for (int32_t act : {-1, 76}) {
        EXPECT_EQ(Picked(state, bb, act), &typeid(Com::PLAYER_MAIN_ActCheckStand));
        EXPECT_EQ(Picked(host->moveRoot, bb, act), &typeid(Mov::PLAYER_MAIN_MoveStand));
    }
}

TEST_F(PlayerBehaviorTest, RangeChecksReadTheRequestedActWithoutMakingIt)
{
    Act::Blackboard fresh;
    Act::BehaviorNode* state = Composite(host->comRoot)->GetChild(4);
    // NextAct's default (-1) is in no range.
    EXPECT_EQ(Picked(host->moveRoot, fresh, -1), &typeid(Mov::PLAYER_MAIN_MoveStand));
    Act::Blackboard untouched;
    for (int32_t i = 0; i < Composite(state)->GetChildCount(); ++i)
        Composite(state)->GetChild(i)->Check(untouched);
    for (int32_t i = 0; i < Composite(host->moveRoot)->GetChildCount(); ++i)
        Composite(host->moveRoot)->GetChild(i)->Check(untouched);
    EXPECT_EQ(untouched.Find(Keys::NextAct), nullptr);
}

TEST_F(PlayerBehaviorTest, NameListsHoldTheActsModesAndMacrosByPosition)
{
    const Com::PlayerNameList acts = Com::PlayerActNames();
    ASSERT_EQ(acts.end - acts.first, 76);
    EXPECT_EQ(Text(acts.first[0]), "STAND_IN_DEFAULT");
    EXPECT_EQ(Text(acts.first[Com::PlayerAct::STAND]), "STAND");
    EXPECT_EQ(Text(acts.first[Com::PlayerAct::CAM_OUT]), "CAM_OUT");
    EXPECT_EQ(Text(acts.first[Com::PlayerAct::EVENT_PROD_FORCE_LOOP]), "EVENT_PROD_FORCE_LOOP");
    EXPECT_EQ(Text(acts.first[75]), "EVENT_GRAPPLE_OUT");
    for (const Character::ActNameView* a = acts.first; a != acts.end; ++a)
        EXPECT_EQ(std::strlen(a->name), a->length);

    const Com::PlayerNameList modes = Com::PlayerModeNames();
    ASSERT_EQ(modes.end - modes.first, 3);
    EXPECT_EQ(Text(modes.first[2]), "PLAYER_GRAPPLE_CAMECHECK_END");

    const Com::PlayerNameList macros = Com::PlayerMacroNames();
    ASSERT_EQ(macros.end - macros.first, 90);
    EXPECT_EQ(Text(macros.first[0]), "PLAYER_STAND");
    EXPECT_EQ(Text(macros.first[57]), "P_VOZI_SIT_DOWN_BED_OUT");
    EXPECT_EQ(Text(macros.first[85]), "PLAYER_MUSUBIME_HAKOGRASP_IN");
    EXPECT_EQ(Text(macros.first[89]), "PLAYER_OUSE_HITOBASHIRA_HAKOGRASP_IN");
    // Every macro and mode is a name of the global tables, in the host's lists.
    ASSERT_EQ(host->macros.GetCount(), 90u);
    for (uint64_t i = 0; i < host->macros.GetCount(); ++i)
        EXPECT_NE(host->macros.GetId(i), -1) << Text(macros.first[i]);
    ASSERT_EQ(host->decideModes.GetCount(), 3u);
    for (uint64_t i = 0; i < 3; ++i)
        EXPECT_NE(host->decideModes.GetId(i), -1) << Text(modes.first[i]);
    EXPECT_EQ(host->moveModes.GetCount(), 0u);
    // All player characters share the one set of lists.
    EXPECT_EQ(Com::PlayerActNames().first, acts.first);
}

TEST_F(PlayerBehaviorTest, AFailedNodeAllocationLeavesThatNodeOutAndTheBuildGoesOn)
{
    qmgl::IMemoryAllocator* characterArena = System::get_character_allocator();
    void* memory = characterArena->Allocate(sizeof(ActMacroDataBehavior), &qmgl::kDefaultTag);
    ASSERT_NE(memory, nullptr);
    ActMacroDataBehavior* built = nullptr;
    {
        // Roots from the character arena still come; no child does.
        testsupport::ArenaExhaustion full(System::get_behavior_allocator());
        built = Com::BuildBehavior(memory);
    }
    ASSERT_NE(built, nullptr);
    ASSERT_NE(built->comRoot, nullptr);
    EXPECT_EQ(Composite(built->comRoot)->GetChildCount(), 0);
    EXPECT_EQ(Composite(built->moveRoot)->GetChildCount(), 0);
    EXPECT_NE(built->initializeRoot, nullptr);
    EXPECT_EQ(Composite(built->padControlRoot)->GetChildCount(), 0);
    EXPECT_EQ(built->macros.GetCount(), 90u);
    built->~ActMacroDataBehavior();
    characterArena->Free(memory);
}

}  // namespace
