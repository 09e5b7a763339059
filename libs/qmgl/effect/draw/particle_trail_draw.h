// The vertex routines the trail types install in their parameter blocks and
// draw items: type 4 a camera-facing ribbon, type 5 a line, type 6 a ribbon
// with stored edges. They have the recorder's callback shape and are
// registered as callbacks (RegisterTrailDrawRoutines), so kind-5 commands
// may name them.
//
// They draw nothing yet and answer true (the item handled): the recorder's
// strip primitives they write into are still to come.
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
// False when the recorder's callback table is full.
bool RegisterTrailDrawRoutines();

}  // namespace qmgl
