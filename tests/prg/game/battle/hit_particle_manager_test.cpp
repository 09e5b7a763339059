// Hit particles: the burst geometry on the ring about the view axis, the
// live limit, the delayed psycho-gauge gains and the retiring of finished
// particles.
#include "game/battle/hit_particle_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "system/singleton_ptr.h"
#include "game/story/story_player_values.h"
#include "item/item_manager.h"
#include "sound/game_sound_manager.h"
#include "prg/game/player/player_rig.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/camera.h"
#include "qmx/math/random.h"
#include "support/app/game_services_scope.h"
#include "support/item/item_manager_scope.h"

namespace {

using Game::Battle::HitParticleManager;
using Math::Vector4;

constexpr float kBurstTwoPi = 6.2831855f;
constexpr float kBurstPi = 3.1415927f;

class HitParticleManagerTest : public ::testing::Test {
protected:
    testsupport::GameItemServicesScope m_itemServices;  // the player and the camera
    void SetUp() override
    {
        player = rig.Make(0);
        ASSERT_NE(player, nullptr);
        player->SetMaxPsychoGauge(1000000);
        player->SetPsychoGauge(0);
        manager = HitParticleManager::GetInstance();
        manager->Start();
        ASSERT_TRUE(manager->HasOwner());
    }
    void TearDown() override
    {
        manager->Stop();
        EXPECT_EQ(Item::GhostHitParticle::GetLiveCount(), 0);
        System::SingletonPtr<HitParticleManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        // The retired particles' sounds made one, without the sound running.
        System::SingletonPtr<Sound::GameSoundManager>::Holder().Handle(System::SingletonInvalidateEvent{});
    }

    std::vector<Item::GhostHitParticle*> Particles() const
    {
        std::vector<Item::GhostHitParticle*> out;
        const Item::ItemRange items = Item::CollectItemsOfOwner(manager->GetOwner());
        for (auto it = items.first; it != items.end; ++it)
            if (auto* p = Item::GetTypedWork<Item::GhostHitParticle>(it->second))
                out.push_back(p);
        return out;
    }
    // What the player's own scaling makes of a gain of `amount`.
    int32_t Scaled(int32_t amount)
    {
        const int32_t kept = player->GetPsychoGauge();
        player->SetPsychoGauge(0);
        const int32_t scaled = player->AddPsychoGauge(amount);
        player->SetPsychoGauge(kept);
        return scaled;
    }

    testsupport::PlayerRig rig;
    testsupport::ItemManagerScope items;
    Game::Player::PlayerObject* player = nullptr;
    HitParticleManager* manager = nullptr;
};

TEST_F(HitParticleManagerTest, GainsFollowTheRequestedCountAndThePlayerTakesThemInOrderWhenDue)
{
    const Vector4 origin{0.0f, 0.0f, 0.0f, 1.0f};
    manager->Emit(nullptr, 0, origin, 0);
    ASSERT_EQ(manager->GetPendingGains().size(), 1u);
    EXPECT_EQ(manager->GetPendingGains().back().amount, 0);
    EXPECT_TRUE(Particles().empty()) << "a burst of none makes none";
    manager->Stop();
    manager->Start();

    manager->Emit(nullptr, 0, origin, 3);
    manager->Update(1.0f);
    manager->Emit(nullptr, 0, origin, 5);
    ASSERT_EQ(manager->GetPendingGains().size(), 2u);
    EXPECT_EQ(manager->GetPendingGains().front().amount, 225);
    EXPECT_EQ(manager->GetPendingGains().back().amount, 375);
    EXPECT_FLOAT_EQ(manager->GetPendingGains().back().delay, HitParticleManager::kGainDelay);

    manager->Update(1.3f);  // the first has 0.0666668 left
    EXPECT_EQ(player->GetPsychoGauge(), 0);
    player->SetPsychoGaugeGained(false);
    manager->Update(0.1f);
    EXPECT_EQ(player->GetPsychoGauge(), Scaled(225)) << "the first burst's gain, alone";
    EXPECT_TRUE(player->WasPsychoGaugeGained());
    ASSERT_EQ(manager->GetPendingGains().size(), 1u);
    player->SetPsychoGaugeGained(false);
    manager->Update(0.9f);
    EXPECT_EQ(player->GetPsychoGauge(), Scaled(225)) << "0.0666668 s still to go";
    EXPECT_FALSE(player->WasPsychoGaugeGained());
    manager->Update(0.1f);
    EXPECT_EQ(player->GetPsychoGauge(), Scaled(225) + Scaled(375));
    EXPECT_TRUE(manager->GetPendingGains().empty());
}

TEST_F(HitParticleManagerTest, TheFactorFollowsTheDifficultyAndStopAndAStepOfZeroKeepGains)
{
    const struct {
        int32_t difficulty;
        int32_t amount;
    } cases[] = {{0, 150}, {1, 120}, {2, 70}, {3, 150}};
    for (const auto& c : cases) {
        Game::Story::SetDifficulty(c.difficulty);
        manager->Emit(nullptr, 0, Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 2);
        EXPECT_EQ(manager->GetPendingGains().back().amount, c.amount) << c.difficulty;
    }
    manager->Update(0.0f);
    manager->Update(0.0f);
    EXPECT_FLOAT_EQ(manager->GetPendingGains().front().delay, HitParticleManager::kGainDelay) << "dt 0 is no step";
    manager->Stop();
    EXPECT_TRUE(manager->GetPendingGains().empty());
    manager->Update(5.0f);
    EXPECT_EQ(player->GetPsychoGauge(), 0) << "no owner, no update";
}

TEST_F(HitParticleManagerTest, WithFiftyOneAliveABurstMakesNothingButStillPays)
{
    manager->Emit(nullptr, 0, Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 60);
    EXPECT_EQ(Item::GhostHitParticle::GetLiveCount(), 51) << "made while at most 50 live";
    manager->EmitAt(Math::IdentityMatrix(), 3);
    EXPECT_EQ(Item::GhostHitParticle::GetLiveCount(), 51);
    ASSERT_EQ(manager->GetPendingGains().size(), 2u);
    EXPECT_EQ(manager->GetPendingGains().front().amount, 4500) << "paid on the 60 asked for";
    EXPECT_EQ(manager->GetPendingGains().back().amount, 225);
}

TEST_F(HitParticleManagerTest, NoParticleOutlivesTheItemManagerThatReleasesIt)
{
    const Vector4 origin{0.0f, 0.0f, 0.0f, 1.0f};
    Item::DestroyItemManager();
    manager->Emit(nullptr, 0, origin, 5);
    EXPECT_EQ(Item::GhostHitParticle::GetLiveCount(), 0) << "nothing could release them: none is made";
    ASSERT_EQ(manager->GetPendingGains().size(), 1u) << "the burst still pays";
    manager->Update(1.0f / 60.0f);
    manager->Stop();
    EXPECT_EQ(Item::GhostHitParticle::GetLiveCount(), 0);

    // Made while there is an item manager, they go with it.
    ASSERT_TRUE(Item::CreateItemManager());
    manager->Start();
    manager->Emit(nullptr, 0, origin, 3);
    EXPECT_EQ(Item::GhostHitParticle::GetLiveCount(), 3);
    Item::DestroyItemManager();
    EXPECT_EQ(Item::GhostHitParticle::GetLiveCount(), 0);
}

TEST_F(HitParticleManagerTest, TheBurstLiesOnARingAboutTheViewAxis)
{
    rig.RunFpsCamera();
    qmgl::CCamera& view = rig.fpsCameras[0].view;
    view.view = Math::MatrixRotationY(0.4f);
    ASSERT_EQ(Game::Camera::CameraManager::GetActiveView(), &view);
    Character::CharacterObject* ghost = Character::CharacterManager::CreateCharacter(2, 9, 0);
    ASSERT_NE(ghost, nullptr);

    constexpr int32_t kCount = 4;
    qmx::math::SetRandomSeed(77);
    const float a = qmx::math::RandomFloat();
    float draws[kCount][5];
    for (auto& d : draws)
        for (float& r : d)
            r = qmx::math::RandomFloat();
    qmx::math::SetRandomSeed(77);
    const Vector4 origin{1.0f, 2.0f, 3.0f, 1.0f};
    manager->Emit(ghost, 12, origin, kCount);
    const std::vector<Item::GhostHitParticle*> made = Particles();
    ASSERT_EQ(made.size(), static_cast<size_t>(kCount));

    Math::Matrix44 back;
    Math::MatrixTranspose(&back, view.view);  // a pure rotation: its inverse
    for (int32_t i = 0; i < kCount; ++i) {
        const float* r = draws[i];
        const Item::GhostHitParticleParam& p = made[i]->GetParam();
        const float tau = (20.0f * r[0] - 10.0f) * 0.017453292f;
        const float rho = 35.0f + 35.0f * r[1];
        const float theta = (r[2] - 0.5f) + (kBurstTwoPi * a - kBurstPi) + (kBurstTwoPi / kCount) * static_cast<float>(i);
        EXPECT_FLOAT_EQ(p.speed, rho) << i;
        EXPECT_FLOAT_EQ(p.azimuth, theta) << i;
        EXPECT_FLOAT_EQ(p.smoothing, 3.0f + 6.0f * r[3]);
        EXPECT_FLOAT_EQ(p.startDelay, r[4] / 3.0f);
        EXPECT_FLOAT_EQ(p.burstTime, 1.1666667f - r[4] / 3.0f);
        EXPECT_FLOAT_EQ(p.homingTime, 1.1666667f);
        EXPECT_EQ(p.joint, 12);
        EXPECT_EQ(p.startOffset.y, 2.0f);
        EXPECT_EQ(made[i]->GetSource(), ghost);
        // Back in camera space the offset is (0, rho, 0) tilted by tau about
        // x and turned by theta about the view axis.
        const Vector4 camera{Math::Dot3(p.launch, back.r[0]), Math::Dot3(p.launch, back.r[1]),
                             Math::Dot3(p.launch, back.r[2]), 0.0f};
        EXPECT_NEAR(camera.x, -rho * std::cos(tau) * std::sin(theta), 1e-3f) << i;
        EXPECT_NEAR(camera.y, rho * std::cos(tau) * std::cos(theta), 1e-3f) << i;
        EXPECT_NEAR(camera.z, rho * std::sin(tau), 1e-3f) << i;
        EXPECT_EQ(p.launch.w, 1.0f);
    }

    // At a fragment: its translation row, no target, joint 0, a sixth.
    manager->Stop();
    manager->Start();
    qmx::math::SetRandomSeed(5);
    qmx::math::RandomFloat();
    float fragmentDraws[5];
    for (float& r : fragmentDraws)
        r = qmx::math::RandomFloat();
    qmx::math::SetRandomSeed(5);
    Math::Matrix44 at = Math::IdentityMatrix();
    at.r[3] = Vector4{40.0f, 50.0f, 60.0f, 1.0f};
    manager->EmitAt(at, 1);
    ASSERT_EQ(Particles().size(), 1u);
    const Item::GhostHitParticleParam& q = Particles()[0]->GetParam();
    EXPECT_EQ(Particles()[0]->GetSource(), nullptr);
    EXPECT_EQ(q.joint, 0);
    EXPECT_EQ(q.startOffset.x, 40.0f);
    EXPECT_EQ(q.startOffset.z, 60.0f);
    EXPECT_FLOAT_EQ(q.startDelay, fragmentDraws[4] / 6.0f);
}

TEST_F(HitParticleManagerTest, FinishedParticlesAreRetiredByTheUpdate)
{
    manager->Emit(nullptr, 0, Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 4);
    std::vector<Item::GhostHitParticle*> made = Particles();
    ASSERT_EQ(made.size(), 4u);
    made[0]->state = 0;
    made[2]->state = 0;
    manager->Update(1.0f / 60.0f);
    EXPECT_EQ(Item::GhostHitParticle::GetLiveCount(), 2);
    made = Particles();
    ASSERT_EQ(made.size(), 2u);
    for (const Item::GhostHitParticle* p : made)
        EXPECT_NE(p->state, 0);
}

}  // namespace
