// Group F's event nodes: a macro requested from outside the tree becomes an
// act through the kind's event row; the event mode holds the tree in EVENT
// until the event act's timer has run out.
#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/shared/event_rows.h"
#include "act/group_f/shared/group_f_kind_table.h"
#include "act/group_f/shared/group_f_shared_nodes.h"
#include "act/group_f/shared/node_steps.h"
#include "qmgl/core/math/random_index.h"

namespace CharacterAct::GroupF {
namespace {

// KUBITSURI_G's warp out of its dash appearance: any angle at 400 units.
constexpr float kKgDashWarpAngleMin = -180.0f;
constexpr float kKgDashWarpAngleMax = 180.0f;
constexpr float kKgDashWarpDistance = 400.0f;
constexpr float kKgDashWarpTime = 1.0f;

// The event warp a row's placement asks for; false for none.
bool EventWarpOf(EventPlacement placement, EventWarp* warp)
{
    switch (placement) {
    case EventPlacement::kNone: return false;
    case EventPlacement::kAppear: *warp = EventWarp::kAppear; return true;
    case EventPlacement::kBehind: *warp = EventWarp::kBackAppear; return true;
    case EventPlacement::kSurprise: *warp = EventWarp::kSurpriseAppear; return true;
    case EventPlacement::kWatchWarp: *warp = EventWarp::kWatchMove; return true;
    }
    return false;
}

void WritePlacement(Act::Blackboard& blackboard, EventPlacement placement)
{
    EventWarp warp{};
    if (EventWarpOf(placement, &warp))
        RequestEventWarp(blackboard, warp);
}

// The request in RequestedMacro through the kind's rows, which it clears;
// the row's answer (failure for a macro without a row).
int32_t RunEventRequest(Act::Blackboard& blackboard, GroupFKind kind)
{
    int32_t& macro = blackboard.GetInt(KeysF::RequestedMacro);
    const EventRow* row = FindEventRow(kind, macro);
    macro = -1;
    if (row == nullptr)
        return Act::kBehaviorFailure;
    if (row->mode != kKeepMode)
        SetMode(blackboard, row->mode);
    if ((row->flags & kEventEndsAct) != 0) {
        blackboard.GetBool(KeysF::ActEndRequest) = true;
    } else if ((row->flags & kEventHitKnife) != 0 && blackboard.FindInt(KeysF::HitPoints) <= 0) {
        SetAct(blackboard, row->deadAct, row->time);
    } else {
        SetAct(blackboard, row->act, row->time);
        if ((row->flags & kEventClearsSecondary) != 0)
            blackboard.GetInt(KeysF::SecondaryPressure) = 0;
    }
    WritePlacement(blackboard, row->placement);
    return (row->flags & kEventAnswersFailure) != 0 ? Act::kBehaviorFailure : Act::kBehaviorSuccess;
}

bool HasRequest(const Act::Blackboard& blackboard) { return blackboard.FindInt(KeysF::RequestedMacro) >= 0; }

// KUBITSURI_G after its event: out of a grasp it fades away; out of its
// dash appearance it warps.
int32_t EndKubitsuriGEvent(Act::Blackboard& blackboard)
{
    using namespace KubitsuriGAct;
    const int32_t act = blackboard.FindInt(KeysF::CurrentAct);
    if (act == GRASP) {
        SetAct(blackboard, EVENT_GRASP_OUT_FADEOUT, kNoTimeLimit);
        return Act::kBehaviorSuccess;
    }
    SetMode(blackboard, KubitsuriGMode::GROUND);
    if (act != EVENT_RYOKA_HANGED_DASH_APPEAR)
        return Act::kBehaviorFailure;
    blackboard.GetInt(KeysF::CurrentAct) = WARP_RANDOM;
    blackboard.GetFloat(KeysF::ActAngle) = Math::RandomRange(kKgDashWarpAngleMin, kKgDashWarpAngleMax);
    blackboard.GetFloat(KeysF::ActDistance) = kKgDashWarpDistance;
    blackboard.GetFloat(KeysF::ActTimer) = kKgDashWarpTime;
    return Act::kBehaviorSuccess;
}

int32_t EndKubitsuriKEvent(Act::Blackboard& blackboard)
{
    if (blackboard.FindInt(KeysF::CurrentAct) == KubitsuriKAct::GRASP) {
        SetAct(blackboard, KubitsuriKAct::EVENT_GRASP_OUT_FADEOUT, kNoTimeLimit);
        return Act::kBehaviorSuccess;
    }
    SetMode(blackboard, KubitsuriKMode::GROUND);
    return Act::kBehaviorFailure;
}

}  // namespace

template <GroupFKind K>
bool EventSelector<K>::Check(Act::Blackboard& blackboard)
{
    return HasRequest(blackboard) || ModeOf(blackboard) == RowOf(K).eventMode;
}

template <GroupFKind K>
bool EventLeaf<K>::Check(Act::Blackboard& blackboard)
{
    return HasRequest(blackboard);
}

template <GroupFKind K>
int32_t EventLeaf<K>::Run(Act::Blackboard& blackboard)
{
    return RunEventRequest(blackboard, K);
}

template <GroupFKind K>
bool CheckEventBeginLeaf<K>::Check(Act::Blackboard& blackboard)
{
    return HasRequest(blackboard);
}

template <GroupFKind K>
int32_t CheckEventBeginLeaf<K>::Run(Act::Blackboard& blackboard)
{
    return RunEventRequest(blackboard, K);
}

template <GroupFKind K>
int32_t CheckEventEndLeaf<K>::Run(Act::Blackboard& blackboard)
{
    if (blackboard.FindFloat(KeysF::ActTimer) > 0.0f)
        return Act::kBehaviorSuccess;
    if constexpr (K == kKubitsuriG) {
        return EndKubitsuriGEvent(blackboard);
    } else if constexpr (K == kKubitsuriK) {
        return EndKubitsuriKEvent(blackboard);
    } else {
        SetMode(blackboard, RowOf(K).postEventMode);
        return Act::kBehaviorFailure;
    }
}

#define GROUP_F_EVENT_NODES(K)            \
    template class EventSelector<K>;      \
    template class CheckEventBeginLeaf<K>; \
    template class CheckEventEndLeaf<K>;
GROUP_F_EVENT_NODES(kHakomeK)
GROUP_F_EVENT_NODES(kHakomeG)
GROUP_F_EVENT_NODES(kKubitsuriK)
GROUP_F_EVENT_NODES(kKubitsuriG)
GROUP_F_EVENT_NODES(kTobioriK)
GROUP_F_EVENT_NODES(kTobioriG)
GROUP_F_EVENT_NODES(kJishouK)
GROUP_F_EVENT_NODES(kJishouG)
#undef GROUP_F_EVENT_NODES
template class EventLeaf<kYuukonK>;

}  // namespace CharacterAct::GroupF
