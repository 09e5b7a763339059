// Layout::NarrationText: the message window at the bottom of the screen,
// with a speaker name plate. A message turns its pages on actions 29/30
// (only while the kind-20 window's picture is idle or shown) and closes
// after its last page; a formatted text has one page. Codes 30 (with a
// picture number) and 31 in a page open and close the kind-20 window's
// picture unless picture codes are off.
// States: 0 idle, 1 opening ("MSG_IN"), 2 shown, 3 closing ("MSG_OUT").
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/object/layout_object.h"
#include "layout/text/text_window_base.h"

namespace Layout {

class LayoutInstance;

class NarrationText : public TextWindowBase {
public:
    enum State : int32_t { kIdle = 0, kOpening = 1, kShown = 2, kClosing = 3 };

    NarrationText() = default;
    ~NarrationText() { m_handle.Clear(); }
    NarrationText(const NarrationText&) = delete;
    NarrationText& operator=(const NarrationText&) = delete;

    void Setup(LayoutInstance* instance, void* frameContext);
    // Null: the pages of the message set with SetMessage; else that text.
    void Open(const char16_t* text);
    void Close();
    // State 0 at once, the window hidden.
    void Reset();
    void Stop() { m_state = kIdle; }
    void SetSpeakerName(int32_t id);
    bool IsShowing(int32_t id) const { return m_state != kIdle && IsMessage(id); }
    bool IsOpen() const { return m_state != kIdle; }
    void Step();

    bool IsNextPageInput(System::Input::PadEntry* pad) override;
    void UpdatePaging() override;

    bool pictureCodesOff = false;

    int32_t GetState() const { return m_state; }
    bool IsPictureByMessage() const { return m_pictureByMessage; }

private:
    void RunPictureCodes();

    int32_t m_state = kIdle;
    bool m_fixedText = false;
    bool m_pictureByMessage = false;
    LayoutObject m_handle;
};

}  // namespace Layout
