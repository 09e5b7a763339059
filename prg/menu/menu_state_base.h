// Menu::HandlerMenuStateTransition and Menu::MenuStateBase: how a menu
// state talks to the machine that runs it, and the base of every menu state.
// A state carries its id (0-22) and, while registered, its machine; its
// request helpers forward to the machine and do nothing (RequestPush
// answers false) while the state is detached.
//
// Lifecycle calls a state receives from its machine: Enter (became current
// by start, change or push), Suspend (another state pushed over it), Resume
// (current again by back), Exit (removed by change or back, or the machine
// ended), OnEntered (after the Enter or Resume of a transition, not after
// Start) and Update (every frame while current).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "menu/menu_ids.h"

namespace Menu {

class HandlerMenuStateTransition {
public:
    virtual bool Start(int32_t id) = 0;
    virtual bool RequestPush(int32_t id) = 0;
    virtual void RequestBack() = 0;
    virtual void RequestChange(int32_t id) = 0;
    virtual void ApplyRequest() = 0;

protected:
    // Never destroyed through the interface.
    ~HandlerMenuStateTransition() = default;
};

class MenuStateBase {
public:
    explicit MenuStateBase(int32_t id) : m_id(id) {}
    virtual ~MenuStateBase() = default;
    MenuStateBase(const MenuStateBase&) = delete;
    MenuStateBase& operator=(const MenuStateBase&) = delete;

    virtual void Enter() {}
    virtual void Exit() {}
    virtual void Resume() {}
    virtual void Suspend() {}
    virtual void OnEntered() = 0;
    virtual void Update() = 0;

    int32_t GetId() const { return m_id; }
    // Before registration only: the machine keys the state by this id.
    void SetId(int32_t id) { m_id = id; }
    void SetManager(HandlerMenuStateTransition* manager) { m_manager = manager; }
    HandlerMenuStateTransition* GetManager() const { return m_manager; }

    bool RequestPush(int32_t id) { return m_manager != nullptr && m_manager->RequestPush(id); }
    void RequestBack()
    {
        if (m_manager != nullptr)
            m_manager->RequestBack();
    }
    void RequestChange(int32_t id)
    {
        if (m_manager != nullptr)
            m_manager->RequestChange(id);
    }
    void ApplyRequest()
    {
        if (m_manager != nullptr)
            m_manager->ApplyRequest();
    }

private:
    int32_t m_id;
    HandlerMenuStateTransition* m_manager = nullptr;
};

}  // namespace Menu
