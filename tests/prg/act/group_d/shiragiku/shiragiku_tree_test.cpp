// SHIRAGIKU's trees as its builder makes them: the outline with every
// node's value, the class census, and types 60 and 61 alike.
#include "act/group_d/shiragiku/shiragiku_behavior.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <typeinfo>

#include "act/ghost_tree_helpers.h"
#include "act/group_d/group_d_builders.h"
#include "support/act/behavior_tree_dump.h"
#include "support/act/fake_character_world.h"

namespace {

namespace Shira = CharacterAct::SHIRAGIKU_ComBehavior;

// The class name without its namespaces.
std::string ShiragikuShortName(const Act::BehaviorNode& node)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : typeid(node).name();
    std::free(demangled);
    const size_t colon = name.rfind("::");
    const std::string owner = colon == std::string::npos ? "" : name.substr(0, colon);
    const std::string leaf = colon == std::string::npos ? name : name.substr(colon + 2);
    return owner.ends_with("SHIRAGIKU_MoveBehavior") ? "Move" + leaf : leaf;
}

// One line per node: indentation by depth, the class and its value.
void ShiragikuOutline(const Act::BehaviorNode* node, int32_t depth, std::string* out)
{
    if (node == nullptr)
        return;
    *out += std::string(static_cast<size_t>(depth) * 2, ' ') + ShiragikuShortName(*node) + " " +
            std::to_string(node->GetPriority()) + "\n";
    if (const auto* composite = dynamic_cast<const Act::CompositeBehaviorNode*>(node)) {
        for (int32_t i = 0; i < composite->GetChildCount(); ++i)
            ShiragikuOutline(composite->GetChild(i), depth + 1, out);
    }
}

void ShiragikuCensus(const Act::BehaviorNode* node, std::map<std::string, int32_t>* objects,
                     std::map<std::string, char>* kinds)
{
    if (node == nullptr)
        return;
    const std::string name = ShiragikuShortName(*node);
    ++(*objects)[name];
    char kind = 'L';
    if (dynamic_cast<const Act::RandomBehaviorSelector*>(node) != nullptr)
        kind = 'R';
    else if (dynamic_cast<const Act::PriorityBehaviorSelector*>(node) != nullptr)
        kind = 'P';
    (*kinds)[name] = kind;
    if (const auto* composite = dynamic_cast<const Act::CompositeBehaviorNode*>(node)) {
        for (int32_t i = 0; i < composite->GetChildCount(); ++i)
            ShiragikuCensus(composite->GetChild(i), objects, kinds);
    }
}

constexpr const char* kShiragikuOutline = R"(Root 1
  EVENT 1
  FAKE_SHIRAGIKU_BORN_MOVE 1
  GRASP 1
  CHECK_STATUS 1
  FACE_DOWN 1
  DAMAGE_REACTION_L 1
  DEAD_REACTION 1
  DAMAGE_REACTION_S 1
  FAKE_SHIRAGIKU_MOVE_TO_ATTACK 1
  SUMMON_FAKE_1ST_TRANSITION 1
    FAKE_SUMMON_1ST_HIDE_STAND 1
  SUMMON_FAKE_TRANSITION 1
    FAKE_SUMMON_HIDE_STAND 1
  PUSH_ATTACK_TRANSITION 1
    SUMMON_DOLL_DOWN_GRAPPLE 1
  HIDE_ATTACK_TRANSITION 1
    HIDE_ATTACK_TRANSITION_WARP 1
    SHOW_WARP_DOLL_GET 1
  CREATE_DOLL_WARP_TRANSITION 1
  SAFE_WARP 1
  DOWN_GRAPPLE 1
    SUMMON_DOLL_DOWN_GRAPPLE 1
  SHOW_FACE_MODE 1
    SHOW_TURN 1
      SHOW_TURN_LEFT 1
      SHOW_TURN_RIGHT 1
    SHOW_BACK_MOVE_WARP 1
    SHOW_CREATE_DOLL_WARP 1
    SHOW_LONG_RANGE_ACTION 1
      SHOW_MOVE_TO_TARGET 10
      SHOW_FRONT_MOVE_WARP 10
    SHOW_MIDDLE_RANGE_ACTION 1
      SHOW_MOVE_TO_TARGET 1
      SHOW_FRONT_MOVE_WARP 1
      SHOW_LEFT_MOVE_WARP 1
      SHOW_RIGHT_MOVE_WARP 1
      SHOW_STAND 1
      SHOW_WARP_DOLL_GET 1
    SHOW_SHORT_RANGE_ACTION 1
      SHOW_MOVE_TO_TARGET 1
      SHOW_FRONT_MOVE_WARP 1
      SHOW_LEFT_MOVE_WARP 1
      SHOW_RIGHT_MOVE_WARP 1
      SHOW_STAND 1
      SHOW_ATTACK 1
      SHOW_STAND_GRAPPLE 1
      SHOW_WARP_DOLL_GET 1
    SHOW_STAND 1
  HIDE_FACE_MODE 1
    SUMMON_FAKE_1ST 1
    HIDE_TURN 1
      HIDE_TURN_MOVE_LEFT 1
      HIDE_TURN_MOVE_RIGHT 1
    HIDE_BACK_MOVE_WARP 1
    HIDE_CREATE_DOLL_WARP 1
    HIDE_LONG_RANGE_ACTION 1
      HIDE_MOVE_TO_TARGET 1
      HIDE_FRONT_MOVE_WARP 1
      HIDE_PEEK 1
      HIDE_WARP_ATTACK 1
      HIDE_WARP_STAND_GRAPPLE 1
      SUMMON_FAKE 1
    HIDE_MIDDLE_RANGE_ACTION 1
      HIDE_MOVE_TO_TARGET 1
      HIDE_FRONT_MOVE_WARP 1
      HIDE_LEFT_MOVE_WARP 1
      HIDE_RIGHT_MOVE_WARP 1
      HIDE_PEEK 1
      HIDE_WARP_ATTACK 1
      HIDE_WARP_STAND_GRAPPLE 1
      SUMMON_FAKE 1
    HIDE_SHORT_RANGE_ACTION 1
      HIDE_MOVE_TO_TARGET 1
      HIDE_FRONT_MOVE_WARP 1
      HIDE_LEFT_MOVE_WARP 1
      HIDE_RIGHT_MOVE_WARP 1
      HIDE_STAND 1
      HIDE_ATTACK 1
      HIDE_STAND_GRAPPLE 1
      HIDE_WARP_ATTACK 1
      HIDE_WARP_STAND_GRAPPLE 1
      SUMMON_FAKE 1
    HIDE_STAND 1
  SHOW_STAND 1
  HIDE_STAND 1
)";

class ShiragikuTreeTest : public testsupport::FakeCharacterWorld {
protected:
    Character::ActMacroDataBehavior* Host(int32_t type)
    {
        Character::CharacterObject* c = Spawn(type, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        EXPECT_NE(c, nullptr);
        return c != nullptr ? HostOf(c) : nullptr;
    }
};

TEST_F(ShiragikuTreeTest, TheDecisionTreeFollowsTheOutlineWithEveryValue)
{
    const uint32_t dropped = CharacterAct::GetDroppedNodeCount();
    Character::ActMacroDataBehavior* host = Host(60);
    ASSERT_NE(host, nullptr);
    std::string outline;
    ShiragikuOutline(host->comRoot, 0, &outline);
    EXPECT_EQ(outline, kShiragikuOutline);
    std::string pad;
    ShiragikuOutline(host->padControlRoot, 0, &pad);
    EXPECT_EQ(pad, "PadControl 1\n  DAMAGE_REACTION_L 1\n  PAD_CONTROL 1\n");
    EXPECT_EQ(ShiragikuShortName(*host->initializeRoot), "Initialize");
    EXPECT_EQ(ShiragikuShortName(*host->moveRoot), "MoveRoot");
    EXPECT_EQ(testsupport::CountHostNodes(*host), 91);
    EXPECT_EQ(CharacterAct::GetDroppedNodeCount(), dropped);
}

// 63 classes: 46 leaves, 11 priority and 6 random selectors; every
// occurrence is an object of its own.
TEST_F(ShiragikuTreeTest, SixtyThreeClassesAndTheRepeatedLeavesAreSeparateObjects)
{
    Character::ActMacroDataBehavior* host = Host(60);
    ASSERT_NE(host, nullptr);
    std::map<std::string, int32_t> objects;
    std::map<std::string, char> kinds;
    for (const Act::BehaviorNode* root : {host->comRoot, host->moveRoot, host->initializeRoot, host->padControlRoot})
        ShiragikuCensus(root, &objects, &kinds);
    std::map<char, int32_t> byKind;
    for (const auto& [name, kind] : kinds)
        ++byKind[kind];
    EXPECT_EQ(kinds.size(), 63u);
    EXPECT_EQ(byKind['L'], 46);
    EXPECT_EQ(byKind['P'], 11);
    EXPECT_EQ(byKind['R'], 6);
    EXPECT_EQ(objects["SHOW_MOVE_TO_TARGET"], 3);
    EXPECT_EQ(objects["HIDE_STAND"], 3);
    EXPECT_EQ(objects["SHOW_STAND"], 4);
    EXPECT_EQ(objects["SUMMON_DOLL_DOWN_GRAPPLE"], 2);
    EXPECT_EQ(objects["DAMAGE_REACTION_L"], 2);
    std::set<const Act::BehaviorNode*> distinct;
    std::function<void(const Act::BehaviorNode*)> walk = [&](const Act::BehaviorNode* n) {
        EXPECT_TRUE(distinct.insert(n).second);
        if (const auto* c = dynamic_cast<const Act::CompositeBehaviorNode*>(n)) {
            for (int32_t i = 0; i < c->GetChildCount(); ++i)
                walk(c->GetChild(i));
        }
    };
    walk(host->comRoot);
    EXPECT_EQ(distinct.size(), 86u);
}

TEST_F(ShiragikuTreeTest, BothTypesGetTheSameTrees)
{
    Character::ActMacroDataBehavior* first = Host(60);
    Character::ActMacroDataBehavior* second = Host(61);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(testsupport::DumpHost(*first), testsupport::DumpHost(*second));
}

}  // namespace
