// A Finder layout built in memory with the panes and animations of the HUD
// parts, a layout manager, a player object and the Finder customisation,
// and probes of the animations the parts run: direction, speed and frame.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "character/character_manager.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/player/player_object.h"
#include "item/inventory/item_state.h"
#include "layout/finder/finder_hud_record.h"
#include "layout/layout_manager.h"
#include "prg/game/player/player_rig.h"
#include "prg/layout/layout_loader_fixture.h"
#include "prg/layout/screen_layout_rig.h"
#include "support/layout/finder_part_panes.h"

namespace finderparts {

class FinderPartsFixture : public layouttest::LayoutLoaderFixture {
protected:
    static constexpr int32_t kPlayerMaxLife = 1000;

    void SetUp() override
    {
        LayoutLoaderFixture::SetUp();
        testsupport::ResetPlayerSurroundings();
        Character::CharacterManager::Initialize();
        manager = Layout::LayoutManager::Create();
        Character::CharacterObject* character =
            Character::CharacterManager::CreateCharacter(Game::Player::GetPlayableCharacterType(0), 1, 0);
        ASSERT_NE(character, nullptr);
        player = Game::Player::CreatePlayerObject(0, character);
        ASSERT_NE(player, nullptr);
        Character::SetPlayerCharacter(character);
        player->SetMaxLife(kPlayerMaxLife);
        player->GetCharacter()->hitPoints = kPlayerMaxLife;
    }
    void TearDown() override
    {
        mission.reset();
        rig.ReleaseAll();
        Layout::LayoutManager::Destroy();
        Character::CharacterManager::Shutdown();
        Game::Player::ClearPlayerCharacter();
        Item::ItemState::ResetTables();
        testsupport::ResetPlayerSurroundings();
        LayoutLoaderFixture::TearDown();
    }

    // The mission kind first (the parts read it when they bind), then the
    // layout.
    void Build(int32_t missionKind = 0)
    {
        mission.reset();
        mission = std::make_unique<testsupport::ScopedFinderMissionKind>(manager, missionKind);
        ASSERT_EQ(manager->GetMissionKind(), missionKind);
        rig.Build(0, testsupport::FinderPartsRoot(), testsupport::FinderPartAnimations());
        testsupport::BindFinderPartTextures(rig.Instance()->GetLayout());
    }
    Layout::LayoutInstance* Instance() { return rig.Instance(); }
    static Game::Player::FinderCustomizeManager* Customize()
    {
        return Game::Player::FinderCustomizeManager::GetInstance();
    }

    // +1 running forwards, -1 backwards, 0 not running or never made.
    int Running(const char* name) const
    {
        const qmgl::scl::CAnimation* animation = rig.FindAnimation(name);
        if (animation == nullptr || !animation->IsPlaying())
            return 0;
        return animation->GetStep() >= 0.0f ? 1 : -1;
    }
    // The runtime step of a running animation (half the game speed), or 0.
    float Step(const char* name) const
    {
        const qmgl::scl::CAnimation* animation = rig.FindAnimation(name);
        return animation != nullptr && animation->IsPlaying() ? animation->GetStep() : 0.0f;
    }
    // The current frame of an animation instance; -1 when never made.
    float Frame(const char* name) const
    {
        const qmgl::scl::CAnimation* animation = rig.FindAnimation(name);
        return animation != nullptr ? animation->GetFrame() : -1.0f;
    }
    // Steps every animation until a once-animation over 0..lastFrame ended.
    void RunToEnd(uint16_t lastFrame = testsupport::kFinderPartShortFrames)
    {
        for (int32_t i = 0; i < layouttest::AdvancesToEnd(lastFrame) + 1; ++i)
            rig.Instance()->AdvanceFrame();
    }
    bool Visible(const char* name) const { return rig.Visible(name); }
    qmgl::scl::CPane* Pane(const char* name) const { return rig.Pane(name); }

    Layout::LayoutManager* manager = nullptr;
    Game::Player::PlayerObject* player = nullptr;
    std::unique_ptr<testsupport::ScopedFinderMissionKind> mission;
    layouttest::ScreenLayoutRig rig;
};

}  // namespace finderparts
