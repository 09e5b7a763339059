// Layout::LayoutScrollBar: the vertical scroll bar of the list screens. It
// clones a frame part ("ALL" of the scroll frame layout) and a thumb part
// ("move_prg" of the scroll thumb layout) that follow two anchor panes of
// the owner's layout, sizes the thumb from the visible and total item
// counts and moves it with the list position. States: 0 hidden, 1 entering
// (or changing), 2 shown, 3 leaving.
//
// Not a layout object: the owner keeps it as a member, calls Setup from its
// own Setup and Update from its own Update. Counts are item counts (a
// visible count at or above the total hides the bar); positions may be
// anything, the thumb stays within the track.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/object/layout_object.h"

namespace qmgl::scl {
class CPane;
}

namespace Layout {

class LayoutInstance;

class LayoutScrollBar {
public:
    enum State : int32_t { kHidden = 0, kEntering = 1, kShown = 2, kLeaving = 3 };

    LayoutScrollBar() = default;
    ~LayoutScrollBar() = default;
    LayoutScrollBar(const LayoutScrollBar&) = delete;
    LayoutScrollBar& operator=(const LayoutScrollBar&) = delete;

    // Binds the two part handles (index tells the clones apart) to the
    // anchors of those names in the owner's layout, and finds the frame and
    // thumb panes of the clones, which every later call uses.
    void Setup(LayoutInstance* owner, const void* frameContext, const char* frameAnchorName,
               const char* thumbAnchorName, float trackLength, LayoutInstance* framePart, LayoutInstance* thumbPart,
               int32_t index);
    // Sizes the thumb (at least kMinThumbLength) and places it; the bar is
    // hidden when everything fits.
    void SetRange(int32_t visibleCount, int32_t totalCount, int32_t position, int32_t basePosition);
    void SetPosition(int32_t position, int32_t basePosition);

    void Show();
    void PlayChange();
    void Hide();
    // Shown with both animations at their end.
    void ShowAtOnce();
    void Reset() { m_state = kHidden; }
    // Frame and thumb shown only when asked and the list does not fit.
    void SetBarVisible(bool visible);
    // Follows the anchors; ends the entering and leaving states.
    void Update();

    // The list screens' names of the same operations.
    void SetShown(bool visible) { SetBarVisible(visible); }

    int32_t GetState() const { return m_state; }
    int32_t GetVisibleCount() const { return m_visibleCount; }
    int32_t GetTotalCount() const { return m_totalCount; }
    float GetThumbLength() const { return m_thumbLength; }
    float GetTrackLength() const { return m_trackLength; }
    const LayoutObject& GetFrameHandle() const { return m_frameHandle; }
    const LayoutObject& GetThumbHandle() const { return m_thumbHandle; }

    // The shortest thumb, in layout units.
    static constexpr float kMinThumbLength = 40.5f;

private:
    void PlaceThumb();
    void PlayBoth(const char* name);

    int32_t m_state = kHidden;
    int32_t m_visibleCount = 0;
    int32_t m_totalCount = 0;
    int32_t m_position = 0;
    int32_t m_basePosition = 0;
    float m_thumbLength = 0.0f;
    float m_trackLength = 0.0f;
    LayoutObject m_frameHandle;
    LayoutObject m_thumbHandle;
    qmgl::scl::CPane* m_frameAnchor = nullptr;  // panes belong to the owner's layout
    qmgl::scl::CPane* m_thumbAnchor = nullptr;
    // The frame and thumb inside the clones, found once by Setup (panes of
    // the part layouts).
    qmgl::scl::CPane* m_frame = nullptr;
    qmgl::scl::CPane* m_thumb = nullptr;
};

// The list screens' name of the scroll bar.
using CommonScrollBar = LayoutScrollBar;

}  // namespace Layout
