// One-line declarations of a kind's leaf classes, for the trees whose
// leaves are many and alike in form: each declares the class NAME in the
// current namespace, a final leaf of the node model whose Check and Run
// (QM_ACT_CHECKED_LEAF) or Run alone (QM_ACT_PLAIN_LEAF, a leaf whose Check
// always passes) the kind defines.
//
// Thread rules: as the node model's (update thread only).
#pragma once
#include <cstdint>

#include "act/behavior_node.h"

#define QM_ACT_CHECKED_LEAF(NAME)                                         \
    class NAME final : public ::Act::behavior_macro_detail::action_node { \
    public:                                                               \
        using action_node::action_node;                                   \
        bool Check(::Act::Blackboard& blackboard) override;               \
        int32_t Run(::Act::Blackboard& blackboard) override;              \
    }

#define QM_ACT_PLAIN_LEAF(NAME)                                           \
    class NAME final : public ::Act::behavior_macro_detail::action_node { \
    public:                                                               \
        using action_node::action_node;                                   \
        int32_t Run(::Act::Blackboard& blackboard) override;              \
    }
