// The main Finder layout over a Finder screen layout built in memory, with
// a layout manager reporting the mission kind, a player whose Finder is up
// or down, and a frame record to queue into.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "character/character_manager.h"
#include "game/player/player_object.h"
#include "graphics/frame/render_frame.h"
#include "layout/layout_manager.h"
#include "layout/finder/finder_capture_frame.h"
#include "layout/finder/finder_controller.h"
#include "layout/finder/finder_lens_selecter.h"
#include "layout/finder/finder_reticle.h"
#include "layout/finder/finder_target_counter.h"
#include "layout/finder/gauge/finder_enemy_hp_gauge.h"
#include "layout/finder/gauge/finder_film_gauge.h"
#include "layout/finder/gauge/finder_hide_gauge.h"
#include "layout/finder/gauge/finder_life_gauge.h"
#include "layout/finder/gauge/finder_spirit_gauge.h"
#include "layout/finder/gauge/finder_wet_gauge.h"
#include "layout/finder/main_finder_layout.h"
#include "prg/game/player/player_rig.h"
#include "prg/layout/layout_loader_fixture.h"
#include "support/layout/finder_layout_builder.h"
#include "support/game/start_point_scope.h"

namespace findertest {

// The start point whose record names the test's mission kind.
constexpr int32_t kFinderTestMission = 100;

// The Finder layout kind of a mission kind.
constexpr int32_t FinderKindOf(int32_t missionKind)
{
    return missionKind == 3 ? testsupport::kHideFinderLayoutKind
                            : missionKind == 1 ? testsupport::kTwoLensFinderLayoutKind : testsupport::kFinderLayoutKind;
}

// Every part holder in order, by name (null parts included).
inline std::vector<std::pair<const char*, const Layout::LayoutParts*>> Holders(const Layout::MainFinderLayout& hud)
{
    return {{"capture", hud.GetCaptureFrame()}, {"centre", hud.GetCenterCircle()}, {"reticle", hud.GetReticle()},
            {"lamp", hud.GetLamp()},           {"life", hud.GetLifeGauge()},      {"spirit", hud.GetSpiritGauge()},
            {"enemy", hud.GetEnemyGauge()},    {"counter", hud.GetTargetCounter()}, {"wet", hud.GetWetGauge()},
            {"lens", hud.GetLensSelector()},   {"film", hud.GetFilmGauge()},      {"hide", hud.GetHideGauge()},
            {"controller", hud.GetController()}};
}

// The parts that exist, by holder order.
inline std::vector<std::string> ExistingParts(const Layout::MainFinderLayout& hud)
{
    std::vector<std::string> names;
    for (const auto& [name, part] : Holders(hud))
        if (part != nullptr)
            names.push_back(name);
    return names;
}

class MainFinderFixture : public layouttest::LayoutLoaderFixture {
protected:
    void SetUp() override
    {
        LayoutLoaderFixture::SetUp();
        testsupport::ResetPlayerSurroundings();
        Character::CharacterManager::Initialize();
        manager = Layout::LayoutManager::Create();
        Layout::FinderLayout::SetDisplayMode(Layout::FinderLayout::kDefaultDisplayMode);
    }
    void TearDown() override
    {
        DropLayout();
        point.reset();
        Layout::LayoutManager::Destroy();
        Character::CharacterManager::Shutdown();
        Game::Player::ClearPlayerCharacter();
        testsupport::ResetPlayerSurroundings();
        // The display mode is the process's: the next test finds the default.
        Layout::FinderLayout::SetDisplayMode(Layout::FinderLayout::kDefaultDisplayMode);
        frame.reset();
        LayoutLoaderFixture::TearDown();
    }

    void SetMissionKind(int32_t missionKind)
    {
        point.reset();
        point = std::make_unique<testsupport::ScopedStartPoint>(kFinderTestMission,
                                                                testsupport::MissionStartPoint(missionKind, 890, 0));
        manager->SetMission(kFinderTestMission);
        ASSERT_EQ(manager->GetMissionKind(), missionKind);
    }
    // The layout of the mission kind on a fresh screen layout; `filler`
    // panes make it larger.
    Layout::MainFinderLayout* Make(int32_t missionKind, int32_t filler = 0, bool fillerFirst = false)
    {
        SetMissionKind(missionKind);
        DropLayout();
        rig = std::make_unique<testsupport::FinderLayoutRig>();
        rig->Build(FinderKindOf(missionKind), filler, fillerFirst);
        hud = std::make_unique<Layout::MainFinderLayout>(rig->Instance());
        return hud.get();
    }
    // The layout of the mission kind read from a layout package.
    Layout::MainFinderLayout* MakeFrom(int32_t missionKind, const std::vector<uint8_t>& package)
    {
        SetMissionKind(missionKind);
        DropLayout();
        rig = std::make_unique<testsupport::FinderLayoutRig>();
        rig->Load(package);
        hud = std::make_unique<Layout::MainFinderLayout>(rig->Instance());
        return hud.get();
    }
    // The HUD, then its screen layout, which leaves through the render
    // side's passes before the memory it was built in goes.
    void DropLayout()
    {
        hud.reset();
        if (rig == nullptr)
            return;
        rig->Release();
        for (int i = 0; i < 8; ++i) {
            queue->ProcessGraphics(nullptr);
            queue->ProcessData();
        }
        rig.reset();
    }
    // A player of the kind (made on first use) with the Finder up or down.
    void SetFinderUp(bool up, int32_t playerKind = 0)
    {
        if (player == nullptr) {
            Character::CharacterObject* character =
                Character::CharacterManager::CreateCharacter(Game::Player::GetPlayableCharacterType(playerKind), 1, 0);
            ASSERT_NE(character, nullptr);
            player = Game::Player::CreatePlayerObject(playerKind, character);
            ASSERT_NE(player, nullptr);
        }
        if (up)
            player->RaiseFinder();
        else
            player->LowerFinder();
    }
    // One frame of the feed: the record, then the update.
    void Feed(const Layout::FinderHudState& state, bool photoPhase = false)
    {
        hud->SetHudState(state);
        hud->UpdateHud(photoPhase);
        rig->recorder.Record();
    }
    Graphics::RenderFrame* Frame()
    {
        if (frame == nullptr)
            frame = std::make_unique<Graphics::RenderFrame>();
        return frame.get();
    }

    Layout::LayoutManager* manager = nullptr;
    Game::Player::PlayerObject* player = nullptr;
    std::unique_ptr<testsupport::ScopedStartPoint> point;
    std::unique_ptr<testsupport::FinderLayoutRig> rig;
    std::unique_ptr<Layout::MainFinderLayout> hud;
    std::unique_ptr<Graphics::RenderFrame> frame;
};

}  // namespace findertest
