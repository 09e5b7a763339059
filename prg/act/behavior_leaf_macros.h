// One-line declarations of a kind's node classes, for the trees whose
// nodes are many and alike in form: each declares the class NAME in the
// current namespace, final, of the node model. A leaf's Check and Run
// (QM_ACT_CHECKED_LEAF) or Run alone (QM_ACT_PLAIN_LEAF, a leaf whose Check
// always passes), or a composite's Check (QM_ACT_GATE) or Check and Run
// (QM_ACT_SELECTOR), are the kind's.
//
// Thread rules: as the node model's (update thread only).
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"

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

// A composite of the node model (BASE: PriorityBehaviorSelector,
// RandomBehaviorSelector, ...) that adds its own Check.
#define QM_ACT_GATE(NAME, BASE)                               \
    class NAME final : public ::Act::BASE {                   \
    public:                                                   \
        using BASE::BASE;                                     \
        bool Check(::Act::Blackboard& blackboard) override;   \
    }
// A composite with its own Check and Run.
#define QM_ACT_SELECTOR(NAME, BASE)                           \
    class NAME final : public ::Act::BASE {                   \
    public:                                                   \
        using BASE::BASE;                                     \
        bool Check(::Act::Blackboard& blackboard) override;   \
        int32_t Run(::Act::Blackboard& blackboard) override;  \
    }

// The same as class templates over a kind, for the nodes twin kinds share
// (KIND: the twins' enum, the template's parameter K): the kinds' classes
// derive from these. QM_ACT_KIND_CHECK_LEAF leaves the Run to the kind.
#define QM_ACT_KIND_CHECKED_LEAF(KIND, NAME)                        \
    template <KIND K>                                               \
    class NAME : public ::Act::behavior_macro_detail::action_node { \
    public:                                                         \
        using action_node::action_node;                             \
        bool Check(::Act::Blackboard& blackboard) override;         \
        int32_t Run(::Act::Blackboard& blackboard) override;        \
    }
#define QM_ACT_KIND_PLAIN_LEAF(KIND, NAME)                          \
    template <KIND K>                                               \
    class NAME : public ::Act::behavior_macro_detail::action_node { \
    public:                                                         \
        using action_node::action_node;                             \
        int32_t Run(::Act::Blackboard& blackboard) override;        \
    }
#define QM_ACT_KIND_CHECK_LEAF(KIND, NAME)                          \
    template <KIND K>                                               \
    class NAME : public ::Act::behavior_macro_detail::action_node { \
    public:                                                         \
        using action_node::action_node;                             \
        bool Check(::Act::Blackboard& blackboard) override;         \
    }
#define QM_ACT_KIND_GATE(KIND, NAME)                                \
    template <KIND K>                                               \
    class NAME : public ::Act::PriorityBehaviorSelector {           \
    public:                                                         \
        using PriorityBehaviorSelector::PriorityBehaviorSelector;   \
        bool Check(::Act::Blackboard& blackboard) override;         \
    }
