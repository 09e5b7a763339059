// Layout::TeropText: the subtitle line of the in-game text window. Each
// page stays for the frames its code-01 sequence gives, an empty page is a
// pause between two lines (the plate slides out and in again), and the
// last page closes the line. The plates follow the subtitle option: one
// plate for one line, the second for more, none while subtitles are off.
// States: 0 idle, 1 opening ("JIMAKU_IN"), 2 shown, 3 closing ("JIMAKU_OUT").
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/object/layout_object.h"
#include "layout/text/text_window_base.h"

namespace Layout {

class LayoutInstance;

class TeropText : public TextWindowBase {
public:
    enum State : int32_t { kIdle = 0, kOpening = 1, kShown = 2, kClosing = 3 };

    TeropText() = default;
    ~TeropText() { m_handle.Clear(); }
    TeropText(const TeropText&) = delete;
    TeropText& operator=(const TeropText&) = delete;

    // Binds the handle to the window's layout; state 0.
    void Setup(LayoutInstance* instance, void* frameContext);
    // Opens the message set with SetMessage from its page 0.
    void Open();
    void Close();
    // State 0 at once, both plates hidden.
    void Reset();
    // Cleanup: state 0 without animations.
    void Stop() { m_state = kIdle; }
    void SetOffset(int32_t x, int32_t y) { m_handle.SetPanePositionInt(x, y, "JIMAKU_prg"); }
    bool IsShowing(int32_t id) const { return m_state != kIdle && IsMessage(id); }
    bool IsOpen() const { return m_state != kIdle; }
    // The per-step update.
    void Step();
    void UpdatePaging() override;

    int32_t GetState() const { return m_state; }

private:
    void WritePage();
    void ShowPlates();

    int32_t m_state = kIdle;
    int32_t m_waitFrames = 0;
    int32_t m_frameCount = 0;
    LayoutObject m_handle;
};

// The subtitle id shown for `id`: the English line (id + 1) of 4001-4011
// when the voices are English (voice language 1).
int32_t SubtitleIdForVoice(int32_t id, int32_t voiceLanguage);

}  // namespace Layout
