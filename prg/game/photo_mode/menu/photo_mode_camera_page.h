// Game::PhotoMode::PhotoModeCameraPage: the first page of the photo-mode
// menu, six rows on the settings panel (kind 108): filter, frame, depth of
// field, distance, blur and whether the scene's other characters show.
// Left and right change the row's value at once (the filter, the frame
// picture, the depth-of-field request, the scene characters), up and down
// move the cursor over the rows that are enabled (distance and blur only
// while the depth of field is on). The menu owns it by value: Setup on
// entering photo mode, Update each frame it is the shown page, Reset on
// leaving.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/object/layout_object.h"

namespace Layout {
class PhotoModeSettingLayout;
}

namespace Game::PhotoMode {

class PhotoModeCharacters;
class PhotoModeFilter;

class PhotoModeCameraPage {
public:
    enum Row : int32_t { kFilterRow, kFrameRow, kDepthOfFieldRow, kDistanceRow, kBlurRow, kOthersRow, kRowCount };
    // Frame 0 is none; frames 1-5 are pictures over the screen.
    static constexpr int32_t kFrameCount = 6;

    // Writes the rows' values from the filter (its kind, its depth of
    // field, which it sends when on, and both indices), frame 0, others
    // shown, cursor on row 0. Null layout, filter or characters: the rows
    // that need them do nothing.
    void Setup(Layout::PhotoModeSettingLayout* setting, PhotoModeFilter* filter, PhotoModeCharacters* characters);
    // One frame of input: PhotoModeMenu::Result (back, handled or nothing).
    int32_t Update(float step);
    // Stops every handle's animation.
    void Reset();
    // Forgets the layout, the filter, the characters and every handle.
    void Destroy();

    int32_t GetCursor() const { return m_cursor; }
    int32_t GetFrameIndex() const { return m_frameIndex; }
    bool IsRowEnabled(int32_t row) const { return row >= 0 && row < kRowCount && m_rowEnabled[row] != 0; }
    bool AreOthersShown() const { return m_othersShown != 0; }

private:
    // Each returns true when the input changed something (sound played).
    bool UpdateFilter(bool left, bool right);
    bool UpdateFrame(bool left, bool right);
    bool UpdateDepthOfField(bool left, bool right);
    bool UpdateIndex(bool left, bool right, bool distance);
    bool UpdateOthers(bool left, bool right);
    bool UpdateCursor(bool up, bool down);
    void PlayArrow(bool right);
    void ShowFrame();
    // Rows 3 and 4 with their covers and the value text; does not send.
    void ShowDepthOfField(bool on);
    Layout::LayoutObject* Panes() const;

    PhotoModeFilter* m_filter = nullptr;          // not owned
    PhotoModeCharacters* m_characters = nullptr;  // not owned
    Layout::PhotoModeSettingLayout* m_setting = nullptr;  // not owned
    int32_t m_cursor = 0;
    int32_t m_frameIndex = 0;
    uint8_t m_rowEnabled[kRowCount] = {1, 1, 1, 1, 1, 1};
    uint8_t m_othersShown = 1;
    Layout::LayoutObject m_cursorLoop;
    Layout::LayoutObject m_cursorPosition;
    Layout::LayoutObject m_arrow;
    Layout::LayoutObject m_blurGauge;
    Layout::LayoutObject m_distanceGauge;
    Layout::LayoutObject m_frame;
};

// The message id of a filter kind's name (0-16); 0 outside.
int32_t GetFilterNameMessage(int32_t kind);
// The message id of a frame's name (0-5); 0 outside.
int32_t GetFrameNameMessage(int32_t frame);

}  // namespace Game::PhotoMode
