// Menu::MenuStateManager: runs one group of menu states that follow one
// another. It keeps a table from state id (0-22) to state and a stack of
// active states whose top is the current one. States ask for one
// transition at a time (change, push, back); a request is recorded at once,
// refusing every later one, the stack is rebuilt by ApplyRequest, and the
// next Update runs the lifecycle calls in a fixed order, then the new
// state's Update:
//   change: old Exit,    new Enter,  new OnEntered
//   push:   old Suspend, new Enter,  new OnEntered
//   back:   old Exit,    new Resume, new OnEntered
// When the stack becomes empty Update calls the last state's Exit and
// answers true: the machine is done.
//
// The manager owns only its stack nodes (game arena); it never creates or
// destroys a state. Nothing here throws: a stack node that cannot be made
// refuses the start or drops the request.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "menu/menu_ids.h"
#include "menu/menu_state_base.h"

namespace Menu {

class MenuStateManager final : public HandlerMenuStateTransition {
public:
    MenuStateManager() = default;
    ~MenuStateManager() { Clear(); }
    MenuStateManager(const MenuStateManager&) = delete;
    MenuStateManager& operator=(const MenuStateManager&) = delete;

    // Ignores null; sets the state's manager and enters it under its id
    // unless that id is already taken (the first state keeps it) or lies
    // outside 0-22.
    void RegisterState(MenuStateBase* state);
    // Empties table and stack and forgets the request; states untouched.
    void Clear();
    // Detaches every state of the table, then Clear.
    void UnregisterAll();
    bool IsRegistered(int32_t id) const;

    // Makes the state of `id` the only one on the stack and calls its
    // Enter (not OnEntered); false, changing nothing, for an id that is not
    // registered.
    bool Start(int32_t id) override;
    // Each refuses while a request is pending, and for an id that is not
    // registered or is that of the current state.
    bool RequestPush(int32_t id) override;
    void RequestBack() override;
    void RequestChange(int32_t id) override;
    // Rebuilds the stack for the pending request, once; the request stays
    // pending until Update has run the transition.
    void ApplyRequest() override;
    // The per-frame step; true when the machine is done.
    bool Update();

    MenuStateBase* GetCurrentState() const { return m_current; }
    MenuStateBase* GetPreviousState() const { return m_previous; }
    int32_t GetCurrentId() const { return m_currentId; }
    int32_t GetPreviousId() const { return m_previousId; }
    int32_t GetRequestKind() const { return m_requestKind; }
    int32_t GetRequestedId() const { return m_requestedId; }
    int32_t GetStackDepth() const { return m_depth; }
    MenuStateBase* GetStackTop() const;

private:
    struct StackNode {
        StackNode* below;
        MenuStateBase* state;
        int32_t id;  // the id it was pushed under
    };

    bool Push(int32_t id);
    void Pop();
    void EmptyStack();
    void ForgetRequest();
    bool Accepts(int32_t id) const;

    MenuStateBase* m_states[kStateIdCount] = {};
    StackNode* m_top = nullptr;
    int32_t m_depth = 0;
    MenuStateBase* m_current = nullptr;
    MenuStateBase* m_previous = nullptr;
    int32_t m_requestKind = kRequestNone;
    int32_t m_requestedId = kStateNone;
    int32_t m_currentId = kStateNone;
    int32_t m_previousId = kStateNone;
    bool m_requestApplied = false;
};

}  // namespace Menu
