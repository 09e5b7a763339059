// Layout::LayoutCommonLoading (kind 7): the full-screen loading screen shown
// between scenes and over a zone change. States: 0 hidden, 1 entering ("IN"),
// 2 shown ("LOOP"), 3 leaving ("OUT"). Show enters; Hide leaves (or drops
// it at once); callers that must not go on under the screen wait until
// IsHidden. An entry or a leave lasts as long as its animation; a layout
// without one ends it on the next Update.
//
// GetCommonLoading asks the layout manager for kind 7. A screen installed
// with SetCommonLoading takes its place (tools and tests that drive the
// callers without loading layout files).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

class LayoutCommonLoading : public LayoutBase {
public:
    enum State : int32_t { kHidden = 0, kEntering = 1, kShown = 2, kLeaving = 3 };
    static constexpr int32_t kKind = 7;

    explicit LayoutCommonLoading(LayoutInstance* instance = nullptr) : LayoutBase(instance) {}
    ~LayoutCommonLoading() override;

    // Sets up on first use, then enters.
    void Show();
    // Immediately: hidden at once. Otherwise a shown or entering screen
    // leaves; a hidden or leaving one is left alone.
    void Hide(bool immediately);
    bool IsTransitioning() const { return m_state == kEntering || m_state == kLeaving; }
    bool IsHidden() const { return m_state == kHidden; }

    void Setup() override;
    void Cleanup() override { m_state = kHidden; }
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    int32_t GetState() const { return m_state; }
    bool IsSetUp() const { return m_setUp; }

private:
    int32_t m_state = kHidden;
    bool m_setUp = false;
    LayoutObject m_mainHandle;   // "IN", "LOOP"
    LayoutObject m_leaveHandle;  // "OUT"
};

// The loading screen: the installed one, else kind 7 of the layout manager;
// null while neither exists.
LayoutCommonLoading* GetCommonLoading();
// Installs `screen` in place of the manager's (null takes it away); the
// caller keeps ownership.
void SetCommonLoading(LayoutCommonLoading* screen);

}  // namespace Layout
