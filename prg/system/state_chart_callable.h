// The guards and actions of a System::StateChart. Each is called with the
// chart's context and the event's data: a guard answers whether its
// transition may fire, an action runs when it fires. A callable is a plain
// function, or a function object whose captured state lives in the game
// arena and is destroyed by the callable's manage thunk.
//
// Thread rules: those of the game arena (the chart's thread).
#pragma once
#include <type_traits>
#include <utility>

#include "qmgl/core/allocation_tag.h"
#include "system/memory/game_arena_objects.h"

namespace System {

template <class R>
struct StateChartCallable {
    using Function = R (*)(void* context, void* eventData);
    using Invoke = R (*)(const StateChartCallable& self, void* context, void* eventData);
    using Manage = void (*)(StateChartCallable& self);

    Function function = nullptr;  // the target of a plain function
    void* state = nullptr;        // a function object's captured state (game arena)
    Invoke invoke = nullptr;
    // Destroys the captured state; null for a plain function. Nothing copies
    // a chart's callables, so destroying is its only job.
    Manage manage = nullptr;

    // A callable whose captured state could not be allocated is empty.
    bool IsEmpty() const { return invoke == nullptr; }
    R operator()(void* context, void* eventData) const { return invoke(*this, context, eventData); }
    // Runs the manage thunk (if any) and empties the callable.
    void Release()
    {
        if (manage != nullptr)
            manage(*this);
        *this = StateChartCallable{};
    }
};

using StateChartGuard = StateChartCallable<bool>;
using StateChartAction = StateChartCallable<void>;

namespace state_chart_detail {

template <class R>
R InvokeFunction(const StateChartCallable<R>& self, void* context, void* eventData)
{
    return self.function(context, eventData);
}

template <class R, class F>
R InvokeObject(const StateChartCallable<R>& self, void* context, void* eventData)
{
    return (*static_cast<F*>(self.state))(context, eventData);
}

template <class R, class F>
void DestroyObject(StateChartCallable<R>& self)
{
    DeleteInGameArena(static_cast<F*>(self.state));
    self.state = nullptr;
}

}  // namespace state_chart_detail

template <class R>
StateChartCallable<R> MakeStateChartFunction(R (*function)(void*, void*))
{
    StateChartCallable<R> callable;
    if (function == nullptr)
        return callable;
    callable.function = function;
    callable.invoke = &state_chart_detail::InvokeFunction<R>;
    return callable;
}

// A function object called as f(context, eventData); its copy goes to the
// game arena. Empty when the arena cannot hold it.
template <class R, class F>
StateChartCallable<R> MakeStateChartObject(F&& object)
{
    using Object = std::decay_t<F>;
    StateChartCallable<R> callable;
    Object* state = NewInGameArena<Object>(&qmgl::kDefaultTag, std::forward<F>(object));
    if (state == nullptr)
        return callable;
    callable.state = state;
    callable.invoke = &state_chart_detail::InvokeObject<R, Object>;
    callable.manage = &state_chart_detail::DestroyObject<R, Object>;
    return callable;
}

inline StateChartGuard MakeStateChartGuard(bool (*function)(void*, void*))
{
    return MakeStateChartFunction<bool>(function);
}
template <class F>
StateChartGuard MakeStateChartGuard(F&& object)
{
    return MakeStateChartObject<bool>(std::forward<F>(object));
}
inline StateChartAction MakeStateChartAction(void (*function)(void*, void*))
{
    return MakeStateChartFunction<void>(function);
}
template <class F>
StateChartAction MakeStateChartAction(F&& object)
{
    return MakeStateChartObject<void>(std::forward<F>(object));
}

}  // namespace System
