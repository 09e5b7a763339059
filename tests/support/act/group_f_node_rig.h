// Runs group F's shared nodes of any kind from one table: a node of a
// kind's class is made on the stack, asked its Check and run. Tables of
// runners are indexed by CharacterAct::GroupF::GroupFKind.
//
// Header-only; for test programs that link the game.
#pragma once
#include <cstdint>
#include <type_traits>

#include "character/act/behavior_node.h"

#include "character/act/blackboard.h"
#include "act/group_f/group_f_names.h"
#include "act/group_f/group_f_numbers.h"
#include "act/group_f/hakome_g_shared_nodes.h"
#include "act/group_f/hakome_k_shared_nodes.h"
#include "act/group_f/jishou_g_shared_nodes.h"
#include "act/group_f/jishou_k_shared_nodes.h"
#include "act/group_f/kubitsuri_g_shared_nodes.h"
#include "act/group_f/kubitsuri_k_shared_nodes.h"
#include "act/group_f/tobiori_g_shared_nodes.h"
#include "act/group_f/tobiori_k_shared_nodes.h"
#include "act/group_f/yuukon_k_shared_nodes.h"

namespace testsupport {

struct GroupFNodeResult {
    bool checked;
    int32_t answer;
};

// Check, then Run (whatever the Check answered).
template <class T>
GroupFNodeResult RunGroupFNode(Act::Blackboard& blackboard)
{
    T node;
    const bool checked = node.Check(blackboard);
    return GroupFNodeResult{checked, node.Run(blackboard)};
}
// Check only.
template <class T>
bool CheckGroupFNode(Act::Blackboard& blackboard)
{
    T node;
    return node.Check(blackboard);
}

// A child that records that its parent's selection ran it.
class GroupFProbeLeaf final : public Act::behavior_macro_detail::action_node {
public:
    explicit GroupFProbeLeaf(int32_t* runs, int32_t answer = Act::kBehaviorSuccess) : m_runs(runs), m_answer(answer) {}
    int32_t Run(Act::Blackboard&) override
    {
        ++*m_runs;
        return m_answer;
    }

private:
    int32_t* m_runs;
    int32_t m_answer;
};

// Check and Run of a node that, when it is a composite, holds one probe
// child answering `childAnswer`; `*childRuns` counts the child's runs.
// The node lives in the behaviour arena (an ArenaScope must be open).
template <class T>
GroupFNodeResult RunGroupFNodeOverProbe(Act::Blackboard& blackboard, int32_t* childRuns, int32_t childAnswer)
{
    T* node = Act::NewBehaviorNode<T>();
    if (node == nullptr)
        return GroupFNodeResult{false, -1};
    if constexpr (std::is_base_of_v<Act::CompositeBehaviorNode, T>)
        Act::AddBehaviorChild<GroupFProbeLeaf>(node, childRuns, childAnswer);
    const bool checked = node->Check(blackboard);
    const GroupFNodeResult result{checked, node->Run(blackboard)};
    Act::DeleteBehaviorNode(node);
    return result;
}
using GroupFProbeRunner = GroupFNodeResult (*)(Act::Blackboard&, int32_t*, int32_t);

using GroupFNodeRunner = GroupFNodeResult (*)(Act::Blackboard&);
using GroupFNodeCheck = bool (*)(Act::Blackboard&);

// The table of a node every kind has, in kind order.
#define GROUP_F_NODE_TABLE(WHAT, NODE)                                                                  \
    {                                                                                                   \
        &WHAT<CharacterAct::HAKOME_K_ComBehavior::NODE>, &WHAT<CharacterAct::HAKOME_G_ComBehavior::NODE>, \
            &WHAT<CharacterAct::KUBITSURI_K_ComBehavior::NODE>,                                         \
            &WHAT<CharacterAct::KUBITSURI_G_ComBehavior::NODE>,                                         \
            &WHAT<CharacterAct::TOBIORI_K_ComBehavior::NODE>, &WHAT<CharacterAct::TOBIORI_G_ComBehavior::NODE>, \
            &WHAT<CharacterAct::JISHOU_K_ComBehavior::NODE>, &WHAT<CharacterAct::JISHOU_G_ComBehavior::NODE>, \
            &WHAT<CharacterAct::YUUKON_K_ComBehavior::NODE>,                                            \
    }

}  // namespace testsupport
