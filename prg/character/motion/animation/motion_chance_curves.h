// Motion chance curves: constant functions of the time since a motion
// started, telling the Finder how favourable the moment is to photograph the
// character playing it (0 to 150). A motion picks its curve by number when it
// starts; -1 is none.
#pragma once
#include <cstdint>

namespace Character {

inline constexpr int32_t kChanceCurveCount = 144;

struct CurvePoint {
    float x;  // seconds since the motion start; negative ends the curve
    float y;
};

// Curve `id`'s points, ended by a point of negative x; null outside the table.
const CurvePoint* GetChanceCurve(int32_t id);

// Tests only: curve `id` becomes `points` (ended by a negative x, kept by
// the caller while installed); answers the curve it replaced, to be put
// back, or null (nothing done) outside the table or for null points. Not
// while a behaviour pass runs.
const CurvePoint* ReplaceChanceCurve(int32_t id, const CurvePoint* points);

// The value of curve *curveId at `x` seconds: 0 for no curve (null, negative
// or beyond the table); before the first point the first point's value,
// past the last the last point's value, linear between two points.
float EvaluateParamCurve(const int32_t* curveId, float x);

}  // namespace Character
