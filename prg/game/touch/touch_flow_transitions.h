// The fifteen states of a touch flow, the transition record of its state
// machine, and the builders of the three fixed transitions the touch
// interactions add (SUCCESS -> POSTACT, GHOSTDISP -> CANCEL,
// PREACT -> SUCCESS).
//
// A transition carries three callables in one block: its test (the
// transition fires when it answers true), the action on leaving the source
// state and the action on entering the target. Each receives the event's
// payload. AddTransition hands a record's block to a list node at the head
// of its source state's list, so a later transition of a state is tried
// before earlier ones.
//
// Thread rules: update thread only; a machine's lists are built while its
// owner is constructed.
#pragma once
#include <array>
#include <cstdint>
#include <forward_list>
#include <functional>
#include <memory>
#include <vector>

namespace Game::Touchmode {

enum FlowState : int32_t {
    kFlowPreAct = 0,
    kFlowPreOut = 1,
    kFlowIn = 2,
    kFlowWait = 3,
    kFlowMove = 4,
    kFlowSuccess = 5,
    kFlowFailed = 6,
    kFlowGhostHold = 7,
    kFlowGhostDisp = 8,
    kFlowPostMove = 9,
    kFlowPostAct = 10,
    kFlowOut = 11,
    kFlowGhostOut = 12,
    kFlowCancel = 13,
    kFlowEnd = 14,
};
constexpr int32_t kFlowStateCount = 15;

// The names the touch-mode script uses for the states, by number.
extern const char* const kFlowStateNames[kFlowStateCount];

// One callable of a transition; the test's answer decides, the actions'
// answers are ignored.
using FlowCallable = std::function<bool(void* payload)>;

constexpr uint32_t kFlowTransitionCallables = 3;
enum FlowCallableSlot : uint32_t {
    kFlowTest = 0,
    kFlowLeaveAction = 1,
    kFlowEnterAction = 2,
};
using FlowCallableBlock = std::array<FlowCallable, kFlowTransitionCallables>;

struct FlowTransition {
    int32_t from = -1;
    int32_t to = -1;
    uint32_t callableCount = 0;
    std::unique_ptr<FlowCallableBlock> callables;  // null once handed to a list
};

// A node of a state's transition list.
struct FlowTransitionNode {
    int32_t to;
    std::unique_ptr<FlowCallableBlock> callables;
};

// The per-state transition lists of one machine.
class FlowTransitionLists {
public:
    explicit FlowTransitionLists(uint32_t stateCount) : m_lists(stateCount) {}
    uint32_t GetStateCount() const { return static_cast<uint32_t>(m_lists.size()); }
    // The state's list, most recently added first; empty outside the states.
    const std::forward_list<FlowTransitionNode>& GetList(int32_t state) const;
    std::forward_list<FlowTransitionNode>& MutableList(uint32_t state) { return m_lists[state]; }

private:
    std::vector<std::forward_list<FlowTransitionNode>> m_lists;
};

// A record of the three callables (moved into a new block).
FlowTransition MakeTransitionSuccessToPostAct(FlowCallable test, FlowCallable leave, FlowCallable enter);
FlowTransition MakeTransitionGhostDispToCancel(FlowCallable test, FlowCallable leave, FlowCallable enter);
FlowTransition MakeTransitionPreActToSuccess(FlowCallable test, FlowCallable leave, FlowCallable enter);

// Moves the record's callables into a node at the head of its source state's
// list. False, with the record unchanged, when the source state is not one
// of the lists' states (negative numbers included) or the record holds no
// callables.
bool AddTransition(FlowTransition& transition, FlowTransitionLists& lists);

}  // namespace Game::Touchmode
