// Layout::LayoutInventoryMapAll (kind 11): the whole-world map page of the
// inventory. An illustrated map of 24 named spots and the routes between
// them, scanned with a free-moving cursor; the spot under the cursor is
// highlighted and named in a panel with its picture, and a mark shows the
// spot that holds the shown location. The same layout also glides the
// cursor on its own from the shown location to the spot of the current map
// point (automatic move), or shows the map without a cursor.
//
// Coordinates are layout units, origin at the layout centre, y upwards.
// The map pane "MAP_prg" scrolls vertically by 0-150; the spots' area
// panes lie inside it, so a spot is drawn at its position plus the scroll.
//
// States: 0 closed, 1 opening, 2 interactive, 3 closing, 4 waiting before
// the automatic move, 5 automatic move, 6 waiting after it. A presentation
// runs 0 -> Open -> 1 -> (2 | 4 -> 5 -> 6) -> Close -> 3 -> 0; the caller
// closes the layout. The spot under the cursor, the picture and the cursor
// position persist across Close and Open unless Open is asked to reset.
//
// Six handles on the whole layout serve as independent animation channels
// (main, loop, ripple, select, now, cursor); the main handle also carries
// every pane query and change.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

class LayoutInventoryMapAll : public LayoutBase {
public:
    static constexpr int32_t kKind = 11;
    enum State : int32_t {
        kClosed = 0,
        kOpening = 1,
        kInteractive = 2,
        kClosing = 3,
        kWaitBeforeMove = 4,
        kAutoMove = 5,
        kWaitAfterMove = 6,
    };
    // The range of the map scroll.
    static constexpr float kMaxScroll = 150.0f;
    // Frames of the glide, and of each wait around it.
    static constexpr int32_t kAutoMoveFrames = 60;
    static constexpr int32_t kAutoMoveWaitFrames = 30;

    explicit LayoutInventoryMapAll(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutInventoryMapAll() override = default;

    void Setup() override;
    void Cleanup() override;
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    // `resetToCurrent` puts the cursor on the spot of the shown location;
    // `autoMove` glides to the current map point's spot after the opening;
    // `hideCursor` hides "CURSOR_prg".
    void Open(bool resetToCurrent, bool autoMove, bool hideCursor);
    // `selected` plays the cursor's decide animation in place of its out.
    void Close(bool selected);
    bool IsBusy() const { return m_state != kClosed && m_state != kInteractive; }
    // Raised when the wait after the automatic move has ended.
    bool IsDone() const { return m_done; }
    // The target location code of the spot under the cursor, -1 for none.
    int32_t GetSelectedLocationCode() const;
    void SetPicturePanesVisible(bool visible);
    // "MAP_prg" at (0, y clamped to 0-150), in whole units.
    void SetMapScroll(float y);

    // One frame of the glide (state 5's step).
    void StepAutoMove();
    // Moves the cursor by (dx, dy) as the stick does: x is held within the
    // map's width; pushed past the top or bottom edge, the map scrolls by
    // the whole step instead. Then the spot under it is selected, with sound.
    void MoveCursor(float dx, float dy);

    int32_t GetState() const { return m_state; }
    int32_t GetSpot() const { return m_spot; }
    float GetCursorX() const { return m_cursorX; }
    float GetCursorY() const { return m_cursorY; }
    float GetScroll() const { return m_scroll; }
    int32_t GetPictureKind() const { return m_pictureKind; }
    bool IsPicturePending() const { return m_picturePending; }
    // Tests: puts the cursor and the scroll there (panes too), selecting
    // nothing.
    void PlaceCursor(float x, float y, float scroll);

private:
    void ResetToCurrentLocation();
    void UpdateSpotUnderCursor(bool playSe);
    void UpdateCursor();
    void ShowOpenMarks();
    void PlaceCursorPane();
    void PlaceMapPane(float scroll);
    void BindPicture();

    int32_t m_state = kClosed;
    bool m_autoMove = false;
    float m_cursorX = 0.0f;
    float m_cursorY = 0.0f;
    float m_scroll = 0.0f;
    int32_t m_spot = -1;
    int32_t m_counter = 0;
    bool m_done = false;
    float m_targetX = 0.0f;
    float m_targetY = 0.0f;
    float m_targetScroll = 0.0f;
    bool m_picturePending = false;
    int32_t m_pictureKind = -1;
    LayoutObject m_main;
    LayoutObject m_loop;
    LayoutObject m_ripple;
    LayoutObject m_select;
    LayoutObject m_now;
    LayoutObject m_cursor;
};

// The layout, or null while kind 11 is not loaded.
LayoutInventoryMapAll* GetInventoryMapAll();

}  // namespace Layout
