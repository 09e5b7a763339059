#include "rtm/rtm_event_clock.h"

#include <cmath>

#include "rtm/rtm_timeline_base.h"

namespace Rtm {

float RtmEventStep(float dt, float timeScale)
{
    const float scale = std::isfinite(timeScale) && timeScale > 0.0f ? timeScale : 1.0f;
    return dt * kRtmFramesPerSecond / scale;
}

int32_t RtmBgmStartMs(float frame)
{
    const float seconds = (frame > 0.0f ? frame : 0.0f) / kRtmFramesPerSecond;
    return static_cast<int32_t>(seconds * 1000.0f);
}

float RtmBgmSpeedCorrection(float frame, float startFrame, float playedMs)
{
    const float elapsed = frame - startFrame;
    const float expectedMs = (elapsed > 0.0f ? elapsed : 0.0f) / kRtmFramesPerSecond * 1000.0f;
    float c = (expectedMs - playedMs) * g_rtmBgmCorrectionGain / 1000.0f;
    c = c < g_rtmBgmCorrectionLimit ? c : g_rtmBgmCorrectionLimit;
    c = c > -g_rtmBgmCorrectionLimit ? c : -g_rtmBgmCorrectionLimit;
    return c;
}

int32_t SelectRtmStageKey(const std::vector<RtmStageKey>& keys, float frame, float step)
{
    int32_t selected = -1;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!IsInRtmWindow(keys[i].start, frame, step))
            continue;
        if (selected < 0 || keys[i].start >= keys[static_cast<size_t>(selected)].start)
            selected = static_cast<int32_t>(i);
    }
    return selected;
}

}  // namespace Rtm
