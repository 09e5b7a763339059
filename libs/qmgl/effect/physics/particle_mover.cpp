#include "qmgl/effect/physics/particle_mover.h"

#include <cmath>
#include <initializer_list>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/effect/effect_noise.h"
#include "qmgl/effect/expression/expression_program.h"
#include "qmgl/effect/particle/particle_hook_dispatch.h"
#include "qmgl/effect/physics/field_sampler.h"
#include "qmgl/effect/physics/force_contributor.h"
#include "qmgl/effect/physics/force_field.h"
#include "qmgl/effect/physics/particle_motion.h"
#include "qmgl/effect/physics/physics_record_spans.h"
#include "qmgl/effect/physics/physics_records.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

constexpr uint32_t kMoverBodyAt = 16;
constexpr uint32_t kMoverContributorsAt = 20;
constexpr uint32_t kMoverProgramAt = 28;
constexpr uint32_t kMoverChildAt = 16;
constexpr uint32_t kMoverModuleAt = 16;       // kind 9: s-r motion module
constexpr uint32_t kMoverModuleChildAt = 32;  // kind 9: the child
// Most contributors one forces mover sums.
constexpr uint32_t kMoverMaxContributors = 256;

int32_t MoverKind(const void* mover) { return LoadField<int32_t>(mover, kMoverKindAt); }
uint8_t* MoverBytes(void* mover) { return static_cast<uint8_t*>(mover); }
PhysicsParticle MoverView(ParticleEmitter* emitter, void* particle) { return {emitter, static_cast<uint8_t*>(particle)}; }

// The child of a wrapping kind, applied only while the particle's motion is
// enabled.
void ApplyChild(void* mover, uint32_t at, ParticleEmitter* emitter, void* particle, float dt)
{
    if ((LoadField<uint16_t>(particle, kPhysParticleFlagsAt) & kPhysMotionDisabled) == 0)
        ApplyMover(MoverBytes(mover) + at, emitter, particle, dt);
}

// --- Bind ----------------------------------------------------------------------

void BindForces(void* mover)
{
    const uint32_t count = LoadField<uint32_t>(mover, kMoverBodyAt);
    for (uint32_t i = 0; i < count; ++i) {
        if (uint8_t* c = ResolveRelative<uint8_t>(mover, kMoverContributorsAt + 4 * i))
            BindForceContributor(c);
    }
}
void MoverBindSampler(void* mover) { BindFieldSampler(MoverBytes(mover) + kMoverBodyAt); }
void MoverBindProgram(void*) { EnsureDefaultNoise(); }
void MoverBindNothing(void*) {}
void MoverBindChild(void* mover) { BindMover(MoverBytes(mover) + kMoverChildAt); }
void BindWithModule(void* mover)
{
    BindMover(MoverBytes(mover) + kMoverModuleChildAt);
    if (uint8_t* module = ResolveRelative<uint8_t>(mover, kMoverModuleAt))
        InitParticleMotion(module);
}
void MoverBindHooked(void* mover)
{
    const int32_t kind = MoverKind(mover);
    if (kind >= 0 && kind < kParticleMoverKindCount)
        ParticleMoverTable[kind].bind(mover);
}

// --- Apply ---------------------------------------------------------------------

void MoverApplyForces(void* mover, ParticleEmitter* emitter, void* particle, float dt)
{
    if (!(dt > kPhysEpsilon))
        return;
    const PhysicsParticle p = MoverView(emitter, particle);
    Vector4 v = p.Vec(kPhysVelocity);
    const float mass = p.Float(kPhysMass);
    // Mass 0 would give infinite velocities: the force term is skipped and
    // the particle keeps its velocity.
    if (mass != 0.0f) {
        Vector4 force{};
        const uint32_t count = LoadField<uint32_t>(mover, kMoverBodyAt);
        for (uint32_t i = 0; i < count; ++i) {
            if (const uint8_t* c = ResolveRelative<const uint8_t>(mover, kMoverContributorsAt + 4 * i))
                ApplyForceContributor(c, p, &force, dt);
        }
        v = v + force * (dt / mass);
        p.Set(kPhysVelocity, v);
    }
    p.Set(kPhysPosition, p.Vec(kPhysPosition) + v * dt);
}

void VelocityField(void* mover, ParticleEmitter* emitter, void* particle, float dt)
{
    const PhysicsParticle p = MoverView(emitter, particle);
    Vector4 v{};
    ApplyFieldSampler(MoverBytes(mover) + kMoverBodyAt, p, &v);
    p.Set(kPhysPosition, p.Vec(kPhysPosition) + v * dt);
}

void PositionProgram(void* mover, ParticleEmitter* emitter, void* particle, float)
{
    const PhysicsParticle p = MoverView(emitter, particle);
    Vector4 buffer = p.Vec(kPhysPosition);
    if (const Vector4* v = EvaluateVectorExpression(MoverBytes(mover) + kMoverProgramAt, particle, &buffer))
        p.Set(kPhysPosition, *v);
}

void NoMotion(void*, ParticleEmitter*, void*, float) {}

void VelocityProgram(void* mover, ParticleEmitter* emitter, void* particle, float dt)
{
    const PhysicsParticle p = MoverView(emitter, particle);
    Vector4 buffer{};
    if (const Vector4* v = EvaluateVectorExpression(MoverBytes(mover) + kMoverProgramAt, particle, &buffer))
        p.Set(kPhysPosition, p.Vec(kPhysPosition) + *v * dt);
}

float MoverRowLength(const Matrix44& m, int row) { return std::sqrt(Math::Dot3(m.r[row], m.r[row])); }
Matrix44 MoverFollowedMatrix(const PhysicsParticle& p)
{
    const uint8_t* followed = p.Followed();
    return followed != nullptr ? LoadField<Matrix44>(followed, kFollowMatrixAt) : PhysicsIdentity();
}

// worldPosition from position in `space`; the sizes scaled by its rows when
// the emitter asks for it.
void PlaceIn(const PhysicsParticle& p, const Matrix44& space)
{
    p.Set(kPhysWorldPosition, Transform4(p.Vec(kPhysPosition), space));
    if ((p.emitter->flags & kEmitterFlagScaleByParent) == 0)
        return;
    if (p.Has(kPhysSizeX) && p.Has(kPhysWorldSizeX))
        p.Set(kPhysWorldSizeX, p.Float(kPhysSizeX) * MoverRowLength(space, 0));
    if (p.Has(kPhysSizeY) && p.Has(kPhysWorldSizeY))
        p.Set(kPhysWorldSizeY, p.Float(kPhysSizeY) * MoverRowLength(space, 1));
}

void ParentSpace(void* mover, ParticleEmitter* emitter, void* particle, float dt)
{
    ApplyChild(mover, kMoverChildAt, emitter, particle, dt);
    const PhysicsParticle p = MoverView(emitter, particle);
    PlaceIn(p, p.Mat(kPhysParentMatrix));
}
void FollowSpace(void* mover, ParticleEmitter* emitter, void* particle, float dt)
{
    ApplyChild(mover, kMoverChildAt, emitter, particle, dt);
    const PhysicsParticle p = MoverView(emitter, particle);
    PlaceIn(p, MoverFollowedMatrix(p));
}
void ParentFollowSpace(void* mover, ParticleEmitter* emitter, void* particle, float dt)
{
    ApplyChild(mover, kMoverChildAt, emitter, particle, dt);
    const PhysicsParticle p = MoverView(emitter, particle);
    PlaceIn(p, Math::MatrixMultiply(p.Mat(kPhysParentMatrix), MoverFollowedMatrix(p)));
}
void VelocityFromDisplacement(void* mover, ParticleEmitter* emitter, void* particle, float dt)
{
    const PhysicsParticle p = MoverView(emitter, particle);
    if (!(dt > kPhysEpsilon)) {
        ApplyChild(mover, kMoverChildAt, emitter, particle, dt);
        return;
    }
    const Vector4 before = p.Vec(kPhysPosition);
    ApplyChild(mover, kMoverChildAt, emitter, particle, dt);
    p.Set(kPhysVelocity, (p.Vec(kPhysPosition) - before) * (1.0f / dt));
}
void WithMotionModule(void* mover, ParticleEmitter* emitter, void* particle, float dt)
{
    ApplyChild(mover, kMoverModuleChildAt, emitter, particle, dt);
    if (const uint8_t* module = ResolveRelative<const uint8_t>(mover, kMoverModuleAt))
        ApplyParticleMotion(module, MoverView(emitter, particle), dt);
}
void InverseTransform(void* mover, ParticleEmitter* emitter, void* particle, float dt)
{
    ApplyChild(mover, kMoverChildAt, emitter, particle, dt);
    const PhysicsParticle p = MoverView(emitter, particle);
    p.Set(kPhysInverseTransform, Math::RigidInverse(p.Mat(kPhysTransform)));
}

void MoverHookedApply(void* mover, ParticleEmitter* emitter, void* particle, float dt)
{
    ApplyMover(mover, emitter, particle, dt);
    // The hook's answer goes to the particle's type (hooked, or let go).
    DispatchParticleHook(emitter, particle, dt);
}

// --- runs ----------------------------------------------------------------------

// Every kind writes only the particle it moves: a run applies the kind to
// each particle in turn, or (kind 9) the child to the run and then the
// module to the run, which leaves each particle as its own sequence would.
bool MoverRunsAlike(const void* mover) { return ParticleMoverIsRandomFree(mover); }

template <void (*Apply)(void*, ParticleEmitter*, void*, float)>
void MoverApplyEach(void* mover, ParticleEmitter* emitter, void* const* particles, uint32_t count, float dt)
{
    for (uint32_t i = 0; i < count; ++i)
        Apply(mover, emitter, particles[i], dt);
}

// The most particles kind 9 lists at once for its child.
constexpr uint32_t kMoverRunChunk = 64;

void WithMotionModuleRun(void* mover, ParticleEmitter* emitter, void* const* particles, uint32_t count, float dt)
{
    const uint8_t* module = ResolveRelative<const uint8_t>(mover, kMoverModuleAt);
    void* moving[kMoverRunChunk];
    for (uint32_t begin = 0; begin < count; begin += kMoverRunChunk) {
        const uint32_t n = count - begin < kMoverRunChunk ? count - begin : kMoverRunChunk;
        // The child only for the particles whose motion is enabled, as
        // ApplyChild; the module for all of them.
        uint32_t m = 0;
        for (uint32_t i = 0; i < n; ++i) {
            if ((LoadField<uint16_t>(particles[begin + i], kPhysParticleFlagsAt) & kPhysMotionDisabled) == 0)
                moving[m++] = particles[begin + i];
        }
        ApplyMoverRun(MoverBytes(mover) + kMoverModuleChildAt, emitter, moving, m, dt);
        if (module != nullptr)
            ApplyParticleMotionRun(module, emitter, particles + begin, n, dt);
    }
}

// --- validation ----------------------------------------------------------------

constexpr uint32_t kMvPos = 1, kMvWorld = 2, kMvVel = 4, kMvMass = 8, kMvParent = 16, kMvFollow = 32, kMvT = 64, kMvInv = 128;
constexpr uint32_t kMoverReads[kParticleMoverKindCount] = {
    kMvPos | kMvVel | kMvMass, kMvPos, kMvPos, 0, kMvPos, kMvPos | kMvWorld | kMvParent, kMvPos | kMvWorld | kMvFollow,
    kMvPos | kMvWorld | kMvParent | kMvFollow, kMvPos | kMvVel, 0, kMvT | kMvInv,
};

bool HasMoverAttributes(int32_t kind, const ParticleEmitter* e)
{
    const uint32_t r = kMoverReads[kind];
    if (((r & kMvPos) != 0 && !HasAttribute(e, kPhysPosition, kPhysVectorBytes)) ||
        ((r & kMvWorld) != 0 && !HasAttribute(e, kPhysWorldPosition, kPhysVectorBytes)) ||
        ((r & kMvVel) != 0 && !HasAttribute(e, kPhysVelocity, kPhysVectorBytes)) ||
        ((r & kMvMass) != 0 && !HasAttribute(e, kPhysMass, kPhysFloatBytes)) ||
        ((r & kMvParent) != 0 && !HasAttribute(e, kPhysParentMatrix, kPhysMatrixBytes)) ||
        ((r & kMvFollow) != 0 && !HasAttribute(e, kPhysFollowTarget, kPhysPointerBytes)) ||
        ((r & kMvT) != 0 && !HasAttribute(e, kPhysTransform, kPhysMatrixBytes)) ||
        ((r & kMvInv) != 0 && !HasAttribute(e, kPhysInverseTransform, kPhysMatrixBytes)))
        return false;
    // The placing kinds write the sizes they find: those present must fit.
    if ((r & kMvWorld) != 0) {
        for (int32_t slot : {kPhysSizeX, kPhysSizeY, kPhysWorldSizeX, kPhysWorldSizeY}) {
            if (e->attributeOffsets[slot] >= 0 && !HasAttribute(e, slot, kPhysFloatBytes))
                return false;
        }
    }
    return true;
}

}  // namespace

const S_PARTICLE_MOVER_OPERATIONS ParticleMoverTable[kMoverRowCount] = {
    {BindForces, MoverApplyForces, MoverApplyEach<MoverApplyForces>, MoverRunsAlike},
    {MoverBindSampler, VelocityField, MoverApplyEach<VelocityField>, MoverRunsAlike},
    {MoverBindProgram, PositionProgram, MoverApplyEach<PositionProgram>, MoverRunsAlike},
    {MoverBindNothing, NoMotion, MoverApplyEach<NoMotion>, MoverRunsAlike},
    {MoverBindProgram, VelocityProgram, MoverApplyEach<VelocityProgram>, MoverRunsAlike},
    {MoverBindChild, ParentSpace, MoverApplyEach<ParentSpace>, MoverRunsAlike},
    {MoverBindChild, FollowSpace, MoverApplyEach<FollowSpace>, MoverRunsAlike},
    {MoverBindChild, ParentFollowSpace, MoverApplyEach<ParentFollowSpace>, MoverRunsAlike},
    {MoverBindChild, VelocityFromDisplacement, MoverApplyEach<VelocityFromDisplacement>, MoverRunsAlike},
    {BindWithModule, WithMotionModule, WithMotionModuleRun, MoverRunsAlike},
    {MoverBindChild, InverseTransform, MoverApplyEach<InverseTransform>, MoverRunsAlike},
    // The hook may look at anything: its particles go one by one.
    {MoverBindHooked, MoverHookedApply, nullptr, nullptr},
};

S_PARTICLE_MOVER_TRAITS DescribeParticleMover(const void* mover)
{
    S_PARTICLE_MOVER_TRAITS traits;
    if (mover == nullptr)
        return traits;
    const uint8_t* forces = static_cast<const uint8_t*>(mover);
    if (MoverKind(forces) == kMoverWithMotionModule) {
        traits.motionModule = true;
        forces += kMoverModuleChildAt;
    } else if (MoverKind(forces) == kMoverFollowSpace || MoverKind(forces) == kMoverParentFollowSpace) {
        traits.followsObject = true;
        forces += kMoverChildAt;
    }
    if (MoverKind(forces) != kMoverForces)
        return traits;
    for (uint32_t i = 0; i < LoadField<uint32_t>(forces, kMoverBodyAt) && !traits.fieldTree; ++i) {
        const uint8_t* c = ResolveRelative<const uint8_t>(forces, kMoverContributorsAt + 4 * i);
        const uint8_t* sampler = c != nullptr ? ForceContributorSampler(c) : nullptr;
        const uint8_t* node = sampler != nullptr ? FieldSamplerNode(sampler) : nullptr;
        if (node != nullptr) {
            const int32_t kind = LoadField<int32_t>(node, kForceFieldKindAt);
            traits.fieldTree = kind == kFieldComposite || kind == kFieldWeightedComposite;
        }
    }
    return traits;
}

bool IsParticleMoverRow(const S_PARTICLE_MOVER_OPERATIONS* row)
{
    for (const S_PARTICLE_MOVER_OPERATIONS& r : ParticleMoverTable) {
        if (row == &r)
            return true;
    }
    return false;
}

bool BindMover(void* mover)
{
    const int32_t kind = MoverKind(mover);
    // A kind of another family would run on the wrong record: refused.
    if (kind < 0 || kind >= kParticleMoverKindCount) {
        StoreField<const S_PARTICLE_MOVER_OPERATIONS*>(mover, kParticleMotionRowAt, nullptr);
        return false;
    }
    ParticleMoverTable[kind].bind(mover);
    StoreField<const S_PARTICLE_MOVER_OPERATIONS*>(mover, kParticleMotionRowAt, &ParticleMoverTable[kind]);
    return true;
}

void SetMoverHook(void* mover, bool hooked)
{
    const int32_t kind = MoverKind(mover);
    const bool known = kind >= 0 && kind < kParticleMoverKindCount;
    const S_PARTICLE_MOVER_OPERATIONS* row = !known ? nullptr : hooked ? &ParticleMoverTable[kMoverHookedRow]
                                                                       : &ParticleMoverTable[kind];
    StoreField<const S_PARTICLE_MOVER_OPERATIONS*>(mover, kParticleMotionRowAt, row);
}

void ApplyMover(void* mover, ParticleEmitter* emitter, void* particle, float dt)
{
    const int32_t kind = MoverKind(mover);
    if (kind >= 0 && kind < kParticleMoverKindCount)
        ParticleMoverTable[kind].apply(mover, emitter, particle, dt);
}

void ApplyMoverRun(void* mover, ParticleEmitter* emitter, void* const* particles, uint32_t count, float dt)
{
    const int32_t kind = MoverKind(mover);
    if (kind >= 0 && kind < kParticleMoverKindCount)
        ParticleMoverTable[kind].applyRun(mover, emitter, particles, count, dt);
}

bool ValidateParticleMover(const void* record, const uint8_t* begin, const uint8_t* end,
                           const ParticleEmitter* emitter, uint64_t* bytes, uint32_t depth,
                           PhysicsRecordSpans* spans)
{
    const auto* m = static_cast<const uint8_t*>(record);
    if (depth > kPhysicsMaxDepth || !RecordInside(m, kMoverBodyAt, begin, end))
        return false;
    const int32_t kind = MoverKind(m);
    if (kind < 0 || kind >= kParticleMoverKindCount || !HasMoverAttributes(kind, emitter))
        return false;
    uint64_t extent = kMoverBodyAt;
    switch (kind) {
    case kMoverForces: {
        if (!RecordInside(m, kMoverContributorsAt, begin, end))
            return false;
        const uint32_t count = LoadField<uint32_t>(m, kMoverBodyAt);
        extent = kMoverContributorsAt + 4ull * count;
        if (count > kMoverMaxContributors || !RecordInside(m, extent, begin, end))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* c = ResolveRelative<const uint8_t>(m, kMoverContributorsAt + 4 * i);
            uint64_t contributor = 0;
            if (c == nullptr || !ValidateForceContributor(c, begin, end, emitter, &contributor, depth + 1, spans) ||
                !KeepLinkedRecord(spans, c, contributor, PhysicsRecordFamily::kForceContributor))
                return false;
        }
        break;
    }
    case kMoverVelocityField: {
        uint64_t sampler = 0;
        if (!ValidateFieldSampler(m + kMoverBodyAt, begin, end, emitter, &sampler, depth + 1, spans))
            return false;
        extent = kMoverBodyAt + sampler;
        break;
    }
    case kMoverPositionProgram:
    case kMoverVelocityProgram: {
        S_EXPRESSION_LIMITS limits;
        limits.baseBytes = emitter->Stride();
        // The base is the particle record, whose words start as the template's
        // bytes from the data: a pointer or offset read from it is not ours to follow.
        limits.allowIndirect = false;
        if (!VerifyExpressionProgram(m, static_cast<uint64_t>(end - m), kMoverProgramAt, ExpressionSet::kVector,
                                     limits, &extent))
            return false;
        break;
    }
    case kMoverNone:
        break;
    case kMoverWithMotionModule: {
        uint64_t child = 0;
        uint64_t moduleBytes = 0;
        const uint8_t* module = RecordInside(m, kMoverModuleChildAt, begin, end)
                                    ? ResolveRelative<const uint8_t>(m, kMoverModuleAt)
                                    : nullptr;
        if (module == nullptr ||
            !ValidateParticleMotion(module, begin, end, emitter, &moduleBytes, depth + 1, spans) ||
            !KeepLinkedRecord(spans, module, moduleBytes, PhysicsRecordFamily::kMotion) ||
            !ValidateParticleMover(m + kMoverModuleChildAt, begin, end, emitter, &child, depth + 1, spans))
            return false;
        extent = kMoverModuleChildAt + child;
        break;
    }
    default: {
        uint64_t child = 0;
        if (!ValidateParticleMover(m + kMoverChildAt, begin, end, emitter, &child, depth + 1, spans))
            return false;
        extent = kMoverChildAt + child;
        break;
    }
    }
    if (!RecordInside(m, extent, begin, end))
        return false;
    if (bytes != nullptr)
        *bytes = extent;
    return true;
}

bool ParticleMoverIsRandomFree(const void* record, uint32_t depth)
{
    const auto* m = static_cast<const uint8_t*>(record);
    const int32_t kind = MoverKind(m);
    if (depth > kPhysicsMaxDepth || kind < 0 || kind >= kParticleMoverKindCount)
        return false;
    switch (kind) {
    case kMoverForces:
        for (uint32_t i = 0; i < LoadField<uint32_t>(m, kMoverBodyAt); ++i) {
            const uint8_t* c = ResolveRelative<const uint8_t>(m, kMoverContributorsAt + 4 * i);
            if (c != nullptr && !ForceContributorIsRandomFree(c, depth + 1))
                return false;
        }
        return true;
    case kMoverVelocityField:
        return FieldSamplerIsRandomFree(m + kMoverBodyAt, depth + 1);
    case kMoverPositionProgram:
    case kMoverVelocityProgram:
        return false;
    case kMoverNone:
        return true;
    case kMoverWithMotionModule: {
        const uint8_t* module = ResolveRelative<const uint8_t>(m, kMoverModuleAt);
        return (module == nullptr || ParticleMotionIsRandomFree(module, depth + 1)) &&
               ParticleMoverIsRandomFree(m + kMoverModuleChildAt, depth + 1);
    }
    default:
        return ParticleMoverIsRandomFree(m + kMoverChildAt, depth + 1);
    }
}

}  // namespace qmgl
