// Layout::SurveyCameraLayouts: what story events ask of the two survey
// camera layouts (kinds 37 and 38): both shown with a camera index, or both
// hidden. A layout that is not loaded misses the request; the request itself
// is kept so that a scene (and tests) can read what was last asked.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Layout {

void ShowSurveyCameraLayouts(int32_t value);
void HideSurveyCameraLayouts();
bool AreSurveyCameraLayoutsShown();
// The value of the last show (0 before any).
int32_t GetSurveyCameraLayoutValue();

}  // namespace Layout
