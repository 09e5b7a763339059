// Layout::LayoutCommonLoadingSimple (kind 8): the small in-game indicator
// shown while data loads (loading text) or the game saves (saving text).
// States: 0 hidden, 1 entering ("LOADING_IN"), 2 shown ("LOADING_LOOP"),
// 3 leaving ("LOADING_OUT"). Once up it stays at least 30 steps after its
// entry before it leaves, and a loading indicator that a save interrupted
// comes back by itself once the saving indicator has left.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

class LayoutCommonLoadingSimple : public LayoutBase {
public:
    enum State : int32_t { kHidden = 0, kEntering = 1, kShown = 2, kLeaving = 3 };
    static constexpr int32_t kKind = 8;
    // Steps in state 2 before a Hide may start the leave.
    static constexpr int32_t kMinimumShownSteps = 30;

    explicit LayoutCommonLoadingSimple(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutCommonLoadingSimple() override;

    void ShowLoading();
    void ShowSaving();
    void Hide(bool immediately);
    bool IsHidden() const { return m_state == kHidden; }
    bool IsLoadingDrawEnabled() const { return m_loadingDrawEnabled; }
    // In loading mode the indicator runs but is not queued while suppressed.
    void SuppressLoadingDraw(bool suppress) { m_loadingDrawEnabled = !suppress; }

    void Setup() override;
    void Cleanup() override { m_state = kHidden; }
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    int32_t GetState() const { return m_state; }
    bool IsLoadingMode() const { return m_loadingMode; }
    bool IsReshowPending() const { return m_reshowPending; }

private:
    void ShowStep(const char* pattern);
    void Leave();

    int32_t m_state = kHidden;
    bool m_loadingMode = true;
    int32_t m_shownFrames = 0;
    bool m_hideRequested = false;
    bool m_loadingDrawEnabled = true;
    bool m_reshowPending = false;
    LayoutObject m_mainHandle;   // "LOADING_IN", "LOADING_LOOP"
    LayoutObject m_leaveHandle;  // "LOADING_OUT"
};

// The indicator, or null while kind 8 is not loaded.
LayoutCommonLoadingSimple* GetCommonLoadingSimple();

}  // namespace Layout
