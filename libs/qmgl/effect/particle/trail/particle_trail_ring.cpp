#include "qmgl/effect/particle/trail/particle_trail_ring.h"

#include <cmath>

#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/trail/particle_trail_history.h"

namespace qmgl {

namespace {

TrailRing MakeTrailRing(const ParticleEmitter* emitter, void* particle, uint32_t pointsAt, uint32_t pointBytes,
                        uint32_t headAt)
{
    TrailRing ring;
    const uint32_t size = emitter->TypeField<uint16_t>(kTrailPointCountAt);
    if (size == 0 || size > kTrailMaxPoints)
        return ring;
    auto* bytes = static_cast<uint8_t*>(particle);
    ring.points = bytes + pointsAt;
    ring.size = size;
    ring.pointBytes = pointBytes;
    ring.head = bytes + headAt;
    ring.tail = bytes + headAt + 1;
    return ring;
}

}  // namespace

bool TrailRing::IsEmpty() const
{
    return Head() == 0 && Tail() == 0 && LoadField<float>(points, ageAt) < 0.0f;
}

void TrailRing::AdvanceHead()
{
    const uint32_t next = Newer(Head());
    *head = static_cast<uint8_t>(next);
    if (next == Tail())
        *tail = static_cast<uint8_t>(Newer(next));
}

TrailRing OneEdgeTrailRing(const ParticleEmitter* emitter, void* particle)
{
    TrailRing ring = MakeTrailRing(emitter, particle, kTrailPointsAt, kTrailPointBytes, kTrailHeadAt);
    ring.ageAt = kTrailPointAgeAt;
    ring.alphaAt = kTrailPointAlphaAt;
    ring.colourAt = kTrailPointExtraAt;
    ring.keyAt = kTrailPointKeyAt;
    return ring;
}

TrailRing TwoEdgeTrailRing(const ParticleEmitter* emitter, void* particle)
{
    TrailRing ring = MakeTrailRing(emitter, particle, kEdgeTrailPointsAt, kEdgeTrailPointBytes, kEdgeTrailHeadAt);
    ring.ageAt = kEdgePointAgeAt;
    ring.alphaAt = kEdgePointFadeAt;
    ring.colourAt = kEdgePointColourAt;
    ring.keyAt = kEdgePointKeyAt;
    return ring;
}

void TwoEdgeTrailEdgePoint(const void* particle, float out[4])
{
    const float width = LoadField<float>(particle, kEdgeTrailWidthAt);
    for (uint32_t c = 0; c < 4; ++c)
        out[c] = LoadField<float>(particle, kEdgeTrailPositionAt + 4 * c) +
                 width * LoadField<float>(particle, kEdgeTrailDirectionAt + 4 * c);
}

uint8_t TrailAlphaByte(float alpha)
{
    const float value = std::trunc(alpha * 255.0f + 0.5f);
    // Written so that NaN fails both tests and gives 0.
    if (!(value > 0.0f))
        return 0;
    if (!(value < 255.0f))
        return 255;
    return static_cast<uint8_t>(value);
}

}  // namespace qmgl
