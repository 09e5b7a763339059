// Layout::LayoutPrologueLogo (kind 39, "prologue_logo_layout"): the game's
// title logo, shown once over a cutscene of the prologue. Show plays "IN";
// the logo goes by itself when "IN" ends. Pausing the game freezes it. In
// the step in which it ends the layout is still stepped but no longer
// drawn. States: 0 hidden, 1 playing.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

class LayoutPrologueLogo : public LayoutBase {
public:
    static constexpr int32_t kKind = 39;
    enum State : int32_t { kHidden = 0, kPlaying = 1 };

    explicit LayoutPrologueLogo(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutPrologueLogo() override = default;

    // A Show while "IN" runs changes nothing.
    void Show();
    bool IsShowing() const { return m_state != kHidden; }

    void Setup() override;
    void Cleanup() override { m_state = kHidden; }
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    int32_t GetState() const { return m_state; }

private:
    int32_t m_state = kHidden;
    LayoutObject m_handle;
};

// The logo layout, or null while kind 39 is not loaded.
LayoutPrologueLogo* GetPrologueLogo();

}  // namespace Layout
