// The wait that holds presents to the stand-in display rate when no swap
// chain paces them, and the cut that ends it: once the program is asked to
// quit, no pass of the shutdown waits for a display refresh, not even the one
// already waiting when the request came (a quit at the title would otherwise
// wait out up to two refreshes before its passes run unpaced).
//
// Process-wide, in static storage, so that a quit message may cut it at any
// time of the program, before the renderer exists or after it is gone.
//
// Thread rules: any thread may cut or reset; the render thread waits.
#pragma once
#include <chrono>

namespace Graphics {

// Waits `duration` unless the pacing is cut (before or during the wait);
// true when it was cut.
bool WaitPresentPacing(std::chrono::microseconds duration);
// Ends the current wait and every later one until the next reset.
void CutPresentPacing();
// Paces presents again (a renderer's start).
void ResetPresentPacing();
// Whether the pacing is cut.
bool IsPresentPacingCut();

}  // namespace Graphics
