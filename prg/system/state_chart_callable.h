// The guards and actions of a System::StateChart. Each is called with the
// chart's context and the event's data: a guard answers whether its
// transition may fire, an action runs when it fires. A callable is a plain
// function, or a function object whose captured state lives in the game
// arena. A callable owns that state alone: it moves, never copies, and
// destroys the state when it goes (system/state_chart_make.h builds them).
//
// Thread rules: those of the game arena (the chart's thread).
#pragma once

namespace System {

template <class R>
class StateChartCallable {
public:
    using Function = R (*)(void* context, void* eventData);
    using Invoke = R (*)(const StateChartCallable& self, void* context, void* eventData);
    // Destroys a function object's captured state.
    using Manage = void (*)(void* state);

    StateChartCallable() = default;
    StateChartCallable(Function function, void* state, Invoke invoke, Manage manage)
        : m_function(function), m_state(state), m_invoke(invoke), m_manage(manage)
    {
    }
    ~StateChartCallable() { Release(); }
    StateChartCallable(const StateChartCallable&) = delete;
    StateChartCallable& operator=(const StateChartCallable&) = delete;
    StateChartCallable(StateChartCallable&& other) noexcept { Take(other); }
    StateChartCallable& operator=(StateChartCallable&& other) noexcept
    {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }

    // A callable whose captured state could not be allocated is empty.
    bool IsEmpty() const { return m_invoke == nullptr; }
    R operator()(void* context, void* eventData) const { return m_invoke(*this, context, eventData); }
    // Destroys the captured state (if any) and empties the callable.
    void Release()
    {
        if (m_manage != nullptr)
            m_manage(m_state);
        Forget();
    }

    Function GetFunction() const { return m_function; }
    void* GetState() const { return m_state; }

private:
    void Take(StateChartCallable& other)
    {
        m_function = other.m_function;
        m_state = other.m_state;
        m_invoke = other.m_invoke;
        m_manage = other.m_manage;
        other.Forget();
    }
    void Forget()
    {
        m_function = nullptr;
        m_state = nullptr;
        m_invoke = nullptr;
        m_manage = nullptr;
    }

    Function m_function = nullptr;  // the target of a plain function
    void* m_state = nullptr;        // a function object's captured state (game arena)
    Invoke m_invoke = nullptr;
    Manage m_manage = nullptr;      // null for a plain function
};

using StateChartGuard = StateChartCallable<bool>;
using StateChartAction = StateChartCallable<void>;

}  // namespace System
