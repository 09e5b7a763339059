// What the photo-mode layouts share: their draw priorities, above the
// game's ordinary layouts, and their per-frame step, which has no pause
// check (photo mode runs while the game is paused).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Layout {

class LayoutInstance;

// The filter overlays and the phenomena.
constexpr int32_t kPhotoModeOverlayPriority = 13;
// The key guide and the settings panel, above the overlays.
constexpr int32_t kPhotoModePanelPriority = 14;

// One frame of the instance's animations and panes; nothing without one.
void StepPhotoModeLayout(const LayoutInstance* instance);

}  // namespace Layout
