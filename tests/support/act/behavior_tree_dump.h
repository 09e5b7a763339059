// A behaviour host's trees written out node by node, for tests that compare
// two builds or count what a build made: each node's class (its type name),
// value and depth in push order, root by root, followed by the host's act
// table and list ids.
//
// Header-only; for test programs that link the game.
#pragma once
#include <cstdint>
#include <string>
#include <typeinfo>

#include "character/act/behavior_node.h"
#include "character/act/act_macro_data_behavior.h"

namespace testsupport {

// One line per node: depth, class, value; children in push order.
inline void AppendTreeDump(const Act::BehaviorNode* node, int32_t depth, std::string* out)
{
    if (node == nullptr) {
        *out += std::to_string(depth) + " null\n";
        return;
    }
    *out += std::to_string(depth) + " " + typeid(*node).name() + " " + std::to_string(node->GetPriority()) + "\n";
    if (const auto* composite = dynamic_cast<const Act::CompositeBehaviorNode*>(node)) {
        for (int32_t i = 0; i < composite->GetChildCount(); ++i)
            AppendTreeDump(composite->GetChild(i), depth + 1, out);
    }
}

inline std::string DumpTree(const Act::BehaviorNode* root)
{
    std::string out;
    AppendTreeDump(root, 0, &out);
    return out;
}

// The nodes of a subtree, the root included (0 for null).
inline int32_t CountTreeNodes(const Act::BehaviorNode* node)
{
    if (node == nullptr)
        return 0;
    int32_t count = 1;
    if (const auto* composite = dynamic_cast<const Act::CompositeBehaviorNode*>(node)) {
        for (int32_t i = 0; i < composite->GetChildCount(); ++i)
            count += CountTreeNodes(composite->GetChild(i));
    }
    return count;
}

// The nodes of all four trees of a host.
inline int32_t CountHostNodes(const Character::ActMacroDataBehavior& host)
{
    return CountTreeNodes(host.comRoot) + CountTreeNodes(host.moveRoot) + CountTreeNodes(host.initializeRoot) +
           CountTreeNodes(host.padControlRoot);
}

inline void AppendListDump(const char* title, const Character::ActNameList& list, std::string* out)
{
    *out += title;
    for (uint64_t i = 0; i < list.GetCount(); ++i)
        *out += " " + std::to_string(list.GetId(i));
    *out += "\n";
}

// The four trees, then the act table and the three lists' ids.
inline std::string DumpHost(const Character::ActMacroDataBehavior& host)
{
    std::string out = "decide\n" + DumpTree(host.comRoot) + "move\n" + DumpTree(host.moveRoot) + "initialize\n" +
                      DumpTree(host.initializeRoot) + "pad\n" + DumpTree(host.padControlRoot) + "acts";
    for (const int32_t* entry = host.actTable.first; entry != host.actTable.end; ++entry)
        out += " " + std::to_string(*entry);
    out += "\n";
    AppendListDump("decide modes", host.decideModes, &out);
    AppendListDump("move modes", host.moveModes, &out);
    AppendListDump("macros", host.macros, &out);
    return out;
}

}  // namespace testsupport
