// The event origin of a cutscene: the placement built from the event
// header, moved each frame by the origin tracks. An origin key applies
// while the step window touches its range (0.1 frame tolerance); of the
// active keys the one with the latest start (the later on a tie) gives
// the offsets and angles, sampled at min(frame after the step, end) -
// start. The result is base x R(pitch, yaw, roll) with the offsets added
// to the translation row; without an active key it is the base.
//
// Thread rules: pure functions.
#pragma once
#include <vector>

#include "qmgl/core/math/math_types.h"
#include "rtm/rtm_event_body.h"
#include "rtm/rtm_value_curve_set.h"

namespace Rtm {

// Degrees to radians as the event data uses them.
constexpr float kRtmDegreesToRadians = 0.017453292f;

// The header's rotation (yaw about Y, pitch about X, roll about Z, in
// degrees) with its position as the translation row.
Math::Matrix44 BuildEventBaseOrigin(const RtmEventHeader& header);

// The origin of the window (frame, step). Curve indices the set lacks give
// 0; a null set gives 0 for every curve.
Math::Matrix44 EvaluateEventOrigin(const Math::Matrix44& base, const std::vector<RtmOriginTrack>& tracks,
                                   const RtmCurveTable* curves, float frame, float step);

}  // namespace Rtm
