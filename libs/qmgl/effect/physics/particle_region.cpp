#include "qmgl/effect/physics/particle_region.h"

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/effect/emitter/emitter_shape.h"
#include "qmgl/effect/emitter/particle_locator.h"
#include "qmgl/effect/particle/particle_type_table.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/effect/physics/particle_collider.h"
#include "qmgl/effect/physics/physics_records.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

constexpr uint32_t kRegionBytes = kRegionShapeAt + kEmitterShapeMaxBytes;
constexpr uint32_t kRegionLocatorStartedAt = 8;
constexpr uint32_t kCollisionModuleColliderAt = 16;
constexpr uint16_t kMarkBit0 = 1u << 0;
constexpr uint16_t kMarkBit1 = 1u << 1;

S_PARTICLE_LOCATOR* RegionLocator(uint8_t* r) { return reinterpret_cast<S_PARTICLE_LOCATOR*>(r + kRegionLocatorAt); }
S_EMITTER_SHAPE* RegionShape(uint8_t* r) { return reinterpret_cast<S_EMITTER_SHAPE*>(r + kRegionShapeAt); }
Matrix44 OffsetMatrix(const uint8_t* r) { return LoadField<Matrix44>(r, kRegionOffsetMatrixAt); }
void SetRegionMatrix(uint8_t* r, const Matrix44& m) { StoreField(r, kRegionMatrixAt, m); }
void FollowLocator(uint8_t* r)
{
    SetRegionMatrix(r, Math::MatrixMultiply(RegionLocator(r)->worldToLocal, OffsetMatrix(r)));
}
void StartLocator(uint8_t* r) { StoreField<uint64_t>(r, kRegionLocatorAt + kRegionLocatorStartedAt, 1); }

bool RegionContains(uint8_t* r, const float p[4]) { return EmitterShapeContains(RegionShape(r), {p[0], p[1], p[2], p[3]}); }
PhysicsParticle RegionView(ParticleEmitter* e, void* particle) { return {e, static_cast<uint8_t*>(particle)}; }
void RegionSetMark(void* particle, uint16_t bit, bool on)
{
    auto flags = LoadField<uint16_t>(particle, kPhysParticleFlagsAt);
    flags = on ? static_cast<uint16_t>(flags | bit) : static_cast<uint16_t>(flags & ~bit);
    StoreField(particle, kPhysParticleFlagsAt, flags);
}

void RegionKillAction(uint8_t* r, ParticleEmitter* e, void* particle, const float p[4])
{
    if (!RegionContains(r, p))
        KillParticle(e, particle, e->currentBlock);
}
void RegionMark0Action(uint8_t* r, ParticleEmitter*, void* particle, const float p[4]) { RegionSetMark(particle, kMarkBit0, RegionContains(r, p)); }
void RegionMark1Action(uint8_t* r, ParticleEmitter*, void* particle, const float p[4]) { RegionSetMark(particle, kMarkBit1, RegionContains(r, p)); }
void RegionLeaveAction(uint8_t* r, ParticleEmitter* e, void* particle, const float p[4])
{
    if (RegionContains(r, p)) {
        using Inside = uintptr_t (*)(ParticleEmitter*, void*);
        if (auto op = reinterpret_cast<Inside>(FindParticleTypeOperation(e, kParticleTypeInsideEvent)))
            op(e, particle);
        return;
    }
    if ((LoadField<uint16_t>(particle, kPhysParticleFlagsAt) & kMarkBit0) == 0)
        return;
    using Leave = void (*)(ParticleEmitter*, void*);
    if (auto op = reinterpret_cast<Leave>(FindParticleTypeOperation(e, kParticleTypeLeaveEvent)))
        op(e, particle);
    RegionSetMark(particle, kMarkBit0, false);
}

// The inverse of a matrix whose rows 0-2 are orthogonal (a rotation with
// per-axis scale); false for a zero row, which has none.
bool OrthogonalInverse(const Matrix44& m, Matrix44* out)
{
    float s[3];
    for (int i = 0; i < 3; ++i) {
        const float l2 = Math::Dot3(m.r[i], m.r[i]);
        if (l2 == 0.0f)
            return false;
        s[i] = 1.0f / l2;
    }
    Matrix44 inv{};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            Math::Lane(inv.r[row], col) = Math::Lane(m.r[col], row) * s[col];
    }
    const Vector4& t = m.r[3];
    inv.r[3] = {-Math::Dot3(t, m.r[0]) * s[0], -Math::Dot3(t, m.r[1]) * s[1], -Math::Dot3(t, m.r[2]) * s[2], 1.0f};
    *out = inv;
    return true;
}

void RegionWrapAction(uint8_t* r, ParticleEmitter* e, void* particle, const float p[4])
{
    if (RegionContains(r, p))
        return;
    Vector4 wrapped{};
    EmitterShapeWrap(RegionShape(r), &wrapped, {p[0], p[1], p[2], p[3]});
    Matrix44 inverse;
    // A region matrix with a zero row has no inverse: the particle stays.
    if (!OrthogonalInverse(LoadField<Matrix44>(r, kRegionMatrixAt), &inverse))
        return;
    RegionView(e, particle).Set(kPhysWorldPosition, Transform4(wrapped, inverse));
}

}  // namespace

const ParticleRegionActionFn ParticleRegionActionTable[kParticleRegionActionCount] = {RegionKillAction, RegionMark0Action, RegionMark1Action,
                                                                                      RegionLeaveAction, RegionWrapAction};

void BindParticleRegion(uint8_t* region, const CEffectInstance* instance)
{
    RebindEmitterShape(RegionShape(region));
    StartLocator(region);
    BindParticleLocator(RegionLocator(region), instance);
    FollowLocator(region);
}

void ResetParticleRegion(uint8_t* region)
{
    RebindEmitterShape(RegionShape(region));
    StartLocator(region);
    ResetParticleLocatorTargets(RegionLocator(region));
    SetRegionMatrix(region, OffsetMatrix(region));
}

void UpdateParticleRegion(uint8_t* region, const CEffectInstance* instance, float dt)
{
    BindParticleLocator(RegionLocator(region), instance);
    UpdateParticleLocator(RegionLocator(region), dt);
    FollowLocator(region);
}

void TestParticleRegion(uint8_t* region, ParticleEmitter* emitter, void* particle)
{
    const PhysicsParticle view = RegionView(emitter, particle);
    const uint32_t mask = LoadField<uint32_t>(region, kRegionMaskAt);
    if (mask != 0) {
        const auto counter = view.Get<int32_t>(kPhysRegionCounter);
        view.Set<int32_t>(kPhysRegionCounter, static_cast<int32_t>(static_cast<uint32_t>(counter) + 1u));
        if ((static_cast<uint32_t>(counter) & mask) != 0)
            return;
    }
    const Vector4 p = Transform4(view.Vec(kPhysWorldPosition), LoadField<Matrix44>(region, kRegionMatrixAt));
    const float point[4] = {p.x, p.y, p.z, p.w};
    const auto kind = LoadField<int32_t>(region, kRegionKindAt);
    if (kind >= 0 && kind < kParticleRegionActionCount)
        ParticleRegionActionTable[kind](region, emitter, particle, point);
}

bool BindParticleCollisionModule(uint8_t* module)
{
    return InstallColliderRow(module + kCollisionModuleColliderAt);
}

bool ValidateParticleRegion(const void* record, const uint8_t* begin, const uint8_t* end,
                            const ParticleEmitter* emitter)
{
    const auto* r = static_cast<const uint8_t*>(record);
    if (!RecordInside(r, kRegionBytes, begin, end) || reinterpret_cast<uintptr_t>(r) % 16 != 0)
        return false;
    const auto kind = LoadField<int32_t>(r, kRegionKindAt);
    if (kind < 0 || kind >= kParticleRegionActionCount)
        return false;
    if (!ValidateParticleLocator(r + kRegionLocatorAt, kRegionOffsetMatrixAt - kRegionLocatorAt))
        return false;
    const auto shapeKind = LoadField<int32_t>(r, kRegionShapeAt + 4);
    if (shapeKind < 0 || shapeKind >= kEmitterShapeKindCount ||
        LoadField<int32_t>(r, kRegionShapeAt) != kEmitterShapeRecordBytes[shapeKind])
        return false;
    if (!HasAttribute(emitter, kPhysWorldPosition, kPhysVectorBytes))
        return false;
    // A mask counts steps in the particle: without a counter it cannot.
    return LoadField<uint32_t>(r, kRegionMaskAt) == 0 || HasAttribute(emitter, kPhysRegionCounter, 4);
}

}  // namespace qmgl
