#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/effect/physics/force_contributor.h"
#include "qmgl/effect/physics/particle_motion.h"
#include "qmgl/effect/physics/particle_torque.h"
#include "support/effect/physics_rig.h"

namespace {

using Math::Matrix44;
using Math::Vector4;
using testsupport::PhysicsRig;
using L = testsupport::PhysicsParticleLayout;

constexpr size_t kRsModuleAt = PhysicsRig::kRecordsAt;
constexpr size_t kRsDampingAt = PhysicsRig::kRecordsAt + 512;
constexpr size_t kRsConstantAt = PhysicsRig::kRecordsAt + 768;

// The step element by element through the scalar helpers, in the order of
// operations the lane form keeps: the results must agree to the bit.
void ScalarSpinStep(PhysicsRig& rig, bool full, float dt)
{
    const qmgl::PhysicsParticle p = rig.View();
    const uint8_t* module = rig.Record(kRsModuleAt);
    Vector4 tau{};
    for (uint32_t i = 0; i < qmgl::LoadField<uint32_t>(module, 16); ++i)
        qmgl::ApplyParticleTorque(qmgl::ResolveRelative<const uint8_t>(module, 20 + 4 * i), p, &tau, dt);
    Matrix44 t = p.Mat(qmgl::kPhysTransform);
    Vector4 w = p.Vec(qmgl::kPhysAngularVelocity);
    const Vector4 moments = p.Vec(qmgl::kPhysInertia);
    Matrix44 scaled = p.Mat(qmgl::kPhysInverseTransform);
    for (Vector4& row : scaled.r)
        row = {row.x * moments.x, row.y * moments.y, row.z * moments.z, row.w};
    Matrix44 inertia = qmgl::Multiply3(scaled, t);
    const Matrix44 omega{{{0, w.z, -w.y, 0}, {-w.z, 0, w.x, 0}, {w.y, -w.x, 0, 0}, {0, 0, 0, 1}}};
    const Vector4 w0 = Math::WithW(w, 0.0f);
    const Vector4 l = qmgl::Rotate3(w0, inertia);
    Matrix44 change;
    if (full) {
        const Vector4 g = qmgl::Rotate3(qmgl::Rotate3(w0, omega), inertia);
        tau = {tau.x + g.x, tau.y + g.y, tau.z + g.z, tau.w};
        change = qmgl::Multiply3(omega, inertia);
        const Matrix44 back = qmgl::Multiply3(inertia, omega);
        for (int r = 0; r < 3; ++r)
            change.r[r] = change.r[r] + back.r[r] * -1.0f;
    } else {
        const Vector4 g = Math::Cross3(w, l);
        tau = {tau.x - g.x, tau.y - g.y, tau.z - g.z, tau.w};
        change = qmgl::Multiply3(inertia, omega);
        const Matrix44 cross{{{0, l.z, -l.y, 0}, {-l.z, 0, l.x, 0}, {l.y, -l.x, 0, 0}, {}}};
        for (int r = 0; r < 3; ++r)
            change.r[r] = change.r[r] + cross.r[r] * -1.0f;
    }
    for (int r = 0; r < 3; ++r)
        inertia.r[r] = inertia.r[r] + change.r[r] * dt;
    qmgl::InvertBasis(&inertia, inertia);
    const Vector4 dw = qmgl::Rotate3(Math::WithW(tau, 0.0f), inertia);
    w = {w.x + dt * dw.x, w.y + dt * dw.y, w.z + dt * dw.z, full ? w.w + dt * (w.w + tau.w) : w.w + dt * tau.w};
    p.Set(qmgl::kPhysAngularVelocity, w);
    qmgl::RotateByAngularVelocity(&t, w, dt);
    p.Set(qmgl::kPhysTransform, t);
    p.Set(qmgl::kPhysInverseTransform, Math::RigidInverse(t));
}

// A small deterministic generator for the particle table.
struct RsNumbers {
    uint32_t state;
    float Next(float lo, float hi)
    {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / 16777216.0f;
    }
};

// The offset of the first float of two records that differs, the stride
// when none does. Two NaNs count as the same: which operand's NaN survives
// depends on the order the compiler gives a commutative product.
float RsFloatAt(const uint8_t* record, size_t at)
{
    float v = 0.0f;
    if (at + 4 <= L::kStride)
        std::memcpy(&v, record + at, sizeof(v));
    return v;
}
size_t RsFirstDifference(const uint8_t* a, const uint8_t* b)
{
    for (size_t at = 0; at < L::kStride; at += 4) {
        const float x = RsFloatAt(a, at), y = RsFloatAt(b, at);
        if (std::memcmp(a + at, b + at, 4) != 0 && !(std::isnan(x) && std::isnan(y)))
            return at;
    }
    return L::kStride;
}

struct RsCase {
    std::string name;
    int32_t kind;
    float dt;
    Vector4 w, inertia;
    Matrix44 transform, inverse;
    uint32_t torques;  // bit 0 damping, bit 1 constant
};

void RsBuild(PhysicsRig& rig, const RsCase& c)
{
    std::vector<size_t> torques;
    if ((c.torques & 1) != 0)
        torques.push_back(kRsDampingAt);
    if ((c.torques & 2) != 0)
        torques.push_back(kRsConstantAt);
    testsupport::WriteLinkList(rig.image, kRsModuleAt, c.kind, torques);
    testsupport::WriteKindHeader(rig.image, kRsDampingAt, qmgl::kTorqueDamping, {0.5f, 0.25f, 0.75f, 0.5f});
    testsupport::WriteKindHeader(rig.image, kRsConstantAt, qmgl::kTorqueConstant, {0.1f, -0.3f, 0.2f, 0.05f});
    rig.SetMatrix(L::kTransform, c.transform);
    rig.SetMatrix(L::kInverseTransform, c.inverse);
    rig.SetVec(L::kAngularVelocity, c.w);
    rig.SetVec(L::kInertia, c.inertia);
}

std::vector<RsCase> RsTable()
{
    std::vector<RsCase> cases;
    const Matrix44 identity = PhysicsRig::Identity();
    for (int32_t kind : {qmgl::kMotionRigidSpin, qmgl::kMotionRigidSpinFull}) {
        const std::string k = kind == qmgl::kMotionRigidSpin ? "spin " : "full spin ";
        cases.push_back({k + "at rest", kind, 0.1f, {}, {1, 2, 3, 0}, identity, identity, 0});
        cases.push_back({k + "about a principal axis", kind, 1.0f / 60, {0, 0, 3, 0}, {1, 2, 3, 0}, identity, identity, 1});
        cases.push_back({k + "singular inertia", kind, 0.5f, {0.2f, 0.1f, 0.5f, 0}, {1, 1, 0, 0}, identity, identity, 2});
        cases.push_back({k + "no inertia", kind, 0.5f, {0.2f, 0.1f, 0.5f, 0.3f}, {}, identity, identity, 3});
        cases.push_back({k + "negative zeros", kind, 0.25f, {-0.0f, 0.0f, -0.0f, -0.0f}, {1, 2, 3, -0.0f}, identity,
                         identity, 0});
        RsNumbers n{static_cast<uint32_t>(kind) * 7919u};
        for (int i = 0; i < 24; ++i) {
            Matrix44 t = identity;
            qmgl::RotateByAngularVelocity(&t, {n.Next(-2, 2), n.Next(-2, 2), n.Next(-2, 2), 0}, 1.0f);
            // A third of them scaled: the inverse then is no rigid inverse.
            if (i % 3 == 2) {
                for (int r = 0; r < 3; ++r)
                    t.r[r] = t.r[r] * n.Next(0.5f, 2.0f);
            }
            t.r[3] = {n.Next(-9, 9), n.Next(-9, 9), n.Next(-9, 9), 1};
            const Matrix44 inverse = i % 4 == 3 ? identity : Math::RigidInverse(t);
            const Vector4 w{n.Next(-4, 4), n.Next(-4, 4), n.Next(-4, 4), n.Next(-1, 1)};
            const Vector4 inertia{n.Next(0.2f, 5), n.Next(0.2f, 5), n.Next(0.2f, 5), n.Next(0, 1)};
            const float dt = i % 2 == 0 ? 1.0f / 60 : n.Next(0.001f, 0.5f);
            cases.push_back({k + "drawn " + std::to_string(i), kind, dt, w, inertia, t, inverse,
                             static_cast<uint32_t>(i % 4)});
        }
    }
    return cases;
}

TEST(ParticleRigidSpinTest, LaneStepMatchesTheScalarStepToTheBit)
{
    for (const RsCase& c : RsTable()) {
        PhysicsRig lanes, scalar;
        RsBuild(lanes, c);
        RsBuild(scalar, c);
        // Forty steps: a lane that drifts by one unit in the last place
        // shows in the first, and a step that diverges only on grown
        // states shows later.
        for (int step = 0; step < 40; ++step) {
            qmgl::ApplyParticleMotion(lanes.Record(kRsModuleAt), lanes.View(), c.dt);
            ScalarSpinStep(scalar, c.kind == qmgl::kMotionRigidSpinFull, c.dt);
            const size_t at = RsFirstDifference(lanes.Particle(), scalar.Particle());
            ASSERT_EQ(at, size_t{L::kStride}) << c.name << ", step " << step << ": first differing float at " << at
                                              << ": " << RsFloatAt(lanes.Particle(), at) << " against "
                                              << RsFloatAt(scalar.Particle(), at);
        }
    }
}

// The table's particles in one run, four to a register and the rest one
// by one, against each moved alone: lanes of one register that take
// different branches (at rest, singular, drawn) must not mix.
TEST(ParticleRigidSpinTest, RunsLeaveEveryParticleAsTheOneParticleStep)
{
    for (int32_t kind : {qmgl::kMotionRigidSpin, qmgl::kMotionRigidSpinFull}) {
        // None, damping alone (the lanes' own), damping and a constant.
        for (uint32_t torques : {0u, 1u, 3u}) {
            std::vector<RsCase> cases;
            for (const RsCase& c : RsTable()) {
                if (c.kind == kind)
                    cases.push_back(c);
            }
            // A run whose length is no multiple of four.
            cases.resize(cases.size() - (cases.size() % 4 == 3 ? 0 : cases.size() % 4 + 1));
            ASSERT_EQ(cases.size() % 4, 3u);
            PhysicsRig rig;
            RsBuild(rig, {"", kind, 0.0f, {}, {}, PhysicsRig::Identity(), PhysicsRig::Identity(), torques});
            std::vector<std::vector<uint8_t>> alone(cases.size()), together(cases.size());
            std::vector<void*> run;
            for (size_t i = 0; i < cases.size(); ++i) {
                RsBuild(rig, {"", kind, 0.0f, cases[i].w, cases[i].inertia, cases[i].transform, cases[i].inverse,
                              torques});
                alone[i].assign(rig.Particle(), rig.Particle() + L::kStride);
                together[i] = alone[i];
                run.push_back(together[i].data());
            }
            const float dt = 1.0f / 30;
            for (int step = 0; step < 10; ++step) {
                qmgl::ApplyParticleMotionRun(rig.Record(kRsModuleAt), rig.Emitter(), run.data(),
                                             static_cast<uint32_t>(run.size()), dt);
                for (size_t i = 0; i < cases.size(); ++i) {
                    qmgl::ApplyParticleMotion(rig.Record(kRsModuleAt), {rig.Emitter(), alone[i].data()}, dt);
                    const size_t at = RsFirstDifference(together[i].data(), alone[i].data());
                    ASSERT_EQ(at, size_t{L::kStride}) << cases[i].name << ", torques " << torques << ", step "
                                                      << step << ": first differing float at " << at;
                }
            }
        }
    }
}

// A step too short to turn anything leaves the particle as it was, and a
// torque that divides by the step (a lever sum holding an anisotropic drag)
// then poisons nothing: a newborn's first update runs with no time, and the
// NaN it made stayed in the spin for good.
TEST(ParticleRigidSpinTest, AStepOfNoTimeLeavesTheSpinAsItWas)
{
    constexpr size_t kLeverAt = kRsConstantAt, kDragAt = kRsConstantAt + 128;
    for (int32_t kind : {qmgl::kMotionRigidSpin, qmgl::kMotionRigidSpinFull}) {
        PhysicsRig rig;
        testsupport::WriteLinkList(rig.image, kRsModuleAt, kind, {kLeverAt});
        testsupport::WriteKindHeader(rig.image, kLeverAt, qmgl::kTorqueLeverSum, {0.0f, 0.1f, 0.0f, 0.0f});
        testsupport::WriteLinkList(rig.image, kLeverAt, qmgl::kTorqueLeverSum, {kDragAt}, 32);
        rig.image.Put<Vector4>(kLeverAt + 16, {0.0f, 0.1f, 0.0f, 0.0f});
        testsupport::WriteKindHeader(rig.image, kDragAt, qmgl::kContribAnisotropicDrag, {1.0f, 3.0f, 1.0f, 0.0f});
        rig.Set<float>(L::kDrag, 0.5f);
        rig.SetVec(L::kVelocity, {0.5f, -1.0f, 0.0f, 0.0f});
        rig.SetVec(L::kAngularVelocity, {0.0f, 2.0f, 1.0f, 0.0f});
        rig.SetVec(L::kInertia, {0.5f, 1.0f, 0.5f, 0.0f});
        qmgl::InitParticleMotion(rig.Record(kRsModuleAt));
        const std::vector<uint8_t> before(rig.Particle(), rig.Particle() + L::kStride);
        qmgl::ApplyParticleMotion(rig.Record(kRsModuleAt), rig.View(), 0.0f);
        EXPECT_EQ(std::memcmp(before.data(), rig.Particle(), L::kStride), 0) << "alone";
        void* run[] = {rig.Particle()};
        qmgl::ApplyParticleMotionRun(rig.Record(kRsModuleAt), rig.Emitter(), run, 1, 0.0f);
        EXPECT_EQ(std::memcmp(before.data(), rig.Particle(), L::kStride), 0) << "in a run";
        // A step of time turns it, by finite amounts.
        qmgl::ApplyParticleMotion(rig.Record(kRsModuleAt), rig.View(), 1.0f / 60);
        const Vector4 w = rig.GetVec(L::kAngularVelocity);
        EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.z));
        EXPECT_NE(std::memcmp(before.data(), rig.Particle(), L::kStride), 0);
    }
}

TEST(ParticleRigidSpinTest, AbsentAttributesReadAsZeroAndAreNotWritten)
{
    // The inverse transform dropped from the layout: the spin reads it as 0
    // (a zero tensor, not inverted) and writes nothing there.
    PhysicsRig rig;
    RsBuild(rig, {"", qmgl::kMotionRigidSpin, 0.1f, {0, 0, 1, 0}, {1, 2, 3, 0}, PhysicsRig::Identity(),
                  PhysicsRig::Identity(), 0});
    rig.image.Put<int32_t>(32 + 4 * qmgl::kPhysInverseTransform, -1);
    const Matrix44 before = rig.GetMatrix(L::kInverseTransform);
    qmgl::ApplyParticleMotion(rig.Record(kRsModuleAt), rig.View(), 0.1f);
    EXPECT_EQ(std::memcmp(&before, rig.Particle() + L::kInverseTransform, sizeof(before)), 0);
    // w stays: the zero tensor gives no torque-free change.
    EXPECT_TRUE(testsupport::Near4(rig.GetVec(L::kAngularVelocity), {0, 0, 1, 0}, 0.0f));
    EXPECT_NEAR(std::atan2(rig.GetMatrix(L::kTransform).r[0].y, rig.GetMatrix(L::kTransform).r[0].x),
                std::atan(0.1f), 1e-6f);
}

}  // namespace
