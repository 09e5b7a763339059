// The HP gauge control on an in-game layout: the damage bar's fall and its
// second drop, healing, the life gauge's show timers and fade, the wet and
// hide gauges with the Finder up, the disabled control, the alert blink,
// and the spirit level index of an over-full gauge.
#include "layout/finder/gauge/hp_gauge_ctrl.h"

#include <gtest/gtest.h>

#include <memory>

#include "character/character_manager.h"
#include "game/player/player_object.h"
#include "layout/finder/gauge/finder_hide_gauge.h"
#include "layout/finder/gauge/hp_gauge_parts.h"
#include "layout/layout_manager.h"
#include "prg/game/player/player_rig.h"
#include "prg/layout/layout_loader_fixture.h"
#include "prg/layout/screen_layout_rig.h"
#include "support/game/start_point_scope.h"

namespace {

using Layout::HPGaugeCtrl;
using layouttest::kNullPane;
using layouttest::kPicturePane;
using testsupport::MakePane;

constexpr float kGaugeTestStep = 0.25f;
constexpr int32_t kGaugeTestMaxLife = 1000;
constexpr int16_t kGaugeTestFillHeight = 100;

class HPGaugeCtrlTest : public layouttest::LayoutLoaderFixture {
protected:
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
        player->SetMaxLife(kGaugeTestMaxLife);
        SetLife(1.0f);

        testsupport::PaneSpec life = MakePane("life_gauge_all", kPicturePane);
        testsupport::PaneSpec base = MakePane("gauge_base", kNullPane);
        base.children = {MakePane("frame_a", kPicturePane), MakePane("frame_b", kPicturePane)};
        life.children = {base, MakePane("life_gauge_body0", kPicturePane, 20, kGaugeTestFillHeight),
                         MakePane("life_gauge_body1", kPicturePane)};
        testsupport::PaneSpec spirit = MakePane("psycho_gauge_all", kPicturePane);
        spirit.children = {MakePane("psycho_gauge_base", kPicturePane), MakePane("gauge_body", kPicturePane)};
        testsupport::PaneSpec dry = MakePane("wet_gauge0", kPicturePane);
        dry.children = {MakePane("wet_gauge_body0", kPicturePane)};
        testsupport::PaneSpec wet = MakePane("wet_gauge1", kPicturePane);
        wet.children = {MakePane("wet_gauge_body1", kPicturePane)};
        testsupport::PaneSpec wetAll = MakePane("wet_gauge_all", kPicturePane);
        wetAll.children = {dry, wet, MakePane("wet_gauge_layer0", kPicturePane),
                           MakePane("wet_gauge_layer0_full", kPicturePane)};
        testsupport::PaneSpec root = MakePane("root", kNullPane, 1280, 720);
        testsupport::PaneSpec hideBase = MakePane("R_h_gauge_base", kPicturePane);
        hideBase.children = {MakePane("R_h_gauge_01", kPicturePane)};
        testsupport::PaneSpec hide = MakePane("hide_gauge_all", kPicturePane);
        hide.children = {hideBase, MakePane("R_h_gauge_02", kPicturePane), MakePane("R_h_eff_red", kPicturePane)};
        root.children = {life, spirit, wetAll, hide, MakePane("sprit_gauge_all", kPicturePane)};
        rig.Build(0, root,
                  {layouttest::Animation("life_gauge_alert", 10, true), layouttest::Animation("life_gauge_damage", 4),
                   layouttest::Animation("life_gauge_recover", 4), layouttest::Animation("hide_gauge_caution", 4, true),
                   layouttest::Animation("hide_gauge_discovery", 4, true)});
        gauge = std::make_unique<HPGaugeCtrl>(rig.Instance());
    }
    void TearDown() override
    {
        gauge.reset();
        rig.ReleaseAll();
        Layout::LayoutManager::Destroy();
        Character::CharacterManager::Shutdown();
        Game::Player::ClearPlayerCharacter();
        testsupport::ResetPlayerSurroundings();
        LayoutLoaderFixture::TearDown();
    }
    void SetLife(float ratio) { player->GetCharacter()->hitPoints = static_cast<int32_t>(ratio * kGaugeTestMaxLife); }
    void Update(bool alert = false) { gauge->Update(kGaugeTestStep, alert); }

    Layout::LayoutManager* manager = nullptr;
    Game::Player::PlayerObject* player = nullptr;
    layouttest::ScreenLayoutRig rig;
    std::unique_ptr<HPGaugeCtrl> gauge;
};

TEST_F(HPGaugeCtrlTest, TheDamageBarFallsFasterEachUpdateAndGoesPastTheLife)
{
    Update();
    SetLife(0.6f);
    Update();
    EXPECT_NEAR(gauge->GetDamageRatio(), 1.0f, 1e-5f) << "the bar starts at the old life";
    EXPECT_NEAR(gauge->GetDamageStep(), 0.02f, 1e-5f);
    EXPECT_EQ(rig.Alpha("life_gauge_all"), 255) << "shown at once";
    float bar = 1.0f;
    float step = 0.02f;
    for (int32_t i = 0; i < 8; ++i) {
        Update();
        step *= 1.2f;
        bar -= step;
        EXPECT_NEAR(gauge->GetDamageRatio(), bar, 1e-5f) << "update " << i;
    }
    EXPECT_NEAR(gauge->GetDamageRatio(), 0.604022f, 1e-5f);
    Update();
    EXPECT_EQ(gauge->GetDamageRatio(), 0.0f) << "gone when it would pass the life";
    EXPECT_EQ(rig.Pane("life_gauge_body0")->GetHeight(), 60) << "the fill is trunc(ratio x height)";
}

TEST_F(HPGaugeCtrlTest, ASecondDropKeepsTheBarAndHealingRemovesIt)
{
    Update();
    SetLife(0.6f);
    Update();
    Update();
    const float bar = gauge->GetDamageRatio();
    SetLife(0.4f);
    Update();
    EXPECT_EQ(gauge->GetDamageRatio(), bar) << "kept where it is";
    EXPECT_NEAR(gauge->GetDamageStep(), (bar - 0.4f) / 20.0f, 1e-6f) << "the step from the bar";
    SetLife(0.5f);
    Update();
    EXPECT_EQ(gauge->GetDamageRatio(), 0.0f);
}

TEST_F(HPGaugeCtrlTest, TheLifeGaugeShowsForItsTimersThenFades)
{
    Update();
    SetLife(0.9f);
    Update();
    // 2 s at 0.25 s per update: shown for the eight updates that follow.
    for (int32_t i = 0; i < 7; ++i) {
        Update();
        EXPECT_EQ(rig.Alpha("life_gauge_all"), 255) << i;
    }
    Update();
    EXPECT_EQ(gauge->GetLifeTimer(), 0.0f);
    EXPECT_EQ(rig.Alpha("life_gauge_all"), 240) << "fades by 15";
    Update();
    EXPECT_EQ(rig.Alpha("life_gauge_all"), 225);

    player->RaiseFinder();
    Update();
    player->LowerFinder();
    Update();
    EXPECT_EQ(gauge->GetLowerTimer(), 1.0f);
    EXPECT_EQ(rig.Alpha("life_gauge_all"), 255) << "1 s after lowering";
    for (int32_t i = 0; i < 4; ++i)
        Update();
    EXPECT_EQ(gauge->GetLowerTimer(), 0.0f);
    EXPECT_EQ(rig.Alpha("life_gauge_all"), 240);

    SetLife(0.3f);
    for (int32_t i = 0; i < 20; ++i)
        Update();
    EXPECT_EQ(rig.Alpha("life_gauge_all"), 255) << "always below 0.34";
}

TEST_F(HPGaugeCtrlTest, TheFinderUpHidesWetAndDisabledShowsNothing)
{
    player->SetWetness(0.9f);
    Update();
    EXPECT_TRUE(rig.Visible("wet_gauge_all"));
    EXPECT_FALSE(rig.Visible("hide_gauge_all")) << "not mission kind 3";
    player->RaiseFinder();
    Update();
    EXPECT_FALSE(rig.Visible("wet_gauge_all"));

    player->LowerFinder();
    gauge->SetEnabled(false);
    SetLife(0.2f);
    for (int32_t i = 0; i < 20; ++i)
        Update();
    EXPECT_FALSE(rig.Visible("wet_gauge_all"));
    EXPECT_EQ(rig.Alpha("life_gauge_all"), 0) << "faded out, though low";
}

TEST_F(HPGaugeCtrlTest, TheAlertBlinksTheWetGaugeEvenWhenHidden)
{
    player->SetWetness(0.0f);
    for (int32_t i = 0; i < 20; ++i)
        Update();
    ASSERT_EQ(rig.Alpha("wet_gauge_all"), 0);
    Update(true);
    EXPECT_EQ(rig.Alpha("wet_gauge_all"), 255) << "restarts at full";
    Update(true);
    EXPECT_EQ(rig.Alpha("wet_gauge_all"), 240);
    player->SetWetness(1.0f);
    Update();
    EXPECT_TRUE(rig.Pane("wet_gauge_layer0_full")->IsVisibleInTree());
    EXPECT_FALSE(rig.Pane("wet_gauge_layer0")->IsVisibleInTree());
    player->SetWetLevel(1);
    Update();
    EXPECT_FALSE(rig.Pane("wet_gauge0")->IsVisibleInTree());
    EXPECT_TRUE(rig.Pane("wet_gauge1")->IsVisibleInTree());
}

TEST_F(HPGaugeCtrlTest, LifeDropPlaysDamageAndRecoverLeavesOnTheSecondUpdate)
{
    Update();
    SetLife(0.5f);
    Update();
    EXPECT_EQ(gauge->GetLifeGauge()->GetState(), Layout::LifeGaugeParts::kDamage);
    EXPECT_TRUE(rig.Playing("life_gauge_damage"));
    EXPECT_TRUE(rig.Pane("life_gauge_body1")->IsVisibleInTree());
    gauge->PlayLifeRecover();
    EXPECT_FALSE(gauge->IsLifeRecoverFinished());
    // The first update's seek of the alert stops the running recover, so
    // the second leaves the state, without waiting for the recover's end.
    Update();
    EXPECT_FALSE(gauge->IsLifeRecoverFinished());
    EXPECT_FALSE(rig.Pane("life_gauge_body1")->IsVisibleInTree());
    EXPECT_EQ(rig.Alpha("life_gauge_all"), 255) << "opaque while recovering";
    Update();
    EXPECT_TRUE(gauge->IsLifeRecoverFinished());
    EXPECT_EQ(gauge->GetLifeGauge()->GetState(), Layout::LifeGaugeParts::kIdle);
}

TEST_F(HPGaugeCtrlTest, InTheHideModeTheHideGaugeFollowsThePlayer)
{
    const testsupport::ScopedStartPoint point(100, testsupport::MissionStartPoint(3, 890, 0));
    manager->SetMission(100);
    ASSERT_EQ(manager->GetMissionKind(), 3);
    gauge = std::make_unique<HPGaugeCtrl>(rig.Instance());
    ASSERT_NE(gauge->GetHideGauge(), nullptr);
    player->SetHudGauge1(Game::Player::PlayerObject::GetGaugeScale() / 4);
    player->SetDiscovered(true);
    Update();
    EXPECT_TRUE(rig.Visible("hide_gauge_all"));
    EXPECT_FLOAT_EQ(rig.Pane("R_h_gauge_01")->GetScaleY(), 0.25f) << "gauge 1 over the gauge scale";
    EXPECT_TRUE(gauge->GetHideGauge()->IsCautionShown());
    EXPECT_TRUE(gauge->GetHideGauge()->IsDiscoveredShown());
    EXPECT_TRUE(rig.Playing("hide_gauge_discovery"));
    player->RaiseFinder();
    Update();
    EXPECT_FALSE(rig.Visible("hide_gauge_all")) << "hidden with the Finder up";
}

// A maximum of 0 gives an empty gauge, not NaN.
TEST_F(HPGaugeCtrlTest, AZeroSpiritMaximumReadsEmpty)
{
    player->SetMaxPsychoGauge(0);
    Update();
    EXPECT_EQ(gauge->GetSpiritGauge()->GetShown(), 0.0f);
    EXPECT_EQ(gauge->GetSpiritGauge()->GetLevelIndex(), 0);
    EXPECT_FALSE(rig.Visible("psycho_gauge_all")) << "the control keeps it hidden";
}

// The level index is trunc(ratio / 0.2); ratios past 1 would index past the
// six level animations.
TEST(SpiritLevelIndexTest, IndexStaysWithinTheSixLevels)
{
    struct Case {
        float ratio;
        int32_t index;
    };
    const Case cases[] = {{0.0f, 0}, {0.19f, 0}, {0.2f, 1}, {0.99f, 4}, {1.0f, 5}, {1.3f, 5}, {-0.5f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Layout::SpiritLevelIndex(c.ratio), c.index) << c.ratio;
}

}  // namespace
