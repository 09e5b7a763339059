#include "qmgl/effect/physics/particle_region.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "qmgl/effect/particle/particle_type_table.h"
#include "support/effect/fake_particle_types.h"
#include "support/effect/physics_rig.h"

namespace {

using Math::Matrix44;
using Math::Vector4;
using testsupport::PhysicsRig;
using L = testsupport::PhysicsParticleLayout;

constexpr size_t kRgAt = PhysicsRig::kRecordsAt;  // 16-byte aligned
const float kRgIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

uint16_t RgFlags(PhysicsRig& rig) { return rig.Get<uint16_t>(6); }
void RgTest(PhysicsRig& rig) { qmgl::TestParticleRegion(rig.Record(kRgAt), rig.Emitter(), rig.Particle()); }

TEST(ParticleRegionTest, AMaskTestsEveryFourthStepOfTheParticlesCounter)
{
    PhysicsRig rig;
    testsupport::WriteBoxRegion(rig.image, kRgAt, qmgl::kRegionMark0, 3, kRgIdentity, {2, 2, 2, 0});
    qmgl::ResetParticleRegion(rig.Record(kRgAt));
    rig.SetVec(L::kWorldPosition, {0, 0, 0, 1});
    std::vector<int> tested;
    for (int step = 0; step < 9; ++step) {
        rig.Set<uint16_t>(6, 0);
        RgTest(rig);
        if ((RgFlags(rig) & 1) != 0)
            tested.push_back(step);
    }
    EXPECT_EQ(tested, (std::vector<int>{0, 4, 8}));
    EXPECT_EQ(rig.Get<int32_t>(L::kRegionCounter), 9);
}

std::vector<std::string>& RgCalls()
{
    static std::vector<std::string> calls;
    return calls;
}
void RgLeave(qmgl::CParticleEmitter*, void*) { RgCalls().push_back("leave"); }
uintptr_t RgInside(qmgl::CParticleEmitter*, void*)
{
    RgCalls().push_back("inside");
    return 0;
}

TEST(ParticleRegionTest, LeaveEventsCallTheTypesEventOperations)
{
    testsupport::ParticleTypeTableScope table;
    qmgl::ParticleTypeTable[0][qmgl::kParticleTypeLeaveEvent] = reinterpret_cast<qmgl::ParticleTypeOperation>(&RgLeave);
    qmgl::ParticleTypeTable[0][qmgl::kParticleTypeInsideEvent] = reinterpret_cast<qmgl::ParticleTypeOperation>(&RgInside);
    PhysicsRig rig;
    testsupport::WriteBoxRegion(rig.image, kRgAt, qmgl::kRegionLeaveEvent, 0, kRgIdentity, {2, 2, 2, 0});
    qmgl::ResetParticleRegion(rig.Record(kRgAt));
    struct Step {
        Vector4 position;
        uint16_t flagsBefore;
        const char* call;  // null: none
        uint16_t flagsAfter;
    };
    const Step steps[] = {
        {{0, 0, 0, 1}, 0, "inside", 0},
        {{5, 0, 0, 1}, 1, "leave", 0},
        {{5, 0, 0, 1}, 0, nullptr, 0},
        {{5, 0, 0, 1}, 2, nullptr, 2},
    };
    for (const Step& s : steps) {
        RgCalls().clear();
        rig.SetVec(L::kWorldPosition, s.position);
        rig.Set<uint16_t>(6, s.flagsBefore);
        RgTest(rig);
        EXPECT_EQ(RgCalls(), s.call ? std::vector<std::string>{s.call} : std::vector<std::string>{})
            << s.position.x << " flags " << s.flagsBefore;
        EXPECT_EQ(RgFlags(rig), s.flagsAfter);
    }
}

TEST(ParticleRegionTest, WrapBringsAParticleBackIntoARotatedScaledBox)
{
    PhysicsRig rig;
    // World to shape space: rows orthogonal, scaled by 2, 0.5 and 1, moved.
    const float region[16] = {0, 2, 0, 0, -0.5f, 0, 0, 0, 0, 0, 1, 0, 3, -1, 2, 1};
    const Vector4 sizes{2, 4, 6, 0};
    testsupport::WriteBoxRegion(rig.image, kRgAt, qmgl::kRegionWrap, 0, region, {sizes.x, sizes.y, sizes.z, 0});
    qmgl::ResetParticleRegion(rig.Record(kRgAt));
    Matrix44 m;
    std::memcpy(&m.r[0], region, sizeof(region));
    std::mt19937 rng(27);
    std::uniform_real_distribution<float> u(-1.4f, 1.4f);  // up to 0.9 of a size outside
    int wrapped = 0;
    for (int i = 0; i < 200; ++i) {
        const Vector4 q{u(rng) * sizes.x, u(rng) * sizes.y, u(rng) * sizes.z, 1};
        // The world point whose shape-space point is q: q = w x M.
        const Vector4 t{q.x - m.r[3].x, q.y - m.r[3].y, q.z - m.r[3].z, 0};
        const Vector4 world{t.y / 2.0f, t.x / -0.5f, t.z, 1};
        rig.SetVec(L::kWorldPosition, world);
        RgTest(rig);
        const Vector4 p = qmgl::Transform4(rig.GetVec(L::kWorldPosition), m);
        const bool outside =
            std::fabs(q.x) >= sizes.x / 2 || std::fabs(q.y) >= sizes.y / 2 || std::fabs(q.z) >= sizes.z / 2;
        wrapped += outside ? 1 : 0;
        EXPECT_LT(std::fabs(p.x), sizes.x / 2 + 1e-5f) << i;
        EXPECT_LT(std::fabs(p.y), sizes.y / 2 + 1e-5f) << i;
        EXPECT_LT(std::fabs(p.z), sizes.z / 2 + 1e-5f) << i;
        EXPECT_EQ(rig.GetVec(L::kWorldPosition).w, 1.0f);
    }
    EXPECT_GT(wrapped, 50);
}

// A region matrix with a zero row has no inverse: the particle stays where
// it was instead of going to infinity.
TEST(ParticleRegionTest, WrapLeavesTheParticleWhenTheMatrixHasNoInverse)
{
    PhysicsRig rig;
    const float flat[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    testsupport::WriteBoxRegion(rig.image, kRgAt, qmgl::kRegionWrap, 0, flat, {2, 2, 2, 0});
    qmgl::ResetParticleRegion(rig.Record(kRgAt));
    rig.SetVec(L::kWorldPosition, {5, 0, 0, 1});
    RgTest(rig);
    EXPECT_TRUE(testsupport::Near4(rig.GetVec(L::kWorldPosition), {5, 0, 0, 1}, 0.0f));
}

TEST(ParticleRegionTest, ValidationNeedsACounterForAMask)
{
    PhysicsRig rig;
    testsupport::WriteBoxRegion(rig.image, kRgAt, qmgl::kRegionMark1, 3, kRgIdentity, {2, 2, 2, 0});
    auto valid = [&rig]() {
        return qmgl::ValidateParticleRegion(rig.Record(kRgAt), rig.image.Begin(), rig.image.End(), rig.Emitter());
    };
    EXPECT_TRUE(valid());
    rig.Emitter()->attributeOffsets[qmgl::kPhysRegionCounter] = -1;
    EXPECT_FALSE(valid());
    rig.image.Put<uint32_t>(kRgAt + 8, 0);
    EXPECT_TRUE(valid());
    rig.image.Put<int32_t>(kRgAt + 4, 5);
    EXPECT_FALSE(valid()) << "action kind 5";
    rig.image.Put<int32_t>(kRgAt + 4, qmgl::kRegionKillOutside);
    rig.image.Put<int32_t>(kRgAt + 384, 112);  // not a box's record size
    EXPECT_FALSE(valid());
}

TEST(ParticleRegionTest, TheCollisionModuleInstallsItsColliderRow)
{
    alignas(16) uint8_t module[128] = {};
    const int32_t sphere[2] = {48, 1};
    std::memcpy(module + 16, sphere, sizeof(sphere));
    EXPECT_TRUE(qmgl::BindParticleCollisionModule(module));
    const void* row = nullptr;
    std::memcpy(&row, module + 24, sizeof(row));
    EXPECT_NE(row, nullptr);
}

}  // namespace
