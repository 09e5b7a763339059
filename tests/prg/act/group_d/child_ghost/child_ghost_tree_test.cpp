// The child ghosts' trees as their builders make them, one typed suite over
// the three kinds: the node count and the places where the kinds differ,
// the act tables, every constant of the kind record against the kind's
// lists, and builds whose every allocation fails once in turn.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "act/ghost_tree_helpers.h"
#include "act/group_d/child_ghost/boy_k_behavior.h"
#include "act/group_d/child_ghost/girl_g_behavior.h"
#include "act/group_d/child_ghost/girl_k_behavior.h"
#include "act/group_d/group_d_builders.h"
#include "act/group_d/group_d_lists.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "support/act/behavior_tree_dump.h"
#include "support/act/child_ghost_kinds.h"
#include "support/act/fake_character_world.h"
#include "support/act/kagome_tree_rig.h"
#include "system/memory/arenas.h"

namespace {

namespace Child = CharacterAct::ChildGhost;
namespace ChildAct = Child::ChildAct;
using Character::ActMacroDataBehavior;
using Character::CharacterObject;

template <class K>
using TreeCase = testsupport::ChildKindCase<K>;

template <class K>
class ChildGhostTreeTest : public testsupport::FakeCharacterWorld {
protected:
    using Case = TreeCase<K>;
    ActMacroDataBehavior* Build()
    {
        CharacterObject* c = SpawnWithoutBehavior(Case::type, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        EXPECT_NE(c, nullptr);
        if (c == nullptr)
            return nullptr;
        EXPECT_TRUE(CharacterAct::CreateBehaviorGroupD(Case::type, c));
        return HostOf(c);
    }
    template <class T>
    static int32_t CountOf(const Act::BehaviorNode* node)
    {
        if (node == nullptr)
            return 0;
        int32_t n = dynamic_cast<const T*>(node) != nullptr ? 1 : 0;
        if (const auto* composite = dynamic_cast<const Act::CompositeBehaviorNode*>(node))
            for (int32_t i = 0; i < composite->GetChildCount(); ++i)
                n += CountOf<T>(composite->GetChild(i));
        return n;
    }
    template <class T>
    static const T* ChildAt(const Act::CompositeBehaviorNode* parent, int32_t place)
    {
        return dynamic_cast<const T*>(parent->GetChild(place - 1));
    }
};

TYPED_TEST_SUITE(ChildGhostTreeTest, testsupport::ChildKinds);

TYPED_TEST(ChildGhostTreeTest, TheTreeHasTheKindsShapeAndOnlyItsOwnClasses)
{
    using K = TypeParam;
    using Case = TreeCase<K>;
    const uint32_t dropped = CharacterAct::GetDroppedNodeCount();
    ActMacroDataBehavior* host = this->Build();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(CharacterAct::GetDroppedNodeCount(), dropped);
    EXPECT_EQ(testsupport::CountHostNodes(*host), Case::nodes);
    const auto* root = dynamic_cast<const Child::Root<K>*>(host->comRoot);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), Case::rootChildren);
    EXPECT_NE(dynamic_cast<const Child::MoveRoot<K>*>(host->moveRoot), nullptr);
    EXPECT_NE(dynamic_cast<const Child::Initialize<K>*>(host->initializeRoot), nullptr);

    // Fixed places, then the differences.
    EXPECT_NE(this->template ChildAt<Child::MINI_GAME<K>>(root, 1), nullptr);
    EXPECT_NE(this->template ChildAt<Child::CDATK_STATE_CHECK<K>>(root, 6), nullptr);
    EXPECT_NE(this->template ChildAt<Child::COUNTDOWN_ATTACK_MOVE_TRANSITION<K>>(root, 15), nullptr);
    EXPECT_NE(this->template ChildAt<Child::COUNTDOWN_ATTACK_CALL_WAIT<K>>(root, Case::callWaitPlace), nullptr);
    EXPECT_NE(this->template ChildAt<Child::STAND<K>>(root, Case::rootChildren), nullptr);
    EXPECT_NE(this->template ChildAt<Child::WARP_OR_STAND<K>>(root, Case::rootChildren - 1), nullptr);
    const auto* combat = this->template ChildAt<Child::COMBAT_MODE<K>>(root, Case::rootChildren - 2);
    ASSERT_NE(combat, nullptr);
    EXPECT_EQ(combat->GetChildCount(), Case::combatChildren);
    // A kind's tree holds only the classes it has.
    const std::string dump = testsupport::DumpTree(root);
    EXPECT_EQ(dump.find("OVERLAP_CHECK") != std::string::npos, Case::overlapPlace != 0);
    EXPECT_EQ(dump.find("RESET_RANGE_ACTION") != std::string::npos, Case::combatChildren == 9);
    if constexpr (Case::overlapPlace != 0) {
        EXPECT_NE(this->template ChildAt<Child::OVERLAP_CHECK<K>>(root, Case::overlapPlace), nullptr);
        EXPECT_EQ(this->template CountOf<Child::OVERLAP_CHECK<K>>(root), 1);
    }
    if constexpr (Case::combatChildren == 9) {
        const auto* reset = this->template ChildAt<Child::RESET_RANGE_ACTION<K>>(combat, 1);
        ASSERT_NE(reset, nullptr);
        EXPECT_NE(this->template ChildAt<Child::WARP_RANDOM<K>>(reset, 1), nullptr);
        EXPECT_NE(this->template ChildAt<Child::DOWN_GRAPPLE<K>>(combat, 2), nullptr);
    } else {
        EXPECT_NE(this->template ChildAt<Child::DOWN_GRAPPLE<K>>(combat, 1), nullptr);
    }
    const auto* attack = this->template ChildAt<Child::ATTACK_TRANSITION<K>>(root, Case::callWaitPlace == 16 ? 18 : 17);
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(testsupport::WeightsOf(attack), std::vector<int32_t>(Case::attackChildren, 10));
    EXPECT_EQ(this->template ChildAt<Child::ATTACK<K>>(attack, 4) != nullptr, Case::attackChildren == 4);
    // The leaves used more than once.
    EXPECT_EQ(this->template CountOf<Child::STAND<K>>(root), 6);
    EXPECT_EQ(this->template CountOf<Child::MOVE_LEFT<K>>(root), 3);
    EXPECT_EQ(this->template CountOf<Child::WARP_RANDOM<K>>(root), Case::combatChildren == 9 ? 2 : 1);
    EXPECT_EQ(this->template CountOf<Child::ATTACK<K>>(root), Case::attackChildren == 4 ? 2 : 1);
    EXPECT_EQ(this->template CountOf<Child::DAMAGE_REACTION_L<K>>(root), 1);
    // The pad tree: a damage reaction first, then the pad.
    const auto* pad = dynamic_cast<const Child::PadControl<K>*>(host->padControlRoot);
    ASSERT_NE(pad, nullptr);
    ASSERT_EQ(pad->GetChildCount(), 2);
    EXPECT_NE(this->template ChildAt<Child::DAMAGE_REACTION_L<K>>(pad, 1), nullptr);
    EXPECT_NE(this->template ChildAt<Child::PAD_CONTROL<K>>(pad, 2), nullptr);
    // Every act keeps its number.
    ASSERT_EQ(host->GetActTableLength(), Case::acts);
    for (int32_t i = 0; i < Case::acts; ++i)
        EXPECT_EQ(host->actTable.first[i], i) << "act " << i;
}

std::string_view NameAt(const CharacterAct::StoryActor::NameList& list, int32_t i)
{
    if (i < 0 || i >= list.end - list.first)
        return "(none)";
    return std::string_view(list.first[i].name, list.first[i].length);
}

TYPED_TEST(ChildGhostTreeTest, EveryConstantOfTheKindNamesItsListEntry)
{
    using Case = TreeCase<TypeParam>;
    const Child::ChildKind& k = TypeParam::kConstants;
    const auto& lists = CharacterAct::GroupD::ListsOf(k.lists);
    const std::string kind = Case::name;
    EXPECT_EQ(lists.actsA.end - lists.actsA.first, k.actCount);
    const struct {
        int32_t act;
        std::string name;
    } acts[] = {
        {ChildAct::STAND, "STAND"},
        {ChildAct::MOVE_TO_TARGET_ATTACK, "MOVE_TO_TARGET_ATTACK"},
        {ChildAct::DOWN, "DOWN"},
        {ChildAct::COUNTDOWN_ATTACK_MOVE1, "COUNTDOWN_ATTACK_MOVE1"},
        {ChildAct::MORROW_REACTION, "MORROW_REACTION"},
        {ChildAct::ZARNE_KAKURENBO, "ZARNE_KAKURENBO"},
        {k.buddyGrapple, "BUDDY_GRAPPLE"},
        {k.buddyToSafe, "BUDDY_TO_SAFE"},
        {k.safeWarp, "SAFE_WARP"},
        {k.evPosRunIn, "EV_POS_RUN_IN"},
        {k.evWalkAttack, "EV_WALK_ATTACK"},
        {k.cmnEnemyStand, "CMN_ENEMY_STAND"},
        {k.cmnEnemyStandTurn, "CMN_ENEMY_STAND_TURN"},
        {k.evSit, "EV_" + kind + "_SIT"},
        {k.eventCmnWarpAppear, "EVENT_CMN_WARP_APPEAR"},
        {k.evChildRunAway, "EV_CHILD_RUN_AWAY"},
    };
    for (const auto& row : acts) {
        EXPECT_EQ(NameAt(lists.actsA, row.act), row.name);
        EXPECT_EQ(NameAt(lists.actsB, row.act), row.name);
    }
    EXPECT_EQ(NameAt(lists.actsA, k.escapeAct).substr(0, 6), "JIDOU_");
    EXPECT_EQ(NameAt(lists.actsA, k.act41).substr(0, 6), "JIDOU_");
    EXPECT_EQ(k.act42 == 42, kind == "BOY_K");
    EXPECT_EQ(NameAt(lists.decideModes, k.freeMode), kind + "_FREE_MODE");
    EXPECT_EQ(NameAt(lists.decideModes, k.cryMode), kind + "_CRY_MODE");
    EXPECT_EQ(NameAt(lists.decideModes, Child::ChildDecideMode::CHILDREN_CDATK_FAILURE_MODE),
              "CHILDREN_CDATK_FAILURE_MODE");
    EXPECT_EQ(NameAt(lists.moveModes, Child::ChildMoveMode::OWN_FREE), kind + "_FREE_MODE");
    EXPECT_EQ(NameAt(lists.moveModes, Child::ChildMoveMode::OWN_DOWN), kind + "_DOWN_MODE");
    EXPECT_EQ(NameAt(lists.moveModes, Child::ChildMoveMode::OWN_CRY), kind + "_CRY_MODE");
    EXPECT_EQ(NameAt(lists.moveModes, Child::ChildMoveMode::CHILDREN_CDATK_CALL_MODE), "CHILDREN_CDATK_CALL_MODE");
    EXPECT_EQ(NameAt(lists.moveModes, Child::ChildMoveMode::CHILDREN_CDATK_READY_MODE), "CHILDREN_CDATK_READY_MODE");
    EXPECT_EQ(NameAt(lists.moveModes, k.voiceMoveMode), "CHILDREN_CDATK_VOICE_" + kind);
}

// Every allocation of a build fails once in turn: the partial tree decides
// and moves for 100 updates, and taking it away leaves both arenas as
// they were.
TYPED_TEST(ChildGhostTreeTest, EveryAllocationOfABuildCanFailWithoutHarm)
{
    using Case = TreeCase<TypeParam>;
    constexpr int32_t kUpdatesOnPartialTree = 100;
    this->AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    CharacterObject* c = this->SpawnWithoutBehavior(Case::type, Math::Vector4{0.0f, 0.0f, 600.0f, 1.0f}, 180.0f);
    ASSERT_NE(c, nullptr);
    const auto runAndRemove = [&] {
        this->Steps(kUpdatesOnPartialTree);
        c->InstallBehavior(nullptr, nullptr);
    };
    ASSERT_TRUE(CharacterObject::CreateBehavior(c));
    runAndRemove();
    const auto nodeBlocks = [&] {
        return this->behaviorArena.LiveCount() - static_cast<int32_t>(c->blackboard.GetEntryCount());
    };
    const int32_t characterBase = this->characterArena.LiveCount();
    const int32_t behaviorBase = nodeBlocks();
    for (const System::ArenaIndex arena : {System::kArenaCharacter, System::kArenaBehavior}) {
        SCOPED_TRACE(arena == System::kArenaCharacter ? "character arena" : "behaviour arena");
        uint32_t droppedBefore = 0;
        const int32_t fired = this->ForEachAllocationFailure(
            arena, [&](int32_t) { droppedBefore = CharacterAct::GetDroppedNodeCount(); },
            [&](int32_t) { CharacterObject::CreateBehavior(c); },
            [&](int32_t k) {
                const ActMacroDataBehavior* host = this->HostOf(c);
                if (host != nullptr && host->HasActTable()) {
                    const bool short_ = testsupport::CountHostNodes(*host) < Case::nodes;
                    EXPECT_EQ(short_, CharacterAct::GetDroppedNodeCount() > droppedBefore) << "failing allocation " << k;
                }
                runAndRemove();
                EXPECT_EQ(this->characterArena.LiveCount(), characterBase) << "failing allocation " << k;
                EXPECT_EQ(nodeBlocks(), behaviorBase) << "failing allocation " << k;
            });
        EXPECT_GT(fired, 0);
    }
}

}  // namespace
