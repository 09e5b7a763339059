#include "system/state_chart.h"

#include <limits>
#include <new>
#include <utility>

#include "qmgl/core/memory_allocator.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"

namespace System {

const StateChartEventType kStateChartUpdateEvent{};

namespace {

// A game-arena block of `count` objects of T; null (reported) when it
// cannot be had or the size does not fit in 64 bits. Asking for nothing is
// no failure: null, not reported.
template <class T>
T* AllocateChartArray(uint64_t count)
{
    if (count == 0)
        return nullptr;
    qmgl::IMemoryAllocator* arena = get_game_allocator();
    if (arena == nullptr || count > std::numeric_limits<uint64_t>::max() / sizeof(T)) {
        OnAllocationFailure();
        return nullptr;
    }
    void* memory = arena->AllocateAligned(count * sizeof(T), alignof(T), &qmgl::kDefaultTag);
    if (memory == nullptr) {
        OnAllocationFailure();
        return nullptr;
    }
    return static_cast<T*>(memory);
}

void FreeChartBlock(void* block)
{
    if (block == nullptr)
        return;
    if (qmgl::IMemoryAllocator* arena = get_game_allocator())
        arena->Free(block);
}

template <class R>
void ReleaseChartArray(StateChartCallable<R>*& array, uint64_t& count)
{
    for (uint64_t i = 0; i < count; ++i)
        array[i].~StateChartCallable<R>();
    FreeChartBlock(array);
    array = nullptr;
    count = 0;
}

// Moves the callables into a new array. On any failure none is taken: they
// stay with the caller's list, which releases them.
template <class R>
bool FillChartArray(StateChartCallable<R>* callables, uint64_t size, StateChartCallable<R>*& array,
                    uint64_t& count)
{
    ReleaseChartArray(array, count);
    for (uint64_t i = 0; i < size; ++i)
        if (callables[i].IsEmpty())
            return false;
    if (size == 0)
        return true;
    StateChartCallable<R>* block = AllocateChartArray<StateChartCallable<R>>(size);
    if (block == nullptr)
        return false;
    for (uint64_t i = 0; i < size; ++i)
        ::new (&block[count++]) StateChartCallable<R>(std::move(callables[i]));
    array = block;
    return true;
}

void DestroyChartNode(StateChartNode* node)
{
    ReleaseChartArray(node->actions, node->actionCount);
    ReleaseChartArray(node->guards, node->guardCount);
}

// Whether the node fires on the event; its actions have run when it does.
bool EvaluateChartNode(const StateChartNode& node, const StateChartEvent& event, void* context)
{
    if (event.type != &kStateChartUpdateEvent || event.data == nullptr)
        return false;
    for (uint64_t i = 0; i < node.guardCount; ++i)
        if (!node.guards[i](context, event.data))
            return false;
    for (uint64_t i = 0; i < node.actionCount; ++i)
        node.actions[i](context, event.data);
    return true;
}

}  // namespace

bool StateChartDescription::TakeGuards(StateChartGuard* guards, uint64_t count)
{
    const bool built = FillChartArray(guards, count, m_guards, m_guardCount);
    m_broken = m_broken || !built;
    return built;
}

bool StateChartDescription::TakeActions(StateChartAction* actions, uint64_t count)
{
    const bool built = FillChartArray(actions, count, m_actions, m_actionCount);
    m_broken = m_broken || !built;
    return built;
}

void StateChartDescription::Clear()
{
    ReleaseChartArray(m_actions, m_actionCount);
    ReleaseChartArray(m_guards, m_guardCount);
}

bool StateChart::AllocateStates(uint64_t count, StateChartTail* tailsOut)
{
    if (!Destroy())
        return false;
    m_states = count != 0 ? AllocateChartArray<StateChartEntry>(count) : nullptr;
    m_stateCount = m_states != nullptr ? count : 0;
    for (uint64_t i = 0; i < m_stateCount; ++i) {
        ::new (&m_states[i]) StateChartEntry{};
        if (tailsOut != nullptr)
            tailsOut[i] = &m_states[i].head;
    }
    return m_stateCount != 0;
}

void StateChart::SetHandler(uint64_t state, StateChartHandler* handler)
{
    if (state < m_stateCount)
        m_states[state].handler = handler;
}

StateChartHandler* StateChart::HandlerOf(int32_t state) const
{
    if (state < 0 || static_cast<uint64_t>(state) >= m_stateCount)
        return nullptr;
    return m_states[state].handler;
}

bool StateChart::AddTransition(StateChartDescription& description, StateChartTail* tails)
{
    const int32_t from = description.m_from;
    const int32_t target = description.m_target;
    if (from < 0 || static_cast<uint64_t>(from) >= m_stateCount || tails == nullptr || description.m_broken)
        return false;
    // A target past the states would become current and the next dispatch
    // would read past the state array: such a transition is not added.
    if (target < kStateChartInternal || (target >= 0 && static_cast<uint64_t>(target) >= m_stateCount))
        return false;
    StateChartNode* node = AllocateChartArray<StateChartNode>(1);
    if (node == nullptr)
        return false;
    ::new (node) StateChartNode{};
    node->target = target;
    node->actions = description.m_actions;
    node->actionCount = description.m_actionCount;
    node->guards = description.m_guards;
    node->guardCount = description.m_guardCount;
    description.m_actions = nullptr;
    description.m_actionCount = 0;
    description.m_guards = nullptr;
    description.m_guardCount = 0;
    *tails[from] = node;
    tails[from] = &node->next;
    return true;
}

void StateChart::Start(void* context)
{
    if (m_current != kStateChartNone || m_stateCount == 0)
        return;
    StateChartHandler* handler = HandlerOf(0);
    m_currentData = handler != nullptr ? handler->Enter(this, context) : nullptr;
    m_current = 0;
}

int32_t StateChart::Dispatch(void* context, const StateChartEvent& event, bool isUpdate)
{
    if (m_busy || m_stateCount == 0)
        return kStateChartNone;
    m_busy = true;
    int32_t result = kStateChartNone;
    StateChartHandler* handler = HandlerOf(m_current);
    if (m_currentData != nullptr && handler != nullptr) {
        result = handler->Handle(m_currentData, event, isUpdate);
        if (result != kStateChartNone && !isUpdate) {
            m_busy = false;
            return result == kStateChartInternal ? kStateChartInternal : m_current;
        }
    }
    // A chart not started has no current state: nothing fires.
    const StateChartEntry* entry = m_current >= 0 ? &m_states[m_current] : nullptr;
    for (StateChartNode* node = entry != nullptr ? entry->head : nullptr; node != nullptr; node = node->next) {
        if (!EvaluateChartNode(*node, event, context))
            continue;
        const int32_t target = node->target;
        if (target == kStateChartNone || target == kStateChartInternal) {
            m_busy = false;
            return target == kStateChartNone ? result : kStateChartInternal;
        }
        StateChartHandler* next = HandlerOf(target);
        void* newData = next != nullptr ? next->Enter(this, context) : nullptr;
        if (m_currentData != nullptr && handler != nullptr)
            handler->Exit(m_currentData, this);
        m_currentData = newData;
        m_current = target;
        m_busy = false;
        return target;
    }
    m_busy = false;
    return result;
}

void StateChart::ExitCurrentState()
{
    StateChartHandler* handler = HandlerOf(m_current);
    if (m_currentData != nullptr && handler != nullptr)
        handler->Exit(m_currentData, this);
    m_currentData = nullptr;
}

bool StateChart::Destroy()
{
    if (m_busy)
        return false;
    for (uint64_t i = 0; i < m_stateCount; ++i) {
        StateChartNode* node = m_states[i].head;
        while (node != nullptr) {
            StateChartNode* next = node->next;
            DestroyChartNode(node);
            FreeChartBlock(node);
            node = next;
        }
        m_states[i].head = nullptr;
    }
    FreeChartBlock(m_states);
    m_states = nullptr;
    m_stateCount = 0;
    m_current = kStateChartNone;
    m_currentData = nullptr;
    return true;
}

}  // namespace System
