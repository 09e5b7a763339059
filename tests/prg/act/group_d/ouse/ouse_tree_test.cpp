// The shape of OUSE's trees: what each composite holds, the build weights,
// and the identical builds of both of its types.
#include "act/group_d/ouse/ouse_behavior.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "act/group_d/ouse/ouse_move_root.h"
#include "character/act/act_macro_data_behavior.h"
#include "support/act/behavior_tree_dump.h"
#include "support/act/fake_character_world.h"
#include "support/act/kagome_tree_rig.h"

namespace {

namespace Ouse = CharacterAct::OUSE_ComBehavior;

// Every node of type T in the subtree, depth first.
template <class T>
void CollectOuseNodes(Act::BehaviorNode* node, std::vector<T*>* out)
{
    if (node == nullptr)
        return;
    if (auto* found = dynamic_cast<T*>(node))
        out->push_back(found);
    if (auto* composite = dynamic_cast<Act::CompositeBehaviorNode*>(node)) {
        for (int32_t i = 0; i < composite->GetChildCount(); ++i)
            CollectOuseNodes(composite->GetChild(i), out);
    }
}

template <class T>
std::vector<T*> AllOuseNodes(Act::BehaviorNode* root)
{
    std::vector<T*> out;
    CollectOuseNodes(root, &out);
    return out;
}

class OuseTreeTest : public testsupport::FakeCharacterWorld {
protected:
    Character::ActMacroDataBehavior* Build(int32_t type)
    {
        Character::CharacterObject* c = Spawn(type, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        EXPECT_NE(c, nullptr);
        return c != nullptr ? HostOf(c) : nullptr;
    }
};

TEST_F(OuseTreeTest, EveryCompositeHoldsItsChildrenInPushOrder)
{
    Character::ActMacroDataBehavior* host = Build(69);
    ASSERT_NE(host, nullptr);
    auto* root = dynamic_cast<Ouse::Root*>(host->comRoot);
    ASSERT_NE(root, nullptr);
    const std::type_info* top[] = {
        &typeid(Ouse::EVENT_MODE),        &typeid(Ouse::CHECK_STATUS),      &typeid(Ouse::MORROW_REACTION),
        &typeid(Ouse::DEAD_REACTION),     &typeid(Ouse::DAMAGE_REACTION_L), &typeid(Ouse::DAMAGE_REACTION_S),
        &typeid(Ouse::WARP_TRANSITION),   &typeid(Ouse::SAFE_WARP),         &typeid(Ouse::MOVE_TURN),
        &typeid(Ouse::NORMAL_MODE),       &typeid(Ouse::STAND),
    };
    ASSERT_EQ(root->GetChildCount(), 11);
    for (int32_t i = 0; i < 11; ++i)
        EXPECT_EQ(typeid(*root->GetChild(i)), *top[i]) << "child " << i;

    struct Count {
        const char* name;
        const Act::CompositeBehaviorNode* node;
        int32_t children;
    };
    const Count counts[] = {
        {"EVENT_MODE", testsupport::FindNode<Ouse::EVENT_MODE>(root), 4},
        {"DAMAGE_REACTION_S", testsupport::FindNode<Ouse::DAMAGE_REACTION_S>(root), 1},
        {"DAMAGE_COUNTER", testsupport::FindNode<Ouse::DAMAGE_COUNTER>(root), 3},
        {"MOVE_TURN", testsupport::FindNode<Ouse::MOVE_TURN>(root), 2},
        {"NORMAL_MODE", testsupport::FindNode<Ouse::NORMAL_MODE>(root), 3},
        {"short", testsupport::FindNode<Ouse::NORMAL_MODE_SHORT_RANGE_ACTION>(root), 3},
        {"middle", testsupport::FindNode<Ouse::NORMAL_MODE_MIDDLE_RANGE_ACTION>(root), 4},
        {"long", testsupport::FindNode<Ouse::NORMAL_MODE_LONG_RANGE_ACTION>(root), 4},
        {"pad", host->padControlRoot != nullptr ? dynamic_cast<Ouse::PadControl*>(host->padControlRoot) : nullptr, 2},
    };
    for (const Count& c : counts) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.node, nullptr);
        EXPECT_EQ(c.node->GetChildCount(), c.children);
    }
    EXPECT_EQ(typeid(*host->moveRoot), typeid(CharacterAct::OUSE_MoveBehavior::Root));
    EXPECT_EQ(typeid(*host->initializeRoot), typeid(Ouse::Initialize));
    // The four trees: 36 decision nodes, the movement and start leaves,
    // and the pad tree's three.
    EXPECT_EQ(testsupport::CountHostNodes(*host), 41);
}

TEST_F(OuseTreeTest, OneClassStandsAtSeveralPlacesAsSeparateNodes)
{
    Character::ActMacroDataBehavior* host = Build(69);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(AllOuseNodes<Ouse::MOVE_SLIDE>(host->comRoot).size(), 4u);
    EXPECT_EQ(AllOuseNodes<Ouse::SUMMON_ZANNEI>(host->comRoot).size(), 3u);
    EXPECT_EQ(AllOuseNodes<Ouse::SUMMON_ISAME>(host->comRoot).size(), 3u);
    EXPECT_EQ(AllOuseNodes<Ouse::MOVE_TO_TARGET>(host->comRoot).size(), 2u);
    EXPECT_EQ(AllOuseNodes<Ouse::DAMAGE_REACTION_L>(host->comRoot).size(), 1u);
    EXPECT_EQ(AllOuseNodes<Ouse::DAMAGE_REACTION_L>(host->padControlRoot).size(), 1u);
    // The short band's build weights: the back warp cannot be picked yet.
    const auto* shortBand = testsupport::FindNode<Ouse::NORMAL_MODE_SHORT_RANGE_ACTION>(host->comRoot);
    ASSERT_NE(shortBand, nullptr);
    EXPECT_EQ(testsupport::WeightsOf(shortBand), (std::vector<int32_t>{5, 1, 0}));
    EXPECT_EQ(typeid(*shortBand->GetChild(2)), typeid(Ouse::MOVE_BACK_WARP));
}

TEST_F(OuseTreeTest, BothTypesDumpIdentically)
{
    Character::ActMacroDataBehavior* ouse = Build(69);
    Character::ActMacroDataBehavior* ouse3 = Build(71);
    ASSERT_NE(ouse, nullptr);
    ASSERT_NE(ouse3, nullptr);
    EXPECT_EQ(testsupport::DumpHost(*ouse), testsupport::DumpHost(*ouse3));
    EXPECT_NE(ouse->comRoot, ouse3->comRoot);
}

}  // namespace
