#include "qmgl/effect/physics/force_field.h"

#include <cmath>
#include <cstring>

#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/effect/effect_noise.h"
#include "qmgl/effect/effect_object.h"
#include "qmgl/effect/emitter/emitter_set_block_fields.h"
#include "qmgl/effect/emitter/particle_locator.h"
#include "qmgl/effect/module/particle_field.h"
#include "qmgl/effect/module/particle_modifier.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/physics/physics_record_spans.h"
#include "qmgl/effect/physics/physics_records.h"
#include "qmgl/effect/value_source.h"

namespace qmgl {
namespace {

using Math::Vector4;

// Leaf parameter offsets (current copy; kind k and k + 10 share them).
constexpr uint32_t kFieldCentreAt = 32;
constexpr uint32_t kUniformAt = 32;
constexpr uint32_t kPointRminAt = 64, kPointStrengthAt = 68;
constexpr uint32_t kDipoleMomentAt = 48, kDipoleRadiusAt = 96, kDipoleStrengthAt = 100;
constexpr uint32_t kFieldAxisAt = 48, kAxialMinimumAt = 96, kAxialStrengthAt = 100;
constexpr uint32_t kLineDipoleMomentAt = 64, kLineDipoleR2At = 128, kLineDipoleStrengthAt = 132;
constexpr uint32_t kFieldNoiseScalesAt = 32, kFieldNoiseOffsetsAt = 48, kFieldNoiseAmplitudeAt = 96, kFieldNoiseTimeScaleAt = 100;
constexpr uint32_t kFieldNoiseOctavesAt = 104, kFieldNoiseMaskAt = 108;
constexpr uint32_t kSwirlMinimumAt = 96, kSwirlTangentialAt = 100, kSwirlRadialAt = 104, kSwirlAxialAt = 108;
// FieldLocator fields the composites read and write.
constexpr uint32_t kFrameLocalToWorldAt = 16;
constexpr uint32_t kFrameWorldToLocalAt = 80;
constexpr uint32_t kFieldLocatorStartedAt = 8;
// Value-source kinds that write locator selectors +224..+236.
constexpr int32_t kSelectorKindFirst = 17;
constexpr int32_t kSelectorKindLast = 20;
constexpr uint32_t kLocatorSelectorsAt = 224;
constexpr uint32_t kFieldMessageReset = 1;
constexpr uint32_t kFieldMessageValue = 6;

// The copy that reset makes of a leaf's initial parameters: {dst, src, bytes}.
struct FieldCopy {
    uint16_t dst, src, bytes;
};
struct LeafShape {
    uint32_t extent;  // bytes of the node
    FieldCopy copies[2];
};
// Indexed by kind % 10; entry 0 is the composite (extent without children).
constexpr LeafShape kLeafShapes[10] = {
    {48, {}},
    {64, {{32, 48, 16}, {}}},
    {80, {{32, 48, 16}, {64, 72, 8}}},
    {112, {{32, 64, 32}, {96, 104, 8}}},
    {112, {{32, 64, 32}, {96, 104, 8}}},
    {144, {{32, 80, 48}, {128, 136, 8}}},
    {112, {{32, 64, 32}, {96, 104, 8}}},
    {120, {{32, 64, 32}, {96, 112, 8}}},
    {120, {{32, 64, 32}, {96, 112, 8}}},
    {128, {{32, 64, 32}, {96, 112, 16}}},
};
// A weight node's kind and row word: until that word is set the weight is
// not evaluated, so it is what must not change under the check.
constexpr uint64_t kFieldWeightHeaderBytes = 16;
// Octave counts above this add nothing a float can hold.
constexpr uint32_t kFieldMaxOctaves = 32;

thread_local uint32_t t_forceFieldDepth = 0;
struct FieldDepthScope {
    FieldDepthScope() { ++t_forceFieldDepth; }
    ~FieldDepthScope() { --t_forceFieldDepth; }
    bool TooDeep() const { return t_forceFieldDepth > kForceFieldMaxDepth; }
};

int32_t FieldKindOf(const uint8_t* node) { return LoadField<int32_t>(node, kForceFieldKindAt); }
bool FieldIsComposite(int32_t kind) { return kind == kFieldComposite || kind == kFieldWeightedComposite; }
float FieldFloat(const uint8_t* node, uint32_t at) { return LoadField<float>(node, at); }
Vector4 FieldVector(const uint8_t* node, uint32_t at) { return LoadField<Vector4>(node, at); }

const uint8_t* FieldLocator(const uint8_t* node) { return ResolveRelative<const uint8_t>(node, kFieldLocatorAt); }
uint32_t FieldChildCount(const uint8_t* node) { return LoadField<uint32_t>(node, kFieldChildCountAt); }
uint8_t* FieldChild(const uint8_t* node, uint32_t i)
{
    return ResolveRelative<uint8_t>(node, kFieldChildrenAt + 4 * i);
}
uint8_t* FieldWeightNode(const uint8_t* node) { return ResolveRelative<uint8_t>(node, kForceFieldWeightAt); }

Vector4 FieldZero() { return {}; }

// --- leaf formulas -------------------------------------------------------------

Vector4 FieldUniformValue(const uint8_t* n, const Vector4&) { return FieldVector(n, kUniformAt); }

Vector4 FieldPointValue(const uint8_t* n, const Vector4& p)
{
    const Vector4 d = p - FieldVector(n, kFieldCentreAt);
    const float r2 = Math::Dot3(d, d);
    const float rmin = FieldFloat(n, kPointRminAt);
    const float divisor = r2 > rmin * rmin ? std::sqrt(r2) * r2 : rmin * rmin * rmin;
    // A zero minimum radius on the centre itself: the zero vector, not inf.
    if (divisor == 0.0f)
        return FieldZero();
    return d * (FieldFloat(n, kPointStrengthAt) / divisor);
}

Vector4 FieldDipoleValue(const uint8_t* n, const Vector4& p)
{
    const Vector4 d = p - FieldVector(n, kFieldCentreAt);
    const Vector4 m = FieldVector(n, kDipoleMomentAt);
    const float r2 = Math::Dot3(d, d);
    const float r = FieldFloat(n, kDipoleRadiusAt);
    const float s = FieldFloat(n, kDipoleStrengthAt);
    const float e = Math::Dot3(d, m);
    if (r2 > r * r) {
        const float k = s / (std::sqrt(r2) * r2);
        const float h = 3.0f * k * e / r2;
        return d * h - m * k;
    }
    const float r4 = r * r * r * r;
    if (r4 == 0.0f)
        return FieldZero();
    const float u = std::sqrt(e * e + r * r - r2);
    return m * (2.0f * u * s / r4);
}

// The part of d = p - C perpendicular to the unit axis, with d's w.
Vector4 FieldPerpendicular(const uint8_t* n, const Vector4& p, Vector4* d3)
{
    const Vector4 d = p - FieldVector(n, kFieldCentreAt);
    const Vector4 a = FieldVector(n, kFieldAxisAt);
    const float m = Math::Dot3(d, a);
    if (d3 != nullptr)
        *d3 = d;
    return {d.x - a.x * m, d.y - a.y * m, d.z - a.z * m, d.w};
}

Vector4 FieldLineValue(const uint8_t* n, const Vector4& p)
{
    const Vector4 q = FieldPerpendicular(n, p, nullptr);
    const float r2 = Math::Dot3(q, q);
    const float dmin = FieldFloat(n, kAxialMinimumAt);
    const float divisor = dmin < r2 ? r2 : dmin;
    // A zero minimum on the axis itself: the zero vector.
    if (divisor == 0.0f)
        return FieldZero();
    return q * (FieldFloat(n, kAxialStrengthAt) / divisor);
}

Vector4 FieldLineDipoleValue(const uint8_t* n, const Vector4& p)
{
    const Vector4 q = FieldPerpendicular(n, p, nullptr);
    const Vector4 m = FieldVector(n, kLineDipoleMomentAt);
    const float r2 = Math::Dot3(q, q);
    const float rr = FieldFloat(n, kLineDipoleR2At);
    const float s = FieldFloat(n, kLineDipoleStrengthAt);
    const float t = Math::Dot3(q, m);
    if (r2 > rr) {
        const float sr = s / r2;
        const float k = 2.0f * sr * t / r2;
        return q * k - m * sr;
    }
    if (rr == 0.0f)
        return FieldZero();
    const float u = std::sqrt((t * t - r2) / rr + 1.0f);
    return m * (2.0f * u * s / rr);
}

Vector4 FieldVortexValue(const uint8_t* n, const Vector4& p)
{
    const Vector4 d = p - FieldVector(n, kFieldCentreAt);
    const Vector4 v = Math::Cross3(FieldVector(n, kFieldAxisAt), d);
    const float f = Math::Dot3(v, v);
    const float dmin = FieldFloat(n, kAxialMinimumAt);
    const float divisor = dmin < f ? f : dmin;
    if (divisor == 0.0f)
        return FieldZero();
    const float k = FieldFloat(n, kAxialStrengthAt) / divisor;
    return {v.x * k, v.y * k, v.z * k, 0.0f};
}

float FieldNoiseTime(const uint8_t* n)
{
    return (FieldFloat(n, kForceFieldTimeAt) - FieldVector(n, kFieldNoiseOffsetsAt).w) * FieldFloat(n, kFieldNoiseTimeScaleAt);
}
Vector4 FieldNoiseCoordinates(const uint8_t* n, const Vector4& p)
{
    const Vector4 s = FieldVector(n, kFieldNoiseScalesAt);
    const Vector4 o = FieldVector(n, kFieldNoiseOffsetsAt);
    return {(p.x - o.x) * s.x, (p.y - o.y) * s.y, (p.z - o.z) * s.z, FieldNoiseTime(n)};
}
uint32_t FieldOctaves(const uint8_t* n)
{
    const uint32_t octaves = LoadField<uint32_t>(n, kFieldNoiseOctavesAt);
    return octaves < kFieldMaxOctaves ? octaves : kFieldMaxOctaves;
}

Vector4 FieldNoiseValue(const uint8_t* n, const Vector4& p)
{
    const Vector4 all = FieldNoiseCoordinates(n, p);
    const uint32_t mask = LoadField<uint32_t>(n, kFieldNoiseMaskAt);
    Vector4 c{};
    int32_t count = 0;
    for (int i = 0; i < 4; ++i) {
        if ((mask & (1u << i)) != 0)
            Math::Lane(c, count++) = Math::Lane(all, i);
    }
    Vector4 out{};
    FractalLatticeVectorNoise(&out, c, FieldFloat(n, kFieldNoiseAmplitudeAt), FieldOctaves(n), count);
    return out;
}

Vector4 FieldNoiseGradientValue(const uint8_t* n, const Vector4& p)
{
    Vector4 out{};
    FractalNoiseGradient3(&out, FieldNoiseCoordinates(n, p), FieldFloat(n, kFieldNoiseAmplitudeAt), FieldOctaves(n));
    return out;
}

Vector4 FieldSwirlValue(const uint8_t* n, const Vector4& p)
{
    Vector4 d{};
    const Vector4 q = FieldPerpendicular(n, p, &d);
    const Vector4 a = FieldVector(n, kFieldAxisAt);
    const float r2 = Math::Dot3(q, q);
    const float dmin = FieldFloat(n, kSwirlMinimumAt);
    const float divisor = dmin < r2 ? r2 : dmin;
    if (divisor == 0.0f)
        return FieldZero();
    const float o = 1.0f / divisor;
    const Vector4 tangential = Math::Cross3(a, d) * (o * FieldFloat(n, kSwirlTangentialAt));
    const Vector4 radial = q * (o * FieldFloat(n, kSwirlRadialAt));
    const Vector4 axial = a * (std::sqrt(r2) * o * FieldFloat(n, kSwirlAxialAt));
    return Math::WithW(tangential, 0.0f) + radial + axial;
}

using LeafFormula = Vector4 (*)(const uint8_t*, const Vector4&);
constexpr LeafFormula kLeafFormulas[10] = {nullptr, FieldUniformValue, FieldPointValue, FieldDipoleValue, FieldLineValue,
                                           FieldLineDipoleValue, FieldVortexValue, FieldNoiseValue, FieldNoiseGradientValue, FieldSwirlValue};

// --- composites ----------------------------------------------------------------

Vector4 FieldSumChildren(const uint8_t* node, const Vector4& p)
{
    Vector4 sum{};
    for (uint32_t i = 0; i < FieldChildCount(node); ++i) {
        Vector4 value{};
        EvaluateForceField(FieldChild(node, i), &value, p, nullptr);
        sum = sum + value;
    }
    return sum;
}

// The frame the composite works in: the override, else its own locator.
const uint8_t* CompositeFrame(const uint8_t* node, const S_FIELD_FRAME* frame)
{
    return frame != nullptr ? frame->record : FieldLocator(node);
}

Vector4 FieldToFrame(const uint8_t* frame, const Vector4& p)
{
    const auto m = LoadField<Math::Matrix44>(frame, kFrameWorldToLocalAt);
    return p.x * m.r[0] + p.y * m.r[1] + p.z * m.r[2] + p.w * m.r[3];
}

Vector4 FieldFromFrame(const uint8_t* frame, const Vector4& sum)
{
    const auto m = LoadField<Math::Matrix44>(frame, kFrameLocalToWorldAt);
    const Vector4 v = sum.x * m.r[0] + sum.y * m.r[1] + sum.z * m.r[2];
    return {v.x, v.y, v.z, sum.w};
}

float FieldWeight(const uint8_t* node, const Vector4& at)
{
    const uint8_t* weight = FieldWeightNode(node);
    // Without a weight node the field is used as it is.
    return weight != nullptr ? EvaluateParticleField(weight, at) : 1.0f;
}

void FieldEvaluateComposite(const uint8_t* node, Vector4* out, const Vector4& p, const S_FIELD_FRAME* frame)
{
    const bool weighted = FieldKindOf(node) == kFieldWeightedComposite;
    const uint8_t* f = CompositeFrame(node, frame);
    if (f == nullptr) {
        const float w = weighted ? FieldWeight(node, p) : 1.0f;
        *out = (weighted && w == 0.0f) ? FieldZero() : FieldSumChildren(node, p) * w;
        return;
    }
    const Vector4 local = FieldToFrame(f, p);
    const float w = weighted ? FieldWeight(node, local) : 1.0f;
    if (weighted && w == 0.0f) {
        *out = FieldZero();
        return;
    }
    *out = FieldFromFrame(f, FieldSumChildren(node, local)) * w;
}

void FieldEvaluateLeaf(const uint8_t* node, Vector4* out, const Vector4& p, const S_FIELD_FRAME*)
{
    const int32_t kind = FieldKindOf(node);
    const LeafFormula formula = kLeafFormulas[kind % kForceFieldWeightedBase];
    if (kind < kForceFieldWeightedBase) {
        *out = formula(node, p);
        return;
    }
    // A weight of exactly 0 skips the formula; a NaN weight does not.
    const float w = FieldWeight(node, p);
    *out = w == 0.0f ? FieldZero() : formula(node, p) * w;
}

// --- reset and update ----------------------------------------------------------

void FieldBeginModules(uint8_t* node)
{
    const uint32_t count = LoadField<uint32_t>(node, kForceFieldModuleCountAt);
    const int32_t* table = ResolveRelative<const int32_t>(node, kForceFieldModulesAt);
    for (uint32_t i = 0; table != nullptr && i < count; ++i) {
        if (auto* module = ResolveRelative<S_PARTICLE_MODIFIER>(table, 4 * i))
            BeginParticleModifier(module);
    }
}

void FieldRunModules(uint8_t* node, const uint8_t* owner, float dt)
{
    const uint32_t count = LoadField<uint32_t>(node, kForceFieldModuleCountAt);
    const int32_t* table = ResolveRelative<const int32_t>(node, kForceFieldModulesAt);
    for (uint32_t i = 0; table != nullptr && i < count; ++i) {
        auto* module = ResolveRelative<S_PARTICLE_MODIFIER>(table, 4 * i);
        if (module == nullptr)
            continue;
        const auto kind = static_cast<uint32_t>(module->kind);
        if (kind < kParticleModifierKindCount)
            ParticleModifierTable[kind].Apply(module, node, owner, dt);
    }
}

void FieldInstallWeight(uint8_t* node)
{
    uint8_t* weight = FieldWeightNode(node);
    if (weight != nullptr && LoadField<const void*>(weight, kParticleRecordRow) == nullptr)
        InitParticleField(weight, node);
}

void FieldResetNode(uint8_t* node)
{
    FieldBeginModules(node);
    FieldInstallWeight(node);
    ForceFieldOpTable[FieldKindOf(node)].Reset(node);
    StoreField<float>(node, kForceFieldTimeAt, 0.0f);
    StoreField<int32_t>(node, kForceFieldStartedAt, 1);
}

void FieldResetLeaf(uint8_t* node)
{
    const int32_t base = FieldKindOf(node) % kForceFieldWeightedBase;
    if (base == kFieldNoise || base == kFieldNoiseGradient)
        EnsureNoiseVectors(0);
    for (const FieldCopy& copy : kLeafShapes[base].copies) {
        if (copy.bytes != 0)
            std::memmove(node + copy.dst, node + copy.src, copy.bytes);
    }
}

void FieldResetComposite(uint8_t* node)
{
    FieldDepthScope depth;
    if (depth.TooDeep())
        return;
    if (auto* locator = const_cast<uint8_t*>(FieldLocator(node))) {
        StoreField<int32_t>(locator, kFieldLocatorStartedAt, 1);
        ResetParticleLocatorTargets(reinterpret_cast<S_PARTICLE_LOCATOR*>(locator));
    }
    for (uint32_t i = 0; i < FieldChildCount(node); ++i)
        FieldResetNode(FieldChild(node, i));
    BindForceFieldLocator(node);
}

void FieldUpdateComposite(uint8_t* node, float dt)
{
    FieldDepthScope depth;
    if (depth.TooDeep())
        return;
    if (auto* locator = reinterpret_cast<S_PARTICLE_LOCATOR*>(const_cast<uint8_t*>(FieldLocator(node)))) {
        if (!BindParticleLocator(locator, ForceFieldInstance(node)))
            UpdateParticleLocator(locator, dt);
    }
    for (uint32_t i = 0; i < FieldChildCount(node); ++i) {
        uint8_t* child = FieldChild(node, i);
        FieldRunModules(child, node, dt);
        if (uint8_t* weight = FieldWeightNode(child))
            UpdateParticleField(weight, child);
        ForceFieldOpTable[FieldKindOf(child)].Update(child, dt);
        StoreField<float>(child, kForceFieldTimeAt, LoadField<float>(child, kForceFieldTimeAt) + dt);
    }
}

void FieldUpdateLeaf(uint8_t*, float) {}

constexpr S_FORCE_FIELD_OPERATIONS kCompositeRow = {FieldEvaluateComposite, FieldResetComposite, FieldUpdateComposite};
constexpr S_FORCE_FIELD_OPERATIONS kLeafRow = {FieldEvaluateLeaf, FieldResetLeaf, FieldUpdateLeaf};

}  // namespace

const S_FORCE_FIELD_OPERATIONS ForceFieldOpTable[kForceFieldKindCount] = {
    kCompositeRow, kLeafRow, kLeafRow, kLeafRow, kLeafRow, kLeafRow, kLeafRow,
    kLeafRow,      kLeafRow, kLeafRow, kCompositeRow, kLeafRow, kLeafRow, kLeafRow,
    kLeafRow,      kLeafRow, kLeafRow, kLeafRow, kLeafRow, kLeafRow,
};

void EvaluateForceField(const uint8_t* node, Vector4* out, const Vector4& p, const S_FIELD_FRAME* frame)
{
    FieldDepthScope depth;
    const int32_t kind = node != nullptr ? FieldKindOf(node) : -1;
    if (depth.TooDeep() || kind < 0 || kind >= kForceFieldKindCount) {
        *out = FieldZero();
        return;
    }
    ForceFieldOpTable[kind].Evaluate(node, out, p, frame);
}

void ResetForceField(uint8_t* node)
{
    const int32_t kind = FieldKindOf(node);
    if (kind >= 0 && kind < kForceFieldKindCount)
        FieldResetNode(node);
}

void UpdateForceField(uint8_t* node, float dt)
{
    const int32_t kind = FieldKindOf(node);
    if (kind < 0 || kind >= kForceFieldKindCount)
        return;
    FieldRunModules(node, node, dt);
    if (uint8_t* weight = FieldWeightNode(node))
        UpdateParticleField(weight, node);
    ForceFieldOpTable[kind].Update(node, dt);
    StoreField<float>(node, kForceFieldTimeAt, LoadField<float>(node, kForceFieldTimeAt) + dt);
}

void HandleForceFieldMessage(uint8_t* node, uint32_t message, const void* payload)
{
    if (message == kFieldMessageReset) {
        ResetForceField(node);
        return;
    }
    if (message != kFieldMessageValue || payload == nullptr || !FieldIsComposite(FieldKindOf(node)))
        return;
    if (FieldLocator(node) == nullptr || LoadField<int32_t>(node, kFieldLocatorLockAt) != 0)
        return;
    auto* source = const_cast<S_EFFECT_VALUE_SOURCE*>(static_cast<const S_EFFECT_VALUE_SOURCE*>(payload));
    if (source->kind < kSelectorKindFirst || source->kind > kSelectorKindLast)
        return;
    uint32_t value = 0;
    ReadValueSourceUInt32(source, &value);
    auto* locator = const_cast<uint8_t*>(FieldLocator(node));
    StoreField<uint32_t>(locator, kLocatorSelectorsAt + 4 * static_cast<uint32_t>(source->kind - kSelectorKindFirst),
                         value);
    BindForceFieldLocator(node);
}

void BindForceFieldLocator(uint8_t* node)
{
    auto* locator = reinterpret_cast<S_PARTICLE_LOCATOR*>(const_cast<uint8_t*>(FieldLocator(node)));
    if (locator != nullptr && LoadField<int32_t>(node, kFieldBlockAt) != 0)
        BindParticleLocator(locator, ForceFieldInstance(node));
}

const CEffectInstance* ForceFieldInstance(const uint8_t* node)
{
    const uint8_t* block = ResolveRelative<const uint8_t>(node, kFieldBlockAt);
    if (block == nullptr)
        return nullptr;
    const auto* owner = LoadField<const CEffectObject*>(block, kEmitterSetOwnerAt);
    return owner != nullptr ? owner->GetInstance() : nullptr;
}

namespace {

// `walked` counts the nodes met so far, each path to a node once: a
// composite listing one child many times, level after level, would make the
// check (and every evaluation after it) walk exponentially many paths, so
// it is refused past the bound instead.
bool CheckForceFieldNode(const uint8_t* node, const uint8_t* begin, const uint8_t* end, uint32_t depth,
                         uint32_t* walked, PhysicsRecordSpans* nodes)
{
    if (depth > kForceFieldMaxDepth || ++*walked > kForceFieldMaxNodes || !RecordInside(node, 32, begin, end))
        return false;
    const int32_t kind = FieldKindOf(node);
    if (kind < 0 || kind >= kForceFieldKindCount)
        return false;
    const int32_t base = kind % kForceFieldWeightedBase;
    if (!RecordInside(node, kLeafShapes[base].extent, begin, end))
        return false;
    // Every kind installs and updates a weight node that is linked (only the
    // weighted kinds evaluate it), reading the node's fixed part as its
    // context.
    if (LoadField<int32_t>(node, kForceFieldWeightAt) != 0 &&
        (!ValidateParticleField(FieldWeightNode(node), begin, end, kLeafShapes[base].extent) ||
         !KeepLinkedRecord(nodes, FieldWeightNode(node), kFieldWeightHeaderBytes, PhysicsRecordFamily::kForceField)))
        return false;
    if (LoadField<uint32_t>(node, kForceFieldModuleCountAt) != 0) {
        const uint32_t count = LoadField<uint32_t>(node, kForceFieldModuleCountAt);
        const uint8_t* table = ResolveRelative<const uint8_t>(node, kForceFieldModulesAt);
        if (table == nullptr || !RecordInside(table, 4ull * count, begin, end))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* module = ResolveRelative<const uint8_t>(table, 4 * i);
            if (module == nullptr)
                continue;
            if (module < begin || module >= end ||
                !ValidateParticleModifier(module, static_cast<uint64_t>(end - module), kLeafShapes[base].extent))
                return false;
            // Nothing binds a node's modules to an emitter: a link the data
            // holds would be followed as one. They run on the node itself and
            // may animate its time and parameters, never its kind or the
            // words it is walked by (its module and weight links, a
            // composite's locator, block and children).
            if (!ParticleModifierLinksUnset(module) ||
                !ParticleModifierWritesAvoid(module, kForceFieldKindAt, kForceFieldKindAt + 4) ||
                !ParticleModifierWritesAvoid(module, kForceFieldModuleCountAt,
                                             FieldIsComposite(kind) ? kFieldChildrenAt : kFieldLocatorAt))
                return false;
        }
    }
    if (!FieldIsComposite(kind))
        return KeepLinkedRecord(nodes, node, kLeafShapes[base].extent, PhysicsRecordFamily::kForceField);
    const uint64_t count = FieldChildCount(node);
    if (!RecordInside(node, kFieldChildrenAt + 4 * count, begin, end) ||
        !KeepLinkedRecord(nodes, node, kFieldChildrenAt + 4 * count, PhysicsRecordFamily::kForceField))
        return false;
    if (const uint8_t* locator = FieldLocator(node)) {
        if (locator < begin || locator >= end ||
            !ValidateParticleLocator(locator, static_cast<uint64_t>(end - locator)))
            return false;
    }
    // The block's owner word is read as a pointer: it must be the block that
    // holds the node, inside the data.
    if (LoadField<int32_t>(node, kFieldBlockAt) != 0) {
        const uint8_t* block = ResolveRelative<const uint8_t>(node, kFieldBlockAt);
        if (block > node || !RecordInside(block, kEmitterSetOwnerAt + 8, begin, end))
            return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* child = FieldChild(node, static_cast<uint32_t>(i));
        if (child == nullptr || !CheckForceFieldNode(child, begin, end, depth + 1, walked, nodes))
            return false;
    }
    return true;
}

}  // namespace

bool ValidateForceField(const void* record, const uint8_t* begin, const uint8_t* end, PhysicsRecordSpans* nodes)
{
    uint32_t walked = 0;
    return CheckForceFieldNode(static_cast<const uint8_t*>(record), begin, end, 0, &walked, nodes);
}

uint32_t ForceFieldNodeBytes(int32_t kind)
{
    return kind >= 0 && kind < kForceFieldKindCount ? kLeafShapes[kind % kForceFieldWeightedBase].extent : 0;
}

bool ForceFieldIsRandomFree(const uint8_t* node)
{
    const int32_t kind = node != nullptr ? FieldKindOf(node) : -1;
    return kind > kFieldComposite && kind < kForceFieldWeightedBase;
}

}  // namespace qmgl
