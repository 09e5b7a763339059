// One update of 10,000 particles through a motion-module mover (a forces
// child with gravity, linear drag and a uniform-field force; a rigid spin
// with damping), in the emitter's runs and one by one, against a flat-array
// loop of the same arithmetic (its own arrays and constants, not the
// particle record: a floor for the arithmetic, not the same memory).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "qmgl/core/math/math_types.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_runtime_tables.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/effect/physics/particle_mover.h"
#include "support/effect/effect_data_writer.h"

namespace {

using Math::Matrix44;
using Math::Vector4;
using L = testsupport::PhysicsParticleLayout;

constexpr int kParticles = 10000;
constexpr float kDt = 1.0f / 60.0f;
const Vector4 kGravity{0, -9.8f, 0, 0};
const Vector4 kWind{0.5f, 0, 0.25f, 0};
const Vector4 kInertia{1, 2, 3, 0};
const Vector4 kDamping{0.5f, 0.5f, 0.5f, 0.5f};
constexpr float kMass = 2.0f, kDrag = 0.3f;

Matrix44 Identity()
{
    Matrix44 m{};
    m.r[0].x = m.r[1].y = m.r[2].z = m.r[3].w = 1.0f;
    return m;
}

struct MoverRig {
    testsupport::EffectRecordImage image{4096};
    std::vector<uint64_t> particles = std::vector<uint64_t>(size_t{kParticles} * L::kStride / 8, 0);
    static constexpr size_t kMoverAt = 2048;

    MoverRig()
    {
        testsupport::WritePhysicsEmitter(image, 0, 0, 640, kMoverAt);
        image.Put<uint32_t>(640, L::kStride);
        const size_t module = kMoverAt + 256, damping = kMoverAt + 320, gravity = kMoverAt + 384,
                     drag = kMoverAt + 416, force = kMoverAt + 448, uniform = kMoverAt + 512;
        testsupport::WriteKindHeader(image, kMoverAt, qmgl::kMoverWithMotionModule);
        image.Link(kMoverAt + 16, module);
        testsupport::WriteLinkList(image, kMoverAt + 32, qmgl::kMoverForces, {gravity, drag, force});
        testsupport::WriteLinkList(image, module, 13, {damping});
        testsupport::WriteKindHeader(image, damping, 2, {kDamping.x, kDamping.y, kDamping.z, kDamping.w});
        testsupport::WriteKindHeader(image, gravity, 0, {kGravity.x, kGravity.y, kGravity.z, kGravity.w});
        testsupport::WriteKindHeader(image, drag, 2);
        testsupport::WriteKindHeader(image, force, 8);
        testsupport::WriteNodeSampler(image, force + 16, 0, uniform);
        testsupport::WriteForceFieldLeaf(image, uniform, {1, {kWind.x, kWind.y, kWind.z, kWind.w}});
        qmgl::BindMover(image.At(kMoverAt));
        for (int i = 0; i < kParticles; ++i) {
            uint8_t* p = Particle(i);
            qmgl::StoreField(p, L::kMass, kMass);
            qmgl::StoreField(p, L::kDrag, kDrag);
            qmgl::StoreField(p, L::kVelocity, Vector4{1.0f + 0.001f * static_cast<float>(i), 2, 0, 0});
            qmgl::StoreField(p, L::kAngularVelocity, Vector4{0.2f, 0.1f, 0.5f, 0});
            qmgl::StoreField(p, L::kInertia, kInertia);
            qmgl::StoreField(p, L::kTransform, Identity());
            qmgl::StoreField(p, L::kInverseTransform, Identity());
        }
    }
    uint8_t* Particle(int i) { return reinterpret_cast<uint8_t*>(particles.data()) + size_t(i) * L::kStride; }
    qmgl::ParticleEmitter* Emitter() { return reinterpret_cast<qmgl::ParticleEmitter*>(image.At(0)); }
};


// --- the same arithmetic over flat arrays ---------------------------------------

struct M3 {
    float m[3][3];
};
Vector4 Mul(const Vector4& v, const M3& a)
{
    return {v.x * a.m[0][0] + v.y * a.m[1][0] + v.z * a.m[2][0], v.x * a.m[0][1] + v.y * a.m[1][1] + v.z * a.m[2][1],
            v.x * a.m[0][2] + v.y * a.m[1][2] + v.z * a.m[2][2], v.w};
}
M3 Mul(const M3& a, const M3& b)
{
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}
M3 Cross(const Vector4& v) { return {{{0, v.z, -v.y}, {-v.z, 0, v.x}, {v.y, -v.x, 0}}}; }
Vector4 Cross(const Vector4& a, const Vector4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0};
}
bool Invert(M3* io)
{
    const auto& a = io->m;
    const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1], c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2],
                c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    if (det == 0.0f)
        return false;
    const float k = 1.0f / det;
    M3 r{{{c00 * k, (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * k, (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * k},
          {c01 * k, (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * k, (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * k},
          {c02 * k, (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * k, (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * k}}};
    *io = r;
    return true;
}

struct Flat {
    std::vector<Vector4> position, velocity, omega;
    std::vector<M3> t, inv;
    std::vector<Vector4> translation;
    Flat()
        : position(kParticles), velocity(kParticles), omega(kParticles, Vector4{0.2f, 0.1f, 0.5f, 0}),
          t(kParticles, M3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}), inv(t), translation(kParticles)
    {
        for (int i = 0; i < kParticles; ++i)
            velocity[i] = {1.0f + 0.001f * static_cast<float>(i), 2, 0, 0};
    }
};

void FlatStep(Flat& f, int i)
{
    // Forces: gravity, linear drag, the uniform field.
    Vector4& v = f.velocity[i];
    const Vector4 force{kGravity.x * kMass - v.x * kDrag + kWind.x, kGravity.y * kMass - v.y * kDrag + kWind.y,
                        kGravity.z * kMass - v.z * kDrag + kWind.z, kGravity.w * kMass - v.w * kDrag + kWind.w};
    const float s = kDt / kMass;
    v = {v.x + force.x * s, v.y + force.y * s, v.z + force.z * s, v.w + force.w * s};
    Vector4& p = f.position[i];
    p = {p.x + v.x * kDt, p.y + v.y * kDt, p.z + v.z * kDt, p.w + v.w * kDt};
    // Rigid spin with damping.
    M3& t = f.t[i];
    M3& inv = f.inv[i];
    Vector4& w = f.omega[i];
    Vector4 l = Mul(w, inv);
    l = {l.x * kDamping.x, l.y * kDamping.y, l.z * kDamping.z, 0};
    const Vector4 damp = Mul(l, t);
    Vector4 tau{-damp.x, -damp.y, -damp.z, -kDamping.w * w.w};
    M3 scaled = inv;
    for (auto& row : scaled.m) {
        row[0] *= kInertia.x;
        row[1] *= kInertia.y;
        row[2] *= kInertia.z;
    }
    M3 tensor = Mul(scaled, t);
    const Vector4 momentum = Mul(Vector4{w.x, w.y, w.z, 0}, tensor);
    const Vector4 gyro = Cross(w, momentum);
    tau = {tau.x - gyro.x, tau.y - gyro.y, tau.z - gyro.z, tau.w};
    const M3 a = Mul(tensor, Cross(w)), b = Cross(momentum);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            tensor.m[r][c] += kDt * (a.m[r][c] - b.m[r][c]);
    Invert(&tensor);
    const Vector4 dw = Mul(Vector4{tau.x, tau.y, tau.z, 0}, tensor);
    w = {w.x + kDt * dw.x, w.y + kDt * dw.y, w.z + kDt * dw.z, w.w + kDt * tau.w};
    const Vector4 theta{w.x * kDt, w.y * kDt, w.z * kDt, 0};
    const float l2 = theta.x * theta.x + theta.y * theta.y + theta.z * theta.z;
    if (l2 > 0.0f) {
        const float len = std::sqrt(l2), h = std::sqrt(l2 + 1.0f);
        const float ux = theta.x / len, uy = theta.y / len, uz = theta.z / len, sn = len / h, cs = 1.0f / h,
                    m = 1.0f - cs;
        const M3 r{{{ux * ux * m + cs, ux * uy * m + uz * sn, ux * uz * m - uy * sn},
                    {ux * uy * m - uz * sn, uy * uy * m + cs, uy * uz * m + ux * sn},
                    {ux * uz * m + uy * sn, uy * uz * m - ux * sn, uz * uz * m + cs}}};
        t = Mul(t, r);
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            inv.m[r][c] = t.m[c][r];
}

void BM_FlatReference(benchmark::State& state)
{
    Flat flat;
    for (auto _ : state) {
        for (int i = 0; i < kParticles; ++i)
            FlatStep(flat, i);
        const float y = flat.position[kParticles - 1].y;
        if (!std::isfinite(y) || y == 0.0f)
            state.SkipWithError("the particles did not move");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FlatReference)->Unit(benchmark::kMicrosecond);

// The emitter's bulk update moves its particles in runs of up to
// kParticleMotionRunMax through the row's run.
void MoveInRuns(MoverRig& rig, void* mover, const qmgl::S_PARTICLE_MOVER_OPERATIONS* row,
                const std::vector<void*>& records)
{
    for (size_t i = 0; i < records.size(); i += qmgl::kParticleMotionRunMax) {
        const auto n = static_cast<uint32_t>(std::min<size_t>(qmgl::kParticleMotionRunMax, records.size() - i));
        row->applyRun(mover, rig.Emitter(), records.data() + i, n, kDt);
    }
}
std::vector<void*> Records(MoverRig& rig)
{
    std::vector<void*> records(kParticles);
    for (int i = 0; i < kParticles; ++i)
        records[static_cast<size_t>(i)] = rig.Particle(i);
    return records;
}
const qmgl::S_PARTICLE_MOVER_OPERATIONS* RowOf(void* mover)
{
    return qmgl::LoadField<const qmgl::S_PARTICLE_MOVER_OPERATIONS*>(mover, qmgl::kParticleMotionRowAt);
}

// One update of a fresh rig against one flat step: every particle's
// position, velocity, angular velocity and basis within a tolerance, so
// that a broken update cannot time as a fast one.
bool Near(float a, float b) { return std::fabs(a - b) <= 1e-4f * (1.0f + std::fabs(b)); }
bool NearXyz(const Vector4& a, const Vector4& b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z); }
bool MoverMatchesFlat(bool inRuns)
{
    MoverRig rig;
    Flat flat;
    void* mover = rig.image.At(MoverRig::kMoverAt);
    const auto* row = RowOf(mover);
    if (inRuns)
        MoveInRuns(rig, mover, row, Records(rig));
    for (int i = 0; i < kParticles; ++i) {
        if (!inRuns)
            row->apply(mover, rig.Emitter(), rig.Particle(i), kDt);
        FlatStep(flat, i);
        const uint8_t* p = rig.Particle(i);
        const Matrix44 t = qmgl::LoadField<Matrix44>(p, L::kTransform);
        bool same = NearXyz(qmgl::LoadField<Vector4>(p, L::kPosition), flat.position[i]) &&
                    NearXyz(qmgl::LoadField<Vector4>(p, L::kVelocity), flat.velocity[i]) &&
                    NearXyz(qmgl::LoadField<Vector4>(p, L::kAngularVelocity), flat.omega[i]);
        for (int r = 0; r < 3; ++r)
            same = same && NearXyz(t.r[r], {flat.t[i].m[r][0], flat.t[i].m[r][1], flat.t[i].m[r][2], 0});
        if (!same)
            return false;
    }
    return true;
}

bool Moved(MoverRig& rig)
{
    const float y = qmgl::LoadField<Vector4>(rig.Particle(kParticles - 1), L::kPosition).y;
    return std::isfinite(y) && y != 0.0f;
}

// As the emitter moves them: in runs.
void BM_MoverUpdate(benchmark::State& state)
{
    if (!MoverMatchesFlat(true)) {
        state.SkipWithError("the mover's update differs from the flat reference");
        return;
    }
    MoverRig rig;
    void* mover = rig.image.At(MoverRig::kMoverAt);
    const auto* row = RowOf(mover);
    const std::vector<void*> records = Records(rig);
    for (auto _ : state) {
        MoveInRuns(rig, mover, row, records);
        if (!Moved(rig))
            state.SkipWithError("the particles did not move");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MoverUpdate)->Unit(benchmark::kMicrosecond);

// One call per particle, as a hooked mover or a single new particle moves.
void BM_MoverUpdateOneByOne(benchmark::State& state)
{
    if (!MoverMatchesFlat(false)) {
        state.SkipWithError("the mover's update differs from the flat reference");
        return;
    }
    MoverRig rig;
    void* mover = rig.image.At(MoverRig::kMoverAt);
    const auto* row = RowOf(mover);
    for (auto _ : state) {
        for (int i = 0; i < kParticles; ++i)
            row->apply(mover, rig.Emitter(), rig.Particle(i), kDt);
        if (!Moved(rig))
            state.SkipWithError("the particles did not move");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MoverUpdateOneByOne)->Unit(benchmark::kMicrosecond);

}  // namespace
