// Layout::IngameNoticePart: the update notice of the in-game text window,
// which announces a new entry with a title and a text for 120 steps and
// keeps up to four more waiting in a ring. The in-game scene fades it out
// and in around its menus (Suspend, Resume); the rest of its display time
// runs on after a resume.
// States: 0 idle, 1 opening, 2 shown, 3 closing, 4 fading out,
// 5 suspended, 6 fading in.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/object/layout_object.h"

namespace Layout {

class LayoutInstance;

class IngameNoticePart {
public:
    enum State : int32_t {
        kIdle = 0,
        kOpening = 1,
        kShown = 2,
        kClosing = 3,
        kFadingOut = 4,
        kSuspended = 5,
        kFadingIn = 6,
    };
    static constexpr int32_t kQueueSize = 4;
    static constexpr int32_t kShownSteps = 120;
    static constexpr int32_t kFadeSteps = 6;

    IngameNoticePart() = default;
    ~IngameNoticePart() { m_handle.Clear(); }
    IngameNoticePart(const IngameNoticePart&) = delete;
    IngameNoticePart& operator=(const IngameNoticePart&) = delete;

    void Setup(LayoutInstance* instance, void* frameContext);
    // Shown at once when idle, else queued (dropped when its entry is taken).
    void Show(int32_t titleId, int32_t textId, bool playSound);
    void Close(bool clearQueue);
    void Reset();
    void Suspend();
    void Resume();
    void Stop() { m_state = kIdle; }
    // The per-step update.
    void Step();

    int32_t GetState() const { return m_state; }
    int32_t GetTextId() const { return m_textId; }
    bool IsBusy() const { return m_state != kIdle && m_state != kClosing && m_state != kSuspended; }
    bool IsShowingOther(int32_t id) const { return m_state != kIdle && m_textId != id; }

private:
    struct Entry {
        int32_t titleId = -1;  // -1: free
        int32_t textId = -1;
        bool playSound = false;
    };
    void Present(int32_t titleId, int32_t textId, bool playSound);
    void ClearQueue();

    int32_t m_state = kIdle;
    int32_t m_textId = -1;
    int32_t m_frameCount = 0;
    int32_t m_fadeCount = 0;
    Entry m_queue[kQueueSize];
    int32_t m_readIndex = 0;
    int32_t m_writeIndex = 0;
    LayoutObject m_handle;
};

}  // namespace Layout
