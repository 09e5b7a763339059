#include "qmgl/effect/physics/particle_rigid_spin_quad.h"

#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "qmgl/effect/expression/expression_rotation.h"
#include "qmgl/effect/physics/particle_torque.h"
#include "qmgl/effect/physics/physics_records.h"

namespace qmgl {
namespace {

using Math::Vector4;

// The spin module's torque count and its self-relative torque links; a
// damping torque's rates.
constexpr uint32_t kQuadTorqueCountAt = 16;
constexpr uint32_t kQuadTorquesAt = 20;
constexpr uint32_t kQuadDampingRatesAt = 16;

// One float of each of four particles (a vector type GCC and Clang share),
// and the lane masks its comparisons give.
using QuadLanes = float __attribute__((vector_size(16)));
using QuadMask = int32_t __attribute__((vector_size(16)));

QuadLanes QuadSplat(float v) { return QuadLanes{v, v, v, v}; }
QuadLanes QuadSelect(const QuadMask& m, const QuadLanes& yes, const QuadLanes& no)
{
    return std::bit_cast<QuadLanes>((m & std::bit_cast<QuadMask>(yes)) | (~m & std::bit_cast<QuadMask>(no)));
}
bool QuadAny(const QuadMask& m) { return (m[0] | m[1] | m[2] | m[3]) != 0; }
// Correctly rounded, as std::sqrt of each lane.
QuadLanes QuadSqrt(const QuadLanes& v)
{
#if defined(__SSE2__)
    return std::bit_cast<QuadLanes>(_mm_sqrt_ps(std::bit_cast<__m128>(v)));
#else
    return QuadLanes{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

// Rows of four particles in, the same field of each particle per lane out,
// and back: the 4x4 transpose.
void QuadTranspose(const QuadLanes in[4], QuadLanes out[4])
{
    const QuadLanes ab01 = __builtin_shufflevector(in[0], in[1], 0, 4, 1, 5);
    const QuadLanes ab23 = __builtin_shufflevector(in[0], in[1], 2, 6, 3, 7);
    const QuadLanes cd01 = __builtin_shufflevector(in[2], in[3], 0, 4, 1, 5);
    const QuadLanes cd23 = __builtin_shufflevector(in[2], in[3], 2, 6, 3, 7);
    out[0] = __builtin_shufflevector(ab01, cd01, 0, 1, 4, 5);
    out[1] = __builtin_shufflevector(ab01, cd01, 2, 3, 6, 7);
    out[2] = __builtin_shufflevector(ab23, cd23, 0, 1, 4, 5);
    out[3] = __builtin_shufflevector(ab23, cd23, 2, 3, 6, 7);
}

struct QuadRecords {
    uint8_t* record[4];

    // Row `row` of the field at `at` of each particle, as rows (one a particle).
    void LoadRows(int32_t at, uint32_t row, QuadLanes rows[4]) const
    {
        for (int k = 0; k < 4; ++k)
            std::memcpy(&rows[k], record[k] + at + 16 * row, sizeof(QuadLanes));
    }
    // The same, as lanes (one a component).
    void Load(int32_t at, uint32_t row, QuadLanes lanes[4]) const
    {
        QuadLanes rows[4];
        LoadRows(at, row, rows);
        QuadTranspose(rows, lanes);
    }
    void StoreRows(int32_t at, uint32_t row, const QuadLanes rows[4]) const
    {
        for (int k = 0; k < 4; ++k)
            std::memcpy(record[k] + at + 16 * row, &rows[k], sizeof(QuadLanes));
    }
    void Store(int32_t at, uint32_t row, const QuadLanes lanes[4]) const
    {
        QuadLanes rows[4];
        QuadTranspose(lanes, rows);
        StoreRows(at, row, rows);
    }
};

// True when every torque of the module is a damping torque (kind 2), which
// the four lanes then compute themselves.
bool QuadTorquesAreDamping(const uint8_t* m)
{
    for (uint32_t i = 0; i < LoadField<uint32_t>(m, kQuadTorqueCountAt); ++i) {
        const uint8_t* torque = ResolveRelative<const uint8_t>(m, kQuadTorquesAt + 4 * i);
        if (torque != nullptr && LoadField<int32_t>(torque, kTorqueKindAt) != kTorqueDamping)
            return false;
    }
    return true;
}

// The module's damping torques in list order, lane by lane as the torque's
// own step: w taken into the particle's axes (the inverse transform),
// scaled per axis by the rates, brought back (the transform) and
// subtracted; the fourth lane loses rate.w w.w.
void QuadDampingTorques(const uint8_t* m, const QuadLanes (&t)[4][4], const QuadLanes (&inv)[3][4],
                        const QuadLanes w[4], QuadLanes tau[4])
{
    for (int j = 0; j < 4; ++j)
        tau[j] = QuadLanes{};
    for (uint32_t i = 0; i < LoadField<uint32_t>(m, kQuadTorqueCountAt); ++i) {
        const uint8_t* torque = ResolveRelative<const uint8_t>(m, kQuadTorquesAt + 4 * i);
        if (torque == nullptr)
            continue;
        const Vector4 k = LoadField<Vector4>(torque, kQuadDampingRatesAt);
        const float rates[3] = {k.x, k.y, k.z};
        QuadLanes local[3];
        for (int j = 0; j < 3; ++j)
            local[j] = (w[0] * inv[0][j] + w[1] * inv[1][j] + w[2] * inv[2][j]) * rates[j];
        for (int j = 0; j < 3; ++j)
            tau[j] = tau[j] - (local[0] * t[0][j] + local[1] * t[1][j] + local[2] * t[2][j]);
        tau[3] = tau[3] - k.w * w[3];
    }
}

// The one-particle step's expressions with a particle in each lane: the
// tensor work of particle_rigid_spin.cpp in its scalar order (products
// summed left to right, differences as written), the determinant's and the
// null turn's branches as lane selects.
template <bool full>
void RigidSpinQuadStep(const QuadRecords& q, const int32_t at[4], const uint8_t* module, const QuadLanes* tau4,
                       float dt)
{
    const int32_t tAt = at[0], invAt = at[1], wAt = at[2], inertiaAt = at[3];
    const QuadLanes zero{};
    QuadLanes t[4][4];  // t[row][column], a particle per lane
    QuadLanes translationRows[4];
    for (uint32_t r = 0; r < 3; ++r)
        q.Load(tAt, r, t[r]);
    q.LoadRows(tAt, 3, translationRows);
    QuadTranspose(translationRows, t[3]);
    QuadLanes inv[3][4];
    for (uint32_t r = 0; r < 3; ++r)
        q.Load(invAt, r, inv[r]);
    QuadLanes w[4], moments[4], tau[4];
    q.Load(wAt, 0, w);
    q.Load(inertiaAt, 0, moments);
    // The torques summed per particle, or (tau4 null) the damping torques
    // here.
    if (tau4 != nullptr)
        QuadTranspose(tau4, tau);
    else
        QuadDampingTorques(module, t, inv, w, tau);

    QuadLanes inertia[3][3];
    for (int i = 0; i < 3; ++i) {
        const QuadLanes s0 = inv[i][0] * moments[0], s1 = inv[i][1] * moments[1], s2 = inv[i][2] * moments[2];
        for (int j = 0; j < 3; ++j)
            inertia[i][j] = s0 * t[0][j] + s1 * t[1][j] + s2 * t[2][j];
    }
    const QuadLanes omega[3][3] = {{zero, w[2], -w[1]}, {-w[2], zero, w[0]}, {w[1], -w[0], zero}};
    auto rotate = [](const QuadLanes v[3], const QuadLanes (&b)[3][3], QuadLanes out[3]) {
        for (int j = 0; j < 3; ++j)
            out[j] = v[0] * b[0][j] + v[1] * b[1][j] + v[2] * b[2][j];
    };
    auto product = [](const QuadLanes (&a)[3][3], const QuadLanes (&b)[3][3], int i, int j) {
        return a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    };
    QuadLanes l[3];
    rotate(w, inertia, l);
    QuadLanes change[3][3];
    if constexpr (full) {
        QuadLanes turned[3], g[3];
        rotate(w, omega, turned);
        rotate(turned, inertia, g);
        for (int j = 0; j < 3; ++j)
            tau[j] = tau[j] + g[j];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                change[i][j] = product(omega, inertia, i, j) + product(inertia, omega, i, j) * -1.0f;
    } else {
        tau[0] = tau[0] - (w[1] * l[2] - w[2] * l[1]);
        tau[1] = tau[1] - (w[2] * l[0] - w[0] * l[2]);
        tau[2] = tau[2] - (w[0] * l[1] - w[1] * l[0]);
        const QuadLanes cross[3][3] = {{zero, l[2], -l[1]}, {-l[2], zero, l[0]}, {l[1], -l[0], zero}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                change[i][j] = product(inertia, omega, i, j) + cross[i][j] * -1.0f;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            inertia[i][j] = inertia[i][j] + change[i][j] * dt;

    // The inverse by cofactors; a lane whose determinant is exactly 0 keeps
    // its tensor.
    const auto& a = inertia;
    const QuadLanes c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const QuadLanes c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const QuadLanes c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const QuadLanes det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    const QuadLanes k = QuadSplat(1.0f) / det;
    const QuadLanes inverse[3][3] = {
        {c00 * k, (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * k, (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * k},
        {c01 * k, (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * k, (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * k},
        {c02 * k, (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * k, (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * k}};
    const QuadMask singular = det == zero;
    QuadLanes solved[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            solved[i][j] = QuadSelect(singular, a[i][j], inverse[i][j]);
    QuadLanes dw[3];
    rotate(tau, solved, dw);
    QuadLanes next[4];
    for (int j = 0; j < 3; ++j)
        next[j] = w[j] + dt * dw[j];
    next[3] = full ? w[3] + dt * (w[3] + tau[3]) : w[3] + dt * tau[3];
    q.Store(wAt, 0, next);

    // T turns by atan(|w dt|) about w; a lane with a null w keeps its T.
    const QuadLanes theta[3] = {next[0] * dt, next[1] * dt, next[2] * dt};
    const QuadLanes l2 = theta[0] * theta[0] + theta[1] * theta[1] + theta[2] * theta[2];
    const QuadMask turns = l2 > zero;
    QuadLanes out[3][4];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            out[i][j] = t[i][j];
    if (QuadAny(turns)) {
        const QuadLanes length = QuadSqrt(l2);
        const QuadLanes h = QuadSqrt(l2 + 1.0f);
        const QuadLanes kx = theta[0] / length, ky = theta[1] / length, kz = theta[2] / length;
        const QuadLanes s = length / h, c = QuadSplat(1.0f) / h;
        // RotationMatrix (expression_rotation.h) lane by lane.
        const QuadLanes unitSq = kx * kx + ky * ky + kz * kz;
        QuadLanes xx = kx * kx, yy = ky * ky, zz = kz * kz, xy = kx * ky, xz = kx * kz, yz = ky * kz;
        QuadLanes sx = kx * s, sy = ky * s, sz = kz * s;
        const QuadMask unit = (unitSq >= QuadSplat(kRotationUnitLow)) & (unitSq <= QuadSplat(kRotationUnitHigh));
        const QuadMask scale = turns & ~unit;
        if (QuadAny(scale)) {
            const QuadLanes r = QuadSplat(1.0f) / QuadSqrt(unitSq);
            xx = QuadSelect(scale, xx / unitSq, xx), yy = QuadSelect(scale, yy / unitSq, yy);
            zz = QuadSelect(scale, zz / unitSq, zz), xy = QuadSelect(scale, xy / unitSq, xy);
            xz = QuadSelect(scale, xz / unitSq, xz), yz = QuadSelect(scale, yz / unitSq, yz);
            sx = QuadSelect(scale, sx * r, sx), sy = QuadSelect(scale, sy * r, sy), sz = QuadSelect(scale, sz * r, sz);
        }
        const QuadLanes u = QuadSplat(1.0f) - c;
        const QuadLanes turn[3][3] = {{xx * u + c, xy * u + sz, xz * u - sy},
                                      {xy * u - sz, yy * u + c, yz * u + sx},
                                      {xz * u + sy, yz * u - sx, zz * u + c}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                out[i][j] = QuadSelect(turns, t[i][0] * turn[0][j] + t[i][1] * turn[1][j] + t[i][2] * turn[2][j], t[i][j]);
    }
    for (uint32_t i = 0; i < 3; ++i)
        q.Store(tAt, i, out[i]);
    q.StoreRows(tAt, 3, translationRows);
    // The rigid inverse: the transposed 3x3, the translation carried back.
    for (uint32_t i = 0; i < 3; ++i) {
        const QuadLanes row[4] = {out[0][i], out[1][i], out[2][i], zero};
        q.Store(invAt, i, row);
    }
    QuadLanes shift[4];
    for (int i = 0; i < 3; ++i)
        shift[i] = -(t[3][0] * out[i][0] + t[3][1] * out[i][1] + t[3][2] * out[i][2]);
    shift[3] = QuadSplat(1.0f);
    q.Store(invAt, 3, shift);
}

}  // namespace

bool ApplyRigidSpinQuad(const uint8_t* module, const ParticleEmitter* emitter, void* const particles[4], float dt,
                        bool full)
{
    const int32_t at[4] = {emitter->attributeOffsets[kPhysTransform], emitter->attributeOffsets[kPhysInverseTransform],
                           emitter->attributeOffsets[kPhysAngularVelocity], emitter->attributeOffsets[kPhysInertia]};
    if (at[0] < 0 || at[1] < 0 || at[2] < 0 || at[3] < 0)
        return false;
    QuadRecords q{};
    for (int k = 0; k < 4; ++k)
        q.record[k] = static_cast<uint8_t*>(particles[k]);
    QuadLanes tau[4];
    const bool damping = QuadTorquesAreDamping(module);
    for (int k = 0; k < 4 && !damping; ++k) {
        const Vector4 sum = SumRigidSpinTorques(module, {emitter, q.record[k]}, dt);
        tau[k] = QuadLanes{sum.x, sum.y, sum.z, sum.w};
    }
    if (full)
        RigidSpinQuadStep<true>(q, at, module, damping ? nullptr : tau, dt);
    else
        RigidSpinQuadStep<false>(q, at, module, damping ? nullptr : tau, dt);
    return true;
}

}  // namespace qmgl
