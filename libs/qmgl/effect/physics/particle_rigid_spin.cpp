#include "qmgl/effect/physics/particle_rigid_spin.h"

#include <cmath>
#include <cstring>

#include "qmgl/effect/expression/expression_rotation.h"
#include "qmgl/effect/physics/particle_rigid_spin_quad.h"
#include "qmgl/effect/physics/particle_torque.h"
#include "qmgl/effect/physics/physics_records.h"

namespace qmgl {
namespace {

using Math::Vector4;

constexpr uint32_t kRigidSpinTorqueCountAt = 16;
constexpr uint32_t kRigidSpinTorquesAt = 20;

// Four float lanes in one register (a vector type GCC and Clang share): a
// matrix row or a vector is one value, so that the spin's tensors stay in
// registers. Written as scalar fields, the compiler built them lane by lane
// on the stack and read them back whole, a stalled load per row. Every lane
// computes the same expression, in the same order, as the scalar formula of
// the step would, so results are the same to the bit; lane 3 of a 3x3 row
// is left over and never read. The helpers are marked inline: left as
// calls, their rows went back through memory.
using RigidLanes = float __attribute__((vector_size(16)));
struct RigidRows {
    RigidLanes r[3];
};

// The attribute's bytes, null when it is absent (read as 0, not written).
inline uint8_t* RigidField(const PhysicsParticle& p, int32_t slot)
{
    const int32_t at = p.At(slot);
    return at < 0 ? nullptr : p.record + static_cast<uint32_t>(at);
}
inline RigidLanes RigidLoad(const uint8_t* field, uint32_t row)
{
    RigidLanes v{};
    if (field != nullptr)
        std::memcpy(&v, field + 16 * row, sizeof(v));
    return v;
}
inline void RigidStore(uint8_t* field, uint32_t row, const RigidLanes& v)
{
    if (field != nullptr)
        std::memcpy(field + 16 * row, &v, sizeof(v));
}

// Lanes 0-2 of a, lane 3 of b.
inline RigidLanes RigidWithLast(const RigidLanes& a, const RigidLanes& b) { return __builtin_shufflevector(a, b, 0, 1, 2, 7); }
// x b0 + y b1 + z b2: the row vector (x, y, z) times the rows.
inline RigidLanes RigidCombine(float x, float y, float z, const RigidRows& b) { return x * b.r[0] + y * b.r[1] + z * b.r[2]; }
inline RigidRows RigidProduct(const RigidRows& a, const RigidRows& b)
{
    RigidRows out;
    for (int i = 0; i < 3; ++i)
        out.r[i] = RigidCombine(a.r[i][0], a.r[i][1], a.r[i][2], b);
    return out;
}
// a + b s, row by row.
inline RigidRows RigidAdd(const RigidRows& a, const RigidRows& b, float s)
{
    return {{a.r[0] + b.r[0] * s, a.r[1] + b.r[1] * s, a.r[2] + b.r[2] * s}};
}
// [v]x, whose product a [v]x is v x a.
inline RigidRows RigidCrossRows(const RigidLanes& v)
{
    return {{RigidLanes{0.0f, v[2], -v[1], 0.0f}, RigidLanes{-v[2], 0.0f, v[0], 0.0f}, RigidLanes{v[1], -v[0], 0.0f, 0.0f}}};
}
// a x b: (a.y b.z - a.z b.y, a.z b.x - a.x b.z, a.x b.y - a.y b.x).
inline RigidLanes RigidCross(const RigidLanes& a, const RigidLanes& b)
{
    const RigidLanes ayzx = __builtin_shufflevector(a, a, 1, 2, 0, 3), azxy = __builtin_shufflevector(a, a, 2, 0, 1, 3);
    const RigidLanes byzx = __builtin_shufflevector(b, b, 1, 2, 0, 3), bzxy = __builtin_shufflevector(b, b, 2, 0, 1, 3);
    return ayzx * bzxy - azxy * byzx;
}
// The transposed 3x3, lane 3 of each row 0.
inline RigidRows RigidTranspose(const RigidRows& m)
{
    const RigidLanes xy = __builtin_shufflevector(m.r[0], m.r[1], 0, 4, 1, 5);
    const RigidLanes zw = __builtin_shufflevector(m.r[0], m.r[1], 2, 6, 3, 7);
    const RigidLanes c = __builtin_shufflevector(m.r[2], RigidLanes{}, 0, 1, 2, 4);
    return {{__builtin_shufflevector(xy, c, 0, 1, 4, 7), __builtin_shufflevector(xy, c, 2, 3, 5, 7),
             __builtin_shufflevector(zw, c, 0, 1, 6, 7)}};
}
// By cofactors: the columns of the inverse are the rows' cross products
// over the determinant. Unchanged when the determinant is exactly 0.
inline RigidRows RigidInvert(const RigidRows& a)
{
    const RigidLanes c0 = RigidCross(a.r[1], a.r[2]), c1 = RigidCross(a.r[2], a.r[0]), c2 = RigidCross(a.r[0], a.r[1]);
    const float det = a.r[0][0] * c0[0] + a.r[0][1] * c0[1] + a.r[0][2] * c0[2];
    if (det == 0.0f)
        return a;
    const float k = 1.0f / det;
    const RigidRows adjugate = RigidTranspose({{c0, c1, c2}});
    return {{adjugate.r[0] * k, adjugate.r[1] * k, adjugate.r[2] * k}};
}
// RotationMatrix's rows 0-2 (expression_rotation.h), lane by lane.
inline RigidRows RigidTurn(float kx, float ky, float kz, float s, float c)
{
    const RigidLanes k{kx, ky, kz, 0.0f};
    const float q = kx * kx + ky * ky + kz * kz;
    RigidRows base{{kx * k, ky * k, kz * k}};
    RigidLanes sine = k * s;
    if (!(q >= kRotationUnitLow && q <= kRotationUnitHigh)) {
        const float r = 1.0f / std::sqrt(q);
        for (RigidLanes& row : base.r)
            row /= q;
        sine *= r;
    }
    const float t = 1.0f - c;
    // x - y is x + (-y) to the bit: the formula's differences become sums.
    return {{base.r[0] * t + RigidLanes{c, sine[2], -sine[1], 0.0f}, base.r[1] * t + RigidLanes{-sine[2], c, sine[0], 0.0f},
             base.r[2] * t + RigidLanes{sine[1], -sine[0], c, 0.0f}}};
}

// A template so that each form is compiled without the other's branch.
template <bool full>
inline void RigidSpinLanesStep(const uint8_t* m, const PhysicsParticle& p, float dt)
{
    const Vector4 tau = SumRigidSpinTorques(m, p, dt);
    uint8_t* const transformField = RigidField(p, kPhysTransform);
    uint8_t* const inverseField = RigidField(p, kPhysInverseTransform);
    uint8_t* const omegaField = RigidField(p, kPhysAngularVelocity);
    const RigidRows t{{RigidLoad(transformField, 0), RigidLoad(transformField, 1), RigidLoad(transformField, 2)}};
    const RigidLanes translation = RigidLoad(transformField, 3);
    const RigidLanes w = RigidLoad(omegaField, 0);
    const RigidLanes moments = RigidLoad(RigidField(p, kPhysInertia), 0);
    const RigidRows scaled{{RigidLoad(inverseField, 0) * moments, RigidLoad(inverseField, 1) * moments,
                           RigidLoad(inverseField, 2) * moments}};
    RigidRows inertia = RigidProduct(scaled, t);  // the world inertia tensor
    const RigidRows omega = RigidCrossRows(w);
    const RigidLanes momentum = RigidCombine(w[0], w[1], w[2], inertia);
    RigidLanes torque{tau.x, tau.y, tau.z, tau.w};
    if constexpr (full) {
        const RigidLanes turned = RigidCombine(w[0], w[1], w[2], omega);
        torque = RigidWithLast(torque + RigidCombine(turned[0], turned[1], turned[2], inertia), torque);
        inertia = RigidAdd(inertia, RigidAdd(RigidProduct(omega, inertia), RigidProduct(inertia, omega), -1.0f), dt);
    } else {
        torque = RigidWithLast(torque - RigidCross(w, momentum), torque);
        inertia = RigidAdd(inertia, RigidAdd(RigidProduct(inertia, omega), RigidCrossRows(momentum), -1.0f), dt);
    }
    const RigidLanes dw = RigidCombine(torque[0], torque[1], torque[2], RigidInvert(inertia));
    RigidLanes next = w + dt * dw;
    next[3] = full ? w[3] + dt * (w[3] + torque[3]) : w[3] + dt * torque[3];
    RigidStore(omegaField, 0, next);

    // T turns by the angle atan(|w dt|) about w; nothing for a null w.
    RigidRows turned = t;
    const float tx = next[0] * dt, ty = next[1] * dt, tz = next[2] * dt;
    const float l2 = tx * tx + ty * ty + tz * tz;
    if (l2 > 0.0f) {
        const float l = std::sqrt(l2);
        const float h = std::sqrt(l2 + 1.0f);
        const RigidRows r = RigidTurn(tx / l, ty / l, tz / l, l / h, 1.0f / h);
        for (int i = 0; i < 3; ++i)
            turned.r[i] = RigidWithLast(RigidCombine(t.r[i][0], t.r[i][1], t.r[i][2], r), t.r[i]);
    }
    for (uint32_t i = 0; i < 3; ++i)
        RigidStore(transformField, i, turned.r[i]);
    RigidStore(transformField, 3, translation);
    // The rigid inverse: the transposed 3x3, the translation carried back.
    const RigidRows back = RigidTranspose(turned);
    RigidLanes shift = -RigidCombine(translation[0], translation[1], translation[2], back);
    shift[3] = 1.0f;
    for (uint32_t i = 0; i < 3; ++i)
        RigidStore(inverseField, i, back.r[i]);
    RigidStore(inverseField, 3, shift);
}

}  // namespace

Vector4 SumRigidSpinTorques(const uint8_t* module, const PhysicsParticle& particle, float dt)
{
    Vector4 tau{};
    const uint32_t count = LoadField<uint32_t>(module, kRigidSpinTorqueCountAt);
    for (uint32_t i = 0; i < count; ++i) {
        if (const uint8_t* torque = ResolveRelative<const uint8_t>(module, kRigidSpinTorquesAt + 4 * i))
            ApplyParticleTorque(torque, particle, &tau, dt);
    }
    return tau;
}

void ApplyRigidSpin(const uint8_t* module, const PhysicsParticle& particle, float dt, bool full)
{
    // A step too short to turn anything is skipped, as the forces mover
    // skips it: torques that divide by the step (the anisotropic drags of a
    // lever sum) gave 0 x inf there, and the NaN stayed in the spin.
    if (!(dt > kPhysEpsilon))
        return;
    if (full)
        RigidSpinLanesStep<true>(module, particle, dt);
    else
        RigidSpinLanesStep<false>(module, particle, dt);
}

void ApplyRigidSpinRun(const uint8_t* module, const ParticleEmitter* emitter, void* const* particles, uint32_t count,
                       float dt, bool full)
{
    if (!(dt > kPhysEpsilon))
        return;
    uint32_t i = 0;
    while (i + 4 <= count && ApplyRigidSpinQuad(module, emitter, particles + i, dt, full))
        i += 4;
    for (; i < count; ++i)
        ApplyRigidSpin(module, {emitter, static_cast<uint8_t*>(particles[i])}, dt, full);
}

}  // namespace qmgl
