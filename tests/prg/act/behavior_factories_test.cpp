#include "act/behavior_factories.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/act/behavior_node.h"
#include "character/act/blackboard.h"
#include "act/player/player_behavior.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "qmgl/core/memory_allocator.h"
#include "support/arena_exhaustion.h"
#include "support/character/character_manager_test.h"
#include "system/memory/arenas.h"

namespace {

using Character::ActMacroDataBehavior;
using Character::CharacterManager;
using Character::CharacterObject;
using CharacterAct::GroupFactory;
namespace Keys = Act::Keys;

// What the recording factories and hooks were asked, in order.
std::vector<std::string> g_factoryLog;

template <char kName, bool kAnswer>
bool RecordGroup(int32_t type, CharacterObject*)
{
    g_factoryLog.push_back(std::string(1, kName) + std::to_string(type));
    return kAnswer;
}

// Puts recording factories in place of groups F..B and recording hooks in
// place of group A's three rows; the real group A stays.
class RecordedFactories {
public:
    RecordedFactories()
    {
        g_factoryLog.clear();
        m_groups[CharacterAct::kGroupF] = CharacterAct::SetGroupFactory(CharacterAct::kGroupF, &RecordGroup<'F', false>);
        m_groups[CharacterAct::kGroupE] = CharacterAct::SetGroupFactory(CharacterAct::kGroupE, &RecordGroup<'E', false>);
        m_groups[CharacterAct::kGroupD] = CharacterAct::SetGroupFactory(CharacterAct::kGroupD, &RecordGroup<'D', false>);
        m_groups[CharacterAct::kGroupC] = CharacterAct::SetGroupFactory(CharacterAct::kGroupC, &RecordGroup<'C', false>);
        m_groups[CharacterAct::kGroupB] = CharacterAct::SetGroupFactory(CharacterAct::kGroupB, &RecordGroup<'B', false>);
        m_hooks[CharacterAct::kRowBuddy] = CharacterAct::SetGroupAHook(CharacterAct::kRowBuddy, &RecordGroup<'u', false>);
        m_hooks[CharacterAct::kRowAnteMortem] =
            CharacterAct::SetGroupAHook(CharacterAct::kRowAnteMortem, &RecordGroup<'m', false>);
        m_hooks[CharacterAct::kRowSleep] = CharacterAct::SetGroupAHook(CharacterAct::kRowSleep, &RecordGroup<'s', false>);
    }
    ~RecordedFactories()
    {
        for (int32_t g = CharacterAct::kGroupF; g < CharacterAct::kGroupA; ++g)
            CharacterAct::SetGroupFactory(static_cast<CharacterAct::GroupPosition>(g), m_groups[g]);
        for (int32_t r = 0; r < CharacterAct::kGroupARowCount; ++r)
            CharacterAct::SetGroupAHook(static_cast<CharacterAct::GroupARow>(r), m_hooks[r]);
    }
    RecordedFactories(const RecordedFactories&) = delete;
    RecordedFactories& operator=(const RecordedFactories&) = delete;

private:
    GroupFactory m_groups[CharacterAct::kGroupCount] = {};
    GroupFactory m_hooks[CharacterAct::kGroupARowCount] = {};
};

// A probe root: logs its Run and its destruction under its name.
std::vector<std::string> g_nodeLog;

class LoggingRoot final : public Act::behavior_macro_detail::action_node {
public:
    LoggingRoot(const char* name, int32_t result) : m_name(name), m_result(result) {}
    ~LoggingRoot() override { g_nodeLog.push_back(std::string("~") + m_name); }
    int32_t Run(Act::Blackboard&) override
    {
        g_nodeLog.push_back(m_name);
        return m_result;
    }

private:
    const char* m_name;
    int32_t m_result;
};

const Character::ActNameView kProbeActs[] = {{"STAND", 5}};

// A host with a start-up root and a move root that log; `kInitResult` is
// what the start-up root returns.
template <int32_t kInitResult>
ActMacroDataBehavior* BuildLoggingHost(void* memory)
{
    auto* host = ::new (memory) ActMacroDataBehavior(std::begin(kProbeActs), std::end(kProbeActs));
    host->Setup(std::begin(kProbeActs), std::end(kProbeActs), std::begin(kProbeActs), std::end(kProbeActs));
    host->comRoot = Act::NewBehaviorNodeIn<LoggingRoot>(host->allocator, "com", 1);
    host->moveRoot = Act::NewBehaviorNodeIn<LoggingRoot>(host->allocator, "move", 1);
    host->initializeRoot = Act::NewBehaviorNodeIn<LoggingRoot>(host->allocator, "init", kInitResult);
    return host;
}

class BehaviorFactoriesTest : public testsupport::CharacterManagerTest {
protected:
    void SetUp() override
    {
        CharacterManagerTest::SetUp();
        g_nodeLog.clear();
    }
};

TEST_F(BehaviorFactoriesTest, DispatcherAsksTheGroupsFromFToAAndStopsAtTheFirstYes)
{
    RecordedFactories recorded;
    struct Case {
        int32_t type;
        bool created;
        std::vector<std::string> log;
    };
    const std::vector<std::string> fToB = {"F", "E", "D", "C", "B"};
    auto asked = [&](int32_t type, std::vector<std::string> extra) {
        std::vector<std::string> log;
        for (const std::string& g : fToB)
            log.push_back(g + std::to_string(type));
        log.insert(log.end(), extra.begin(), extra.end());
        return log;
    };
    const Case cases[] = {
        {28, false, asked(28, {})},          // group B's type: group A answers false
        {12, false, asked(12, {"m12"})},     // ante-mortem row
        {21, false, asked(21, {"s21"})},     // sleep row
        {18, false, asked(18, {"u18"})},     // buddy row
        {27, false, asked(27, {"u27"})},
        {1, true, asked(1, {})},             // the player rows build here
        {3, true, asked(3, {})},
        {4, true, asked(4, {})},
        {5, true, asked(5, {})},
        {0, false, asked(0, {})},            // below group A
        {24, false, asked(24, {})},          // costume types have no behaviour
        {25, false, asked(25, {})},
        {26, false, asked(26, {})},
        {-1, false, asked(-1, {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        g_factoryLog.clear();
        CharacterObject* character = Make(c.type < 0 ? 1 : c.type);
        EXPECT_EQ(CharacterAct::CreateBehaviorForType(c.type, character), c.created);
        EXPECT_EQ(g_factoryLog, c.log);
        EXPECT_EQ(character->behavior != nullptr, c.created);
    }
}

TEST_F(BehaviorFactoriesTest, AGroupThatAnswersTrueEndsTheSearch)
{
    RecordedFactories recorded;
    CharacterAct::SetGroupFactory(CharacterAct::kGroupB, &RecordGroup<'B', true>);
    CharacterObject* character = Make(1);
    EXPECT_TRUE(CharacterAct::CreateBehaviorForType(1, character));
    EXPECT_EQ(g_factoryLog, (std::vector<std::string>{"F1", "E1", "D1", "C1", "B1"}));
    EXPECT_EQ(character->behavior, nullptr);  // group A was not asked
}

// Every group is built; a type that none of them knows gets no behaviour.
TEST_F(BehaviorFactoriesTest, TypesNoGroupKnowsAnswerFalse)
{
    CharacterObject* character = Make(1);
    for (int32_t type : {72, 76, 200}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(CharacterAct::CreateBehaviorForType(type, character));
        EXPECT_EQ(character->behavior, nullptr);
    }
}

// Group F is asked first and builds its own types.
TEST_F(BehaviorFactoriesTest, GroupFBuildsItsTypesFirst)
{
    CharacterObject* character = Make(1);
    for (int32_t type : {50, 59}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(CharacterAct::CreateBehaviorForType(type, character));
        EXPECT_NE(character->behavior, nullptr);
    }
}

TEST_F(BehaviorFactoriesTest, RegisteredDispatcherBuildsThePlayerThroughCharacterCreation)
{
    Character::CreateBehaviorFunction previous = Character::GetCreateBehaviorDispatcher();
    CharacterAct::RegisterCreateBehaviorDispatcher();
    EXPECT_EQ(Character::GetCreateBehaviorDispatcher(), &CharacterAct::CreateBehaviorForType);
    CharacterObject* player = Make(1);
    CharacterObject* costume = Make(24);
    EXPECT_TRUE(CharacterObject::CreateBehavior(player));
    EXPECT_FALSE(CharacterObject::CreateBehavior(costume));
    EXPECT_NE(player->behavior, nullptr);
    EXPECT_EQ(costume->behavior, nullptr);
    EXPECT_EQ(player->blackboard.FindInt(Keys::CharacterType), 1);
    Character::SetCreateBehaviorDispatcher(previous);
}

TEST_F(BehaviorFactoriesTest, FactoryTakesTheBehaviourFromTheCharacterArenaWithTheDefaultTag)
{
    CharacterObject* character = Make(1);
    ASSERT_TRUE(CharacterAct::CreateBehaviorWith(&CharacterAct::PLAYER_ComBehavior::BuildBehavior, character));
    qmgl::IMemoryAllocator* arena = System::get_character_allocator();
    EXPECT_EQ(character->behaviorAllocator, arena);
    const qmgl::S_ALLOCATION_TAG* tag = arena->GetAllocationTag(character->behavior);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->category, qmgl::kDefaultTag.category);
    EXPECT_GE(arena->GetAllocationSize(character->behavior), static_cast<int64_t>(sizeof(ActMacroDataBehavior)));
}

TEST_F(BehaviorFactoriesTest, InstallingOverABehaviourDestroysItsTreesBeforeTheNewInitialize)
{
    CharacterObject* character = Make(1);
    ASSERT_TRUE(CharacterAct::CreateBehaviorWith(&BuildLoggingHost<1>, character));
    EXPECT_EQ(g_nodeLog, (std::vector<std::string>{"init", "move"}));  // Run 1: one Move at installation
    g_nodeLog.clear();
    ASSERT_TRUE(CharacterAct::CreateBehaviorWith(&BuildLoggingHost<0>, character));
    // The old trees go first; a start-up Run of 0 means no Move.
    EXPECT_EQ(g_nodeLog, (std::vector<std::string>{"~com", "~move", "~init", "init"}));
}

TEST_F(BehaviorFactoriesTest, PlayerInstallationLeavesStandWithoutAMove)
{
    CharacterObject* character = Make(1);
    ASSERT_TRUE(CharacterAct::CreateBehaviorForType(1, character));
    auto* host = static_cast<ActMacroDataBehavior*>(character->behavior);
    EXPECT_EQ(character->blackboard.FindInt(Keys::CurrentAct), 4);
    EXPECT_EQ(character->blackboard.FindInt(Keys::NextAct), 4);
    EXPECT_TRUE(character->blackboard.FindBool(Keys::ActEnded));
    // Move names the acting character; the start-up Run of 0 ran none.
    EXPECT_EQ(host->owner.acting, nullptr);
    EXPECT_EQ(character->blackboard.FindPointer(Keys::BehaviourRecord), &host->owner);
}

TEST_F(BehaviorFactoriesTest, AnEmptyActTableBuildsNoRootsAndNoLists)
{
    CharacterObject* character = Make(1);
    qmgl::IMemoryAllocator* characterArena = System::get_character_allocator();
    qmgl::IMemoryAllocator* behaviorArena = System::get_behavior_allocator();
    const int32_t behaviorBlocks = behaviorArena->GetAllocationCount();
    void* memory = characterArena->Allocate(sizeof(ActMacroDataBehavior), &qmgl::kDefaultTag);
    ASSERT_NE(memory, nullptr);
    ActMacroDataBehavior* host = nullptr;
    {
        // With the character arena full, Setup gets no act table.
        testsupport::ArenaExhaustion full(characterArena);
        host = CharacterAct::PLAYER_ComBehavior::BuildBehavior(memory);
    }
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(host->HasActTable());
    EXPECT_EQ(host->comRoot, nullptr);
    EXPECT_EQ(host->moveRoot, nullptr);
    EXPECT_EQ(host->initializeRoot, nullptr);
    EXPECT_EQ(host->padControlRoot, nullptr);
    EXPECT_EQ(host->decideModes.GetCount(), 0u);
    EXPECT_EQ(host->macros.GetCount(), 0u);
    EXPECT_EQ(behaviorArena->GetAllocationCount(), behaviorBlocks);
    character->InstallBehavior(host, characterArena);
    EXPECT_EQ(character->blackboard.FindInt(Keys::CurrentAct), -1);  // no start-up tree ran
}

TEST_F(BehaviorFactoriesTest, ArenasComeBackToTheirBaselineWhenTheCharacterGoes)
{
    qmgl::IMemoryAllocator* characterArena = System::get_character_allocator();
    qmgl::IMemoryAllocator* behaviorArena = System::get_behavior_allocator();
    const int64_t characterUsed = characterArena->GetUsedSize();
    const int64_t behaviorUsed = behaviorArena->GetUsedSize();
    CharacterObject* character = Make(1);
    ASSERT_TRUE(CharacterAct::CreateBehaviorForType(1, character));
    EXPECT_GT(behaviorArena->GetUsedSize(), behaviorUsed);
    // A second installation replaces the first without keeping its blocks.
    ASSERT_TRUE(CharacterAct::CreateBehaviorForType(3, character));
    CharacterManager::ReleaseCharacter(character);
    EXPECT_EQ(characterArena->GetUsedSize(), characterUsed);
    EXPECT_EQ(behaviorArena->GetUsedSize(), behaviorUsed);
}

// The factory used to destroy the old behaviour and answer true when the new
// one could not be had, leaving the character without any.
TEST_F(BehaviorFactoriesTest, WithoutMemoryTheOldBehaviourStaysAndTheAnswerIsFalse)
{
    CharacterObject* character = Make(1);
    ASSERT_TRUE(CharacterAct::CreateBehaviorForType(1, character));
    Character::ActBehaviorBase* old = character->behavior;
    {
        testsupport::ArenaExhaustion full(System::get_character_allocator());
        EXPECT_FALSE(CharacterAct::CreateBehaviorForType(1, character));
    }
    EXPECT_EQ(character->behavior, old);
    EXPECT_EQ(character->blackboard.FindInt(Keys::CurrentAct), 4);
}

}  // namespace
