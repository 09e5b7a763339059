// The requests the in-game scene posts on every update step: the noise
// state (ghosts about, Finder raised), the default depth of field, and the
// Finder's ghost highlight; and the state they keep.
//
// Thread rules: update thread only.
#pragma once

namespace Graphics::PostEffect {

// Noise at priority 8: id 2 x raised + ghost present, over 0 (a change of
// suspension), 60 (ghost present) or 120 updates.
void UpdateNoiseState();
void EvaluateNoiseState();
void RepostNoiseState();
void RepostNoiseStateImmediate();
void ResetNoiseState();
void SetNoiseStateSuspended(bool suspended);

// Depth of field at priority 8, enabled unless something on screen forbids it.
void RequestDefaultDepthOfField();
void LoadDefaultDepthOfField();
void SetDepthOfFieldOption(bool on);
void SetDepthOfFieldSuppressed(bool suppressed);
bool IsDepthOfFieldSuppressed();
void RestoreDepthOfField();
void SetCurrentDepthOfField(float eyeToTarget, float aperture, float weightRate);
// Depth of field at priority 6 (photo mode), and its cancel.
bool RequestDepthOfField(float eyeToTarget, float aperture, float weightRate);
bool CancelDepthOfField();

// The ghost range while the Finder is raised: (50, near, near + 30, 0).
void SetFinderGhostRange(float nearDistance);
void SetFinderGhostRangeValues(float a, float b, float c);
void SetFinderGhostHighlightForced(bool forced);
const float* GetFinderGhostRange();
void UpdateFinderGhostHighlight();

}  // namespace Graphics::PostEffect
