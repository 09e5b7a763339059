// OUSE2's built behaviour: the classes and shape of its four trees, the
// built weights, its act table and what its installation does.
#include "act/group_d/ouse2/ouse2_behavior.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "act/group_d/group_d_keys.h"
#include "act/group_d/ouse2/ouse2_move_root.h"
#include "character/act/act_macro_data_behavior.h"
#include "support/act/behavior_tree_dump.h"
#include "support/act/fake_character_world.h"
#include "support/act/kagome_tree_rig.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace O2 = CharacterAct::OUSE2_ComBehavior;
namespace Ouse2Act = O2::Ouse2Act;

constexpr int32_t kOuse2TreeType = 70;

// Every node of a subtree with its class name.
void CollectOuse2Nodes(const Act::BehaviorNode* node, std::vector<const Act::BehaviorNode*>* out)
{
    if (node == nullptr)
        return;
    out->push_back(node);
    if (const auto* composite = dynamic_cast<const Act::CompositeBehaviorNode*>(node))
        for (int32_t i = 0; i < composite->GetChildCount(); ++i)
            CollectOuse2Nodes(composite->GetChild(i), out);
}

class Ouse2TreeTest : public testsupport::FakeCharacterWorld {
protected:
    void SetUp() override
    {
        FakeCharacterWorld::SetUp();
        ghost = Spawn(kOuse2TreeType, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        ASSERT_NE(ghost, nullptr);
        host = HostOf(ghost);
        ASSERT_NE(host, nullptr);
    }
    std::vector<const Act::BehaviorNode*> AllNodes() const
    {
        std::vector<const Act::BehaviorNode*> nodes;
        for (const Act::BehaviorNode* root : {host->comRoot, host->moveRoot, host->initializeRoot, host->padControlRoot})
            CollectOuse2Nodes(root, &nodes);
        return nodes;
    }
    template <class T>
    T* Find()
    {
        return testsupport::FindNode<T>(host->comRoot);
    }

    Character::CharacterObject* ghost = nullptr;
    Character::ActMacroDataBehavior* host = nullptr;
};

TEST_F(Ouse2TreeTest, FortyTwoClassesSevenPrioritySixRandomAndTheRestLeaves)
{
    const std::vector<const Act::BehaviorNode*> nodes = AllNodes();
    EXPECT_EQ(nodes.size(), 72u);
    EXPECT_EQ(testsupport::CountHostNodes(*host), 72);
    std::map<std::string, int32_t> uses;
    std::map<std::string, char> kinds;
    for (const Act::BehaviorNode* node : nodes) {
        const std::string name = typeid(*node).name();
        ++uses[name];
        kinds[name] = dynamic_cast<const Act::PriorityBehaviorSelector*>(node) != nullptr  ? 'p'
                      : dynamic_cast<const Act::RandomBehaviorSelector*>(node) != nullptr ? 'r'
                                                                                          : 'l';
    }
    EXPECT_EQ(uses.size(), 42u);
    int32_t priority = 0, random = 0, leaves = 0;
    for (const auto& [name, kind] : kinds) {
        priority += kind == 'p';
        random += kind == 'r';
        leaves += kind == 'l';
    }
    EXPECT_EQ(priority, 7);
    EXPECT_EQ(random, 6);
    EXPECT_EQ(leaves, 29);
    EXPECT_EQ(uses[typeid(O2::GRASP).name()], 3);
    EXPECT_EQ(uses[typeid(O2::DAMAGE_REACTION_L).name()], 2);
    // Every range action has its own five children.
    EXPECT_EQ(uses[typeid(O2::MOVE_WARP).name()], 3);
    EXPECT_EQ(uses[typeid(O2::ATTACK_WARP).name()], 4);
}

TEST_F(Ouse2TreeTest, TheRootTriesItsChildrenInPushOrder)
{
    const std::vector<std::string> expected = {
        typeid(O2::EVENT_MODE).name(),        typeid(O2::GRASP).name(),
        typeid(O2::CHECK_STATUS).name(),      typeid(O2::MORROW_REACTION).name(),
        typeid(O2::DAMAGE_REACTION_L).name(), typeid(O2::DEAD_REACTION).name(),
        typeid(O2::DAMAGE_REACTION_S).name(), typeid(O2::INIT_APPEAR_MODE_TRANSITION).name(),
        typeid(O2::WARP_TRANSITION).name(),   typeid(O2::SAFE_WARP).name(),
        typeid(O2::MOVE_TURN).name(),         typeid(O2::NORMAL_MODE).name(),
        typeid(O2::STAND).name(),
    };
    const auto* root = dynamic_cast<const Act::CompositeBehaviorNode*>(host->comRoot);
    ASSERT_NE(root, nullptr);
    std::vector<std::string> names;
    for (int32_t i = 0; i < root->GetChildCount(); ++i) {
        names.push_back(typeid(*root->GetChild(i)).name());
        EXPECT_EQ(root->GetChild(i)->GetPriority(), 1);
    }
    EXPECT_EQ(names, expected);
    const auto* pad = dynamic_cast<const Act::CompositeBehaviorNode*>(host->padControlRoot);
    ASSERT_NE(pad, nullptr);
    ASSERT_EQ(pad->GetChildCount(), 3);
    EXPECT_EQ(std::string(typeid(*pad->GetChild(0)).name()), typeid(O2::GRASP).name());
    EXPECT_EQ(std::string(typeid(*pad->GetChild(1)).name()), typeid(O2::DAMAGE_REACTION_L).name());
    EXPECT_EQ(std::string(typeid(*pad->GetChild(2)).name()), typeid(O2::PAD_CONTROL).name());
    EXPECT_NE(dynamic_cast<const CharacterAct::OUSE2_MoveBehavior::Root*>(host->moveRoot), nullptr);
    EXPECT_NE(dynamic_cast<const O2::Initialize*>(host->initializeRoot), nullptr);
}

TEST_F(Ouse2TreeTest, TheRangeActionsAndTheBackWarpStartWithTheirBuiltWeights)
{
    struct Case {
        const char* name;
        const Act::CompositeBehaviorNode* range;
        std::vector<int32_t> weights;
    };
    const Case cases[] = {
        {"short", Find<O2::NORMAL_MODE_SHORT_RANGE_ACTION>(), {50, 20, 5, 12, 13}},
        {"middle", Find<O2::NORMAL_MODE_MIDDLE_RANGE_ACTION>(), {5, 50, 5, 20, 20}},
        {"long", Find<O2::NORMAL_MODE_LONG_RANGE_ACTION>(), {18, 40, 8, 17, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.range, nullptr);
        EXPECT_EQ(testsupport::WeightsOf(c.range), c.weights);
        ASSERT_EQ(c.range->GetChildCount(), 5);
        const auto* warp = dynamic_cast<const O2::MOVE_WARP*>(c.range->GetChild(2));
        ASSERT_NE(warp, nullptr);
        EXPECT_EQ(testsupport::WeightsOf(warp), (std::vector<int32_t>{1, 1, 1, 2}));
        EXPECT_NE(dynamic_cast<const O2::MOVE_DISTANCE*>(c.range->GetChild(0)), nullptr);
        EXPECT_NE(dynamic_cast<const O2::MOVE_SIDE*>(c.range->GetChild(1)), nullptr);
        EXPECT_NE(dynamic_cast<const O2::ATTACK_WARP*>(c.range->GetChild(3)), nullptr);
        EXPECT_NE(dynamic_cast<const O2::STAND_GRAPPLE*>(c.range->GetChild(4)), nullptr);
    }
}

TEST_F(Ouse2TreeTest, BothListsNameTheActsAlikeSoEveryActTranslatesToItself)
{
    ASSERT_EQ(host->GetActTableLength(), Ouse2Act::kCount);
    for (int32_t act = 0; act < Ouse2Act::kCount; ++act)
        EXPECT_EQ(host->actTable.first[act], act) << act;
    EXPECT_EQ(host->decideModes.GetCount(), 6u);
    EXPECT_EQ(host->moveModes.GetCount(), 5u);
    EXPECT_EQ(host->macros.GetCount(), 14u);
}

TEST_F(Ouse2TreeTest, TheInstallationMoveOfInitSetsTheNormalModeAndEndsTheAct)
{
    EXPECT_EQ(ghost->blackboard.FindInt(ActKey::CurrentAct), Ouse2Act::INIT);
    EXPECT_EQ(ghost->blackboard.FindFloat(ActKey::ActTimeLimit), 1.0f);
    EXPECT_EQ(ghost->blackboard.FindInt(ActKey::Mode), ModeId("OUSE2_NORMAL_MODE"));
    EXPECT_TRUE(ghost->blackboard.FindBool(ActKey::EndActRequest));
    EXPECT_EQ(ghost->blackboard.FindInt(ActKey::CounterA), 0);
}

}  // namespace
