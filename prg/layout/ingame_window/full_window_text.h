// Layout::FullWindowText: the full-window reading text of the in-game text
// window, with a title, a page indicator, page turns in two halves and a
// guide line. Actions 31/29/30 (or the stick to the right) turn on, 32/33
// (or the stick to the left) turn back; 34 closes where closing is allowed
// (a one-page text, an Open that allows it, or once the last page has been
// reached), 29 closes on the last page.
// States: 0 idle, 1 opening, 2 shown, 3 closing, 4 turning on, 5 turning on
// (second half), 6 turning back.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/object/layout_object.h"
#include "layout/text/text_window_base.h"

namespace Layout {

class LayoutInstance;

class FullWindowText : public TextWindowBase {
public:
    enum State : int32_t {
        kIdle = 0,
        kOpening = 1,
        kShown = 2,
        kClosing = 3,
        kTurningOn = 4,
        kTurningOnSecond = 5,
        kTurningBack = 6,
    };

    FullWindowText() = default;
    ~FullWindowText() { m_handle.Clear(); }
    FullWindowText(const FullWindowText&) = delete;
    FullWindowText& operator=(const FullWindowText&) = delete;

    void Setup(LayoutInstance* instance, void* frameContext);
    // Opens the message set with SetMessage from its page 0.
    void Open(bool closeAllowed);
    void Close();
    // State 0 at once, both text panes hidden.
    void Reset();
    void Stop() { m_state = kIdle; }
    void SetTitle(int32_t id);
    bool IsShowing(int32_t id) const { return m_state != kIdle && IsMessage(id); }
    bool IsOpen() const { return m_state != kIdle; }
    // The per-step update.
    void Step();

    bool IsPrevPageInput(System::Input::PadEntry* pad) override;
    bool IsNextPageInput(System::Input::PadEntry* pad) override;
    void UpdatePaging() override;

    // Use the out-game panes for the next Open.
    bool outgame = false;

    int32_t GetState() const { return m_state; }
    bool IsCloseAllowed() const { return m_closeAllowed; }

private:
    void WritePage();
    void UpdatePageIndicator();
    void UpdateCaption();
    void ShowArrows(bool forward);

    int32_t m_state = kIdle;
    bool m_closeAllowed = false;
    bool m_settleFlag = false;
    LayoutObject m_handle;
};

}  // namespace Layout
