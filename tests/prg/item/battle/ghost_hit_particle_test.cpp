// Ghost hit particles: when they start, the burst, the homing onto the
// gather point (the player's joint 12 or the raised Finder's camera point),
// the fade, and what their effect reads.
#include "item/battle/ghost_hit_particle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "prg/character/recording_model.h"
#include "prg/game/player/player_rig.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/camera.h"
#include "support/app/game_services_scope.h"

namespace {

using Item::GhostHitParticle;
using Item::GhostHitParticleParam;
using Math::Vector4;

constexpr float kParticleStep = 1.0f / 60.0f;

void ExpectParticleNear(const Vector4& a, const Vector4& b, const char* what, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

class GhostHitParticleTest : public ::testing::Test {
protected:
    testsupport::GameItemServicesScope m_itemServices;  // the player and the camera
    void SetUp() override
    {
        player = rig.Make(0);
        ASSERT_NE(player, nullptr);
        // Joint 12 of the player: turned a quarter about Y and moved.
        skeleton.SetJoints({12});
        Math::Matrix44 joint = Math::MatrixRotationY(Math::kHalfPi);
        joint.r[3] = Vector4{100.0f, 50.0f, -20.0f, 1.0f};
        skeleton.joints[12] = joint;
        rig.character->model = skeleton.Model();
        rig.character->modelOps = &testsupport::RecordingSkeletonOperations();
    }
    void TearDown() override { rig.character->model = nullptr; }

    // (-3, 5, 10) through joint 12.
    Vector4 JointGather() const { return Math::Vector4Transform(Vector4{-3.0f, 5.0f, 10.0f, 1.0f}, skeleton.joints.at(12)); }

    testsupport::PlayerRig rig;
    testsupport::RecordingSkeleton skeleton;
    Game::Player::PlayerObject* player = nullptr;
};

TEST_F(GhostHitParticleTest, ADelayOfZeroStartsAtTheSecondUpdateAtItsWorldOffsetWithoutASource)
{
    GhostHitParticleParam param;
    param.startOffset = Vector4{7.0f, 8.0f, 9.0f, 1.0f};
    param.burstTime = 1.0f;
    param.homingTime = 1.0f;
    GhostHitParticle particle(param);
    EXPECT_EQ(particle.state, 1);
    particle.Update(kParticleStep, nullptr);
    EXPECT_EQ(particle.state, 1) << "the first update sees clock 0";
    particle.Update(kParticleStep, nullptr);
    EXPECT_EQ(particle.state, 3);
    ExpectParticleNear(particle.startPosition, param.startOffset, "no source: the offset is a world position");
    ExpectParticleNear(particle.position, param.startOffset, "starts there");
}

TEST_F(GhostHitParticleTest, TheBurstStepDividesBySmoothingAboveOneAndJumpsOtherwise)
{
    const struct {
        const char* what;
        float smoothing;
        float fraction;  // of the launch vector reached by the first burst step
    } cases[] = {{"smoothing 1", 1.0f, 1.0f}, {"smoothing 0.5", 0.5f, 1.0f}, {"smoothing 0", 0.0f, 1.0f},
                 {"smoothing 4", 4.0f, 0.25f}};
    for (const auto& c : cases) {
        GhostHitParticleParam param;
        param.launch = Vector4{40.0f, -8.0f, 12.0f, 0.0f};
        param.smoothing = c.smoothing;
        param.startDelay = -1.0f;
        param.burstTime = 1.0f;
        param.homingTime = 1.0f;
        GhostHitParticle particle(param);
        particle.Update(kParticleStep, nullptr);  // starts
        particle.Update(kParticleStep, nullptr);  // first burst step
        ExpectParticleNear(particle.position, param.launch * c.fraction, c.what);
        particle.Update(kParticleStep, nullptr);
        if (c.fraction == 1.0f)
            ExpectParticleNear(particle.position, param.launch, c.what);  // stays at the target
        ExpectParticleNear(particle.snapshot, particle.position, c.what);
    }
}

TEST_F(GhostHitParticleTest, StateChangesFallOnTheStepsTheFloatSumsGive)
{
    const struct {
        float burst;
        float homing;
    } cases[] = {{0.5f, 1.0f / 6.0f}, {1.1666667f, 1.1666667f}, {0.1f, 0.3f}};
    for (const auto& c : cases) {
        // The steps the timers need, summed in float as the particle does.
        int32_t burstSteps = 0;
        for (float t = 0.0f; !(t > c.burst); t += kParticleStep)
            ++burstSteps;
        // Homing starts with dt on its timer; each step adds dt, then tests.
        int32_t homingSteps = 0;
        for (float t = kParticleStep; !(t > c.homing); t += kParticleStep)
            ++homingSteps;

        GhostHitParticleParam param;
        param.startDelay = -1.0f;
        param.burstTime = c.burst;
        param.homingTime = c.homing;
        GhostHitParticle particle(param);
        particle.Update(kParticleStep, nullptr);
        ASSERT_EQ(particle.state, 3);
        int32_t steps = 0;
        while (particle.state == 3 && steps < 1000) {
            particle.Update(kParticleStep, nullptr);
            ++steps;
        }
        EXPECT_EQ(steps, burstSteps) << "burst " << c.burst;
        EXPECT_EQ(particle.state, 4);
        steps = 0;
        while (particle.state == 4 && steps < 1000) {
            particle.Update(kParticleStep, nullptr);
            ++steps;
        }
        EXPECT_EQ(steps, homingSteps) << "homing " << c.homing;
        EXPECT_EQ(particle.state, 2);
    }
}

TEST_F(GhostHitParticleTest, HomingFollowsTheGatherPointAndRetargetsAtOnceWhenTheFinderRises)
{
    ExpectParticleNear(GhostHitParticle::ComputeGatherPoint(), JointGather(), "Finder down: joint 12");

    // Mid-homing, the Finder goes up: the very next step aims at the camera.
    rig.RunFpsCamera();
    qmgl::CCamera& view = rig.fpsCameras[0].view;
    view.fieldOfView = 1.0f;
    view.eye = Vector4{10.0f, 20.0f, 30.0f, 1.0f};
    view.view = Math::MatrixRotationY(0.3f);
    ASSERT_EQ(Game::Camera::CameraManager::GetActiveView(), &view);

    GhostHitParticleParam param;
    param.startDelay = -1.0f;
    param.burstTime = 0.0f;
    param.homingTime = 1.0f;
    GhostHitParticle particle(param);
    particle.Update(kParticleStep, nullptr);  // starts at the origin
    particle.Update(kParticleStep, nullptr);  // bursts (no launch) and goes homing
    ASSERT_EQ(particle.state, 4);
    particle.Update(kParticleStep, nullptr);
    const float progress = particle.progress;
    EXPECT_NEAR(progress, kParticleStep, 1e-6f);
    ExpectParticleNear(particle.position, JointGather() * progress, "towards joint 12");

    player->RaiseFinder();
    ASSERT_TRUE(player->IsFinderRaised());
    // The camera point: (0, 0, -10) turned by the half-angle factors, back
    // through the view rotation, from the eye.
    const float t = std::tan(0.5f);
    const float pitch = -2.0f * std::atan2(0.41944444f * t, 1.0f);
    const float yaw = -2.0f * std::atan2(-0.525f * t, 1.0f);
    Vector4 v = Math::Vector4Transform(Vector4{0.0f, 0.0f, -10.0f, 0.0f}, Math::MatrixRotationY(yaw));
    const float c = std::cos(pitch), s = std::sin(pitch);
    v = Vector4{v.x, v.y * c - v.z * s, v.y * s + v.z * c, 0.0f};
    Math::Matrix44 back;
    Math::MatrixTranspose(&back, view.view);
    const Vector4 world = Math::Vector4Transform(v, back);
    const Vector4 expected{10.0f + world.x, 20.0f + world.y, 30.0f + world.z, 1.0f};
    ExpectParticleNear(GhostHitParticle::ComputeGatherPoint(), expected, "Finder raised: the camera point");
    particle.Update(kParticleStep, nullptr);
    ExpectParticleNear(particle.position, expected * particle.progress, "the next step follows the new point");
}

TEST_F(GhostHitParticleTest, FadingSitsOnTheGatherPointAndEndsPastOneTenth)
{
    GhostHitParticleParam param;
    param.startDelay = -1.0f;
    param.burstTime = 0.0f;
    param.homingTime = 0.0f;
    GhostHitParticle particle(param);
    for (int32_t i = 0; i < 3; ++i)
        particle.Update(kParticleStep, nullptr);
    ASSERT_EQ(particle.state, 2);
    int32_t steps = 0;
    while (particle.state == 2 && steps < 100) {
        particle.Update(kParticleStep, nullptr);
        ++steps;
        EXPECT_EQ(particle.progress, 1.0f);
        ExpectParticleNear(particle.position, JointGather(), "fading at the gather point");
    }
    EXPECT_EQ(steps, 7) << "6 steps make 0.1 in float, the 7th passes it";
    EXPECT_EQ(particle.state, 0);
    const Item::GhostHitParticleView seen = particle.ReadPublished();
    EXPECT_EQ(seen.state, 0) << "what the effect reads follows each update";
    ExpectParticleNear(seen.position, JointGather(), "published position");
}

TEST_F(GhostHitParticleTest, ASourceJointPlacesTheStartAndTheLiveCountFollowsTheParticles)
{
    const int32_t before = GhostHitParticle::GetLiveCount();
    Character::CharacterObject* ghost = Character::CharacterManager::CreateCharacter(2, 40, 0);
    ASSERT_NE(ghost, nullptr);
    testsupport::RecordingSkeleton ghostSkeleton;
    ghostSkeleton.SetJoints({4});
    ghostSkeleton.joints[4].r[3] = Vector4{1.0f, 2.0f, 3.0f, 1.0f};
    ghost->model = ghostSkeleton.Model();
    ghost->modelOps = &testsupport::RecordingSkeletonOperations();
    {
        GhostHitParticleParam param;
        param.source = ghost;
        param.joint = 4;
        param.startOffset = Vector4{10.0f, 0.0f, 0.0f, 1.0f};
        param.startDelay = -1.0f;
        param.burstTime = 1.0f;
        GhostHitParticle particle(param);
        EXPECT_EQ(GhostHitParticle::GetLiveCount(), before + 1);
        EXPECT_EQ(particle.GetSource(), ghost);
        particle.Update(kParticleStep, nullptr);
        ExpectParticleNear(particle.startPosition, Vector4{11.0f, 2.0f, 3.0f, 1.0f}, "offset in the joint's frame");
    }
    EXPECT_EQ(GhostHitParticle::GetLiveCount(), before);
    EXPECT_EQ(ghost->GetHandles(), nullptr) << "the source handle is unlinked";
    ghost->model = nullptr;
}

// The effect scheduler reads what the particles publish while the update
// thread moves them; the particles go once the reader is done with them,
// as their effects go before them.
TEST_F(GhostHitParticleTest, AnEffectThreadReadsWhatParticlesPublishWhileTheyMove)
{
    std::vector<std::unique_ptr<GhostHitParticle>> particles;
    for (int32_t i = 0; i < 6; ++i) {
        GhostHitParticleParam param;
        param.launch = Vector4{static_cast<float>(i), 1.0f, 2.0f, 0.0f};
        param.smoothing = 3.0f;
        param.startDelay = -1.0f;
        param.burstTime = 0.2f;
        param.homingTime = 0.3f;
        particles.push_back(std::make_unique<GhostHitParticle>(param));
    }
    std::atomic<bool> done{false};
    std::atomic<int32_t> finished{0};
    std::thread reader([&] {
        while (!done.load(std::memory_order_acquire)) {
            int32_t over = 0;
            for (const auto& particle : particles) {
                const Item::GhostHitParticleView seen = particle->ReadPublished();
                over += seen.state == 0 && std::isfinite(seen.position.x) ? 1 : 0;
            }
            finished.store(over, std::memory_order_relaxed);
        }
    });
    for (int32_t step = 0; step < 90; ++step)
        for (const auto& particle : particles)
            particle->Update(kParticleStep, nullptr);
    done.store(true, std::memory_order_release);
    reader.join();
    for (const auto& particle : particles)
        EXPECT_EQ(particle->ReadPublished().state, 0);
    particles.clear();
}

}  // namespace
