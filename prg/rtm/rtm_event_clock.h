// The cutscene clock and its music: frames at 30 per second divided by the
// event's time scale, and the speed correction that keeps the event's BGM
// on the frames.
//
// Thread rules: pure functions; the tunables are set before events run.
#pragma once
#include <cstdint>
#include <vector>

#include "rtm/rtm_event_body.h"

namespace Rtm {

constexpr float kRtmFramesPerSecond = 30.0f;

// Gain and limit of the music's speed correction.
inline float g_rtmBgmCorrectionGain = 0.08f;
inline float g_rtmBgmCorrectionLimit = 0.02f;

// dt seconds in frames; a time scale that is not finite and above 0 counts
// as 1, so the step stays finite.
float RtmEventStep(float dt, float timeScale);

// Where the music starts for the frame: max(frame, 0) in milliseconds.
int32_t RtmBgmStartMs(float frame);

// (expected - played) x gain / 1000, clamped to the limit; expected is
// max(frame - startFrame, 0) in milliseconds.
float RtmBgmSpeedCorrection(float frame, float startFrame, float playedMs);

// The stage key selected by the window: the greatest start inside it, the
// later key on equal starts; -1 without one.
int32_t SelectRtmStageKey(const std::vector<RtmStageKey>& keys, float frame, float step);

}  // namespace Rtm
