// The node families group E's kinds share, as bases a kind's classes
// derive from: each fixes the family's Check (and, where the family's Run
// differs between kinds only by act number, its Run) over the kind's
// values. A kind's class adds nothing but its name, or its own Run where
// it has one. Every family node answers its Run with success
// unless its family says otherwise, and keeps no state of its own.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/group_e/group_e_family_steps.h"

namespace CharacterAct::GroupE {

using Leaf = Act::behavior_macro_detail::action_node;

// Damage and death checks; the Runs are the kinds'.
class DeadCheckLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override { return IsDead(blackboard); }
};
class MorrowCheckLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override { return HasMorrowHit(blackboard); }
};
class LargeHitCheckLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override { return HasLargeHit(blackboard); }
};
// A random composite that answers a small hit.
class SmallHitSelector : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override { return HasSmallHitOnly(blackboard); }
};

// GRASP: the kind's grasp act with no time limit while the link asks.
template <int32_t GraspAct>
class GraspLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override { return HasGraspRequest(blackboard); }
    int32_t Run(Act::Blackboard& blackboard) override
    {
        RequestAct(blackboard, GraspAct, 0.0f);
        return Act::kBehaviorSuccess;
    }
};

// BUDDY_GRAPPLE, BUDDY_GRASP_TRANSITION (over BUDDY_TO_SAFE) and
// BUDDY_TO_SAFE.
template <int32_t BuddyGrappleAct>
class BuddyGrappleLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override { return PassesBuddyGrapple(blackboard); }
    int32_t Run(Act::Blackboard& blackboard) override
    {
        RequestAct(blackboard, BuddyGrappleAct, kNoTimeLimit);
        return Act::kBehaviorSuccess;
    }
};
template <int32_t GraspAct>
class BuddyGraspTransitionSelector : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override { return IsBuddyGraspHandOver(blackboard, GraspAct); }
};
template <int32_t BuddyToSafeAct>
class BuddyToSafeLeaf : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override
    {
        RequestAct(blackboard, BuddyToSafeAct, kBuddyToSafeTime);
        return Act::kBehaviorSuccess;
    }
};

// SAFE_WARP: the kind's safe-warp act with the wander parameters.
template <int32_t SafeWarpAct>
class SafeWarpLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override { return PassesSafeWarp(blackboard); }
    int32_t Run(Act::Blackboard& blackboard) override
    {
        RequestSafeWarp(blackboard, SafeWarpAct);
        return Act::kBehaviorSuccess;
    }
};

// CHECK_STATUS: holds the act while its time runs; a small hit lets the
// nodes below decide (a kind may give its own Run).
class StatusHoldLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// EVENT as a priority composite (over CHECK_EVENT_BEGIN, ..., 
// CHECK_EVENT_END): a posted macro or the kind's event mode.
template <int32_t EventMode>
class EventSelector : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override { return IsEventPending(blackboard, EventMode); }
};
// CHECK_EVENT_BEGIN's Check; its Run is the kind's macro table.
class EventBeginLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
};
// CHECK_EVENT_END: holds the event act while its time runs, then the
// normal mode.
class EventEndLeaf : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override { return EndEventWhenTimeIsUp(blackboard); }
};

// The range selectors' bands (Runs are the kinds').
template <class Selector>
class ShortRangeSelector : public Selector {
public:
    using Selector::Selector;
    bool Check(Act::Blackboard& blackboard) override { return IsShortRange(blackboard); }
};
template <class Selector>
class MiddleRangeSelector : public Selector {
public:
    using Selector::Selector;
    bool Check(Act::Blackboard& blackboard) override { return IsMiddleRange(blackboard); }
};
template <class Selector>
class LongRangeSelector : public Selector {
public:
    using Selector::Selector;
    bool Check(Act::Blackboard& blackboard) override { return IsLongRange(blackboard); }
};

// TURN_LEFT and TURN_RIGHT: the signed target angle past the kind's
// threshold (below it for the left, above for the right) asks for the
// kind's turn.
struct TurnValues {
    int32_t act;
    float time;
    float threshold;
};
template <TurnValues Values>
class TurnLeftLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override { return TargetAngleSigned(blackboard) < Values.threshold; }
    int32_t Run(Act::Blackboard& blackboard) override
    {
        RequestAct(blackboard, Values.act, Values.time);
        return Act::kBehaviorSuccess;
    }
};
template <TurnValues Values>
class TurnRightLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override { return TargetAngleSigned(blackboard) > Values.threshold; }
    int32_t Run(Act::Blackboard& blackboard) override
    {
        RequestAct(blackboard, Values.act, Values.time);
        return Act::kBehaviorSuccess;
    }
};

}  // namespace CharacterAct::GroupE
