#include "game/touch/touch_flow_transitions.h"

#include <utility>

namespace Game::Touchmode {

const char* const kFlowStateNames[kFlowStateCount] = {
    "PREACT",    "PREOUT",   "IN",      "WAIT", "MOVE",      "SUCCESS", "FAILED", "GHOSTHOLD",
    "GHOSTDISP", "POSTMOVE", "POSTACT", "OUT",  "GHOST_OUT", "CANCEL",  "END",
};

namespace {

FlowTransition MakeTransition(int32_t from, int32_t to, FlowCallable test, FlowCallable leave, FlowCallable enter)
{
    FlowTransition transition;
    transition.from = from;
    transition.to = to;
    transition.callableCount = kFlowTransitionCallables;
    transition.callables = std::make_unique<FlowCallableBlock>();
    (*transition.callables)[kFlowTest] = std::move(test);
    (*transition.callables)[kFlowLeaveAction] = std::move(leave);
    (*transition.callables)[kFlowEnterAction] = std::move(enter);
    return transition;
}

const std::forward_list<FlowTransitionNode> kNoTransitions;

}  // namespace

const std::forward_list<FlowTransitionNode>& FlowTransitionLists::GetList(int32_t state) const
{
    if (state < 0 || static_cast<uint32_t>(state) >= GetStateCount())
        return kNoTransitions;
    return m_lists[static_cast<uint32_t>(state)];
}

FlowTransition MakeTransitionSuccessToPostAct(FlowCallable test, FlowCallable leave, FlowCallable enter)
{
    return MakeTransition(kFlowSuccess, kFlowPostAct, std::move(test), std::move(leave), std::move(enter));
}

FlowTransition MakeTransitionGhostDispToCancel(FlowCallable test, FlowCallable leave, FlowCallable enter)
{
    return MakeTransition(kFlowGhostDisp, kFlowCancel, std::move(test), std::move(leave), std::move(enter));
}

FlowTransition MakeTransitionPreActToSuccess(FlowCallable test, FlowCallable leave, FlowCallable enter)
{
    return MakeTransition(kFlowPreAct, kFlowSuccess, std::move(test), std::move(leave), std::move(enter));
}

bool AddTransition(FlowTransition& transition, FlowTransitionLists& lists)
{
    // Compared as unsigned, so a negative source state is refused too.
    const uint32_t from = static_cast<uint32_t>(transition.from);
    if (from >= lists.GetStateCount() || transition.callables == nullptr)
        return false;
    lists.MutableList(from).push_front(FlowTransitionNode{transition.to, std::move(transition.callables)});
    transition.callableCount = 0;
    return true;
}

}  // namespace Game::Touchmode
