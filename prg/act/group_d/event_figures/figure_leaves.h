// The node classes of the event figures' trees that are declared alike: a
// plain priority selector, a leaf with a Run of its own, and one with its
// own Check too. Each is default-constructed with value 1.
//
// The macros are for the declaring header alone: it #undefs all three at
// its end, so nothing that includes it sees them. This file is therefore
// read anew by each such header (no include guard; the definitions are
// identical each time).
#include <cstdint>

#include "character/act/behavior_node.h"

// A priority selector with the framework's Check and Run.
#define QM_FIGURE_SELECTOR(NAME)                                  \
    class NAME final : public Act::PriorityBehaviorSelector {     \
    public:                                                       \
        using PriorityBehaviorSelector::PriorityBehaviorSelector; \
    }

// A leaf with the default Check.
#define QM_FIGURE_RUN_LEAF(NAME)                                         \
    class NAME final : public Act::behavior_macro_detail::action_node { \
    public:                                                              \
        using action_node::action_node;                                  \
        int32_t Run(Act::Blackboard& blackboard) override;               \
    }

// A leaf with its own Check.
#define QM_FIGURE_LEAF(NAME)                                             \
    class NAME final : public Act::behavior_macro_detail::action_node { \
    public:                                                              \
        using action_node::action_node;                                  \
        bool Check(Act::Blackboard& blackboard) override;                \
        int32_t Run(Act::Blackboard& blackboard) override;               \
    }
