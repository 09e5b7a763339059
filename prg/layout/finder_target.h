// Layout::FinderTarget and Layout::FinderSlowTarget: the HUD objects that
// draw a lock-on circle and a lock-time circle on the Finder HUD. Each
// frame the circle hands over its state (SetState) and lets the object
// apply it (Update). The drawing itself comes with the Finder HUD; until
// then the objects keep the state they applied, and how often.
//
// Made from the layout arena by the target circles, which own them; the
// render side reads them, so they are destroyed under the layout lock.
#pragma once
#include <cstdint>

#include "layout/finder_target_state.h"

namespace qmgl::scl {
class CPane;
}

namespace Layout {

class LayoutInstance;

class FinderTarget {
public:
    // The second pane is null in mission kind 3 (no main lock marker there).
    FinderTarget(LayoutInstance* instance, qmgl::scl::CPane* pane, qmgl::scl::CPane* lockPane)
        : m_instance(instance), m_pane(pane), m_lockPane(lockPane)
    {
    }
    void SetState(const FinderTargetState& state) { m_pending = state; }
    void Update()
    {
        m_applied = m_pending;
        ++m_updates;
    }

    LayoutInstance* GetInstance() const { return m_instance; }
    qmgl::scl::CPane* GetPane() const { return m_pane; }
    qmgl::scl::CPane* GetLockPane() const { return m_lockPane; }
    const FinderTargetState& GetAppliedState() const { return m_applied; }
    int32_t GetUpdateCount() const { return m_updates; }

private:
    LayoutInstance* m_instance;
    qmgl::scl::CPane* m_pane;
    qmgl::scl::CPane* m_lockPane;
    FinderTargetState m_pending;
    FinderTargetState m_applied;
    int32_t m_updates = 0;
};

class FinderSlowTarget {
public:
    FinderSlowTarget(LayoutInstance* instance, qmgl::scl::CPane* pane) : m_instance(instance), m_pane(pane) {}
    void SetState(const FinderSlowTargetState& state) { m_pending = state; }
    void Update()
    {
        m_applied = m_pending;
        ++m_updates;
    }

    LayoutInstance* GetInstance() const { return m_instance; }
    qmgl::scl::CPane* GetPane() const { return m_pane; }
    const FinderSlowTargetState& GetAppliedState() const { return m_applied; }
    int32_t GetUpdateCount() const { return m_updates; }

private:
    LayoutInstance* m_instance;
    qmgl::scl::CPane* m_pane;
    FinderSlowTargetState m_pending;
    FinderSlowTargetState m_applied;
    int32_t m_updates = 0;
};

}  // namespace Layout
