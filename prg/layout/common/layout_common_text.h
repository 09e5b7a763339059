// Layout::LayoutCommonText (kind 9): a text box that shows one message page
// by page with a guide line for the page buttons, either waiting for the
// player (actions 31/29 on, 32/61 back, 29 closes on the last page) or
// turning pages by itself after a number of steps. States: 0 closed,
// 1 opening ("IN"), 2 shown, 3 closing ("OUT"). While the game is paused
// the box is frozen.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"
#include "layout/text/text_window_base.h"

namespace Layout {

class LayoutCommonText : public LayoutBase, public TextWindowBase {
public:
    enum State : int32_t { kClosed = 0, kOpening = 1, kShown = 2, kClosing = 3 };
    static constexpr int32_t kKind = 9;

    explicit LayoutCommonText(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutCommonText() override;

    // autoAdvance: steps a page stays by itself; -1 waits for the player.
    void Open(int32_t messageId, int32_t autoAdvance, bool lockInput);
    // Unless closed or closing: plays "OUT" at `speed`.
    void Close(float speed);
    bool IsClosed() const { return m_state == kClosed; }
    // Closed at once, the message kept.
    void ForceClose() { m_state = kClosed; }

    bool IsPrevPageInput(System::Input::PadEntry* pad) override;
    bool IsNextPageInput(System::Input::PadEntry* pad) override;

    void Setup() override;
    void Cleanup() override { m_state = kClosed; }
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    int32_t GetState() const { return m_state; }

private:
    void ShowPage();
    void UpdateCaption();
    void HandleInput();

    int32_t m_state = kClosed;
    int32_t m_autoAdvance = -1;
    int32_t m_pageFrames = 0;
    LayoutObject m_mainHandle;  // "IN", "OUT"
};

// The text box, or null while kind 9 is not loaded.
LayoutCommonText* GetCommonText();
// Installs `text` in place of the manager's (null takes it away), for tools
// and tests that drive its callers without layout files; the caller keeps
// ownership.
void SetCommonText(LayoutCommonText* text);

}  // namespace Layout
