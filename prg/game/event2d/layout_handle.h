// Game::Event2D::Event2D_Test (also reached as LayoutHandle): the holder of
// the two event layouts of play, the in-game layout (kind 2, life gauge
// and navigate filaments) and the system layout (kind 3, button captions
// and the "Under_Word_panel" pane). Story events, touch interactions, HUD
// layouts and after-photo directions call its caption and life-gauge
// operations; every operation checks its layout and does nothing without
// it.
//
// Callers' calls are also kept in a fixed ring, so that callers and tests
// can see what was asked without any allocation. Without the system layout
// the caption kind reads the value last set with SetUnderWordPanelState
// (0 at first), which lets callers be driven with no layout loaded.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Event2D {

class IngameLayout;
class SystemLayout;

struct PanelCall {
    enum Kind : int32_t { kShow, kHide };
    Kind kind = kHide;
    int32_t caption = 0;
    int32_t text = 0;
    int32_t value = 0;
};

class Event2D_Test {
public:
    static constexpr int32_t kLogCapacity = 32;
    // The caption kind of an alert, which never replaces another caption.
    static constexpr int32_t kAlertCaption = 9;
    // Mission kind without the small-reticle panel.
    static constexpr int32_t kMissionWithoutPanel = 3;

    // Created on first use, with no layouts.
    static Event2D_Test* GetInstance();

    // The layout manager's layouts of kinds 2 and 3; the captions cleared
    // and the panel hidden.
    void Setup();
    // Installs layouts directly (tools and tests without layout files).
    void SetLayouts(SystemLayout* system, IngameLayout* ingame);
    // The layouts held since Setup. Named apart from the namespace's
    // GetSystemLayout and GetIngameLayout, which ask the layout manager: a
    // member of the same name would hide them inside the holder.
    SystemLayout* GetHeldSystemLayout() const { return m_system; }
    IngameLayout* GetHeldIngameLayout() const { return m_ingame; }

    // A negative text keeps the caption's text; value puts the layout on
    // the second draw list too.
    void ShowUnderWordPanel(int32_t kind, int32_t text, int32_t value);
    void HideUnderWordPanel();
    // The HUD reset's step on the in-game layout (nothing without it): its
    // draw state goes back to 0, so it draws nothing until its next Update.
    void ResetIngameLayout();
    int32_t GetCaptionKind() const;
    // The filament layout's name for the caption kind.
    int32_t GetUnderWordPanelKind() const { return GetCaptionKind(); }
    int32_t GetUnderWordPanelState() const { return GetCaptionKind(); }
    void SetUnderWordPanelState(int32_t state) { m_state = state; }

    // The in-game layout's life gauge; nothing without it (idle: true).
    void ShowLifeGauge();
    void HideLifeGauge();
    bool IsLifeGaugeIdle() const;
    // Puts the gauge into its recover state ("life_gauge_recover").
    void PlayLifeGaugeRecover();

    // 0 keeps the stored step; any other value, a NaN too, is stored.
    void SetFrameStep(const void* view, float step);

    // Calls since the last ClearLog; the ring keeps the last kLogCapacity.
    int64_t GetCallCount() const { return m_calls; }
    // Call i of the kept ones, oldest first (i below min(count, capacity)).
    const PanelCall& GetCall(int64_t i) const;
    // The last call; an empty hide record when there was none.
    PanelCall GetLastCall() const;
    void ClearLog() { m_calls = 0; }

private:
    void Log(const PanelCall& call);

    SystemLayout* m_system = nullptr;
    IngameLayout* m_ingame = nullptr;
    int32_t m_state = 0;
    int64_t m_calls = 0;
    PanelCall m_log[kLogCapacity];
};

using LayoutHandle = Event2D_Test;

// The layout manager's layouts of kinds 2 and 3, or null while not loaded.
IngameLayout* GetIngameLayout();
SystemLayout* GetSystemLayout();

}  // namespace Game::Event2D
