#include "qmgl/effect/physics/particle_mover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qmgl/effect/expression/expression_program.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_emitter_validator.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/effect/physics/particle_motion.h"
#include "support/effect/fake_particle_types.h"
#include "support/effect/physics_rig.h"

namespace {

using Math::Matrix44;
using Math::Vector4;
using testsupport::PhysicsRig;
using L = testsupport::PhysicsParticleLayout;

constexpr size_t kMvMoverAt = PhysicsRig::kRecordsAt;
constexpr size_t kMvModuleAt = PhysicsRig::kRecordsAt + 512;

const qmgl::S_PARTICLE_MOVER_OPERATIONS* MvRowOf(PhysicsRig& rig, size_t at)
{
    return qmgl::LoadField<const qmgl::S_PARTICLE_MOVER_OPERATIONS*>(rig.Record(at), qmgl::kParticleMotionRowAt);
}
void MvApply(PhysicsRig& rig, size_t at, float dt)
{
    qmgl::ApplyMover(rig.Record(at), rig.Emitter(), rig.Particle(), dt);
}

TEST(ParticleMoverTest, ForcesWithoutContributorsKeepTheVelocity)
{
    PhysicsRig rig;
    testsupport::WriteLinkList(rig.image, kMvMoverAt, qmgl::kMoverForces, {});
    rig.SetVec(L::kVelocity, {1, 2, 3, 4});
    rig.SetVec(L::kPosition, {10, 10, 10, 1});
    MvApply(rig, kMvMoverAt, 0.5f);
    EXPECT_TRUE(testsupport::Near4(rig.GetVec(L::kPosition), {10.5f, 11, 11.5f, 3}, 1e-6f));
    EXPECT_TRUE(testsupport::Near4(rig.GetVec(L::kVelocity), {1, 2, 3, 4}, 0.0f));
    MvApply(rig, kMvMoverAt, 1.1920929e-5f);
    EXPECT_TRUE(testsupport::Near4(rig.GetVec(L::kPosition), {10.5f, 11, 11.5f, 3}, 0.0f)) << "no step at the threshold";
}

// Mass 0: the particle keeps its velocity and moves along it instead of
// taking an infinite velocity.
TEST(ParticleMoverTest, MassZeroSkipsTheForceTerm)
{
    PhysicsRig rig;
    testsupport::WriteLinkList(rig.image, kMvMoverAt, qmgl::kMoverForces, {kMvMoverAt + 64});
    testsupport::WriteKindHeader(rig.image, kMvMoverAt + 64, 1, {5, 0, 0, 0});  // a constant force
    rig.Set<float>(L::kMass, 0.0f);
    rig.SetVec(L::kVelocity, {0, 1, 0, 0});
    MvApply(rig, kMvMoverAt, 0.5f);
    EXPECT_TRUE(testsupport::Near4(rig.GetVec(L::kVelocity), {0, 1, 0, 0}, 0.0f));
    EXPECT_TRUE(testsupport::Near4(rig.GetVec(L::kPosition), {0, 0.5f, 0, 0}, 0.0f));
}

// The wrapping kinds skip their child for a particle whose motion is
// disabled, and still do their own part.
TEST(ParticleMoverTest, WrappersDoTheirOwnPartWhenMotionIsDisabled)
{
    const Matrix44 parent{{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 1, 0}, {1, 1, 1, 1}}};
    struct Case {
        const char* name;
        int32_t kind;
    };
    const Case cases[] = {{"parent space", qmgl::kMoverParentSpace},
                          {"follow space", qmgl::kMoverFollowSpace},
                          {"parent and follow", qmgl::kMoverParentFollowSpace},
                          {"velocity from displacement", qmgl::kMoverVelocityFromDisplacement},
                          {"motion module", qmgl::kMoverWithMotionModule}};
    for (const Case& c : cases) {
        PhysicsRig rig;
        testsupport::FakeFollowedObject followed;
        followed.SetMatrix(reinterpret_cast<const float*>(&parent));
        rig.Follow(followed.bytes);
        rig.SetMatrix(L::kParentMatrix, parent);
        testsupport::WriteKindHeader(rig.image, kMvMoverAt, c.kind);
        const size_t childAt = c.kind == qmgl::kMoverWithMotionModule ? kMvMoverAt + 32 : kMvMoverAt + 16;
        testsupport::WriteLinkList(rig.image, childAt, qmgl::kMoverForces, {});
        if (c.kind == qmgl::kMoverWithMotionModule) {
            rig.image.Link(kMvMoverAt + 16, kMvModuleAt);
            testsupport::WriteKindHeader(rig.image, kMvModuleAt, qmgl::kMotionCopyTransform);
            testsupport::WriteKindHeader(rig.image, kMvModuleAt + 16, qmgl::kMotionNone);
        }
        rig.SetVec(L::kPosition, {1, 1, 1, 1});
        rig.SetVec(L::kVelocity, {5, 5, 5, 0});
        Matrix44 t = PhysicsRig::Identity();
        t.r[3] = {7, 8, 9, 1};
        rig.SetMatrix(L::kTransform, t);
        rig.SetMatrix(L::kDrawMatrix, {});
        rig.Set<uint16_t>(6, qmgl::kPhysMotionDisabled);
        MvApply(rig, kMvMoverAt, 0.5f);
        EXPECT_TRUE(testsupport::Near4(rig.GetVec(L::kPosition), {1, 1, 1, 1}, 0.0f)) << c.name << ": the child ran";
        switch (c.kind) {
        case qmgl::kMoverParentSpace:
        case qmgl::kMoverFollowSpace:
            EXPECT_TRUE(testsupport::Near4(rig.GetVec(L::kWorldPosition), {3, 4, 2, 1}, 1e-6f)) << c.name;
            break;
        case qmgl::kMoverParentFollowSpace:
            EXPECT_TRUE(testsupport::Near4(rig.GetVec(L::kWorldPosition), {7, 13, 3, 1}, 1e-6f)) << c.name;
            break;
        case qmgl::kMoverVelocityFromDisplacement:
            EXPECT_TRUE(testsupport::Near4(rig.GetVec(L::kVelocity), {}, 0.0f)) << c.name;
            break;
        default:
            EXPECT_EQ(rig.GetMatrix(L::kDrawMatrix).r[3].y, 8.0f) << c.name << ": the module did not run";
        }
    }
}

TEST(ParticleMoverTest, InverseTransformTransposesAScaledBasis)
{
    PhysicsRig rig;
    testsupport::WriteKindHeader(rig.image, kMvMoverAt, qmgl::kMoverInverseTransform);
    testsupport::WriteKindHeader(rig.image, kMvMoverAt + 16, qmgl::kMoverNone);
    const Matrix44 t{{{0, 2, 0, 0}, {-3, 0, 0, 0}, {0, 0, 4, 0}, {1, 2, 3, 1}}};
    rig.SetMatrix(L::kTransform, t);
    MvApply(rig, kMvMoverAt, 0.1f);
    const Matrix44 inv = rig.GetMatrix(L::kInverseTransform);
    EXPECT_TRUE(testsupport::Near4(inv.r[0], {0, -3, 0, 0}, 0.0f));
    EXPECT_TRUE(testsupport::Near4(inv.r[1], {2, 0, 0, 0}, 0.0f));
    EXPECT_TRUE(testsupport::Near4(inv.r[2], {0, 0, 4, 0}, 0.0f));
    EXPECT_TRUE(testsupport::Near4(inv.r[3], {-4, 3, -12, 1}, 0.0f));
}

TEST(ParticleMoverTest, ParentSpaceScalesSizesWhenTheEmitterAsks)
{
    PhysicsRig rig;
    testsupport::WriteKindHeader(rig.image, kMvMoverAt, qmgl::kMoverParentSpace);
    testsupport::WriteKindHeader(rig.image, kMvMoverAt + 16, qmgl::kMoverNone);
    rig.SetMatrix(L::kParentMatrix, {{{0, 3, 4, 0}, {0, 0, 2, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}});
    rig.Set<float>(L::kSizeX, 2.0f);
    rig.Set<float>(L::kSizeY, 3.0f);
    MvApply(rig, kMvMoverAt, 0.1f);
    EXPECT_EQ(rig.Get<float>(L::kWorldSizeX), 0.0f) << "sizes scaled without the flag";
    rig.Emitter()->flags |= qmgl::kEmitterFlagScaleByParent;
    MvApply(rig, kMvMoverAt, 0.1f);
    EXPECT_FLOAT_EQ(rig.Get<float>(L::kWorldSizeX), 10.0f);
    EXPECT_FLOAT_EQ(rig.Get<float>(L::kWorldSizeY), 6.0f);
}

TEST(ParticleMoverTest, BindRefusesOtherFamiliesKindsAndTheHookRowIsRestored)
{
    PhysicsRig rig;
    for (int32_t kind : {-1, 11, 12, 16}) {
        testsupport::WriteKindHeader(rig.image, kMvMoverAt, kind);
        rig.image.Put<const void*>(kMvMoverAt + 8, &qmgl::ParticleMoverTable[0]);
        EXPECT_FALSE(qmgl::BindMover(rig.Record(kMvMoverAt))) << kind;
        EXPECT_EQ(MvRowOf(rig, kMvMoverAt), nullptr) << kind;
    }
    testsupport::WriteKindHeader(rig.image, kMvMoverAt, qmgl::kMoverNone);
    ASSERT_TRUE(qmgl::BindMover(rig.Record(kMvMoverAt)));
    EXPECT_EQ(MvRowOf(rig, kMvMoverAt), &qmgl::ParticleMoverTable[qmgl::kMoverNone]);
    qmgl::SetMoverHook(rig.Record(kMvMoverAt), true);
    EXPECT_EQ(MvRowOf(rig, kMvMoverAt), &qmgl::ParticleMoverTable[qmgl::kMoverHookedRow]);
    qmgl::SetMoverHook(rig.Record(kMvMoverAt), false);
    EXPECT_EQ(MvRowOf(rig, kMvMoverAt), &qmgl::ParticleMoverTable[qmgl::kMoverNone]);
}

int g_mvHookCalls = 0;
float g_mvPositionSeenByHook = 0.0f;
uint32_t MvCountingHook(void*, void* particle, float)
{
    ++g_mvHookCalls;
    g_mvPositionSeenByHook = qmgl::LoadField<float>(particle, static_cast<uint32_t>(L::kPosition));
    return 0;
}

// Through the emitter: its reset binds the mover, a particle hook switches
// it to the hooked row, whose apply runs the kind and then the hook.
TEST(ParticleMoverTest, TheEmitterBindsItsMoverAndHooksIt)
{
    PhysicsRig rig(16384, 0, kMvMoverAt);
    testsupport::WriteLinkList(rig.image, kMvMoverAt, qmgl::kMoverForces, {});
    ASSERT_TRUE(qmgl::ValidateParticleEmitter(rig.Emitter(), rig.image.Begin(), rig.image.End()));
    qmgl::DefaultRestartModules(rig.Emitter());
    EXPECT_EQ(MvRowOf(rig, kMvMoverAt), &qmgl::ParticleMoverTable[qmgl::kMoverForces]);
    rig.SetVec(L::kVelocity, {2, 0, 0, 0});
    qmgl::UpdateParticle(rig.Emitter(), rig.Particle(), 0.5f);
    EXPECT_FLOAT_EQ(rig.GetVec(L::kPosition).x, 1.0f);

    g_mvHookCalls = 0;
    rig.Emitter()->hook = &MvCountingHook;
    rig.Emitter()->flags |= qmgl::kEmitterStateResetDone;
    qmgl::DefaultSetParticleHook(rig.Emitter(), nullptr);
    EXPECT_EQ(MvRowOf(rig, kMvMoverAt), &qmgl::ParticleMoverTable[qmgl::kMoverHookedRow]);
    qmgl::UpdateParticle(rig.Emitter(), rig.Particle(), 0.5f);
    EXPECT_EQ(g_mvHookCalls, 1);
    EXPECT_FLOAT_EQ(g_mvPositionSeenByHook, 2.0f) << "the hook ran before the kind's apply";
}

uint32_t g_mvHookAnswer = 0;
uint32_t MvAnsweringHook(void*, void*, float)
{
    return g_mvHookAnswer;
}

// The hooked row hands the hook's answer on: an accepted particle goes to
// the type's column 8; a refused one that was held (flags bit 0) to column 7,
// which lets it go, and loses the bit.
TEST(ParticleMoverTest, TheHookedRowHandsTheHooksAnswerToTheType)
{
    struct Case {
        const char* name;
        uint32_t answer;
        uint16_t flagsBefore;
        size_t hooked;
        size_t unhooked;
        uint16_t flagsAfter;
    };
    const Case cases[] = {
        {"accepted, not held", 1, 0x6, 1, 0, 0x6},
        {"accepted, held", 1, 0x7, 1, 0, 0x7},
        {"refused, held", 0, 0x7, 0, 1, 0x6},
        {"refused, not held", 0, 0x6, 0, 0, 0x6},
    };
    for (const Case& c : cases) {
        PhysicsRig rig(16384, 0, kMvMoverAt);
        testsupport::WriteLinkList(rig.image, kMvMoverAt, qmgl::kMoverForces, {});
        ASSERT_TRUE(qmgl::ValidateParticleEmitter(rig.Emitter(), rig.image.Begin(), rig.image.End())) << c.name;
        qmgl::DefaultRestartModules(rig.Emitter());
        testsupport::HookColumnSpy spy(rig.Emitter()->typeIndex);
        g_mvHookAnswer = c.answer;
        rig.Emitter()->hook = &MvAnsweringHook;
        rig.Emitter()->flags |= qmgl::kEmitterStateResetDone;
        qmgl::DefaultSetParticleHook(rig.Emitter(), nullptr);
        rig.Set<uint16_t>(static_cast<int32_t>(qmgl::kPhysParticleFlagsAt), c.flagsBefore);
        qmgl::UpdateParticle(rig.Emitter(), rig.Particle(), 0.5f);
        const auto& seen = testsupport::HookColumnSpy::Seen();
        EXPECT_EQ(seen.hooked.size(), c.hooked) << c.name;
        EXPECT_EQ(seen.unhooked.size(), c.unhooked) << c.name;
        for (void* p : seen.hooked)
            EXPECT_EQ(p, rig.Particle()) << c.name;
        for (void* p : seen.unhooked)
            EXPECT_EQ(p, rig.Particle()) << c.name;
        EXPECT_EQ(rig.Get<uint16_t>(static_cast<int32_t>(qmgl::kPhysParticleFlagsAt)), c.flagsAfter) << c.name;
    }
}

// A program mover of `kind` whose program (from byte 28) is `words`.
void MvProgram(PhysicsRig& rig, int32_t kind, const std::vector<uint32_t>& words)
{
    testsupport::WriteKindHeader(rig.image, kMvMoverAt, kind);
    for (size_t i = 0; i < words.size(); ++i)
        rig.image.Put<uint32_t>(kMvMoverAt + 28 + 4 * i, words[i]);
}

TEST(ParticleMoverTest, TheEmitterValidatorChecksTheWholeMoverTree)
{
    struct Case {
        const char* name;
        void (*build)(PhysicsRig&);
        bool valid;
    };
    const Case cases[] = {
        {"forces", [](PhysicsRig& r) { testsupport::WriteLinkList(r.image, kMvMoverAt, qmgl::kMoverForces, {}); }, true},
        {"kind 11 stored", [](PhysicsRig& r) { testsupport::WriteKindHeader(r.image, kMvMoverAt, 11); }, false},
        {"forces without mass",
         [](PhysicsRig& r) {
             testsupport::WriteLinkList(r.image, kMvMoverAt, qmgl::kMoverForces, {});
             r.Emitter()->attributeOffsets[qmgl::kPhysMass] = -1;
         },
         false},
        {"follow space without a follow target",
         [](PhysicsRig& r) {
             testsupport::WriteKindHeader(r.image, kMvMoverAt, qmgl::kMoverFollowSpace);
             testsupport::WriteKindHeader(r.image, kMvMoverAt + 16, qmgl::kMoverNone);
             r.Emitter()->attributeOffsets[qmgl::kPhysFollowTarget] = -1;
         },
         false},
        {"a contributor of kind 40",
         [](PhysicsRig& r) {
             testsupport::WriteLinkList(r.image, kMvMoverAt, qmgl::kMoverForces, {kMvMoverAt + 64});
             testsupport::WriteKindHeader(r.image, kMvMoverAt + 64, 40);
         },
         false},
        // Bytes 8-23 of every particle are the pool's links.
        {"forces with the position over the pool's links",
         [](PhysicsRig& r) {
             testsupport::WriteLinkList(r.image, kMvMoverAt, qmgl::kMoverForces, {});
             r.Emitter()->attributeOffsets[qmgl::kPhysPosition] = 4;
         },
         false},
        {"forces with the velocity just past the pool's links",
         [](PhysicsRig& r) {
             testsupport::WriteLinkList(r.image, kMvMoverAt, qmgl::kMoverForces, {});
             r.Emitter()->attributeOffsets[qmgl::kPhysVelocity] = 24;
         },
         true},
        {"a position program reading the position",
         [](PhysicsRig& r) {
             MvProgram(r, qmgl::kMoverPositionProgram,
                       {qmgl::VectorOp::Field, static_cast<uint32_t>(L::kPosition)});
         },
         true},
        // The particle's words start as template bytes from the data: a
        // program may not follow a pointer or offset read from them.
        {"a position program following a pointer in the particle",
         [](PhysicsRig& r) {
             MvProgram(r, qmgl::kMoverPositionProgram,
                       {qmgl::VectorOp::FromObject, qmgl::ObjectOp::PointerAt, static_cast<uint32_t>(L::kNoiseInput)});
         },
         false},
        {"a velocity program re-based by an offset in the particle",
         [](PhysicsRig& r) {
             MvProgram(r, qmgl::kMoverVelocityProgram,
                       {qmgl::VectorOp::RebaseRelative, static_cast<uint32_t>(L::kNoiseInput), qmgl::VectorOp::Field, 0});
         },
         false},
        {"movers nested past the depth",
         [](PhysicsRig& r) {
             for (size_t i = 0; i < 40; ++i)
                 testsupport::WriteKindHeader(r.image, kMvMoverAt + 16 * i, qmgl::kMoverParentSpace);
             testsupport::WriteKindHeader(r.image, kMvMoverAt + 16 * 40, qmgl::kMoverNone);
         },
         false},
        {"motion module with axis row 3",
         [](PhysicsRig& r) {
             testsupport::WriteKindHeader(r.image, kMvMoverAt, qmgl::kMoverWithMotionModule);
             r.image.Link(kMvMoverAt + 16, kMvModuleAt);
             testsupport::WriteKindHeader(r.image, kMvMoverAt + 32, qmgl::kMoverNone);
             testsupport::WriteKindHeader(r.image, kMvModuleAt, qmgl::kMotionAlignAxisToVelocity);
             r.image.Put<uint8_t>(kMvModuleAt + 16, 3);
         },
         false},
    };
    for (const Case& c : cases) {
        PhysicsRig rig(16384, 0, kMvMoverAt);
        c.build(rig);
        EXPECT_EQ(qmgl::ValidateParticleEmitter(rig.Emitter(), rig.image.Begin(), rig.image.End()), c.valid)
            << c.name;
    }
}

}  // namespace
