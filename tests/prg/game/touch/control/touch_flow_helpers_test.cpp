#include "game/touch/control/touch_flow_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "character/character_manager.h"
#include "qmx/math/random.h"
#include "support/loadset/bank_rig.h"

namespace {

using namespace Game::Touchmode;

TEST(TouchFlowHelpersTest, AccessorsAreViewsOverTheTouchTables)
{
    for (int32_t set : {0, 1}) {
        EXPECT_EQ(GetTouchTableA(set), GetTouchEntryDefs(set)) << set;
        EXPECT_EQ(GetTouchTableB(set), GetTouchAreas(set)) << set;
        EXPECT_EQ(GetTouchTableC(set), GetTouchPoseDefs(set)) << set;
        EXPECT_EQ(GetTouchTableD(set), GetTouchTargetDefs(set)) << set;
    }
    EXPECT_EQ(GetTouchTableA(2), nullptr);
    EXPECT_EQ(GetTouchTableD(-1), nullptr);
    EXPECT_EQ(GetTouchOperation(0), GetHelperKind(0));
    EXPECT_EQ(GetTouchOperation(47), GetHelperKind(47));
    EXPECT_EQ(GetTouchOperation(48), nullptr);
    EXPECT_EQ(GetTouchOperation(-1), nullptr);
    EXPECT_EQ(GetTouchSet(8), GetHelperGroup(8));
    EXPECT_EQ(GetTouchSet(9), nullptr);
}

TEST(TouchFlowHelpersTest, VariantsArePickedByRollKindAndIndex)
{
    struct Case {
        const char* what;
        int32_t type, kind, subKind, index, roll;
        int32_t expectedRecord;  // -1: null
    };
    const Case cases[] = {
        {"roll 70 passes the first cumulative 66", 30, 4, -1, -1, 70, 1},
        {"roll 10 takes the first", 30, 4, -1, -1, 10, 0},
        {"roll 99 still finds the 100 record", 30, 4, -1, -1, 99, 1},
        {"kind 15 skips the kind 4 records", 30, 15, -1, -1, 10, 2},
        {"a negative kind takes any kind", 30, -1, -1, -1, 70, 1},
        {"a sub-kind asked matches the any sub-kind", 30, 15, 3, -1, 80, 3},
        {"no record of the kind", 30, 7, -1, -1, 10, -1},
        {"type 35 has no entry", 35, 4, -1, -1, 10, -1},
        {"an index picks directly", 30, 99, 99, 2, 99, 2},
        {"an index past the records", 30, 4, -1, 4, 10, -1},
        {"an index is taken modulo 65536", 30, 4, -1, 65536 + 3, 10, 3},
        {"the last key of the table", 39, 4, -1, -1, 70, 1},
        {"type 31 shares type 30's records", 31, 4, -1, -1, 10, 0},
        {"the common ghosts' last type", 66, 15, -1, -1, 70, 3},
    };
    for (const Case& c : cases) {
        const TouchVariant* v = ChooseTouchVariantWithRoll(c.type, c.kind, c.subKind, c.index, c.roll);
        if (c.expectedRecord < 0) {
            EXPECT_EQ(v, nullptr) << c.what;
            continue;
        }
        const TouchVariant* first = ChooseTouchVariantWithRoll(c.type, -1, -1, 0, 0);
        ASSERT_NE(v, nullptr) << c.what;
        EXPECT_EQ(v - first, c.expectedRecord) << c.what;
    }
    const TouchVariant* second = ChooseTouchVariantWithRoll(30, 4, -1, -1, 70);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->cumulativePercent, 100);
    EXPECT_EQ(second->value, 62);
    const TouchVariant* ghost = ChooseTouchVariantWithRoll(39, 4, -1, 1, 0);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->value, 353);
    EXPECT_EQ(ghost->reactionAct, -1);
    EXPECT_EQ(ghost->CountScripts(), 2);
    EXPECT_EQ(ghost->scripts[0], 12);
    // The common ghosts put with act 5 and react with 353; the door records
    // list two scripts.
    const TouchVariant* common = ChooseTouchVariantWithRoll(36, 15, -1, -1, 10);
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->value, 5);
    EXPECT_EQ(common->reactionAct, 353);
    EXPECT_EQ(common->CountScripts(), 2);
    EXPECT_EQ(common->scripts[1], 10);
}

TEST(TouchFlowHelpersTest, ScriptNamesByIndex)
{
    EXPECT_STREQ(GetTouchScriptName(0), "INVALID");
    EXPECT_STREQ(GetTouchScriptName(13), "EVENT_HEAD");
    EXPECT_STREQ(GetTouchScriptName(15), "TOUCH_M08A_MINZOKU_YANEURA");
    EXPECT_STREQ(GetTouchScriptName(16), "TOUCH_BOSS_STATEMYIGM_F1_D004_A");
    EXPECT_EQ(GetTouchScriptName(17), nullptr);
    EXPECT_EQ(GetTouchScriptName(-1), nullptr);
}

TEST(TouchFlowHelpersTest, TheRandomPickRollsTheGlobalGenerator)
{
    qmx::math::SetRandomSeed(1234);
    const int32_t roll = std::min(static_cast<int32_t>(qmx::math::RandomFloat() * 100.0f), 99);
    qmx::math::SetRandomSeed(1234);
    EXPECT_EQ(ChooseTouchVariant(30, 4, -1, -1), ChooseTouchVariantWithRoll(30, 4, -1, -1, roll));
    EXPECT_NE(qmx::math::GetRandomSeed(), 1234u) << "one step drawn";
    // A pick by index draws nothing.
    qmx::math::SetRandomSeed(1234);
    EXPECT_EQ(ChooseTouchVariant(30, 4, -1, 0), ChooseTouchVariantWithRoll(30, -1, -1, 0, 0));
    EXPECT_EQ(qmx::math::GetRandomSeed(), 1234u);
    qmx::math::SetRandomSeed(1);
}

TEST(TouchFlowHelpersTest, KeyLookup)
{
    EXPECT_EQ(LookupTouchKey(1149), 14);
    EXPECT_EQ(LookupTouchKey(1167), 15);
    EXPECT_EQ(LookupTouchKey(1168), 16);
    EXPECT_EQ(LookupTouchKey(1150), 0);
    EXPECT_EQ(LookupTouchKey(0), 0);
}

// Helper characters: made from their type's live load set (set 10 holds
// type 7 in the rig's tables), released through the manager; a spawn needs
// the scene's context.
int kScene = 0;

class HelperHandleTest : public testsupport::LoadSetFixture {
protected:
    void SetUp() override
    {
        LoadSetFixture::SetUp();
        m_factories[10] = &testsupport::MakeTestLoadSet<10>;
        System::LoadSetIdHelper::GetInstance()->SetTables(&m_tables.view);
        System::LoadSetIdHelper::GetInstance()->BuildMaps();
        Character::CharacterManager::Initialize();
        g_bound.clear();
        m_previousBinder = SetHelperBinder(&Bind);
    }
    void TearDown() override
    {
        SetHelperBinder(m_previousBinder);
        Character::CharacterManager::Shutdown();
        LoadSetFixture::TearDown();
    }
    void MakeSetLive()
    {
        testsupport::g_readyIndices.insert(10);
        LoadSet* set = Load(10);
        for (int i = 0; i < 16 && set != nullptr && !set->IsReady(); ++i)
            m_manager->Update();
        ASSERT_TRUE(set != nullptr && set->IsReady());
    }
    static bool Bind(Character::CharacterObject* character, const LoadSet& set)
    {
        g_bound.push_back({character, set.GetIndex()});
        return true;
    }

    static inline std::vector<std::pair<Character::CharacterObject*, int32_t>> g_bound;
    testsupport::RigTables m_tables;
    HelperBinder m_previousBinder = nullptr;
};

TEST_F(HelperHandleTest, AMissingSetReleasesTheCharacterSoALaterTrySucceeds)
{
    HelperHandle held;
    EXPECT_FALSE(held.Spawn(&kScene, 7, 3)) << "set 10 is not live";
    EXPECT_EQ(held.Get(), nullptr);
    EXPECT_EQ(Character::CharacterManager::Find(7, 3), nullptr) << "released again, its id free";
    EXPECT_TRUE(g_bound.empty());

    MakeSetLive();
    EXPECT_FALSE(held.Spawn(nullptr, 7, 3)) << "no scene context";
    ASSERT_TRUE(held.Spawn(&kScene, 7, 3));
    Character::CharacterObject* character = held.Get();
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(Character::CharacterManager::Find(7, 3), character);
    ASSERT_EQ(g_bound.size(), 1u);
    EXPECT_EQ(g_bound[0].first, character);
    EXPECT_EQ(g_bound[0].second, 10);
    EXPECT_FALSE(held.Spawn(&kScene, 7, 4)) << "already holding one";

    EXPECT_TRUE(held.Release());
    EXPECT_EQ(held.Get(), nullptr);
    EXPECT_EQ(Character::CharacterManager::Find(7, 3), nullptr);
    EXPECT_FALSE(held.Release());
}

TEST_F(HelperHandleTest, AKeyInUseGivesFalseAndAReleasedCharacterEmptiesTheHandle)
{
    MakeSetLive();
    ASSERT_NE(Character::CharacterManager::CreateCharacter(7, 5, 0), nullptr);
    HelperHandle held;
    EXPECT_FALSE(held.Spawn(&kScene, 7, 5)) << "the manager makes no second character of a key";
    EXPECT_TRUE(g_bound.empty());

    {
        HelperHandle scoped;
        ASSERT_TRUE(scoped.Spawn(&kScene, 7, 6));
        ASSERT_TRUE(held.Spawn(&kScene, 7, 7));
        // Released by someone else: the manager empties the handle.
        Character::CharacterManager::ReleaseCharacter(held.Get());
        EXPECT_EQ(held.Get(), nullptr);
    }  // the scoped holder unlinks; its character stays with the manager
    EXPECT_NE(Character::CharacterManager::Find(7, 6), nullptr);
}

}  // namespace
