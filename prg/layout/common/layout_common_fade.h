// Layout::LayoutCommonFade (kind 6): the full-screen black or white cover
// that cuts between scenes. A fade-out ramps the cover's alpha from where it
// stands to 255 over a number of update steps, a fade-in back to 0; a delay
// holds the ramp for a number of steps first. States: 0 idle, 1 covering,
// 2 covered, 3 uncovering. The layout advances and is queued only while the
// state is not 0. It reports "screen: covered" and "screen: uncovered" as
// milestones.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"

namespace Layout {

class LayoutCommonFade : public LayoutBase {
public:
    enum State : int32_t { kIdle = 0, kCovering = 1, kCovered = 2, kUncovering = 3 };
    enum Colour : int32_t { kBlack = 0, kWhite = 1 };
    static constexpr int32_t kKind = 6;

    explicit LayoutCommonFade(LayoutInstance* instance) : LayoutBase(instance) {}

    // Cover with the black (white) pane; the other pane is hidden at once.
    void StartFadeOutBlack(int32_t frames, int32_t priority);
    void StartFadeOutWhite(int32_t frames, int32_t priority);
    // Frames 0 without a delay covers at once; otherwise the ramp starts
    // from the current alpha.
    void StartFadeOut(int32_t frames);
    // Uncovers from the current alpha.
    void StartFadeIn(int32_t frames, int32_t priority);
    void SetDelay(int32_t frames) { m_delay = frames; }
    bool IsCovered() const { return m_state == kCovered; }
    bool IsFading() const { return m_state == kCovering || m_state == kUncovering; }
    void Reset();

    void Setup() override;
    void Cleanup() override;
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    int32_t GetState() const { return m_state; }
    int32_t GetColour() const { return m_colour; }
    float GetAlpha() const { return m_alpha; }
    int32_t GetDelay() const { return m_delay; }

private:
    void ChangeState(int32_t state);
    void HidePane(qmgl::scl::CPane* pane);
    void ShowActive(bool full);
    void SetActiveAlpha(int32_t alpha);

    int32_t m_state = kIdle;
    int32_t m_colour = kBlack;
    float m_alpha = 0.0f;
    int32_t m_duration = 0;
    int32_t m_counter = 0;
    int32_t m_delay = 0;
    bool m_toldCovered = false;  // "screen: covered" told, "uncovered" not yet
    qmgl::scl::CPane* m_blackPane = nullptr;  // panes belong to the screen layout
    qmgl::scl::CPane* m_whitePane = nullptr;
    qmgl::scl::CPane* m_activePane = nullptr;
};

// The fade layout: the installed one, else kind 6 of the layout manager;
// null while neither exists.
LayoutCommonFade* GetCommonFade();
// Installs `fade` in place of the manager's (null takes it away), for tools
// and tests that drive the fade's callers without layout files; the caller
// keeps ownership.
void SetCommonFade(LayoutCommonFade* fade);

}  // namespace Layout
