// Layout::DABWindowPattern: the open and close scheme the simple art book
// layouts share. It holds the layout's main handle (bound to the whole
// layout) and the window state: Open and Close play the given animation on
// the main handle; each Update steps the layout one frame while it is not
// Hidden, and an opening or closing layout settles on the first Update in
// which its animation no longer plays (so IsBusy turns false on the update
// after the animation has ended, never in the one that ends it).
//
// Thread rules: update thread; QueueDraw under the manager's layout lock.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Graphics {
class RenderFrame;
}

namespace Layout {

class LayoutInstance;

enum class DABWindowState : int32_t {
    kHidden = 0,   // not drawn, not advanced
    kOpening = 1,  // open animation running on the main handle
    kShown = 2,    // open and idle
    kClosing = 3,  // close animation running on the main handle
};

class DABWindowPattern {
public:
    // Binds the main handle to the whole layout of `instance` (null: the
    // pattern plays and draws nothing).
    void Bind(LayoutInstance* instance);

    // Plays `animation` on the main handle from its first frame (one that
    // already plays runs on); whatever the state, Opening.
    void Open(const char* animation);
    // The same, Closing.
    void Close(const char* animation);
    bool IsBusy() const { return m_state == DABWindowState::kOpening || m_state == DABWindowState::kClosing; }
    DABWindowState GetState() const { return m_state; }

    // Settles Opening and Closing once the main animation no longer plays,
    // then steps the layout instance one frame unless it was Hidden.
    void Update();
    // The layout's draw item into the frame's layout queue unless Hidden.
    void QueueDraw(Graphics::RenderFrame* frame) const;
    void Cleanup() { m_state = DABWindowState::kHidden; }

    LayoutObject& Main() { return m_main; }
    const LayoutObject& Main() const { return m_main; }

private:
    LayoutObject m_main;
    LayoutInstance* m_instance = nullptr;
    DABWindowState m_state = DABWindowState::kHidden;
};

// The base of the layouts that follow the pattern with nothing of their own
// in Update, QueueDraw and Cleanup: the pattern bound in Setup (BindWindow),
// stepped, queued and reset for them.
class DABWindowLayout : public LayoutBase {
public:
    explicit DABWindowLayout(LayoutInstance* instance) : LayoutBase(instance) {}
    ~DABWindowLayout() override = default;

    void Cleanup() override { m_window.Cleanup(); }
    void Update() override { m_window.Update(); }
    void QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/) override { m_window.QueueDraw(frame); }

    bool IsBusy() const { return m_window.IsBusy(); }
    DABWindowState GetState() const { return m_window.GetState(); }

protected:
    // Writes the draw priority and binds the main handle.
    void BindWindow(int32_t priority)
    {
        drawPriority = priority;
        m_window.Bind(GetLayoutInstance());
    }
    DABWindowPattern& Window() { return m_window; }
    LayoutObject& Main() { return m_window.Main(); }

private:
    DABWindowPattern m_window;
};

// Animation speed of every art book layout.
constexpr float kDABAnimationSpeed = 1.0f;

// Plays `name` on `handle` at the art book's speed, rewound to its first
// frame unless the handle already plays it.
void PlayDABAnimation(LayoutObject& handle, const char* name);
// Binds `handle` to the whole layout of `instance`.
void BindDABHandle(LayoutObject& handle, LayoutInstance* instance);

}  // namespace Layout
