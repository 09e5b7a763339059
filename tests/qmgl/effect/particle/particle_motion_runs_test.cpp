// The bulk update moving its particles in runs against the same emitter
// moving them one by one.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/effect/particle/particle_work_pool.h"
#include "qmgl/effect/physics/particle_motion.h"
#include "qmgl/effect/physics/force_contributor.h"
#include "qmgl/effect/physics/particle_mover.h"
#include "qmgl/effect/physics/particle_torque.h"
#include "support/effect/effect_data_writer.h"
#include "support/recording_allocator.h"

namespace {

using Math::Matrix44;
using Math::Vector4;
using L = testsupport::PhysicsParticleLayout;

constexpr size_t kRunParamsAt = 640;
constexpr size_t kRunMoverAt = 2048;
constexpr uint32_t kRunChunkCapacity = 48;
constexpr int kRunParticles = 150;
constexpr uint32_t kRunTypeDataFlagsAt = 528;  // types 0-2, 4-7, 9, 12-14

uint32_t RunNoHook(void*, void*, float) { return 0; }

// The work pool, declared before the emitters that take chunks from it.
struct RunPool {
    testsupport::RecordingAllocator allocator;
    qmgl::S_PARTICLE_POOL_BLOCK* pool = qmgl::CParticleWorkPool::Create(&allocator, 1 << 20);
    ~RunPool() { qmgl::CParticleWorkPool::DestroyPool(pool); }
};

// A type-0 emitter of the physics layout whose mover runs forces (gravity,
// linear drag) and then a rigid spin with damping, chunks of 48 records
// grown from the work pool, and particles drawn from one seed: some
// inactive, some dying of age, some frozen, one without mass.
struct RunEmitter {
    testsupport::EffectRecordImage image{4096};

    RunEmitter(qmgl::S_PARTICLE_POOL_BLOCK* pool, int32_t spinKind, bool oneByOne)
    {
        testsupport::WritePhysicsEmitter(image, 0, 0, kRunParamsAt, kRunMoverAt);
        Emitter()->capacity = kRunChunkCapacity;
        Emitter()->workPool = pool;
        Emitter()->flags |= qmgl::kEmitterStateGrowPool;
        image.Put<uint32_t>(kRunTypeDataFlagsAt, qmgl::kParticleDataDieAtLife);
        const size_t module = kRunMoverAt + 256, damping = kRunMoverAt + 320, gravity = kRunMoverAt + 384,
                     drag = kRunMoverAt + 416;
        testsupport::WriteKindHeader(image, kRunMoverAt, qmgl::kMoverWithMotionModule);
        image.Link(kRunMoverAt + 16, module);
        testsupport::WriteLinkList(image, kRunMoverAt + 32, qmgl::kMoverForces, {gravity, drag});
        testsupport::WriteLinkList(image, module, spinKind, {damping});
        testsupport::WriteKindHeader(image, damping, qmgl::kTorqueDamping, {0.5f, 0.25f, 0.75f, 0.5f});
        testsupport::WriteKindHeader(image, gravity, 0, {0, -9.8f, 0, 0});
        testsupport::WriteKindHeader(image, drag, 2);
        qmgl::BindMover(image.At(kRunMoverAt));
        if (oneByOne) {
            Emitter()->hook = RunNoHook;
            qmgl::SetMoverHook(image.At(kRunMoverAt), true);
        }
        uint32_t seed = 12345;
        auto next = [&seed](float lo, float hi) {
            seed = seed * 1664525u + 1013904223u;
            return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
        };
        for (int i = 0; i < kRunParticles; ++i) {
            auto* p = static_cast<uint8_t*>(qmgl::AllocateParticle(Emitter()));
            if (p == nullptr) {
                ADD_FAILURE() << "no record for particle " << i;
                return;
            }
            std::memset(p + 32, 0, L::kStride - 32);
            Matrix44 t = Math::IdentityMatrix();
            qmgl::RotateByAngularVelocity(&t, {next(-2, 2), next(-2, 2), next(-2, 2), 0}, 1.0f);
            t.r[3] = {next(-5, 5), next(-5, 5), next(-5, 5), 1};
            qmgl::StoreField(p, L::kTransform, t);
            qmgl::StoreField(p, L::kInverseTransform, Math::RigidInverse(t));
            qmgl::StoreField(p, L::kAngularVelocity, Vector4{next(-3, 3), next(-3, 3), next(-3, 3), 0});
            qmgl::StoreField(p, L::kInertia, Vector4{next(0.5f, 3), next(0.5f, 3), next(0.5f, 3), 0});
            qmgl::StoreField(p, L::kVelocity, Vector4{next(-1, 1), next(-1, 1), next(-1, 1), 0});
            qmgl::StoreField(p, L::kMass, i % 37 == 5 ? 0.0f : next(0.5f, 2));
            qmgl::StoreField(p, L::kDrag, next(0, 0.5f));
            // Type 0's life at 104 and age at 108.
            qmgl::StoreField(p, 104, i % 11 == 3 ? 0.05f : 100.0f);
            auto* links = reinterpret_cast<qmgl::S_PARTICLE_RECORD_LINKS*>(p);
            if (i % 13 == 7)
                links->flags &= static_cast<uint16_t>(~qmgl::kParticleActive);
            if (i % 7 == 2)
                links->flags |= qmgl::kParticleMotionFrozen;
        }
    }
    ~RunEmitter()
    {
        for (qmgl::S_PARTICLE_CHUNK* block = Emitter()->firstBlock; block != nullptr; block = block->next) {
            while (block->liveHead != nullptr)
                qmgl::ReleaseRecord(block, block->liveHead);
        }
        qmgl::ReleaseParticleBlocks(Emitter());
    }
    qmgl::ParticleEmitter* Emitter() { return reinterpret_cast<qmgl::ParticleEmitter*>(image.At(0)); }
    std::vector<const uint8_t*> Live()
    {
        std::vector<const uint8_t*> live;
        for (qmgl::S_PARTICLE_CHUNK* block = Emitter()->firstBlock; block != nullptr; block = block->next) {
            for (auto* p = block->liveHead; p != nullptr; p = p->next)
                live.push_back(reinterpret_cast<const uint8_t*>(p));
        }
        return live;
    }
};

TEST(ParticleMotionRunsTest, TheBulkUpdateInRunsEndsAsOneByOne)
{
    for (int32_t kind : {qmgl::kMotionRigidSpin, qmgl::kMotionRigidSpinFull}) {
        RunPool pool;
        ASSERT_NE(pool.pool, nullptr);
        RunEmitter runs(pool.pool, kind, false), single(pool.pool, kind, true);
        if (testing::Test::HasFailure())
            break;
        ASSERT_TRUE(qmgl::MovesParticlesInRuns(runs.Emitter(), qmgl::GetParticleUpdateFields(runs.Emitter())));
        ASSERT_FALSE(qmgl::MovesParticlesInRuns(single.Emitter(), qmgl::GetParticleUpdateFields(single.Emitter())));
        ASSERT_NE(runs.Emitter()->firstBlock->next, nullptr) << "the particles span chunks";
        for (int step = 0; step < 3; ++step) {
            qmgl::DefaultUpdateParticles(runs.Emitter(), 1.0f / 30, false);
            qmgl::DefaultUpdateParticles(single.Emitter(), 1.0f / 30, false);
            const std::vector<const uint8_t*> a = runs.Live(), b = single.Live();
            ASSERT_EQ(a.size(), b.size()) << kind << ", step " << step;
            ASSERT_LT(a.size(), size_t{kRunParticles}) << "some died";
            for (size_t i = 0; i < a.size(); ++i) {
                // Past the header, whose links differ between the emitters.
                ASSERT_EQ(std::memcmp(a[i] + 32, b[i] + 32, L::kStride - 32), 0)
                    << kind << ", step " << step << ", particle " << i;
            }
        }
    }
}

// The emitter moves in runs only when nothing after the motion looks past
// the particle and the row has a run.
TEST(ParticleMotionRunsTest, RunsOnlyWhereTheOrderAcrossParticlesCannotShow)
{
    RunPool pool;
    RunEmitter rig(pool.pool, qmgl::kMotionRigidSpin, false);
    qmgl::ParticleEmitter* e = rig.Emitter();
    auto runs = [e] { return qmgl::MovesParticlesInRuns(e, qmgl::GetParticleUpdateFields(e)); };
    EXPECT_TRUE(runs());
    int owner = 0;
    e->modelOwner = &owner;
    EXPECT_FALSE(runs()) << "a model owner";
    e->modelOwner = nullptr;
    for (int32_t trail : {4, 5, 6}) {
        e->typeIndex = trail;
        EXPECT_FALSE(runs()) << "trail type " << trail;
    }
    e->typeIndex = 0;
    rig.image.Link(540, 3000);
    EXPECT_FALSE(runs()) << "a spawn-on-particle block";
    rig.image.Put<int32_t>(540, 0);
    qmgl::SetMoverHook(rig.image.At(kRunMoverAt), true);
    EXPECT_FALSE(runs()) << "the hooked row";
    qmgl::SetMoverHook(rig.image.At(kRunMoverAt), false);
    EXPECT_TRUE(runs());
    // A program anywhere in the mover's records may draw random numbers,
    // whose order across the particles a run would change.
    const size_t module = kRunMoverAt + 256, drag = kRunMoverAt + 416;
    testsupport::WriteKindHeader(rig.image, drag, qmgl::kContribProgram);
    EXPECT_FALSE(runs()) << "a contributor's program";
    testsupport::WriteKindHeader(rig.image, drag, 2);
    rig.image.Put<int32_t>(module + 4, qmgl::kMotionSpinByExpression);
    EXPECT_FALSE(runs()) << "the motion module's program";
    rig.image.Put<int32_t>(module + 4, qmgl::kMotionRigidSpin);
    rig.image.Put<int32_t>(kRunMoverAt + 256 + 64 + 4, qmgl::kTorqueExpression);
    EXPECT_FALSE(runs()) << "a torque's program";
    rig.image.Put<int32_t>(kRunMoverAt + 256 + 64 + 4, qmgl::kTorqueDamping);
    EXPECT_TRUE(runs());
}

}  // namespace
