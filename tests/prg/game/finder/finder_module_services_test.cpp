// The Finder's module services: the control type option and the display
// mode it sets, and the managers that live for the whole run.
#include <gtest/gtest.h>

#include "system/singleton_ptr.h"
#include "game/battle/hit_particle_manager.h"
#include "game/direction/photo_phase_manager.h"
#include "game/hint_subject/hint_point_manager.h"
#include "game/player/player_aim.h"
#include "graphics/postfx/post_effect_param_container.h"
#include "layout/finder/main_finder_layout.h"
#include "support/arena_scope.h"
#include "system/input/input.h"

namespace {

TEST(FinderModuleServicesTest, SettingTheOptionEitherWayPutsTheLayoutInDisplayModeTwo)
{
    const uint8_t kept = Game::Player::GetControlTypeOption();
    for (const uint8_t option : {uint8_t{1}, uint8_t{0}}) {
        Layout::SetFinderDisplayMode(0);
        Game::Player::SetControlTypeOption(option);
        EXPECT_EQ(Game::Player::GetControlTypeOption(), option);
        EXPECT_EQ(Layout::GetFinderDisplayMode(), 2) << int{option};
    }
    Layout::SetFinderDisplayMode(3);
    Layout::SetFinderDisplayMode(4);
    EXPECT_EQ(Layout::GetFinderDisplayMode(), 3) << "4 and more keep the mode";
    // The options' control setting arrives negated; 2 and more change nothing.
    const struct {
        uint8_t setting;
        uint8_t option;
    } settings[] = {{0, 1}, {1, 0}, {2, 0}, {0, 1}, {7, 1}};
    for (const auto& c : settings) {
        Game::Player::ApplyControlSetting(c.setting);
        EXPECT_EQ(Game::Player::GetControlTypeOption(), c.option) << int{c.setting};
    }
    Layout::SetFinderDisplayMode(0);
    Game::Player::SetControlTypeOption(kept);
}

TEST(FinderModuleServicesTest, EachManagerIsMadeOnceAndAgainAfterTheInvalidateEvent)
{
    testsupport::ArenaScope arenas;
    Game::Battle::HitParticleManager* particles = Game::Battle::HitParticleManager::GetInstance();
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(Game::Battle::HitParticleManager::GetInstance(), particles);
    EXPECT_FALSE(particles->HasOwner()) << "made without an owner";
    EXPECT_TRUE(particles->GetPendingGains().empty());
    particles->Start();
    System::SingletonPtr<Game::Battle::HitParticleManager>::Holder().Handle(System::SingletonInvalidateEvent{});
    EXPECT_FALSE(Game::Battle::HitParticleManager::GetInstance()->HasOwner()) << "a fresh one";
    System::SingletonPtr<Game::Battle::HitParticleManager>::Holder().Handle(System::SingletonInvalidateEvent{});

    const Graphics::PostEffectParamContainer* container = Graphics::PostEffectParamContainer::GetInstance();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(Graphics::PostEffectParamContainer::GetInstance(), container);
    const Game::HintSubject::HintPointManager* hints = Game::HintSubject::HintPointManager::GetInstance();
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(Game::HintSubject::HintPointManager::GetInstance(), hints);
    const Game::Direction::PhotoPhaseManager* phase = Game::Direction::PhotoPhaseManager::GetInstance();
    ASSERT_NE(phase, nullptr);
    EXPECT_EQ(Game::Direction::PhotoPhaseManager::GetInstance(), phase);
    // Both keep lists in this test's arenas.
    System::SingletonPtr<Game::HintSubject::HintPointManager>::Holder().Handle(System::SingletonInvalidateEvent{});
    System::SingletonPtr<Game::Direction::PhotoPhaseManager>::Holder().Handle(System::SingletonInvalidateEvent{});
}

TEST(FinderModuleServicesTest, WithoutTheHardwareManagerNoSlotHasADevice)
{
    ASSERT_EQ(System::Input::GetHardwareInputManager(), nullptr);
    EXPECT_FALSE(System::Input::HasInputDevice(0));
    EXPECT_FALSE(System::Input::HasInputDevice(1));
}

}  // namespace
