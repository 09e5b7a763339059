#include "act/group_d/group_d_factory.h"

#include <gtest/gtest.h>

#include <string>

#include "act/behavior_factories.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_d/group_d_builders.h"
#include "act/group_d/group_d_keys.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "qmgl/core/allocation_tag.h"
#include "support/act/behavior_tree_dump.h"
#include "support/act/fake_character_world.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
using Character::ActMacroDataBehavior;
using Character::CharacterObject;

class GroupDFactoryTest : public testsupport::FakeCharacterWorld {
protected:
    CharacterObject* Bare(int32_t type = 65)
    {
        return SpawnWithoutBehavior(type, Math::Vector4{0.0f, 0.0f, static_cast<float>(m_nextZ += 100), 1.0f});
    }
    // A character of the type with the group's behaviour.
    ActMacroDataBehavior* Build(int32_t type)
    {
        CharacterObject* c = Bare(type);
        EXPECT_TRUE(CharacterAct::CreateBehaviorGroupD(type, c)) << type;
        return HostOf(c);
    }
    // True when the character arena's next allocation still fails: nothing
    // asked it since FailNext.
    bool ArmedFailureUnused()
    {
        void* block = characterArena.Allocate(16, &qmgl::kDefaultTag);
        if (block != nullptr)
            characterArena.Free(block);
        return block == nullptr;
    }

private:
    int32_t m_nextZ = 0;
};

TEST_F(GroupDFactoryTest, AcceptsSixtyToSeventyFiveButTheGhostHandWithoutAskingTheArenaOtherwise)
{
    CharacterObject* c = Bare();
    for (int32_t type = 55; type <= 80; ++type) {
        SCOPED_TRACE(type);
        const bool own = type >= 60 && type <= 75 && type != 72;
        EXPECT_EQ(CharacterAct::GetGroupDBuilder(type) != nullptr, own);
        if (own) {
            ASSERT_TRUE(CharacterAct::CreateBehaviorGroupD(type, c));
            EXPECT_NE(c->behavior, nullptr);
            EXPECT_EQ(c->behaviorAllocator, System::get_character_allocator());
            c->InstallBehavior(nullptr, nullptr);
            continue;
        }
        characterArena.FailNext(1);
        EXPECT_FALSE(CharacterAct::CreateBehaviorGroupD(type, c));
        EXPECT_EQ(c->behavior, nullptr);
        EXPECT_TRUE(ArmedFailureUnused());
    }
    // The dispatcher reaches the group.
    EXPECT_TRUE(CharacterAct::CreateBehaviorForType(68, c));
    EXPECT_NE(c->behavior, nullptr);
}

TEST_F(GroupDFactoryTest, TypesThatShareABuilderGetIdenticalBehaviours)
{
    const int32_t pairs[][2] = {{60, 61}, {65, 66}, {69, 71}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair[0]);
        EXPECT_EQ(CharacterAct::GetGroupDBuilder(pair[0]), CharacterAct::GetGroupDBuilder(pair[1]));
        ActMacroDataBehavior* a = Build(pair[0]);
        ActMacroDataBehavior* b = Build(pair[1]);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(testsupport::DumpHost(*a), testsupport::DumpHost(*b));
    }
}

TEST_F(GroupDFactoryTest, EveryKindHasItsListsAndEveryNameIsKnown)
{
    struct Row {
        int32_t type;
        int32_t acts, decideModes, moveModes, macros;
    };
    const Row rows[] = {
        {60, 54, 14, 16, 11}, {62, 43, 22, 14, 17}, {63, 42, 22, 14, 18}, {64, 42, 22, 14, 16},
        {65, 19, 4, 4, 8},    {67, 23, 5, 5, 5},    {68, 19, 0, 0, 9},    {69, 35, 8, 8, 19},
        {70, 34, 6, 5, 14},   {73, 4, 0, 2, 4},     {74, 2, 2, 2, 0},     {75, 7, 2, 2, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        ActMacroDataBehavior* host = Build(row.type);
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->decideActs.end - host->decideActs.first, row.acts);
        ASSERT_EQ(host->GetActTableLength(), row.acts);
        // Both act lists agree, so every act keeps its number.
        for (int32_t i = 0; i < row.acts; ++i)
            EXPECT_EQ(host->actTable.first[i], i) << "act " << i;
        EXPECT_EQ(host->decideModes.GetCount(), static_cast<uint64_t>(row.decideModes));
        EXPECT_EQ(host->moveModes.GetCount(), static_cast<uint64_t>(row.moveModes));
        EXPECT_EQ(host->macros.GetCount(), static_cast<uint64_t>(row.macros));
        const Character::ActNameList* lists[] = {&host->decideModes, &host->moveModes, &host->macros};
        for (const Character::ActNameList* list : lists) {
            for (uint64_t i = 0; i < list->GetCount(); ++i)
                EXPECT_NE(list->GetId(i), -1) << "entry " << i;
        }
    }
}

TEST_F(GroupDFactoryTest, ListPositionsAndTranslationsAtTheEdges)
{
    // One mode id, two positions.
    ActMacroDataBehavior* shiragiku = Build(60);
    ASSERT_NE(shiragiku, nullptr);
    const int32_t lastBattle = ModeId("SHIRAGIKU_LAST_BATTLE_MODE");
    EXPECT_EQ(shiragiku->decideModes.GetId(13), lastBattle);
    EXPECT_EQ(shiragiku->moveModes.GetId(15), lastBattle);
    // The DOLL's movement-only act is nobody's translation, but its macro.
    ActMacroDataBehavior* doll = Build(65);
    ASSERT_NE(doll, nullptr);
    for (const int32_t* entry = doll->actTable.first; entry != doll->actTable.end; ++entry)
        EXPECT_NE(*entry, 19);
    EXPECT_EQ(doll->macros.GetId(7), MacroId("DOLL_JIDOU_M06A_NINGY_NO_MOVE_STAND"));
}

TEST_F(GroupDFactoryTest, AModeTheShadowLacksPassesDecideUnchanged)
{
    CharacterObject* shadow = Spawn(73, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_NE(shadow, nullptr);
    ActMacroDataBehavior* host = HostOf(shadow);
    ASSERT_NE(host, nullptr);
    // A movement mode of its own: the decision list is empty.
    const int32_t g = ModeId("NORMAL");
    ASSERT_GE(g, 0);
    EXPECT_EQ(Character::ActNameList::ToLocal(host->decideModes, g), -g - 2);
    const Decision d = Decide(shadow, [g](Act::Blackboard& bb) { bb.GetInt(ActKey::Mode) = g; });
    EXPECT_EQ(d.mode, g);
}

TEST_F(GroupDFactoryTest, EveryKindMakesAllItsNodes)
{
    const uint32_t dropped = CharacterAct::GetDroppedNodeCount();
    ActMacroDataBehavior* doll = Build(65);
    ActMacroDataBehavior* tallWoman = Build(68);
    ASSERT_NE(doll, nullptr);
    ASSERT_NE(tallWoman, nullptr);
    EXPECT_EQ(testsupport::CountHostNodes(*doll), 30);
    EXPECT_EQ(testsupport::CountHostNodes(*tallWoman), 33);
    // OUSE (69 and 71).
    ActMacroDataBehavior* ouse = Build(69);
    ASSERT_NE(ouse, nullptr);
    EXPECT_EQ(testsupport::CountHostNodes(*ouse), 41);
    // The event figures.
    const int32_t figures[][2] = {{67, 29}, {73, 7}, {74, 8}, {75, 9}};
    for (const auto& figure : figures) {
        ActMacroDataBehavior* host = Build(figure[0]);
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(testsupport::CountHostNodes(*host), figure[1]) << figure[0];
    }
    ActMacroDataBehavior* shiragiku = Build(60);
    ASSERT_NE(shiragiku, nullptr);
    EXPECT_EQ(testsupport::CountHostNodes(*shiragiku), 91);
    EXPECT_EQ(CharacterAct::GetDroppedNodeCount(), dropped);
}

// A behaviour that cannot be allocated must not replace the working one
// with none while reporting success.
TEST_F(GroupDFactoryTest, AFailedAllocationKeepsTheOldBehaviourAndAnswersFalse)
{
    CharacterObject* c = Spawn(65, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_NE(c, nullptr);
    Character::ActBehaviorBase* old = c->behavior;
    const uint32_t failures = CharacterAct::GetUnallocatedBehaviorCount();
    characterArena.FailNext(1);
    EXPECT_FALSE(CharacterAct::CreateBehaviorGroupD(68, c));
    EXPECT_EQ(c->behavior, old);
    EXPECT_EQ(CharacterAct::GetUnallocatedBehaviorCount(), failures + 1);
    // The old DOLL still decides: a requested stand macro is carried out.
    const Decision d = Decide(c, [](Act::Blackboard& bb) {
        bb.GetInt(ActKey::HitPoints) = 100;
        bb.GetInt(ActKey::RequestedMacro) = MacroId("CMN_ENEMY_STAND");
    });
    EXPECT_EQ(d.moveState, 16);
}

}  // namespace
