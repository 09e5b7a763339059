// The combat-tree composites HAKOME_G and HAKOME_K have alike, as templates
// over the kind (as group_f_shared_nodes.h): the two mode gates, the turn,
// the counter to a light hit in flight, the spacing from a crowding group
// member, the near-or-far move, the plain side and up-down selectors, and
// the roles of the flying range actions.
// The kind's numbers where they differ are its HakomeRow. Each kind's
// classes of these names derive from them and add nothing. Defined and
// instantiated for the two kinds in hakome_nodes.cpp.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_leaf_macros.h"
#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_f/group_f_names.h"

namespace CharacterAct::GroupF {

// What the shared composites of the two kinds take from the kind.
struct HakomeRow {
    int32_t flyingMode;
    int32_t crawlMode;
    // HAKOME_G's counter raises the warp pressure by one at every Run.
    bool counterRaisesWarpPressure;
};
HakomeRow HakomeRowOf(GroupFKind kind);

QM_ACT_KIND_GATE(GroupFKind, FlyingModeGate);
QM_ACT_KIND_GATE(GroupFKind, CrawlModeGate);
// Beyond 60 degrees off the facing.
QM_ACT_KIND_GATE(GroupFKind, HakomeTurnAction);

// The rise tried before the fall (MOVE_UPDOWN), and the two side steps.
template <GroupFKind K>
class MoveUpDownSelector : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
template <GroupFKind K>
class MoveSidewaysSelector : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
};

// The answer to a light hit in flight, while nobody else engages: the
// attack when the target is nearer than 400 and within 60 degrees of the
// head, the attack warp otherwise.
template <GroupFKind K>
class CounterAttack : public RoleSelector<Act::PriorityBehaviorSelector, 2> {
public:
    enum Role : int32_t { kAttackWarp, kFlyingAttack };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Spacing from a group member closer than 45: the move by its bearing.
template <GroupFKind K>
class OverlapCheck : public RoleSelector<Act::PriorityBehaviorSelector, 4> {
public:
    enum Role : int32_t { kMoveToTarget, kMoveBack, kMoveLeft, kMoveRight };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Toward a target 300 or more away, back from a nearer one.
template <GroupFKind K>
class MoveNormal : public RoleSelector<Act::RandomBehaviorSelector, 2> {
public:
    enum Role : int32_t { kMoveToTarget, kMoveBack };
    using RoleSelector::RoleSelector;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// The flying range actions' children by role, alike in both kinds (the
// shared tree shape builds them); each kind weighs them its own way.
template <GroupFKind K>
class FlyingLongRange : public RoleSelector<Act::RandomBehaviorSelector, 5> {
public:
    enum Role : int32_t { kMoveNormal, kMoveSideways, kMoveUpDown, kAttackWarp, kWarpRandom };
    using RoleSelector::RoleSelector;
};
template <GroupFKind K>
class FlyingShortRange : public RoleSelector<Act::RandomBehaviorSelector, 4> {
public:
    enum Role : int32_t { kMoveNormal, kFlyingAttack, kAttackWarp, kWarpRandom };
    using RoleSelector::RoleSelector;
};

}  // namespace CharacterAct::GroupF
