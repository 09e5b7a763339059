// Layout::LayoutCommonLoading: the full-screen loading screen shown between
// scenes and over a zone change. Its states: 0 hidden, 1 entering, 2 shown,
// 3 leaving. Show enters; Hide leaves (or drops it at once); callers that
// must not go on under the screen wait until IsHidden.
//
// This is a stand-in until the layout manager builds the screen from its
// layout file: the names and the state rules are the screen's, but it has
// no animations, so an entry or a leave ends at the next Update. Whoever
// owns the screen installs it with SetCommonLoading; GetCommonLoading is
// null until then, and every caller tests for null.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Layout {

class LayoutCommonLoading {
public:
    enum State : int32_t { kHidden = 0, kEntering = 1, kShown = 2, kLeaving = 3 };

    // Sets up on first use, then enters.
    void Show();
    // Immediately: hidden at once. Otherwise a shown or entering screen
    // leaves; a hidden or leaving one is left alone.
    void Hide(bool immediately);
    bool IsTransitioning() const { return m_state == kEntering || m_state == kLeaving; }
    bool IsHidden() const { return m_state == kHidden; }

    void Setup() { m_setUp = true; }
    void Cleanup() { m_state = kHidden; }
    // Once per update step: an entry becomes shown, a leave hidden.
    void Update();

    int32_t GetState() const { return m_state; }
    bool IsSetUp() const { return m_setUp; }

private:
    int32_t m_state = kHidden;
    bool m_setUp = false;
};

// The loading screen, or null while none is installed.
LayoutCommonLoading* GetCommonLoading();
// Installs `screen` (null takes it away); the caller keeps ownership.
void SetCommonLoading(LayoutCommonLoading* screen);

}  // namespace Layout
