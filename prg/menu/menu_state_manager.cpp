#include "menu/menu_state_manager.h"

#include <new>

#include "menu/menu_state_names.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"
#include "system/milestone_report.h"

namespace Menu {
namespace {

constexpr qmgl::S_ALLOCATION_TAG kMenuStackNodeTag{48, 0};

void FreeMenuStackNode(void* node)
{
    if (qmgl::IMemoryAllocator* arena = System::get_game_allocator())
        arena->Free(node);
}

bool IsMenuStateId(int32_t id)
{
    return id >= 0 && id < kStateIdCount;
}

// A state opens when it is entered and closes when it exits; a state that a
// push suspends stays open below the new one.
void ReportOpened(int32_t id)
{
    System::ReportMilestone("menu: %s opens", GetMenuStateName(id));
}

void ReportClosed(int32_t id)
{
    System::ReportMilestone("menu: %s closes", GetMenuStateName(id));
}

}  // namespace

void MenuStateManager::RegisterState(MenuStateBase* state)
{
    if (state == nullptr)
        return;
    state->SetManager(this);
    const int32_t id = state->GetId();
    if (IsMenuStateId(id) && m_states[id] == nullptr)
        m_states[id] = state;
}

void MenuStateManager::Clear()
{
    for (MenuStateBase*& state : m_states)
        state = nullptr;
    EmptyStack();
    m_current = nullptr;
    m_previous = nullptr;
    ForgetRequest();
    m_currentId = kStateNone;
    m_previousId = kStateNone;
}

void MenuStateManager::UnregisterAll()
{
    for (MenuStateBase* state : m_states)
        if (state != nullptr)
            state->SetManager(nullptr);
    Clear();
}

bool MenuStateManager::IsRegistered(int32_t id) const
{
    return IsMenuStateId(id) && m_states[id] != nullptr;
}

MenuStateBase* MenuStateManager::GetStackTop() const
{
    return m_top != nullptr ? m_top->state : nullptr;
}

bool MenuStateManager::Start(int32_t id)
{
    if (!IsRegistered(id))
        return false;
    // The node first, so that a start without one changes nothing.
    if (!Push(id))
        return false;
    StackNode* started = m_top;
    m_top = started->below;
    --m_depth;
    EmptyStack();
    started->below = nullptr;
    m_top = started;
    m_depth = 1;
    m_current = m_states[id];
    m_currentId = id;
    m_current->Enter();
    ReportOpened(id);
    return true;
}

bool MenuStateManager::Accepts(int32_t id) const
{
    // A request for the current state's own id would rebuild the stack with
    // that state on top again: no transition would ever run and the request
    // would block every later one, so it is refused like an unknown id.
    return m_requestKind == kRequestNone && IsRegistered(id) && id != m_currentId;
}

bool MenuStateManager::RequestPush(int32_t id)
{
    if (!Accepts(id))
        return false;
    m_requestKind = kRequestPush;
    m_requestedId = id;
    m_requestApplied = false;
    return true;
}

void MenuStateManager::RequestBack()
{
    if (m_requestKind != kRequestNone)
        return;
    m_requestKind = kRequestBack;
    m_requestedId = m_previousId;
    m_requestApplied = false;
}

void MenuStateManager::RequestChange(int32_t id)
{
    if (!Accepts(id))
        return;
    m_requestKind = kRequestChange;
    m_requestedId = id;
    m_requestApplied = false;
}

void MenuStateManager::ApplyRequest()
{
    // A second call for the same request would push or pop once more.
    if (m_requestKind == kRequestNone || m_requestApplied)
        return;
    m_requestApplied = true;
    switch (m_requestKind) {
    case kRequestChange: {
        StackNode* below = m_top != nullptr ? m_top->below : nullptr;
        StackNode* replaced = m_top;
        m_top = below;
        if (Push(m_requestedId)) {
            if (replaced != nullptr) {
                --m_depth;
                FreeMenuStackNode(replaced);
            }
        } else {
            m_top = replaced;
            ForgetRequest();
        }
        break;
    }
    case kRequestPush:
        if (!Push(m_requestedId))
            ForgetRequest();
        break;
    case kRequestBack:
        Pop();
        break;
    default:
        break;
    }
}

bool MenuStateManager::Update()
{
    if (m_top != nullptr) {
        if (m_current != m_top->state) {
            if (m_current != nullptr) {
                if (m_requestKind == kRequestPush) {
                    m_current->Suspend();
                } else {
                    m_current->Exit();
                    ReportClosed(m_currentId);
                }
            }
            m_previous = m_current;
            m_previousId = m_currentId;
            m_current = m_top->state;
            // The id the state was pushed under: after two backs in a row
            // the requested (previous) id would name the state left last.
            m_currentId = m_top->id;
            if (m_requestKind == kRequestBack) {
                m_current->Resume();
            } else {
                m_current->Enter();
                ReportOpened(m_currentId);
            }
            m_current->OnEntered();
            ForgetRequest();
        }
        m_current->Update();
    }
    if (m_top != nullptr)
        return false;
    ForgetRequest();
    if (m_current != nullptr) {
        // Forgotten once exited, so that a machine left done exits it once.
        MenuStateBase* last = m_current;
        const int32_t lastId = m_currentId;
        m_current = nullptr;
        m_currentId = kStateNone;
        last->Exit();
        ReportClosed(lastId);
    }
    return true;
}

bool MenuStateManager::Push(int32_t id)
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* memory = arena != nullptr ? arena->Allocate(sizeof(StackNode), &kMenuStackNodeTag) : nullptr;
    if (memory == nullptr) {
        System::OnAllocationFailure();
        return false;
    }
    m_top = ::new (memory) StackNode{m_top, m_states[id], id};
    ++m_depth;
    return true;
}

void MenuStateManager::Pop()
{
    if (m_top == nullptr)
        return;
    StackNode* node = m_top;
    m_top = node->below;
    --m_depth;
    FreeMenuStackNode(node);
}

void MenuStateManager::EmptyStack()
{
    while (m_top != nullptr)
        Pop();
}

void MenuStateManager::ForgetRequest()
{
    m_requestKind = kRequestNone;
    m_requestedId = kStateNone;
    m_requestApplied = false;
}

}  // namespace Menu
