// Spline smoothing of trail histories: a natural cubic spline through the
// key points (the current point standing in for the first of them), the
// points between them moved onto it by their age.
#include <cstdint>
#include <cstring>

#include "qmgl/core/math/math_types.h"
#include "qmgl/effect/cubic_spline4.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/trail/particle_trail_history.h"
#include "qmgl/effect/particle/trail/particle_trail_ring.h"

namespace qmgl {

namespace {

// The spline block for the largest ring, kept on the stack: smoothing runs
// in the particle update, which allocates nothing.
constexpr uint64_t kSmoothingBlockBytes = 32 * 255 + 36 * 254 + 72;

void SmoothEdge(const TrailRing& ring, uint32_t pointAt, const float current[4])
{
    const uint32_t count = TrailPointCount(ring.Head(), ring.Tail(), ring.size);
    uint32_t keys = 0;
    for (uint32_t i = 0, at = ring.Head(); i < count; ++i, at = ring.Older(at))
        keys += LoadField<uint8_t>(ring.Point(at), ring.keyAt) == 1 ? 1 : 0;
    if (keys == count || keys < 2)
        return;
    alignas(16) uint8_t block[kSmoothingBlockBytes];
    S_CUBIC_SPLINE4* spline = InitCubicSpline4(block, keys);
    if (spline == nullptr)
        return;
    // Control point i is the i-th key entry from the head, the first replaced
    // by the current point; keyAge[i] its age (0 for the current point).
    float keyAge[kTrailMaxPoints];
    uint32_t k = 0;
    for (uint32_t i = 0, at = ring.Head(); i < count; ++i, at = ring.Older(at)) {
        const uint8_t* point = ring.Point(at);
        if (LoadField<uint8_t>(point, ring.keyAt) != 1)
            continue;
        std::memcpy(&spline->points[k], k == 0 ? static_cast<const void*>(current) : point + pointAt,
                    sizeof(Math::Vector4));
        keyAge[k] = k == 0 ? 0.0f : LoadField<float>(point, ring.ageAt);
        ++k;
    }
    spline->count = keys;
    spline->dirty = 1;
    SolveCubicSpline4(spline);
    // Walk again: `segment` is the key interval the entry lies in.
    uint32_t seen = 0;
    for (uint32_t i = 0, at = ring.Head(); i < count; ++i, at = ring.Older(at)) {
        uint8_t* point = ring.Point(at);
        const bool key = LoadField<uint8_t>(point, ring.keyAt) == 1;
        if (key)
            ++seen;
        if (key && seen > 1)
            continue;  // the other key entries keep their points
        // Entries before the second key lie in segment 0.
        const uint32_t segment = seen > 1 ? seen - 1 : 0;
        if (segment + 1 >= keys)
            break;  // past the last key: only when the tail lost its key flag
        const float age = LoadField<float>(point, ring.ageAt);
        const float t = segment + (age - keyAge[segment]) / (keyAge[segment + 1] - keyAge[segment]);
        Math::Vector4 value;
        EvaluateCubicSpline4(spline, t, &value);
        std::memcpy(point + pointAt, &value, sizeof(value));
    }
}

}  // namespace

void SmoothOneEdgeTrail(ParticleEmitter* emitter, void* particle)
{
    const TrailRing ring = OneEdgeTrailRing(emitter, particle);
    if (ring.size == 0)
        return;
    // The current point with the w its points take.
    float current[4];
    for (uint32_t c = 0; c < 3; ++c)
        current[c] = LoadField<float>(particle, kTrailPositionAt + 4 * c);
    current[3] = LoadField<float>(particle, kTrailPointWAt);
    SmoothEdge(ring, 0, current);
}

void SmoothTwoEdgeTrail(ParticleEmitter* emitter, void* particle)
{
    const TrailRing ring = TwoEdgeTrailRing(emitter, particle);
    if (ring.size == 0)
        return;
    float current[4];
    for (uint32_t c = 0; c < 4; ++c)
        current[c] = LoadField<float>(particle, kEdgeTrailPositionAt + 4 * c);
    SmoothEdge(ring, 0, current);
    TwoEdgeTrailEdgePoint(particle, current);
    SmoothEdge(ring, kEdgePointBAt, current);
}

}  // namespace qmgl
