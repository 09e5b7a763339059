// The vertex routines the trail types install in their parameter blocks and
// draw items: type 4 a camera-facing ribbon, type 5 a line, type 6 a ribbon
// with stored edges. They have the recorder's callback shape and are
// registered as callbacks (RegisterTrailDrawRoutines), so kind-5 commands
// may name them.
//
// A routine is called with the particle's draw item (particle byte 32: its
// kind 5, flags at 2, batch mode at 8, draw mode at 10, value at 12, the
// routine at 16 and the emitter at 24) and an optional transform, whose
// element [1][3] carries an alpha factor scaled down by 2^112. Without room
// for its vertices (or a free batch) it draws nothing, the recorder counts
// the vertices it missed, and the result is still true; false only when a
// head sprite's writer refused, which stops the caller.
//
// Vertex alphas are alpha x factor held to 0-255 (NaN gives 0), so that a
// particle alpha of 0 under the threshold flag (factor 255 / 0) cannot make
// an undefined conversion.
//
// Thread rules: the recorder's.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

class CEffectPrimitiveRecorder;

bool DrawTrailRibbon(uint8_t* item, CEffectPrimitiveRecorder* recorder, const Math::Matrix44* matrix,
                     uint64_t value);
bool DrawTrailLine(uint8_t* item, CEffectPrimitiveRecorder* recorder, const Math::Matrix44* matrix,
                   uint64_t value);
bool DrawTrailEdges(uint8_t* item, CEffectPrimitiveRecorder* recorder, const Math::Matrix44* matrix,
                    uint64_t value);
// Type 9's segment: the particle's ribbon record K (particle byte 200) lends
// its draw item, colour and cell; a null K draws nothing and answers true.
bool DrawSegment(uint8_t* item, CEffectPrimitiveRecorder* recorder, const Math::Matrix44* matrix, uint64_t value);
// DrawSegment hands its 176-byte segment record, K's draw item and the
// texture parameters (first edge u, v, second edge u, v, span along u, along
// v) to SubmitStripSegment (strip_segment.h).
// out := ((D[i] t + C[i]) t + B[i]) t + A[i], the four float4 arrays named by
// the pointers at curve bytes 16, 24, 32 and 40 (a run-time record its
// owner fills; a null curve gives zeros).
void EvaluateSegmentCurve(const uint8_t* curve, float out[4], uint32_t index, float t);

// False when the recorder's callback table is full.
bool RegisterTrailDrawRoutines();

}  // namespace qmgl
