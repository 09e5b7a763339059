#include "system/state_chart.h"

#include <limits>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"

namespace System {

const StateChartEventType kStateChartUpdateEvent{"update"};

namespace {

// A game-arena block of `count` objects of T; null (reported) when it
// cannot be had or the size does not fit in 64 bits.
template <class T>
T* AllocateChartArray(uint64_t count)
{
    qmgl::IMemoryAllocator* arena = get_game_allocator();
    if (arena == nullptr || count == 0 || count > std::numeric_limits<uint64_t>::max() / sizeof(T)) {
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
        array[i].Release();
    FreeChartBlock(array);
    array = nullptr;
    count = 0;
}

// Takes the callables into a new array; on any failure releases them all.
template <class R>
bool FillChartArray(std::initializer_list<StateChartCallable<R>> callables, StateChartCallable<R>*& array,
                    uint64_t& count)
{
    ReleaseChartArray(array, count);
    bool complete = true;
    for (const StateChartCallable<R>& callable : callables)
        complete = complete && !callable.IsEmpty();
    StateChartCallable<R>* block = complete && callables.size() != 0
                                       ? AllocateChartArray<StateChartCallable<R>>(callables.size())
                                       : nullptr;
    if (block == nullptr) {
        for (StateChartCallable<R> callable : callables)
            callable.Release();
        return complete && callables.size() == 0;
    }
    for (const StateChartCallable<R>& callable : callables)
        ::new (&block[count++]) StateChartCallable<R>(callable);
    array = block;
    return true;
}

void DestroyChartNode(StateChartNode* node)
{
    ReleaseChartArray(node->actions, node->actionCount);
    ReleaseChartArray(node->guards, node->guardCount);
}

bool EvaluateChartNode(const StateChartEvent& event, void* context, const StateChartAction* actions,
                       uint64_t actionCount, const StateChartGuard* guards, uint64_t guardCount)
{
    if (event.type != &kStateChartUpdateEvent || event.data == nullptr)
        return false;
    for (uint64_t i = 0; i < guardCount; ++i)
        if (!guards[i](context, event.data))
            return false;
    for (uint64_t i = 0; i < actionCount; ++i)
        actions[i](context, event.data);
    return true;
}

}  // namespace

bool StateChartDescription::SetGuards(std::initializer_list<StateChartGuard> guards)
{
    const bool built = FillChartArray(guards, m_guards, m_guardCount);
    m_broken = m_broken || !built;
    return built;
}

bool StateChartDescription::SetActions(std::initializer_list<StateChartAction> actions)
{
    const bool built = FillChartArray(actions, m_actions, m_actionCount);
    m_broken = m_broken || !built;
    return built;
}

void StateChartDescription::Clear()
{
    ReleaseChartArray(m_actions, m_actionCount);
    ReleaseChartArray(m_guards, m_guardCount);
}

void StateChart::AllocateStates(uint64_t count, StateChartTail* tailsOut)
{
    Destroy();
    m_states = count != 0 ? AllocateChartArray<StateChartEntry>(count) : nullptr;
    m_stateCount = m_states != nullptr ? count : 0;
    for (uint64_t i = 0; i < m_stateCount; ++i) {
        ::new (&m_states[i]) StateChartEntry{};
        if (tailsOut != nullptr)
            tailsOut[i] = &m_states[i].head;
    }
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

void StateChart::AddTransition(StateChartDescription& description, StateChartTail* tails)
{
    const int32_t from = description.m_from;
    const int32_t target = description.m_target;
    if (from < 0 || static_cast<uint64_t>(from) >= m_stateCount || tails == nullptr || description.m_broken)
        return;
    // A target past the states would become current and the next dispatch
    // would read past the state array: such a transition is not added.
    if (target < kStateChartInternal || (target >= 0 && static_cast<uint64_t>(target) >= m_stateCount))
        return;
    StateChartNode* node = AllocateChartArray<StateChartNode>(1);
    if (node == nullptr)
        return;
    ::new (node) StateChartNode{};
    node->target = target;
    node->actions = description.m_actions;
    node->actionCount = description.m_actionCount;
    node->guards = description.m_guards;
    node->guardCount = description.m_guardCount;
    node->destroy = &DestroyChartNode;
    node->evaluate = &EvaluateChartNode;
    description.m_actions = nullptr;
    description.m_actionCount = 0;
    description.m_guards = nullptr;
    description.m_guardCount = 0;
    *tails[from] = node;
    tails[from] = &node->next;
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
        if (!node->evaluate(event, context, node->actions, node->actionCount, node->guards, node->guardCount))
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

void StateChart::Destroy()
{
    for (uint64_t i = 0; i < m_stateCount; ++i) {
        StateChartNode* node = m_states[i].head;
        while (node != nullptr) {
            StateChartNode* next = node->next;
            node->destroy(node);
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
}

}  // namespace System
