// Group F's factory and behaviour sets, over the type ids 49 to 60: which
// types get a set, the set's lists and roots, the act and mode numbering
// the set keeps around its roots, installation and allocation failure.
#include "act/group_f/group_f_builders.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "act/behavior_factories.h"
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/group_f_names.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "qmgl/core/memory_allocator.h"
#include "support/act/fake_character_world.h"
#include "system/memory/arena_failure_countdown.h"
#include "system/memory/arenas.h"

namespace {

namespace KeysF = CharacterAct::KeysF;
using Character::ActMacroDataBehavior;
using Character::CharacterObject;

struct SetRow {
    int32_t type;
    int32_t acts;  // 0: no set
    uint64_t treeModes;
    uint64_t moveModes;
    uint64_t macros;
    int32_t padChildren;
    bool movesAtInstall;
};

// The group's sets by type; 49 and 60 are other groups' types.
const SetRow kSetRows[] = {
    {49, 0, 0, 0, 0, 0, false},
    {50, 39, 3, 2, 18, 2, false},  // HAKOME_K
    {51, 39, 4, 3, 9, 2, false},   // HAKOME_G
    {52, 55, 4, 3, 19, 3, true},   // KUBITSURI_K
    {53, 45, 4, 4, 29, 2, true},   // KUBITSURI_G
    {54, 38, 2, 0, 15, 4, true},   // TOBIORI_K: no move mode list; GRASP, its two large damage reactions, PAD_CONTROL
    {55, 37, 2, 2, 11, 3, true},   // TOBIORI_G: its two large damage reactions, then PAD_CONTROL
    {56, 36, 5, 4, 15, 2, true},   // JISHOU_K
    {57, 32, 3, 2, 12, 2, true},   // JISHOU_G
    {58, 31, 2, 2, 10, 2, true},   // YUUKON_K
    {59, 31, 2, 2, 10, 2, true},   // YUUKON_G behaves as YUUKON_K
    {60, 0, 0, 0, 0, 0, false},
};

class GroupFSetTest : public testsupport::FakeCharacterWorld {
protected:
    CharacterObject* MakeGhost(int32_t type)
    {
        return SpawnWithoutBehavior(type, Math::Vector4{0.0f, 0.0f, 600.0f, 1.0f}, 180.0f);
    }
};

// A root that records what its tree or movement saw and answers success.
class ProbeRoot final : public Act::behavior_macro_detail::action_node {
public:
    int32_t Run(Act::Blackboard& blackboard) override
    {
        act = blackboard.FindInt(KeysF::CurrentAct);
        mode = blackboard.FindInt(KeysF::BehaviorMode);
        macro = blackboard.FindInt(KeysF::RequestedMacro);
        ++runs;
        return Act::kBehaviorSuccess;
    }
    int32_t act = -2;
    int32_t mode = -2;
    int32_t macro = -2;
    int32_t runs = 0;
};

// Replaces one of the set's roots by a probe.
ProbeRoot* ProbeIn(ActMacroDataBehavior* host, Act::BehaviorNode*& root)
{
    Act::DeleteBehaviorNode(root, host->allocator);
    auto* probe = Act::NewBehaviorNodeIn<ProbeRoot>(host->allocator);
    root = probe;
    return probe;
}

TEST_F(GroupFSetTest, EachTypeOfTheGroupGetsItsKindsSetAndOthersNothing)
{
    for (const SetRow& row : kSetRows) {
        SCOPED_TRACE(row.type);
        CharacterObject* c = MakeGhost(row.type);
        ASSERT_NE(c, nullptr);
        const int32_t blocks = characterArena.LiveCount();
        const bool made = CharacterAct::CreateBehaviorGroupF(row.type, c);
        if (row.acts == 0) {
            EXPECT_FALSE(made);
            EXPECT_EQ(c->behavior, nullptr);
            EXPECT_EQ(characterArena.LiveCount(), blocks);
            continue;
        }
        ASSERT_TRUE(made);
        ActMacroDataBehavior* host = HostOf(c);
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->allocator, System::get_character_allocator());
        EXPECT_EQ(host->GetActTableLength(), row.acts);
        // The tree's and the movement's act lists are one: the act table is the identity.
        for (int32_t i = 0; i < host->GetActTableLength(); ++i)
            EXPECT_EQ(host->actTable.first[i], i);
        EXPECT_EQ(host->decideModes.GetCount(), row.treeModes);
        EXPECT_EQ(host->moveModes.GetCount(), row.moveModes);
        EXPECT_EQ(host->macros.GetCount(), row.macros);
        // Every name is in the global tables.
        for (uint64_t i = 0; i < host->decideModes.GetCount(); ++i)
            EXPECT_NE(host->decideModes.GetId(i), -1) << "tree mode " << i;
        for (uint64_t i = 0; i < host->moveModes.GetCount(); ++i)
            EXPECT_EQ(host->moveModes.GetId(i), host->decideModes.GetId(i)) << "move mode " << i;
        for (uint64_t i = 0; i < host->macros.GetCount(); ++i)
            EXPECT_NE(host->macros.GetId(i), -1) << "macro " << i;
        ASSERT_NE(host->comRoot, nullptr);
        ASSERT_NE(host->moveRoot, nullptr);
        ASSERT_NE(host->initializeRoot, nullptr);
        auto* pad = dynamic_cast<Act::CompositeBehaviorNode*>(host->padControlRoot);
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->GetChildCount(), row.padChildren);
        // HAKOME_G and HAKOME_K answer failure from Initialize: no Move at installation.
        EXPECT_EQ(host->owner.acting != nullptr, row.movesAtInstall);
    }
}

TEST_F(GroupFSetTest, YuukonGsSetIsYuukonKs)
{
    CharacterObject* k = MakeGhost(58);
    CharacterObject* g = MakeGhost(59);
    ASSERT_TRUE(CharacterAct::CreateBehaviorGroupF(58, k));
    ASSERT_TRUE(CharacterAct::CreateBehaviorGroupF(59, g));
    ActMacroDataBehavior* a = HostOf(k);
    ActMacroDataBehavior* b = HostOf(g);
    EXPECT_EQ(a->decideActs.first, b->decideActs.first);
    EXPECT_EQ(a->decideActs.end, b->decideActs.end);
    for (uint64_t i = 0; i < a->macros.GetCount(); ++i)
        EXPECT_EQ(a->macros.GetId(i), b->macros.GetId(i));
    for (uint64_t i = 0; i < a->decideModes.GetCount(); ++i)
        EXPECT_EQ(a->decideModes.GetId(i), b->decideModes.GetId(i));
    Act::BehaviorNode* const rootsA[] = {a->comRoot, a->moveRoot, a->initializeRoot, a->padControlRoot};
    Act::BehaviorNode* const rootsB[] = {b->comRoot, b->moveRoot, b->initializeRoot, b->padControlRoot};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(typeid(*rootsA[i]), typeid(*rootsB[i])) << "root " << i;
    auto* padA = static_cast<Act::CompositeBehaviorNode*>(a->padControlRoot);
    auto* padB = static_cast<Act::CompositeBehaviorNode*>(b->padControlRoot);
    ASSERT_EQ(padA->GetChildCount(), padB->GetChildCount());
    for (int32_t i = 0; i < padA->GetChildCount(); ++i)
        EXPECT_EQ(typeid(*padA->GetChild(i)), typeid(*padB->GetChild(i)));
}

// Every act number of the tree reaches the movement unchanged; -1 and the
// list's length reach it as -1.
TEST_F(GroupFSetTest, ActNumbersReachTheMovementUnchanged)
{
    for (const SetRow& row : kSetRows) {
        if (row.acts == 0)
            continue;
        SCOPED_TRACE(row.type);
        CharacterObject* c = MakeGhost(row.type);
        ASSERT_TRUE(CharacterAct::CreateBehaviorGroupF(row.type, c));
        ActMacroDataBehavior* host = HostOf(c);
        ProbeRoot* move = ProbeIn(host, host->moveRoot);
        ASSERT_NE(move, nullptr);
        for (int32_t act = -1; act <= row.acts; ++act) {
            c->blackboard.GetInt(KeysF::CurrentAct) = act;
            host->Move(&c->blackboard, c);
            EXPECT_EQ(move->act, act < row.acts ? act : -1) << "act " << act;
        }
    }
}

// HAKOME_G in its event mode: the tree sees 3, the movement (whose list
// lacks the event mode) a negative mode, and between steps the key holds
// the mode's global id again. TOBIORI_K's movement never sees a mode.
TEST_F(GroupFSetTest, ModesArePositionsOfTheListInForce)
{
    struct Row {
        int32_t type;
        const char* mode;
        int32_t treeSees;
        bool moveSeesIt;
    };
    const Row rows[] = {
        {51, "HAKOME_G_EVENT_MODE", 3, false},
        {51, "HAKOME_G_CRAWL", 2, true},
        {54, "TOBIORI_K_NORMAL_MODE", 0, false},
        {54, "TOBIORI_K_EVENT_MODE", 1, false},
        {53, "KUBITSURI_G_EVENT_MODE", 3, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        CharacterObject* c = MakeGhost(row.type);
        ASSERT_TRUE(CharacterAct::CreateBehaviorGroupF(row.type, c));
        ActMacroDataBehavior* host = HostOf(c);
        ProbeRoot* com = ProbeIn(host, host->comRoot);
        ProbeRoot* move = ProbeIn(host, host->moveRoot);
        const int32_t id = ModeId(row.mode);
        ASSERT_GE(id, 0);
        c->blackboard.GetInt(KeysF::BehaviorMode) = id;
        host->Decide(&c->blackboard, c, kFrameTime);
        EXPECT_EQ(com->mode, row.treeSees);
        EXPECT_EQ(c->blackboard.FindInt(KeysF::BehaviorMode), id);
        host->Move(&c->blackboard, c);
        if (row.moveSeesIt) {
            EXPECT_EQ(move->mode, row.treeSees);
        } else {
            EXPECT_LT(move->mode, 0);
        }
        EXPECT_EQ(c->blackboard.FindInt(KeysF::BehaviorMode), id);
    }
}

// A requested macro outside the kind's list reaches the tree as -(id + 2)
// and is back after the step; none is -1.
TEST_F(GroupFSetTest, MacrosArePositionsOfTheKindsList)
{
    CharacterObject* c = MakeGhost(51);
    ASSERT_TRUE(CharacterAct::CreateBehaviorGroupF(51, c));
    ActMacroDataBehavior* host = HostOf(c);
    ProbeRoot* com = ProbeIn(host, host->comRoot);
    const int32_t foreign = MacroId("HIT_ROPE");
    const int32_t own = MacroId("HAKOME_G_BOX_APPEAR");
    ASSERT_GE(foreign, 0);
    struct Row {
        int32_t id;
        int32_t seen;
    };
    const Row rows[] = {{foreign, -(foreign + 2)}, {own, 7}, {-1, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        c->blackboard.GetInt(KeysF::RequestedMacro) = row.id;
        host->Decide(&c->blackboard, c, kFrameTime);
        EXPECT_EQ(com->macro, row.seen);
        EXPECT_EQ(c->blackboard.FindInt(KeysF::RequestedMacro), row.id);
    }
}

// HAKOME_G's start: act 0 for 1 s, installed without a Move; the first
// Decide keeps the act without marking it changed, so the first entry of
// an act comes once that second has run out.
TEST_F(GroupFSetTest, HakomeGStartsStandingWithoutAnEntry)
{
    CharacterObject* c = MakeGhost(51);
    ASSERT_TRUE(CharacterAct::CreateBehaviorGroupF(51, c));
    ActMacroDataBehavior* host = HostOf(c);
    EXPECT_EQ(host->owner.acting, nullptr);
    EXPECT_EQ(c->blackboard.FindInt(KeysF::CurrentAct), 0);
    EXPECT_EQ(c->blackboard.FindFloat(KeysF::ActTimer), 1.0f);
    EXPECT_EQ(c->blackboard.FindInt(KeysF::BehaviorMode), ModeId("HAKOME_G_GROUND"));
    host->Decide(&c->blackboard, c, kFrameTime);
    EXPECT_EQ(c->blackboard.FindInt(KeysF::CurrentAct), 0);
    EXPECT_FALSE(c->blackboard.FindBool(KeysF::ActChanged));
    // 1 s of steps of 1/60 s (a step or two more for the rounding).
    int32_t steps = 1;
    while (!c->blackboard.FindBool(KeysF::ActChanged) && steps < 70) {
        host->Decide(&c->blackboard, c, kFrameTime);
        ++steps;
    }
    EXPECT_GE(steps, 59);
    EXPECT_LE(steps, 62);
}

// A set that cannot be allocated must not destroy the ghost's working set.
TEST_F(GroupFSetTest, ASetThatCannotBeHadKeepsTheOldOneAndAnswersFalse)
{
    CharacterObject* c = MakeGhost(51);
    ASSERT_TRUE(CharacterAct::CreateBehaviorGroupF(51, c));
    Character::ActBehaviorBase* old = c->behavior;
    // The set is the build's first allocation from the character arena.
    ASSERT_TRUE(System::SetArenaFailureCountdown(System::kArenaCharacter, 0));
    EXPECT_FALSE(CharacterAct::CreateBehaviorGroupF(50, c));
    EXPECT_TRUE(System::HasArenaFailureFired(System::kArenaCharacter));
    System::SetArenaFailureCountdown(System::kArenaCharacter, -1);
    EXPECT_EQ(c->behavior, old);
    EXPECT_EQ(HostOf(c)->GetActTableLength(), 39);
}

// Each allocation of a build fails once, in turn, in either arena: what
// was built decides and moves, and taking it away (or installing a second
// set over it) leaves both arenas as they were.
TEST_F(GroupFSetTest, EveryAllocationOfABuildCanFailWithoutHarm)
{
    for (int32_t type : {50, 51, 52, 53, 54, 55, 56, 57, 58}) {
        SCOPED_TRACE(type);
        CharacterObject* c = MakeGhost(type);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(CharacterObject::CreateBehavior(c));
        Steps(2);
        c->InstallBehavior(nullptr, nullptr);
        const auto nodeBlocks = [&] {
            return behaviorArena.LiveCount() - static_cast<int32_t>(c->blackboard.GetEntryCount());
        };
        const int32_t characterBase = characterArena.LiveCount();
        const int32_t behaviorBase = nodeBlocks();
        for (const System::ArenaIndex arena : {System::kArenaCharacter, System::kArenaBehavior}) {
            const int32_t fired = ForEachAllocationFailure(
                arena, {}, [&](int32_t) { CharacterObject::CreateBehavior(c); },
                [&](int32_t k) {
                    Steps(3);
                    // A second set frees the first.
                    ASSERT_TRUE(CharacterObject::CreateBehavior(c)) << "failing allocation " << k;
                    Steps(1);
                    c->InstallBehavior(nullptr, nullptr);
                    EXPECT_EQ(characterArena.LiveCount(), characterBase) << "failing allocation " << k;
                    EXPECT_EQ(nodeBlocks(), behaviorBase) << "failing allocation " << k;
                });
            EXPECT_GT(fired, 0);
        }
    }
}

}  // namespace
