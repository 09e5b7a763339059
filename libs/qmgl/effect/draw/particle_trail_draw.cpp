#include "qmgl/effect/draw/particle_trail_draw.h"

#include "qmgl/effect/draw/effect_primitive_recorder.h"
#include "qmgl/effect/particle/particle_trail_types.h"

namespace qmgl {

bool DrawTrailRibbon(uint8_t*, CEffectPrimitiveRecorder*, const Math::Matrix44*, uint64_t)
{
    return true;
}

bool DrawTrailLine(uint8_t*, CEffectPrimitiveRecorder*, const Math::Matrix44*, uint64_t)
{
    return true;
}

bool DrawTrailEdges(uint8_t*, CEffectPrimitiveRecorder*, const Math::Matrix44*, uint64_t)
{
    return true;
}

bool RegisterTrailDrawRoutines()
{
    return RegisterEffectDrawCallback(&DrawTrailRibbon) && RegisterEffectDrawCallback(&DrawTrailLine) &&
           RegisterEffectDrawCallback(&DrawTrailEdges);
}

TrailDrawRoutine GetTrailDrawRoutine(int32_t type)
{
    switch (type) {
    case 4:
        return reinterpret_cast<TrailDrawRoutine>(&DrawTrailRibbon);
    case 5:
        return reinterpret_cast<TrailDrawRoutine>(&DrawTrailLine);
    case 6:
        return reinterpret_cast<TrailDrawRoutine>(&DrawTrailEdges);
    default:
        return nullptr;
    }
}

}  // namespace qmgl
