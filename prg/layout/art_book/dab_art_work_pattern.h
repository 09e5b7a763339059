// Layout::DABArtWorkPatternLayout: the open-close scheme of the art work
// frame and caption window. One handle on the whole layout plays the open
// animation (state Opening) and the close animation (state Closing); the
// first Update in which it no longer plays makes the layout Shown or
// Hidden. The instance advances one frame in every Update but a Hidden
// one, including the one that ends Closing; QueueDraw queues it unless it
// is Hidden.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/layout_object.h"

namespace Layout {

class DABArtWorkPatternLayout : public LayoutBase {
public:
    enum State : int32_t { kHidden = 0, kOpening = 1, kShown = 2, kClosing = 3 };

    DABArtWorkPatternLayout(LayoutInstance* instance, int32_t priority, const char* openAnimation,
                            const char* closeAnimation);
    ~DABArtWorkPatternLayout() override;

    // Binds the main handle and writes the draw priority.
    void Setup() override;
    void Cleanup() override { m_state = kHidden; }
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    // Open restarts the open animation whatever the state.
    void Open();
    void Close();
    bool IsBusy() const { return m_state != kHidden && m_state != kShown; }
    int32_t GetState() const { return m_state; }
    LayoutObject& GetMainHandle() { return m_main; }

private:
    int32_t m_priority;
    const char* m_openAnimation;
    const char* m_closeAnimation;
    int32_t m_state = kHidden;
    LayoutObject m_main;
};

}  // namespace Layout
