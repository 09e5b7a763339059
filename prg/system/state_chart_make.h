// Builds the guards and actions of a System::StateChart: from a plain
// function, or from a function object whose copy goes to the game arena.
//
// Thread rules: those of the game arena (the chart's thread).
#pragma once
#include <type_traits>
#include <utility>

#include "qmgl/core/allocation_tag.h"
#include "system/memory/game_arena_objects.h"
#include "system/state_chart_callable.h"

namespace System {

namespace state_chart_detail {

template <class R>
R InvokeFunction(const StateChartCallable<R>& self, void* context, void* eventData)
{
    return self.GetFunction()(context, eventData);
}

template <class R, class F>
R InvokeObject(const StateChartCallable<R>& self, void* context, void* eventData)
{
    return (*static_cast<F*>(self.GetState()))(context, eventData);
}

template <class F>
void DestroyObject(void* state)
{
    DeleteInGameArena(static_cast<F*>(state));
}

}  // namespace state_chart_detail

template <class R>
StateChartCallable<R> MakeStateChartFunction(R (*function)(void*, void*))
{
    if (function == nullptr)
        return {};
    return StateChartCallable<R>(function, nullptr, &state_chart_detail::InvokeFunction<R>, nullptr);
}

// A function object called as f(context, eventData); its copy goes to the
// game arena. Empty when the arena cannot hold it.
template <class R, class F>
StateChartCallable<R> MakeStateChartObject(F&& object)
{
    using Object = std::decay_t<F>;
    Object* state = NewInGameArena<Object>(&qmgl::kDefaultTag, std::forward<F>(object));
    if (state == nullptr)
        return {};
    return StateChartCallable<R>(nullptr, state, &state_chart_detail::InvokeObject<R, Object>,
                                 &state_chart_detail::DestroyObject<Object>);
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
