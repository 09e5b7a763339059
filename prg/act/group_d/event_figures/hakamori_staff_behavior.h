// The HAKAMORI_STAFF's decision tree (type 74): its act and mode numbers
// and its node classes. The staff stands, and vanishes ("DEAD") once
// photographed, once no HAKAMORI (type 37) is counted, after a minute of
// standing (the revive mode), or when its first two-second wait ends with
// the target far away. Its builder, BuildBehavior (group_d_builders.h),
// makes the four roots in the character arena and the rest in the
// behaviour arena. It has no macros.
//
// Leaves only write keys. Checks read keys without creating them.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_node.h"

namespace CharacterAct::HAKAMORI_STAFF_ComBehavior {

// Positions in both act lists.
namespace HakamoriStaffAct {
enum : int32_t {
    STAND = 0,
    DEAD = 1,
};
}  // namespace HakamoriStaffAct

// Positions in both mode lists.
namespace HakamoriStaffMode {
enum : int32_t {
    WAIT = 0,
    REVIVE = 1,
};
}  // namespace HakamoriStaffMode

using Leaf = Act::behavior_macro_detail::action_node;

class Root final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class PadControl final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};

// Leaves with the default Check.
#define QM_HAKAMORI_STAFF_RUN_LEAF(NAME)                   \
    class NAME final : public Leaf {                       \
    public:                                                \
        using Leaf::Leaf;                                  \
        int32_t Run(Act::Blackboard& blackboard) override; \
    }
QM_HAKAMORI_STAFF_RUN_LEAF(STAND);
QM_HAKAMORI_STAFF_RUN_LEAF(Initialize);
QM_HAKAMORI_STAFF_RUN_LEAF(PAD_CONTROL);
#undef QM_HAKAMORI_STAFF_RUN_LEAF

// Leaves with their own Check.
#define QM_HAKAMORI_STAFF_LEAF(NAME)                       \
    class NAME final : public Leaf {                       \
    public:                                                \
        using Leaf::Leaf;                                  \
        bool Check(Act::Blackboard& blackboard) override;  \
        int32_t Run(Act::Blackboard& blackboard) override; \
    }
QM_HAKAMORI_STAFF_LEAF(CHECK_STATUS);
QM_HAKAMORI_STAFF_LEAF(DEAD_REACTION);
#undef QM_HAKAMORI_STAFF_LEAF

// Appends CHECK_STATUS, DEAD_REACTION and STAND to `root`.
void BuildRootTree(Root* root);
// Appends PAD_CONTROL to `pad`.
void BuildPadTree(PadControl* pad);

}  // namespace CharacterAct::HAKAMORI_STAFF_ComBehavior
