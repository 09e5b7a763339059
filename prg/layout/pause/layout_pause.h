// Layout::LayoutPause (kind 28, "pause_layout"): the in-game pause screen.
// Up to seven menu items over a darkening black screen, a caption, a
// description window for the selected item, the mission panel (pause
// title, mission name, play time, score), the player status panel and the
// "LAST_SAVED" block. In a movie pause (opened during a pre-rendered movie)
// the mission panel, the block and the status panel stay hidden and item 0
// reads 709/710. Part slots: 0 black screen (147), 1 caption (132),
// 2 message window (122), 3 status (128), 4 mission title (126).
//
// States: 0 closed, 1 opening, 2 shown, 3 closing completely, 4 closing to
// a sub-screen (the black screen stays; back to 2 when done).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"
#include "layout/pause/mission_panel.h"
#include "layout/panel/layout_status_panel.h"

namespace Layout {

class LayoutPause : public LayoutBase {
public:
    static constexpr int32_t kKind = 28;
    static constexpr int32_t kMaxItems = 7;
    static constexpr int32_t kNoItem = 7;
    // Play time shown at most: 99 h 59 min 59 s in frames.
    static constexpr double kMaxPlayTime = kMaxShownPlayTime;
    enum State : int32_t { kClosed = 0, kOpening = 1, kShown = 2, kClosing = 3, kClosingToSubScreen = 4 };
    // Seconds since 1970.
    using CalendarClock = int64_t (*)();

    explicit LayoutPause(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutPause() override = default;

    void Setup() override;
    void Cleanup() override { m_state = kClosed; }
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    void AddItem(int32_t id);
    void ResetItems();
    void Open(int32_t position, int32_t id, bool moviePause, bool blackScreenIn);
    void SetCursor(int32_t position, int32_t id);
    void Close(bool withBlackScreen);
    bool IsBusy() const { return m_state != kClosed && m_state != kShown; }
    bool IsMoviePause() const;
    void RefreshMissionPanel();
    void RefreshLastSaved();

    int32_t GetState() const { return m_state; }
    int32_t GetItemCount() const { return m_itemCount; }
    int32_t GetItemId(int32_t i) const { return i >= 0 && i < kMaxItems ? m_itemIds[i] : kNoItem; }
    LayoutObject& Item(int32_t i) { return m_items[i]; }
    LayoutStatusPanel& StatusPanel() { return m_status; }
    // Null restores the system's calendar time.
    void SetClock(CalendarClock clock) { m_clock = clock; }
    // The play time in whole frames as shown: clamped to 0..kMaxPlayTime,
    // NaN as 0.
    static int32_t ShownPlayTime(double frames);

private:
    int32_t Label(int32_t id) const;
    int32_t Description(int32_t id) const;

    int32_t m_state = kClosed;
    bool m_moviePause = false;
    int32_t m_itemCount = 0;
    int32_t m_itemIds[kMaxItems] = {kNoItem, kNoItem, kNoItem, kNoItem, kNoItem, kNoItem, kNoItem};
    LayoutObject m_base;
    LayoutObject m_head;
    LayoutObject m_items[kMaxItems];
    LayoutObject m_blackScreen;
    LayoutObject m_caption;
    LayoutObject m_window;
    LayoutObject m_missionTitle;
    LayoutStatusPanel m_status;
    CalendarClock m_clock = nullptr;
};

// The layout, or null while kind 28 is not loaded.
LayoutPause* GetLayoutPause();

}  // namespace Layout
