// System::StateChart: a small table-driven state machine. States are
// numbered 0 to count-1; each has an optional handler and a list of
// transitions, tried in the order they were added. A transition fires on an
// update event when all its guards accept; it then runs its actions and
// moves to its target state, stays (kStateChartInternal) or does nothing
// more (kStateChartNone). Other event types never fire a transition.
//
// Building takes three phases: AllocateStates, AddTransition for every
// transition, Start. The chart's states and transition nodes, and the
// arrays of guards and actions, come from the game arena; an allocation
// that fails leaves fewer states or transitions, which AllocateStates and
// AddTransition answer with false. The owner leaves the current state
// (ExitCurrentState) and destroys the chart (Destroy, also run by the
// destructor). Guards and actions are built by system/state_chart_make.h.
//
// Thread rules: one thread per chart; the busy flag refuses re-entry from an
// action or handler, not other threads.
#pragma once
#include <cstddef>
#include <cstdint>

#include "system/state_chart_callable.h"

namespace System {

class StateChart;

// Targets that are no state.
constexpr int32_t kStateChartNone = -1;      // fires, then leaves the state as it is
constexpr int32_t kStateChartInternal = -2;  // fires and stays (an internal transition)

// The type of an event: events compare their type by the tag's address.
struct StateChartEventType {};
// The only type that fires transitions.
extern const StateChartEventType kStateChartUpdateEvent;

struct StateChartEvent {
    void* data = nullptr;
    const StateChartEventType* type = nullptr;
};

// A state's handler: Enter's result is the chart's current data while the
// state is current, and is handed back to Exit and Handle.
class StateChartHandler {
public:
    virtual ~StateChartHandler() = default;
    virtual void* Enter(StateChart* chart, void* context) = 0;
    virtual void Exit(void* data, StateChart* chart) = 0;
    virtual int32_t Handle(void* data, const StateChartEvent& event, bool isUpdate) = 0;
};

// One transition in a state's list (game arena).
struct StateChartNode {
    StateChartNode* next = nullptr;
    int32_t target = kStateChartNone;
    uint64_t actionCount = 0;
    uint64_t guardCount = 0;
    StateChartAction* actions = nullptr;
    StateChartGuard* guards = nullptr;
};

struct StateChartEntry {
    StateChartNode* head = nullptr;  // first: the entry's address is its list's first tail
    StateChartHandler* handler = nullptr;
};

// Where AddTransition appends to each state's list; AllocateStates fills it.
using StateChartTail = StateChartNode**;

// What a transition is built from. It owns its guard and action arrays
// (game arena) until AddTransition takes them; what it still holds when it
// goes is released (captured states destroyed, arrays freed).
class StateChartDescription {
public:
    StateChartDescription(int32_t from, int32_t target) : m_from(from), m_target(target) {}
    ~StateChartDescription() { Clear(); }
    StateChartDescription(const StateChartDescription&) = delete;
    StateChartDescription& operator=(const StateChartDescription&) = delete;

    // Moves the callables into a new array in place of the held one, e.g.
    // SetGuards({MakeStateChartGuard(&Ready)}). False when the array cannot
    // be allocated or a callable is empty (its captured state could not be
    // allocated): the callables are released with the caller's list and the
    // description refused by AddTransition, as a transition that could not
    // be built.
    template <std::size_t N>
    bool SetGuards(StateChartGuard (&&guards)[N])
    {
        return TakeGuards(guards, N);
    }
    template <std::size_t N>
    bool SetActions(StateChartAction (&&actions)[N])
    {
        return TakeActions(actions, N);
    }

    // Releases both arrays.
    void Clear();

    uint64_t GetActionCount() const { return m_actionCount; }

private:
    friend class StateChart;

    bool TakeGuards(StateChartGuard* guards, uint64_t count);
    bool TakeActions(StateChartAction* actions, uint64_t count);

    int32_t m_from;
    int32_t m_target;
    StateChartAction* m_actions = nullptr;
    uint64_t m_actionCount = 0;
    StateChartGuard* m_guards = nullptr;
    uint64_t m_guardCount = 0;
    bool m_broken = false;
};

class StateChart {
public:
    StateChart() = default;
    ~StateChart() { Destroy(); }
    StateChart(const StateChart&) = delete;
    StateChart& operator=(const StateChart&) = delete;

    // Takes `count` zeroed states from the game arena (destroying any the
    // chart had) and writes each entry's address to tailsOut[0..count-1].
    // False, with no states (tailsOut untouched), when that fails; false,
    // with nothing changed, during a Dispatch.
    bool AllocateStates(uint64_t count, StateChartTail* tailsOut);
    // Sets a state's handler (null for none); nothing for a state that does
    // not exist. Before Start.
    void SetHandler(uint64_t state, StateChartHandler* handler);
    // Appends a transition to its `from` state's list, taking the
    // description's arrays. Ignored for a `from` outside the states, a target
    // that is neither a state nor -1 / -2, a broken description, or when the
    // node cannot be allocated: false then, and the description keeps its
    // arrays.
    bool AddTransition(StateChartDescription& description, StateChartTail* tails);
    // Enters state 0 when the chart has states and has not been started.
    void Start(void* context);
    // The new state's index when a transition moved the chart; -2 for an
    // internal transition (or a handler answering -2 outside updates);
    // otherwise the handler's result, -1 without a handler or while another
    // dispatch is running.
    int32_t Dispatch(void* context, const StateChartEvent& event, bool isUpdate);
    // Runs the current state's Exit when it has current data; the data is
    // then forgotten.
    void ExitCurrentState();
    // Destroys every node (captured states destroyed, arrays freed) and the
    // states. Refused (false, nothing changed) during a Dispatch, whose
    // nodes it would free under the walk.
    bool Destroy();

    bool IsStarted() const { return m_current != kStateChartNone; }
    int32_t GetCurrentState() const { return m_current; }
    void* GetCurrentData() const { return m_currentData; }

private:
    StateChartHandler* HandlerOf(int32_t state) const;

    StateChartEntry* m_states = nullptr;
    uint64_t m_stateCount = 0;
    int32_t m_current = kStateChartNone;
    void* m_currentData = nullptr;
    bool m_busy = false;
};

}  // namespace System
