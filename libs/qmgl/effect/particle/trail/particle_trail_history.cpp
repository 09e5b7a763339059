// Both trail kinds share one update: they differ in the point layout, in
// the number of edges a point holds, and in how the current point of the
// particle is formed.
#include "qmgl/effect/particle/trail/particle_trail_history.h"

#include <algorithm>
#include <cmath>

#include "qmgl/effect/module/particle_modifier.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/trail/particle_trail_ring.h"

namespace qmgl {

namespace {

// Keeps the division of the curve fit away from 0.
constexpr float kTrailFitEpsilon = 1.1920929e-05f;

struct TrailVector {
    float v[4];
};

TrailVector LoadVector(const void* base, uint32_t at)
{
    TrailVector out;
    for (int c = 0; c < 4; ++c)
        out.v[c] = LoadField<float>(base, at + 4 * c);
    return out;
}

void StoreVector(void* base, uint32_t at, const TrailVector& value)
{
    for (int c = 0; c < 4; ++c)
        StoreField(base, at + 4 * c, value.v[c]);
}

float Dot3(const TrailVector& a, const TrailVector& b)
{
    return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2];
}

// One edge of a trail: where its point lies in an entry, the particle's
// current point of that edge and the stored curve state.
struct TrailEdge {
    uint32_t pointAt;
    TrailVector current;
    uint32_t velocityAt;
    uint32_t accelerationAt;
};

struct TrailUpdate {
    TrailRing ring;
    uint8_t* particle;
    uint32_t colourAt;        // particle: the colour word new points take
    uint32_t initialAlphaAt;  // particle
    float factor;             // the alpha factor of this update
    float fadeRate;
    float interval;
    float smoothing;
    bool smoothed;
    uint32_t edgeCount;
    TrailEdge edges[2];
};

float FadeFactor(const ParticleEmitter* emitter, const void* particle, uint16_t flags)
{
    return ParticleDrawAlpha(emitter, particle, flags & (kTrailFade | kTrailVisibility));
}

void SetPointAlpha(const TrailUpdate& u, uint8_t* point, float alpha)
{
    StoreField(point, u.ring.alphaAt, alpha);
    StoreField(point, u.ring.colourAt + 3, TrailAlphaByte(alpha * u.factor));
}

void AgePoint(const TrailUpdate& u, uint8_t* point, float dt)
{
    SetPointAlpha(u, point, LoadField<float>(point, u.ring.alphaAt) / (dt * u.fadeRate + 1.0f));
    StoreField(point, u.ring.ageAt, LoadField<float>(point, u.ring.ageAt) + dt);
}

// A new point of age `age` at the head (its position is the caller's).
uint8_t* PushPoint(TrailUpdate& u, float age, uint8_t key)
{
    u.ring.AdvanceHead();
    uint8_t* point = u.ring.Point(u.ring.Head());
    StoreField(point, u.ring.ageAt, age);
    StoreField(point, u.ring.colourAt, LoadField<uint32_t>(u.particle, u.colourAt));
    SetPointAlpha(u, point, LoadField<float>(u.particle, u.initialAlphaAt) / (age * u.fadeRate + 1.0f));
    StoreField(point, u.ring.keyAt, key);
    return point;
}

// The remaining age after the points that are not written.
float SkippedAge(float age, float interval, uint64_t skipped)
{
    if (skipped == 0)
        return age;
    return static_cast<float>(std::max(double{age} - static_cast<double>(skipped) * interval, 0.0));
}

void InsertLinear(TrailUpdate& u, float age, uint64_t count, uint64_t skipped)
{
    const uint8_t* head = u.ring.Point(u.ring.Head());
    TrailVector velocity[2];
    for (uint32_t e = 0; e < u.edgeCount; ++e) {
        const TrailEdge& edge = u.edges[e];
        const TrailVector old = LoadVector(head, edge.pointAt);
        for (int c = 0; c < 4; ++c)
            velocity[e].v[c] = (edge.current.v[c] - old.v[c]) / age;
        StoreVector(u.particle, edge.velocityAt, velocity[e]);
        StoreVector(u.particle, edge.accelerationAt, TrailVector{});
    }
    float remaining = SkippedAge(age, u.interval, skipped);
    for (uint64_t j = skipped + 1; j <= count; ++j) {
        remaining = std::max(remaining - u.interval, 0.0f);
        uint8_t* point = PushPoint(u, remaining, 0);
        for (uint32_t e = 0; e < u.edgeCount; ++e) {
            TrailVector p;
            for (int c = 0; c < 4; ++c)
                p.v[c] = u.edges[e].current.v[c] - remaining * velocity[e].v[c];
            StoreVector(point, u.edges[e].pointAt, p);
        }
    }
}

// The cubic through the head point with the stored velocity that reaches
// the current point after `age` seconds and bends as little as the
// smoothing allows.
struct TrailCurve {
    TrailVector origin, velocity, q, j;
};

TrailCurve FitCurve(const TrailUpdate& u, const TrailEdge& edge, const uint8_t* head, float age, float dt)
{
    TrailCurve curve;
    curve.origin = LoadVector(head, edge.pointAt);
    curve.velocity = LoadVector(u.particle, edge.velocityAt);
    const TrailVector acceleration = LoadVector(u.particle, edge.accelerationAt);
    const float h = 1.0f / age;
    const float half = (age - dt) / 2.0f;
    TrailVector delta, g, e;
    for (int c = 0; c < 4; ++c) {
        delta.v[c] = edge.current.v[c] - curve.origin.v[c];
        g.v[c] = curve.velocity.v[c] - delta.v[c] * h;
        e.v[c] = (half * acceleration.v[c] + curve.velocity.v[c]) * (dt - age) + delta.v[c];
    }
    const float err = Dot3(e, e) * h * h;
    const float lambda = (1.0f - err / (Dot3(g, g) * u.smoothing + err + kTrailFitEpsilon)) * h * h;
    for (int c = 0; c < 4; ++c) {
        curve.j.v[c] = lambda * g.v[c];
        curve.q.v[c] = -g.v[c] * h - curve.j.v[c] * age;
    }
    return curve;
}

TrailVector CurveAt(const TrailCurve& curve, float s)
{
    TrailVector out;
    for (int c = 0; c < 4; ++c)
        out.v[c] = curve.origin.v[c] + curve.velocity.v[c] * s + curve.q.v[c] * s * s + curve.j.v[c] * s * s * s;
    return out;
}

void InsertCubic(TrailUpdate& u, float age, float dt, uint64_t count, uint64_t skipped)
{
    const uint8_t* head = u.ring.Point(u.ring.Head());
    TrailCurve curves[2];
    for (uint32_t e = 0; e < u.edgeCount; ++e)
        curves[e] = FitCurve(u, u.edges[e], head, age, dt);
    float remaining = SkippedAge(age, u.interval, skipped);
    for (uint64_t j = skipped + 1; j <= count; ++j) {
        remaining = std::max(remaining - u.interval, 0.0f);
        const bool last = j == count;
        uint8_t* point = PushPoint(u, remaining, last ? 1 : 0);
        if (u.smoothed && !last)
            continue;  // the smoothing places it
        const float s = static_cast<float>(j) * u.interval;
        for (uint32_t e = 0; e < u.edgeCount; ++e)
            StoreVector(point, u.edges[e].pointAt, CurveAt(curves[e], s));
    }
    const float span = static_cast<float>(count) * u.interval;
    for (uint32_t e = 0; e < u.edgeCount; ++e) {
        const TrailCurve& curve = curves[e];
        TrailVector velocity, acceleration;
        for (int c = 0; c < 4; ++c) {
            velocity.v[c] = curve.velocity.v[c] + 2.0f * span * curve.q.v[c] + 3.0f * span * span * curve.j.v[c];
            acceleration.v[c] = 2.0f * curve.q.v[c] + 3.0f * span * curve.j.v[c];
        }
        StoreVector(u.particle, u.edges[e].velocityAt, velocity);
        StoreVector(u.particle, u.edges[e].accelerationAt, acceleration);
    }
}

// Inserts the points due; false when none was.
bool Insert(TrailUpdate& u, float dt)
{
    const float age = LoadField<float>(u.ring.Point(u.ring.Head()), u.ring.ageAt);
    if (!(age > u.interval))
        return false;
    // The interval is checked at bind (finite, above 0), so the count is
    // finite; only the newest N points stay, so the older ones are not
    // written at all.
    const double due = std::trunc(static_cast<double>(age) / static_cast<double>(u.interval));
    const uint64_t count = due > 1e18 ? uint64_t{1000000000000000000} : static_cast<uint64_t>(due);
    const uint64_t skipped = count > u.ring.size ? count - u.ring.size : 0;
    if (u.ring.Head() == u.ring.Tail())
        InsertLinear(u, age, count, skipped);
    else
        InsertCubic(u, age, dt, count, skipped);
    StoreField<uint8_t>(u.ring.Point(u.ring.Tail()), u.ring.keyAt, 1);
    return true;
}

void CapLength(const TrailUpdate& u)
{
    const float limit = static_cast<float>(u.ring.size - 1) * u.interval;
    const uint32_t tail = u.ring.Tail();
    uint8_t* oldest = u.ring.Point(tail);
    const float oldestAge = LoadField<float>(oldest, u.ring.ageAt);
    if (!(oldestAge > limit))
        return;
    const uint8_t* newer = u.ring.Point(u.ring.Newer(tail));
    const float newerAge = LoadField<float>(newer, u.ring.ageAt);
    for (uint32_t e = 0; e < u.edgeCount; ++e) {
        const uint32_t at = u.edges[e].pointAt;
        const TrailVector a = LoadVector(newer, at);
        TrailVector b = LoadVector(oldest, at);
        if (limit > newerAge) {
            const float f = (limit - newerAge) / (oldestAge - newerAge);
            for (int c = 0; c < 4; ++c)
                b.v[c] = (1.0f - f) * a.v[c] + f * b.v[c];
        } else {
            b = a;
        }
        StoreVector(oldest, at, b);
    }
    StoreField(oldest, u.ring.ageAt, limit);
}

TrailUpdate BeginUpdate(ParticleEmitter* emitter, void* particle, const TrailRing& ring)
{
    TrailUpdate u{};
    u.ring = ring;
    u.particle = static_cast<uint8_t*>(particle);
    const auto flags = emitter->TypeField<uint16_t>(kTrailFlagsAt);
    u.factor = FadeFactor(emitter, particle, flags);
    u.interval = emitter->TypeField<float>(kTrailIntervalAt);
    u.fadeRate = emitter->TypeField<float>(kTrailFadeRateAt);
    u.smoothing = emitter->TypeField<float>(kTrailSmoothingAt);
    u.smoothed = (flags & kTrailSmoothed) != 0;
    return u;
}

// Ageing and fading: point 0, then the live points from `first` on.
void AgePoints(TrailUpdate& u, uint32_t first, float dt)
{
    AgePoint(u, u.ring.Point(0), dt);
    for (uint32_t i = first; i < u.ring.size; ++i)
        AgePoint(u, u.ring.Point(i), dt);
}

}  // namespace

uint32_t TrailPointCount(uint32_t head, uint32_t tail, uint32_t ringSize)
{
    const int64_t count = int64_t{tail} - int64_t{head} + 1;
    return static_cast<uint32_t>(count <= 0 ? count + ringSize : count);
}

void UpdateParticleTrail(ParticleEmitter* emitter, void* particle, float dt)
{
    const TrailRing ring = OneEdgeTrailRing(emitter, particle);
    if (ring.size == 0)
        return;
    TrailUpdate u = BeginUpdate(emitter, particle, ring);
    u.colourAt = kTrailExtraAt;
    u.initialAlphaAt = kTrailInitialAlphaAt;
    u.edgeCount = 1;
    TrailVector position = LoadVector(particle, kTrailPositionAt);
    position.v[3] = LoadField<float>(particle, kTrailPointWAt);
    u.edges[0] = TrailEdge{0, position, kTrailVelocityAt, kTrailAccelerationAt};
    uint8_t* first = ring.Point(0);
    if (ring.IsEmpty()) {
        StoreVector(first, 0, position);
        StoreField(first, kTrailPointAgeAt, dt);
        StoreField(first, kTrailPointExtraAt, LoadField<uint32_t>(particle, kTrailExtraAt));
        SetPointAlpha(u, first, LoadField<float>(particle, kTrailInitialAlphaAt) / (dt * u.fadeRate + 1.0f));
    } else {
        // Every point once: point 0 on its own, the loop from 1.
        AgePoints(u, ring.Tail() != 0 ? 1 : std::max<uint32_t>(ring.Head(), 1), dt);
    }
    // The points took the point w as their w; the particle's own goes back to 1.
    if (Insert(u, dt))
        StoreField(particle, kTrailPositionAt + 12, 1.0f);
    CapLength(u);
    if (u.smoothed)
        SmoothOneEdgeTrail(emitter, particle);
}

void UpdateTwoEdgeTrail(ParticleEmitter* emitter, void* particle, float dt)
{
    const TrailRing ring = TwoEdgeTrailRing(emitter, particle);
    if (ring.size == 0)
        return;
    TrailUpdate u = BeginUpdate(emitter, particle, ring);
    u.colourAt = kEdgeTrailColourAt;
    u.initialAlphaAt = kEdgeTrailInitialFadeAt;
    u.edgeCount = 2;
    const TrailVector position = LoadVector(particle, kEdgeTrailPositionAt);
    u.edges[0] = TrailEdge{0, position, kEdgeTrailVelocityAAt, kEdgeTrailAccelerationAAt};
    u.edges[1] = TrailEdge{kEdgePointBAt, {}, kEdgeTrailVelocityBAt, kEdgeTrailAccelerationBAt};
    TwoEdgeTrailEdgePoint(particle, u.edges[1].current.v);
    uint8_t* first = ring.Point(0);
    if (ring.IsEmpty()) {
        StoreVector(first, 0, position);
        StoreVector(first, kEdgePointBAt, u.edges[1].current);
        StoreField(first, kEdgePointAgeAt, dt);
        StoreField(first, kEdgePointColourAt, LoadField<uint32_t>(particle, kEdgeTrailColourAt));
        SetPointAlpha(u, first, LoadField<float>(particle, kEdgeTrailInitialFadeAt) / (dt * u.fadeRate + 1.0f));
    } else {
        // While entry 0 is the only one, the loop visits it a second time.
        AgePoints(u, ring.Tail() != 0 ? 1 : ring.Head(), dt);
    }
    Insert(u, dt);
    CapLength(u);
    if (u.smoothed)
        SmoothTwoEdgeTrail(emitter, particle);
}

}  // namespace qmgl
