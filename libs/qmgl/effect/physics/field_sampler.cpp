#include "qmgl/effect/physics/field_sampler.h"

#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/effect/physics/force_field.h"
#include "qmgl/effect/physics/physics_records.h"

namespace qmgl {
namespace {

using Math::Vector4;

constexpr uint32_t kSamplerEndAAt = 16, kSamplerEndBAt = 20, kSamplerEndCAt = 24, kSamplerTableAt = 28;
constexpr uint32_t kSamplerSourceAt = 16;
constexpr uint32_t kSamplerSingleBytes = 20;
constexpr uint32_t kSamplerNestedMinBytes = kSamplerNestedAt;

// What each kind reads of the particle.
constexpr uint8_t kSmPosition = 1, kSmWorld = 2, kSmFollow = 4, kSmOrientation = 8;
constexpr uint8_t kSamplerReads[kFieldSamplerKindCount] = {
    1, 2 | 4, 2 | 8, 2 | 4 | 8, 1 | 2 | 4, 1 | 2 | 8, 1 | 2 | 4 | 8, 1 | 4, 2 | 4 | 8, 2 | 4 | 8, 1 | 4,
    1 | 2 | 4 | 8, 1 | 2 | 4 | 8, 2, 2 | 4, 2 | 8, 2 | 4 | 8, 2, 2 | 4, 2 | 8, 2 | 4 | 8, 0,
};

const Vector4 kSourceVectors[kParticleVectorSourceCount] = {};
void CopySourceVector(Vector4* out, const Vector4&, const void* data)
{
    *out = *static_cast<const Vector4*>(data);
}

int32_t SamplerKind(const uint8_t* s) { return LoadField<int16_t>(s, kSamplerKindAt); }
const uint8_t* SamplerNode(const uint8_t* s) { return ResolveRelative<const uint8_t>(s, kSamplerBodyAt); }
const uint8_t* SamplerListNode(const uint8_t* s, uint32_t i) { return ResolveRelative<const uint8_t>(s, kSamplerTableAt + 4 * i); }
uint32_t SamplerEndA(const uint8_t* s) { return LoadField<uint32_t>(s, kSamplerEndAAt); }
uint32_t SamplerEndB(const uint8_t* s) { return LoadField<uint32_t>(s, kSamplerEndBAt); }
uint32_t SamplerEndC(const uint8_t* s) { return LoadField<uint32_t>(s, kSamplerEndCAt); }

Vector4 SamplerEval(const uint8_t* node, const Vector4& at, const S_FIELD_FRAME* frame = nullptr)
{
    Vector4 out{};
    EvaluateForceField(node, &out, at, frame);
    return out;
}

Vector4 SamplerSumList(const uint8_t* s, uint32_t from, uint32_t to, const Vector4& at, const S_FIELD_FRAME* frame)
{
    Vector4 sum{};
    for (uint32_t i = from; i < to; ++i)
        sum = sum + SamplerEval(SamplerListNode(s, i), at, frame);
    return sum;
}

// The followed object's rotation into its axes; identity when it follows
// nothing.
Vector4 SamplerToFollow(const PhysicsParticle& p, const Vector4& v)
{
    const uint8_t* followed = p.Followed();
    return followed == nullptr ? v : Rotate3(v, LoadField<Math::Matrix44>(followed, kFollowWorldToLocalAt));
}
Vector4 SamplerToParticle(const PhysicsParticle& p, const Vector4& v) { return Rotate3(v, p.Mat(kPhysOrientation)); }
S_FIELD_FRAME SamplerFollowFrame(const PhysicsParticle& p) { return {p.Followed()}; }

void SampleAtPositionApply(const uint8_t* s, const PhysicsParticle& p, Vector4* out) { *out = SamplerEval(SamplerNode(s), p.Vec(kPhysPosition)); }
void WorldToFollow(const uint8_t* s, const PhysicsParticle& p, Vector4* out)
{
    *out = SamplerToFollow(p, SamplerEval(SamplerNode(s), p.Vec(kPhysWorldPosition)));
}
void WorldToParticle(const uint8_t* s, const PhysicsParticle& p, Vector4* out)
{
    *out = SamplerToParticle(p, SamplerEval(SamplerNode(s), p.Vec(kPhysWorldPosition)));
}
void WorldToFollowToParticle(const uint8_t* s, const PhysicsParticle& p, Vector4* out)
{
    *out = SamplerToParticle(p, SamplerToFollow(p, SamplerEval(SamplerNode(s), p.Vec(kPhysWorldPosition))));
}

template <int Rotation>
Vector4 SamplerRotated(const PhysicsParticle& p, const Vector4& v)
{
    if constexpr (Rotation == 0)
        return SamplerToFollow(p, v);
    else if constexpr (Rotation == 1)
        return SamplerToParticle(p, v);
    else
        return SamplerToParticle(p, SamplerToFollow(p, v));
}

// Kinds 4-6: list A at the position, the rest of the nodes at the world
// position, rotated.
template <int Rotation>
void SamplerLists(const uint8_t* s, const PhysicsParticle& p, Vector4* out)
{
    *out = SamplerSumList(s, 0, SamplerEndA(s), p.Vec(kPhysPosition), nullptr);
    if (SamplerEndA(s) < SamplerEndC(s))
        *out = *out + (SamplerRotated<Rotation>(p, SamplerSumList(s, SamplerEndA(s), SamplerEndC(s), p.Vec(kPhysWorldPosition), nullptr)));
}

void InFollowLocator(const uint8_t* s, const PhysicsParticle& p, Vector4* out)
{
    const S_FIELD_FRAME frame = SamplerFollowFrame(p);
    *out = SamplerEval(SamplerNode(s), p.Vec(kPhysPosition), &frame);
}
void InFollowLocatorToParticle(const uint8_t* s, const PhysicsParticle& p, Vector4* out)
{
    const S_FIELD_FRAME frame = SamplerFollowFrame(p);
    *out = SamplerToParticle(p, SamplerEval(SamplerNode(s), p.Vec(kPhysWorldPosition), &frame));
}
void FollowSpaceToParticle(const uint8_t* s, const PhysicsParticle& p, Vector4* out)
{
    Vector4 at = p.Vec(kPhysWorldPosition);
    if (const uint8_t* followed = p.Followed())
        at = Transform4(at, LoadField<Math::Matrix44>(followed, kFollowWorldToLocalAt));
    *out = SamplerToParticle(p, SamplerEval(SamplerNode(s), at));
}
void ListsInFollowLocator(const uint8_t* s, const PhysicsParticle& p, Vector4* out)
{
    const S_FIELD_FRAME frame = SamplerFollowFrame(p);
    const Vector4 at = p.Vec(kPhysPosition);
    *out = SamplerSumList(s, 0, SamplerEndA(s), at, nullptr) + SamplerSumList(s, SamplerEndA(s), SamplerEndB(s), at, &frame);
}
template <int Rotation>
void ListsMixed(const uint8_t* s, const PhysicsParticle& p, Vector4* out)
{
    const S_FIELD_FRAME frame = SamplerFollowFrame(p);
    const Vector4 world = p.Vec(kPhysWorldPosition);
    const Vector4 b = SamplerSumList(s, SamplerEndA(s), SamplerEndB(s), world, &frame) + SamplerSumList(s, SamplerEndB(s), SamplerEndC(s), world, nullptr);
    *out = SamplerSumList(s, 0, SamplerEndA(s), p.Vec(kPhysPosition), nullptr) + SamplerRotated<Rotation>(p, b);
}

Vector4 SamplerSourceValue(const uint8_t* s, const PhysicsParticle& p)
{
    const uint32_t index = LoadField<uint32_t>(s, kSamplerSourceAt);
    Vector4 out{};
    if (index < kParticleVectorSourceCount) {
        const S_PARTICLE_VECTOR_SOURCE& source = g_ParticleVectorSources[index];
        source.source(&out, p.Vec(kPhysWorldPosition), source.data);
    }
    return out;
}
// Rotation -1: none.
template <int Rotation>
void SamplerSource(const uint8_t* s, const PhysicsParticle& p, Vector4* out)
{
    const Vector4 v = SamplerSourceValue(s, p);
    if constexpr (Rotation < 0)
        *out = v;
    else
        *out = SamplerRotated<Rotation>(p, v);
}
template <int Rotation>
void SamplerSourcePlus(const uint8_t* s, const PhysicsParticle& p, Vector4* out)
{
    Vector4 nested{};
    ApplyFieldSampler(s + kSamplerNestedAt, p, &nested);
    SamplerSource<Rotation>(s, p, out);
    *out = *out + nested;
}
void SamplerNone(const uint8_t*, const PhysicsParticle&, Vector4* out) { *out = {}; }

void SamplerBindNothing(uint8_t*) {}
void SamplerBindNested(uint8_t* s) { BindFieldSampler(s + kSamplerNestedAt); }

bool SamplerReadsSingleNode(int32_t kind) { return kind <= 3 || (kind >= 7 && kind <= 9); }
bool SamplerReadsLists(int32_t kind) { return (kind >= 4 && kind <= 6) || (kind >= 10 && kind <= 12); }

}  // namespace

const S_PARTICLE_VECTOR_SOURCE g_ParticleVectorSources[kParticleVectorSourceCount] = {
    {CopySourceVector, &kSourceVectors[0]},
    {CopySourceVector, &kSourceVectors[1]},
    {CopySourceVector, &kSourceVectors[2]},
    {CopySourceVector, &kSourceVectors[3]},
};

const S_FIELD_SAMPLER_OPERATIONS FieldSamplerTable[kFieldSamplerKindCount] = {
    {SamplerBindNothing, SampleAtPositionApply},
    {SamplerBindNothing, WorldToFollow},
    {SamplerBindNothing, WorldToParticle},
    {SamplerBindNothing, WorldToFollowToParticle},
    {SamplerBindNothing, SamplerLists<0>},
    {SamplerBindNothing, SamplerLists<1>},
    {SamplerBindNothing, SamplerLists<2>},
    {SamplerBindNothing, InFollowLocator},
    {SamplerBindNothing, InFollowLocatorToParticle},
    {SamplerBindNothing, FollowSpaceToParticle},
    {SamplerBindNothing, ListsInFollowLocator},
    {SamplerBindNothing, ListsMixed<1>},
    {SamplerBindNothing, ListsMixed<2>},
    {SamplerBindNothing, SamplerSource<-1>},
    {SamplerBindNothing, SamplerSource<0>},
    {SamplerBindNothing, SamplerSource<1>},
    {SamplerBindNothing, SamplerSource<2>},
    {SamplerBindNested, SamplerSourcePlus<-1>},
    {SamplerBindNested, SamplerSourcePlus<0>},
    {SamplerBindNested, SamplerSourcePlus<1>},
    {SamplerBindNested, SamplerSourcePlus<2>},
    {SamplerBindNothing, SamplerNone},
};

void BindFieldSampler(uint8_t* sampler)
{
    const int32_t kind = SamplerKind(sampler);
    if (kind < 0 || kind >= kFieldSamplerKindCount)
        return;
    FieldSamplerTable[kind].Bind(sampler);
    StoreField<const S_FIELD_SAMPLER_OPERATIONS*>(sampler, kSamplerRowAt, &FieldSamplerTable[kind]);
}

void ApplyFieldSampler(const uint8_t* sampler, const PhysicsParticle& particle, Vector4* out)
{
    const int32_t kind = SamplerKind(sampler);
    if (kind < 0 || kind >= kFieldSamplerKindCount) {
        *out = {};
        return;
    }
    FieldSamplerTable[kind].Apply(sampler, particle, out);
}

bool ValidateFieldSampler(const void* record, const uint8_t* begin, const uint8_t* end,
                          const ParticleEmitter* emitter, uint64_t* bytes, uint32_t depth,
                          PhysicsRecordSpans* spans)
{
    const auto* s = static_cast<const uint8_t*>(record);
    if (depth > kPhysicsMaxDepth || !RecordInside(s, kSamplerBodyAt, begin, end))
        return false;
    const int32_t kind = SamplerKind(s);
    if (kind < 0 || kind >= kFieldSamplerKindCount)
        return false;
    const uint8_t reads = kSamplerReads[kind];
    if (((reads & kSmPosition) != 0 && !HasAttribute(emitter, kPhysPosition, kPhysVectorBytes)) ||
        ((reads & kSmWorld) != 0 && !HasAttribute(emitter, kPhysWorldPosition, kPhysVectorBytes)) ||
        ((reads & kSmFollow) != 0 && !HasAttribute(emitter, kPhysFollowTarget, kPhysPointerBytes)) ||
        ((reads & kSmOrientation) != 0 && !HasAttribute(emitter, kPhysOrientation, kPhysMatrixBytes)))
        return false;
    uint64_t extent = kSamplerBodyAt;
    if (SamplerReadsSingleNode(kind)) {
        extent = kSamplerSingleBytes;
        if (!RecordInside(s, extent, begin, end) || SamplerNode(s) == nullptr || !ValidateForceField(SamplerNode(s), begin, end, spans))
            return false;
    } else if (SamplerReadsLists(kind)) {
        if (!RecordInside(s, kSamplerTableAt, begin, end))
            return false;
        const uint64_t a = SamplerEndA(s), b = SamplerEndB(s), c = SamplerEndC(s);
        if (a > b || b > c)
            return false;
        extent = kSamplerTableAt + 4 * c;
        if (!RecordInside(s, extent, begin, end))
            return false;
        for (uint32_t i = 0; i < c; ++i) {
            if (SamplerListNode(s, i) == nullptr || !ValidateForceField(SamplerListNode(s, i), begin, end, spans))
                return false;
        }
    } else if (kind <= 20) {
        extent = kSamplerSingleBytes;
        if (!RecordInside(s, extent, begin, end) || LoadField<uint32_t>(s, kSamplerSourceAt) >= kParticleVectorSourceCount)
            return false;
        if (kind >= 17) {
            uint64_t nested = 0;
            if (!ValidateFieldSampler(s + kSamplerNestedAt, begin, end, emitter, &nested, depth + 1, spans))
                return false;
            extent = kSamplerNestedMinBytes + nested;
        }
    }
    if (bytes != nullptr)
        *bytes = extent;
    return true;
}

const uint8_t* FieldSamplerNode(const uint8_t* sampler)
{
    const int32_t kind = SamplerKind(sampler);
    return kind >= 0 && SamplerReadsSingleNode(kind) ? SamplerNode(sampler) : nullptr;
}

bool FieldSamplerIsRandomFree(const uint8_t* s, uint32_t depth)
{
    const int32_t kind = SamplerKind(s);
    if (depth > kPhysicsMaxDepth || kind < 0 || kind >= kFieldSamplerKindCount)
        return false;
    if (SamplerReadsSingleNode(kind))
        return ForceFieldIsRandomFree(SamplerNode(s));
    if (SamplerReadsLists(kind)) {
        for (uint32_t i = 0; i < SamplerEndC(s); ++i) {
            if (!ForceFieldIsRandomFree(SamplerListNode(s, i)))
                return false;
        }
        return true;
    }
    if (kind >= 17 && kind <= 20)
        return FieldSamplerIsRandomFree(s + kSamplerNestedAt, depth + 1);
    return true;  // fixed sources, or none
}

}  // namespace qmgl
