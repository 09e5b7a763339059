// The mission panel of the pause screen and of the inventory's title plate:
// the play-time unit labels, the play time as hours, minutes and seconds,
// the score, the mission's title picture and the mission's name (event-
// script variable 2, message 0 when negative).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Layout {

class LayoutObject;

// Play time shown at most: 99 h 59 min 59 s in frames.
constexpr double kMaxShownPlayTime = 10799970.0;

// The play time in whole frames as shown: clamped to 0..kMaxShownPlayTime,
// NaN as 0.
int32_t ShownPlayTime(double frames);

// Fills the panel's panes on `title` from the story manager, the layout
// manager and the event-script variables.
void FillMissionPanel(LayoutObject* title);

}  // namespace Layout
