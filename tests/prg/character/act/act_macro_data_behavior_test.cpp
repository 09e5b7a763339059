#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "character/act/behavior_node.h"
#include "character/act/blackboard.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/act/act_tally.h"
#include "character/character_manager.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "support/arena_scope.h"
#include "system/memory/arenas.h"

namespace {

using Act::Blackboard;
using Character::ActMacroDataBehavior;
using Character::ActNameView;
using Character::CharacterManager;
using Character::CharacterObject;
namespace Keys = Act::Keys;

constexpr ActNameView N(const char* text) { return ActNameView{text, std::char_traits<char>::length(text)}; }

// The fixture kind's lists. The move list lacks RUN and JUMP and lists
// WALK twice.
const ActNameView kDecideActs[] = {N("STAND"), N("WALK"), N("RUN"), N("JUMP")};
const ActNameView kMoveActs[] = {N("WALK"), N("STAND"), N("SIT"), N("WALK")};
const ActNameView kDecideModes[] = {N("BUDDY_NORMAL_MODE"), N("KAGOME_G_ANGRY_MODE")};  // ids 115, 37
const ActNameView kMoveModes[] = {N("KAGOME_G_ANGRY_MODE"), N("OUSE2_NORMAL_MODE")};    // ids 37, 0
const ActNameView kMacros[] = {N("FINISH"), N("CMN_ENEMY_STAND")};                       // id 5 at index 1
constexpr int32_t kAngryMode = 37;
constexpr int32_t kEnemyStandMacro = 5;

// What a tree saw of the blackboard when it ran.
struct Seen {
    int32_t mode, macro, requested, previous, current;
    bool changed;
};

Seen Look(Blackboard& bb)
{
    return Seen{bb.GetInt(Keys::Mode),       bb.GetInt(Keys::ActMacro),   bb.GetInt(Keys::RequestedAct),
                bb.GetInt(Keys::PreviousAct), bb.GetInt(Keys::CurrentAct), bb.GetBool(Keys::ActChanged)};
}

// A root whose body a test scripts; it logs what it saw.
class ScriptedRoot final : public Act::behavior_macro_detail::action_node {
public:
    using Body = std::function<int32_t(Blackboard&)>;
    ScriptedRoot(std::vector<Seen>* log, Body* body) : m_log(log), m_body(body) {}
    int32_t Run(Blackboard& bb) override
    {
        m_log->push_back(Look(bb));
        return *m_body ? (*m_body)(bb) : Act::kBehaviorSuccess;
    }

private:
    std::vector<Seen>* m_log;
    Body* m_body;
};

// A root with children from the behaviour arena, as real trees have.
Act::BehaviorNode* MakeCompositeRoot(qmgl::IMemoryAllocator* allocator)
{
    auto* root = Act::NewBehaviorNodeIn<Act::PriorityBehaviorSelector>(allocator, 1);
    auto* inner = Act::NewBehaviorNode<Act::ConcurrentBahaviorSelector>(2);
    root->PushChild(inner);
    root->PushChild(Act::NewBehaviorNode<Act::RandomBehaviorSelector>(1));
    return root;
}

class ActMacroDataBehaviorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CharacterManager::Initialize();
        character = CharacterManager::CreateCharacter(40, 1, 0);
        ASSERT_NE(character, nullptr);
    }
    void TearDown() override
    {
        Character::SetCreateBehaviorDispatcher(nullptr);
        CharacterManager::Shutdown();
    }

    // A host as a builder makes it: Setup, then (with an act table) the
    // four roots and the three lists.
    ActMacroDataBehavior* Build(const ActNameView* decideFirst, const ActNameView* decideEnd)
    {
        qmgl::IMemoryAllocator* arena = System::get_character_allocator();
        auto* host = ::new (arena->Allocate(sizeof(ActMacroDataBehavior), &qmgl::kDefaultTag))
            ActMacroDataBehavior(decideFirst, decideEnd);
        host->Setup(decideFirst, decideEnd, std::begin(kMoveActs), std::end(kMoveActs));
        if (!host->HasActTable())
            return host;
        host->comRoot = Act::NewBehaviorNodeIn<ScriptedRoot>(host->allocator, &comLog, &comBody);
        host->moveRoot = Act::NewBehaviorNodeIn<ScriptedRoot>(host->allocator, &moveLog, &moveBody);
        host->initializeRoot = Act::NewBehaviorNodeIn<ScriptedRoot>(host->allocator, &initLog, &initBody);
        host->padControlRoot = Act::NewBehaviorNodeIn<ScriptedRoot>(host->allocator, &padLog, &padBody);
        host->decideModes.Assign(std::begin(kDecideModes), std::end(kDecideModes), host->allocator);
        host->moveModes.Assign(std::begin(kMoveModes), std::end(kMoveModes), host->allocator);
        host->macros.Assign(std::begin(kMacros), std::end(kMacros), host->allocator);
        return host;
    }
    ActMacroDataBehavior* Install()
    {
        ActMacroDataBehavior* host = Build(std::begin(kDecideActs), std::end(kDecideActs));
        character->InstallBehavior(host, System::get_character_allocator());
        return host;
    }
    Blackboard& bb() { return character->blackboard; }

    testsupport::ArenaScope arenas;
    CharacterObject* character = nullptr;
    std::vector<Seen> comLog, moveLog, initLog, padLog;
    ScriptedRoot::Body comBody, moveBody, initBody, padBody;
};

TEST_F(ActMacroDataBehaviorTest, SetupTranslatesDecideActsToMoveActsByName)
{
    ActMacroDataBehavior* host = Build(std::begin(kDecideActs), std::end(kDecideActs));
    ASSERT_EQ(host->GetActTableLength(), 4);
    EXPECT_EQ(host->actTable.first[0], 1);   // STAND
    EXPECT_EQ(host->actTable.first[1], 3);   // WALK: its later index
    EXPECT_EQ(host->actTable.first[2], -1);  // RUN: no such move act
    EXPECT_EQ(host->actTable.first[3], -1);
    EXPECT_EQ(host->allocator, System::get_character_allocator());
    character->InstallBehavior(host, System::get_character_allocator());
}

TEST_F(ActMacroDataBehaviorTest, InitializeDecideAndMoveConvertModesMacrosAndActs)
{
    initBody = [](Blackboard& b) {
        b.GetInt(Keys::Mode) = 1;      // KAGOME_G_ANGRY_MODE in the decide list
        b.GetInt(Keys::ActMacro) = 1;  // CMN_ENEMY_STAND
        b.GetInt(Keys::RequestedAct) = 2;
        return Act::kBehaviorRunning;  // counts as true: Move runs once
    };
    ActMacroDataBehavior* host = Install();
    ASSERT_EQ(initLog.size(), 1u);
    EXPECT_EQ(initLog[0].mode, -1);
    EXPECT_EQ(bb().FindInt(Keys::CurrentAct), 2);
    EXPECT_EQ(bb().GetPointer(Keys::OwnerRecord), &host->owner);
    // Move ran: the mode as a move list index, RUN has no move act.
    ASSERT_EQ(moveLog.size(), 1u);
    EXPECT_EQ(moveLog[0].mode, 0);
    EXPECT_EQ(moveLog[0].requested, -1);
    EXPECT_EQ(moveLog[0].previous, -1);
    EXPECT_TRUE(moveLog[0].changed);
    EXPECT_EQ(bb().FindInt(Keys::Mode), kAngryMode);  // global again
    EXPECT_EQ(bb().FindInt(Keys::ActMacro), kEnemyStandMacro);
    EXPECT_EQ(host->owner.acting, character);
    EXPECT_EQ(host->owner.activeModes, nullptr);

    comBody = [](Blackboard& b) {
        b.GetInt(Keys::RequestedAct) = 1;  // WALK
        return Act::kBehaviorSuccess;
    };
    host->Decide(&bb(), character, 0.5f);
    ASSERT_EQ(comLog.size(), 1u);
    EXPECT_EQ(comLog[0].mode, 1);   // decide list index of 37
    EXPECT_EQ(comLog[0].macro, 1);  // macro list index of 5
    EXPECT_EQ(comLog[0].requested, 2);
    EXPECT_EQ(comLog[0].previous, 2);
    EXPECT_EQ(bb().FindInt(Keys::CurrentAct), 1);
    EXPECT_TRUE(bb().FindBool(Keys::ActChanged));
    EXPECT_EQ(bb().FindInt(Keys::Mode), kAngryMode);
    EXPECT_EQ(host->owner.acting, nullptr);
    EXPECT_EQ(bb().FindUInt(Keys::BehaviorTicks), 1u);

    host->Move(&bb(), character);
    EXPECT_EQ(moveLog.back().requested, 3);  // WALK's later move index
    EXPECT_EQ(moveLog.back().previous, -1);  // RUN
    EXPECT_EQ(moveLog.back().current, 1);    // always a decide index

    comBody = [](Blackboard& b) {
        b.GetInt(Keys::RequestedAct) = 0;  // STAND
        b.GetInt(Keys::Mode) = 0;          // BUDDY_NORMAL_MODE
        return Act::kBehaviorSuccess;
    };
    host->Decide(&bb(), character, 0.5f);
    EXPECT_EQ(bb().FindInt(Keys::Mode), 115);
    host->Move(&bb(), character);
    EXPECT_EQ(moveLog.back().requested, 1);
    EXPECT_EQ(moveLog.back().previous, 3);  // WALK translated
    EXPECT_EQ(moveLog.back().mode, -117);   // the move list lacks mode 115
    EXPECT_EQ(bb().FindInt(Keys::Mode), 115);
    EXPECT_FLOAT_EQ(bb().FindFloat(Keys::BehaviorTime), 1.0f);
}

// Each act a deciding pass changes to is recorded under the character's
// type, once however often it comes back; a pass that keeps its act
// records nothing new. Types 76 and 77 are no character's, so no other
// test of the process has recorded their acts.
TEST_F(ActMacroDataBehaviorTest, DecideTalliesTheActsItsTypeChangesTo)
{
    constexpr int32_t kUnusedType = 77;
    character = CharacterManager::CreateCharacter(kUnusedType, 2, 0);
    ASSERT_NE(character, nullptr);
    ActMacroDataBehavior* host = Install();
    int32_t next = 0;
    comBody = [&next](Blackboard& b) {
        b.GetInt(Keys::RequestedAct) = next;
        return Act::kBehaviorSuccess;
    };
    for (const int32_t act : {1, 1, 3, 1}) {
        next = act;
        host->Decide(&bb(), character, 0.1f);
    }
    EXPECT_EQ(Character::CountActsEntered(kUnusedType), 2) << "WALK and JUMP";
    EXPECT_EQ(Character::CountActsEntered(kUnusedType - 1), 0);
}

TEST_F(ActMacroDataBehaviorTest, ActTriggerByTimerAndByRestart)
{
    ActMacroDataBehavior* host = Install();
    bb().GetFloat(Keys::ActTimer) = 1.0f;
    const bool expected[] = {false, false, true, false};
    for (bool fires : expected) {
        host->Decide(&bb(), character, 0.4f);
        EXPECT_EQ(bb().FindBool(Keys::ActChanged), fires);
    }
    EXPECT_EQ(bb().FindFloat(Keys::ActTimer), 0.0f);

    bb().GetFloat(Keys::ActTimer) = FLT_MAX;  // no deadline
    for (int i = 0; i < 5; ++i) {
        host->Decide(&bb(), character, 1e30f);
        EXPECT_FALSE(bb().FindBool(Keys::ActChanged));
    }
    EXPECT_EQ(bb().FindFloat(Keys::ActTimer), FLT_MAX);

    bb().GetBool(Keys::ActRestart) = true;
    host->Decide(&bb(), character, 0.1f);
    EXPECT_TRUE(bb().FindBool(Keys::ActChanged));
    EXPECT_FALSE(bb().FindBool(Keys::ActRestart));
    EXPECT_EQ(bb().FindFloat(Keys::ActTimer), 0.0f);
    host->Decide(&bb(), character, 0.1f);
    EXPECT_FALSE(bb().FindBool(Keys::ActChanged));
}

TEST_F(ActMacroDataBehaviorTest, RunningManualControlKeepsTheDecisionTreeFromRunning)
{
    ActMacroDataBehavior* host = Install();
    comBody = [](Blackboard& b) {
        b.GetInt(Keys::RequestedAct) = 3;
        return Act::kBehaviorSuccess;
    };
    padBody = [](Blackboard&) { return Act::kBehaviorRunning; };
    host->Decide(&bb(), character, 0.1f);  // manual control off: the pad tree is not asked
    EXPECT_TRUE(padLog.empty());
    EXPECT_EQ(comLog.size(), 1u);
    EXPECT_EQ(bb().FindInt(Keys::CurrentAct), 3);

    host->owner.state |= Character::kOwnerStateManualControl;
    host->Decide(&bb(), character, 0.1f);
    EXPECT_EQ(padLog.size(), 1u);
    EXPECT_EQ(comLog.size(), 1u);
    EXPECT_EQ(bb().FindInt(Keys::RequestedAct), 3);
    EXPECT_FALSE(bb().FindBool(Keys::ActChanged));

    padBody = [](Blackboard&) { return Act::kBehaviorFailure; };  // a failing pad tree lets it run
    host->Decide(&bb(), character, 0.1f);
    EXPECT_EQ(comLog.size(), 2u);
}

TEST_F(ActMacroDataBehaviorTest, MoveClearsTheTriggerForAPreviousActBeyondTheTable)
{
    ActMacroDataBehavior* host = Install();
    bb().GetBool(Keys::ActChanged) = true;
    bb().GetInt(Keys::PreviousAct) = 9;
    host->Move(&bb(), character);
    EXPECT_EQ(moveLog.back().previous, -1);
    EXPECT_FALSE(moveLog.back().changed);
}

TEST_F(ActMacroDataBehaviorTest, AKindWithoutDecideActsOnlyConvertsAndKeepsTheValues)
{
    ActMacroDataBehavior* host = Build(nullptr, nullptr);
    EXPECT_FALSE(host->HasActTable());
    EXPECT_EQ(host->comRoot, nullptr);
    character->InstallBehavior(host, System::get_character_allocator());
    EXPECT_FALSE(host->Initialize(&bb()));
    bb().GetInt(Keys::Mode) = kAngryMode;
    bb().GetInt(Keys::ActMacro) = kEnemyStandMacro;
    host->Decide(&bb(), character, 0.1f);
    host->Move(&bb(), character);
    EXPECT_EQ(bb().FindInt(Keys::Mode), kAngryMode);
    EXPECT_EQ(bb().FindInt(Keys::ActMacro), kEnemyStandMacro);
    EXPECT_TRUE(moveLog.empty());
    host->Decide(&bb(), nullptr, 0.1f);  // a null character: nothing
    EXPECT_EQ(bb().FindUInt(Keys::BehaviorTicks), 1u);
}

TEST_F(ActMacroDataBehaviorTest, InitializeResetsOnlyPresentKeys)
{
    ActMacroDataBehavior* host = Install();
    bb().Clear();
    bb().GetUInt(Keys::BehaviorTicks) = 9;
    bb().GetInt(Keys::ActMacro) = 4;
    bb().GetInt(Keys::PreviousAct) = 7;
    host->initializeRoot = nullptr;  // no start-up tree (the test keeps the node)
    EXPECT_FALSE(host->Initialize(&bb()));
    EXPECT_EQ(bb().FindUInt(Keys::BehaviorTicks), 0u);
    EXPECT_EQ(bb().FindInt(Keys::ActMacro), -1);
    EXPECT_EQ(bb().FindInt(Keys::PreviousAct), 7);  // not in the reset set
    EXPECT_EQ(bb().Find(Keys::ActTimer), nullptr);  // absent stays absent
    EXPECT_NE(bb().Find(Keys::OwnerRecord), nullptr);
    host->initializeRoot = Act::NewBehaviorNodeIn<ScriptedRoot>(host->allocator, &initLog, &initBody);
}

TEST(ActBehaviorClockTest, CrossedIntervalAndClockPassed)
{
    struct Case {
        const char* name;
        float previous, clock, interval;
        bool crossed;
    };
    const Case cases[] = {
        {"first step after the start", 0.0f, 0.5f, 1.0f, true},
        {"clock did not move", 2.0f, 2.0f, 1.0f, false},
        {"clock did not move, at 0", 0.0f, 0.0f, 1.0f, false},
        {"tiny interval", 2.0f, 2.0f, 0.001f, true},
        {"negative interval", 2.0f, 2.5f, -1.0f, true},
        {"across a multiple", 0.9f, 1.1f, 1.0f, true},
        {"within one interval", 1.1f, 1.5f, 1.0f, false},
        {"just at the smallest interval", 1.0f, 1.0f, 0.0011920929f, false},
    };
    for (const Case& c : cases) {
        Character::ActOwnerRecord record;
        record.previousClock = c.previous;
        record.clock = c.clock;
        EXPECT_EQ(Character::ActBehaviorBase::CrossedInterval(&record, c.interval), c.crossed) << c.name;
    }
    Character::ActOwnerRecord record;
    record.previousClock = 1.0f;
    record.clock = 2.0f;
    EXPECT_TRUE(Character::ActBehaviorBase::ClockPassed(&record, 1.0f));
    EXPECT_FALSE(Character::ActBehaviorBase::ClockPassed(&record, 2.0f));
    Character::ActBehaviorBase::SetStateBit0(&record, 5);
    EXPECT_EQ(Character::ActOwnerRecord::GetStateBit0(&record), 1);
    Character::ActBehaviorBase::SetStateBit0(&record, 0);
    EXPECT_EQ(Character::ActOwnerRecord::GetStateBit0(&record), 0);
}

TEST_F(ActMacroDataBehaviorTest, HomeAreaAndActRequests)
{
    CharacterObject::SetHomeArea(character, Math::Vector4{1, 2, 3, 1}, 0.0f, 0.0f);
    EXPECT_EQ(bb().FindFloat(Keys::HomeRadius), 800.0f);
    EXPECT_EQ(bb().FindFloat(Keys::HomeLeashRadius), 1000.0f);
    CharacterObject::SetHomeArea(character, Math::Vector4{1, 2, 3, 1}, 5.0f, 6.0f);
    EXPECT_EQ(bb().FindFloat(Keys::HomeRadius), 5.0f);
    EXPECT_EQ(bb().FindFloat(Keys::HomeLeashRadius), 6.0f);

    // Without a behaviour a request does nothing.
    CharacterObject::RequestAct(character, kEnemyStandMacro);
    EXPECT_EQ(bb().Find(Keys::ActMacro), nullptr);
    int32_t macro = 0;
    Math::Vector4 target{9, 9, 9, 9};
    CharacterObject::GetActRequest(character, &macro, &target);
    EXPECT_EQ(macro, -1);
    EXPECT_EQ(target.x, 0.0f);
    EXPECT_EQ(bb().Find(Keys::ActTarget), nullptr);  // read without creating

    ActMacroDataBehavior* host = Install();
    Math::Matrix44 world = character->GetWorldMatrix();
    world.r[3] = Math::Vector4{4, 5, 6, 1};
    character->SetWorldMatrix(world);
    int waypoint = 0;
    character->routeWaypoint = &waypoint;
    CharacterObject::RequestAct(character, kEnemyStandMacro);
    CharacterObject::GetActRequest(character, &macro, &target);
    EXPECT_EQ(macro, kEnemyStandMacro);
    EXPECT_EQ(target.x, 4.0f);
    EXPECT_EQ(target.y, -10000.0f);  // no target character
    EXPECT_EQ(target.z, 6.0f);
    EXPECT_EQ(character->routeWaypoint, nullptr);

    // With a target character its joint 2 is the target.
    CharacterObject* other = CharacterManager::CreateCharacter(41, 1, 0);
    Math::Matrix44 otherWorld = other->GetWorldMatrix();
    otherWorld.r[3] = Math::Vector4{7, 8, 9, 1};
    other->SetWorldMatrix(otherWorld);
    host->owner.target.character = other;
    Character::CharacterHandle::Link(&host->owner.target);
    CharacterObject::RequestAct(character, 3);
    CharacterObject::GetActRequest(character, &macro, &target);
    EXPECT_EQ(target.y, 8.0f);
    const Math::Vector4 given{1, 1, 1, 1};
    CharacterObject::RequestActWithTarget(character, 4, &given);
    CharacterObject::GetActRequest(character, &macro, &target);
    EXPECT_EQ(macro, 4);
    EXPECT_EQ(target.y, 1.0f);
    // The host unlinks its target when it goes.
    character->InstallBehavior(nullptr, nullptr);
    EXPECT_EQ(other->GetHandles(), nullptr);
}

// The create-behaviour dispatcher's double: a host from the fixture lists
// with composite roots, installed in the character.
bool InstallFixtureHost(int32_t, CharacterObject* character)
{
    qmgl::IMemoryAllocator* arena = System::get_character_allocator();
    void* memory = arena->Allocate(sizeof(ActMacroDataBehavior), &qmgl::kDefaultTag);
    if (memory == nullptr)
        return false;
    auto* host = ::new (memory) ActMacroDataBehavior(std::begin(kDecideActs), std::end(kDecideActs));
    host->Setup(std::begin(kDecideActs), std::end(kDecideActs), std::begin(kMoveActs), std::end(kMoveActs));
    if (host->HasActTable()) {
        host->comRoot = MakeCompositeRoot(host->allocator);
        host->moveRoot = MakeCompositeRoot(host->allocator);
        host->initializeRoot = MakeCompositeRoot(host->allocator);
        host->padControlRoot = MakeCompositeRoot(host->allocator);
        host->decideModes.Assign(std::begin(kDecideModes), std::end(kDecideModes), host->allocator);
        host->moveModes.Assign(std::begin(kMoveModes), std::end(kMoveModes), host->allocator);
        host->macros.Assign(std::begin(kMacros), std::end(kMacros), host->allocator);
    }
    character->InstallBehavior(host, arena);
    return true;
}

TEST_F(ActMacroDataBehaviorTest, CreateBehaviorSeedsTheBlackboardAndAsksTheDispatcher)
{
    EXPECT_FALSE(CharacterObject::CreateBehavior(nullptr));
    Math::Matrix44 world = character->GetWorldMatrix();
    world.r[3] = Math::Vector4{4, 5, 6, 1};
    character->SetWorldMatrix(world);
    EXPECT_FALSE(CharacterObject::CreateBehavior(character));  // no dispatcher
    EXPECT_EQ(bb().FindInt(Keys::CharacterType), 40);
    EXPECT_EQ(bb().FindFloat(Keys::HomeHeight), 5.0f);
    EXPECT_EQ(bb().FindFloat(Keys::HomeRadius), 800.0f);
    EXPECT_EQ(bb().FindFloat(Keys::HomeLeashRadius), 1000.0f);
    EXPECT_EQ(bb().GetVector(Keys::HomePosition).z, 6.0f);

    Character::SetCreateBehaviorDispatcher(&InstallFixtureHost);
    EXPECT_TRUE(CharacterObject::CreateBehavior(character));
    EXPECT_NE(character->behavior, nullptr);
}

TEST_F(ActMacroDataBehaviorTest, InstallCyclesReturnTheArenasToTheirBaseline)
{
    Character::SetCreateBehaviorDispatcher(&InstallFixtureHost);
    qmgl::IMemoryAllocator* behaviorArena = System::get_behavior_allocator();
    qmgl::IMemoryAllocator* characterArena = System::get_character_allocator();
    // The first cycle makes the blackboard's entries, which stay.
    ASSERT_TRUE(CharacterObject::CreateBehavior(character));
    character->behavior->Decide(&bb(), character, 0.016f);
    character->behavior->Move(&bb(), character);
    character->InstallBehavior(nullptr, nullptr);
    const int64_t behaviorBaseline = behaviorArena->GetUsedSize();
    const int64_t characterBaseline = characterArena->GetUsedSize();
    for (int i = 0; i < 10000; ++i) {
        ASSERT_TRUE(CharacterObject::CreateBehavior(character));
        character->behavior->Decide(&bb(), character, 0.016f);
        character->behavior->Move(&bb(), character);
        character->InstallBehavior(nullptr, nullptr);
    }
    EXPECT_EQ(behaviorArena->GetUsedSize(), behaviorBaseline);
    EXPECT_EQ(characterArena->GetUsedSize(), characterBaseline);
}

}  // namespace
