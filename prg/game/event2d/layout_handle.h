// Game::Event2D::LayoutHandle: the holder of the 2D event layouts, as far
// as the touch prompt needs it: the under-word panel's show, hide and
// state. Until the event layouts exist the panel is a shell that keeps its
// state (0: no layout, which the touch manager never drives) and logs the
// calls it receives in a fixed ring, so that callers and tests can see what
// was asked without any allocation.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Event2D {

struct PanelCall {
    enum Kind : int32_t { kShow, kHide };
    Kind kind = kHide;
    int32_t text = 0;
    int32_t mode = 0;
    int32_t value = 0;
};

class LayoutHandle {
public:
    static constexpr int32_t kLogCapacity = 32;

    // Created on first use.
    static LayoutHandle* GetInstance();

    // A negative mode keeps the panel's mode.
    void ShowUnderWordPanel(int32_t text, int32_t mode, int32_t value);
    void HideUnderWordPanel();
    // 0 without a layout.
    int32_t GetUnderWordPanelState() const { return m_state; }
    void SetUnderWordPanelState(int32_t state) { m_state = state; }

    // Calls since the last ClearLog; the ring keeps the last kLogCapacity.
    int64_t GetCallCount() const { return m_calls; }
    // Call i of the kept ones, oldest first (i below min(count, capacity)).
    const PanelCall& GetCall(int64_t i) const;
    // The last call; an empty hide record when there was none.
    PanelCall GetLastCall() const;
    void ClearLog() { m_calls = 0; }

private:
    void Log(const PanelCall& call);

    int32_t m_state = 0;
    int64_t m_calls = 0;
    PanelCall m_log[kLogCapacity];
};

}  // namespace Game::Event2D
