// The status panel on a built owner layout with a player object, the
// Finder customisation and the item state: point and film digits, the
// psycho steps and an empty gauge maximum, the layouts of the mission
// kinds, the lens slots in selected order, the lens level-up, and the hide
// gauge's linear refill.
#include "layout/panel/layout_status_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "prg/layout/finder/finder_parts_fixture.h"
#include "qmgl/scl/pane/pane.h"
#include "support/layout/finder_part_panes.h"
#include "support/layout/hud_extras_layout_builder.h"

namespace {

using Layout::LayoutStatusPanel;

class LayoutStatusPanelTest : public finderparts::FinderPartsFixture {
protected:
    void SetUp() override
    {
        FinderPartsFixture::SetUp();
        player->SetMaxPsychoGauge(10000);
        player->SetPsychoGauge(0);
        Customize()->SetPartOwned(0, true);
        Customize()->SetPartEnabled(0, true);
    }
    void TearDown() override
    {
        panel.reset();
        FinderPartsFixture::TearDown();
    }
    // The owner layout of a mission kind with the panel set up on it.
    void Open(int32_t missionKind)
    {
        panel.reset();
        mission.reset();
        mission = std::make_unique<testsupport::ScopedFinderMissionKind>(manager, missionKind);
        rig.Build(0, testsupport::StatusPanelPanes(), testsupport::StatusPanelAnimations());
        panel = std::make_unique<LayoutStatusPanel>();
        panel->Setup(rig.Instance(), nullptr, "status");
    }
    // The children of a pane that show.
    std::vector<int32_t> ShownChildren(const char* name) const
    {
        std::vector<int32_t> shown;
        const qmgl::scl::CPane* pane = Pane(name);
        for (uint32_t i = 0; pane != nullptr && i < pane->GetChildCount(); ++i)
            if (testsupport::ShownItself(pane->GetChild(i)))
                shown.push_back(static_cast<int32_t>(i));
        return shown;
    }
    Math::Vector4 At(const char* name) const { return Pane(name)->GetTranslation(); }
    float ScaleY(const char* name) const { return Pane(name)->GetScaleY(); }
    void Step()
    {
        panel->Update();
        rig.Instance()->AdvanceFrame();
    }

    std::unique_ptr<LayoutStatusPanel> panel;
};

TEST_F(LayoutStatusPanelTest, PointDigitsShowOnlyThePlacesInUse)
{
    Open(0);
    struct Case {
        int32_t points;
        std::vector<int32_t> digits;  // ones first; the places shown
    };
    const Case cases[] = {{0, {0}}, {1234, {4, 3, 2, 1}}, {10, {0, 1}}, {90000005, {5, 0, 0, 0, 0, 0, 0, 9}}};
    for (const Case& c : cases) {
        Item::ItemState::GetInstance()->SetPoints(c.points);
        panel->Show(true);
        for (int32_t i = 0; i < 8; ++i) {
            const std::string name = "number_pts_0" + std::to_string(i + 1);
            const bool used = i < static_cast<int32_t>(c.digits.size());
            EXPECT_EQ(Visible(name.c_str()), used) << c.points << " place " << i;
            if (used) {
                EXPECT_EQ(ShownChildren(name.c_str()), std::vector<int32_t>{c.digits[i]}) << c.points << " place " << i;
            }
        }
    }
}

TEST_F(LayoutStatusPanelTest, FilmShowsItsTypeAndTheShotsLeft)
{
    Open(0);
    struct Case {
        int32_t film;
        int32_t shots;
        bool ones;
        bool tens;
        int32_t onesChild;
        int32_t tensChild;
    };
    const Case cases[] = {{3, 7, true, false, 7, 0}, {3, 12, true, true, 2, 1}, {0, 0, false, false, 0, 0}};
    for (const Case& c : cases) {
        Customize()->SetEquippedFilm(c.film);
        if (c.film != 0)
            Item::ItemState::GetInstance()->SetItemCount(Item::ItemState::GetItemSlotOfFilm(c.film), c.shots);
        panel->Show(false);
        EXPECT_TRUE(Visible("Film_ALL_prg"));
        const char* types[] = {"film_07", "film_14", "film_61", "film_90", "film_00"};
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(Visible(types[i]), i == c.film) << c.film << " " << types[i];
        EXPECT_EQ(Visible("number_film_01"), c.ones) << c.shots;
        EXPECT_EQ(Visible("number_film_02"), c.tens) << c.shots;
        if (c.ones) {
            EXPECT_EQ(ShownChildren("number_film_01"), std::vector<int32_t>{c.onesChild});
        }
        if (c.tens) {
            EXPECT_EQ(ShownChildren("number_film_02"), std::vector<int32_t>{c.tensChild});
        }
    }
}

TEST_F(LayoutStatusPanelTest, PsychoStepsShowTheGaugesFifthAndPlayOnAChange)
{
    Open(0);
    player->SetPsychoGauge(5000);
    panel->Show(false);
    EXPECT_TRUE(Visible("psycho_gauge_all"));
    EXPECT_TRUE(Visible("psycho_gauge_num40")) << "0.5 / 0.2 truncates to 2";
    EXPECT_FALSE(Visible("psycho_gauge_num60"));
    EXPECT_TRUE(rig.Playing("psycho_ing_40"));
    RunToEnd(testsupport::kStatusAnimationFrames);
    EXPECT_FALSE(rig.Playing("psycho_ing_40"));
    panel->RefreshPsycho();
    EXPECT_FALSE(rig.Playing("psycho_ing_40")) << "nothing changed: nothing plays";
    player->SetPsychoGauge(6100);
    panel->RefreshPsycho();
    EXPECT_TRUE(Visible("psycho_gauge_num60"));
    EXPECT_FALSE(Visible("psycho_gauge_num40"));
    EXPECT_TRUE(rig.Playing("psycho_ing_60"));
}

TEST_F(LayoutStatusPanelTest, AnEmptyGaugeMaximumReadsAsAnEmptyGauge)
{
    Open(0);
    player->SetMaxPsychoGauge(0);
    player->SetMaxLife(0);
    player->GetCharacter()->hitPoints = 0;
    // 0 / 0 would be NaN, and NaN / 0.2 has no step.
    panel->Show(false);
    EXPECT_TRUE(Visible("psycho_gauge_num0"));
    EXPECT_FLOAT_EQ(ScaleY("life_gauge_body1"), 0.0f);
    EXPECT_FLOAT_EQ(panel->GetLifeRatio(), 0.0f);
}

TEST_F(LayoutStatusPanelTest, TheTwoLensMissionsMoveTheLensesAndDropThePsychoGauge)
{
    Open(1);
    Customize()->SetBurstAbilityLevel(Game::Player::FinderCustomizeManager::kBurstAbilityInterval, 2);
    Customize()->SetBurstSelection(1);
    panel->Show(false);
    EXPECT_TRUE(Visible("Lens_ALL_prg"));
    EXPECT_FLOAT_EQ(At("Lens_ALL_prg").x, 0.0f);
    EXPECT_FLOAT_EQ(At("Lens_ALL_prg").y, -50.0f);
    EXPECT_FALSE(Visible("psycho_gauge_all"));
    EXPECT_FALSE(Visible("Lens_03"));
    EXPECT_FALSE(Visible("lens_level_frame"));
    // Position 0 shows mode 1's mark, position 1 mode 0's.
    EXPECT_TRUE(Visible("lens_ren_02"));
    EXPECT_FALSE(Visible("lens_ren_01"));
    EXPECT_TRUE(Visible("lens_ren_03"));
    EXPECT_FALSE(Visible("lens_ren_04"));
    EXPECT_TRUE(ShownChildren("lens_img_01").empty());
    EXPECT_FLOAT_EQ(At("Film_ALL_prg").x, 60.0f);
    EXPECT_TRUE(Visible("life_gauge_base_00"));
    EXPECT_FALSE(Visible("life_gauge_base"));
}

TEST_F(LayoutStatusPanelTest, HideMissionsShowThePointsAloneAndMoveTheLifeGauge)
{
    Open(3);
    player->SetHudGauge2(6000);
    player->SetHudGauge1(3000);
    panel->Show(true);
    EXPECT_FLOAT_EQ(At("Life_WET_ALL_prg").x, -11.0f);
    EXPECT_FLOAT_EQ(At("Life_WET_ALL_prg").y, -84.0f);
    EXPECT_FALSE(Visible("Film_ALL_prg"));
    EXPECT_FALSE(Visible("Lens_ALL_prg"));
    EXPECT_FALSE(Visible("psycho_gauge_all"));
    EXPECT_FLOAT_EQ(At("Pts_ALL_prg").x, 174.0f);
    EXPECT_FLOAT_EQ(At("Pts_ALL_prg").y, -30.0f);
    EXPECT_TRUE(Visible("pts_base_wave_prg"));
    EXPECT_FALSE(Visible("pts_base"));
    EXPECT_TRUE(Visible("hide_gauge_all"));
    EXPECT_FLOAT_EQ(ScaleY("R_h_gauge_01"), 0.3f);
    EXPECT_FLOAT_EQ(ScaleY("R_h_gauge_02"), 0.6f);
    EXPECT_FLOAT_EQ(panel->GetHideRatio(), 0.6f);
}

TEST_F(LayoutStatusPanelTest, TheSelectedSlotComesFirst)
{
    Open(0);
    Customize()->SetLensInSlot(0, 4);
    Customize()->SetLensInSlot(1, 9);
    Customize()->SetLensInSlot(2, 2);
    Customize()->SetLensLevel(9, 2);
    Customize()->SetSelectedLensSlot(1);
    panel->Show(false);
    EXPECT_FLOAT_EQ(At("Lens_ALL_prg").y, 0.0f);
    // Positions 0, 1, 2 show slots 1, 2, 0.
    EXPECT_EQ(ShownChildren("lens_img_01"), std::vector<int32_t>{9});
    EXPECT_EQ(ShownChildren("lens_img_00"), std::vector<int32_t>{2});
    EXPECT_EQ(ShownChildren("lens_img_02"), std::vector<int32_t>{4});
    // Lens 9 at level 2 in colour group 2: marks 1 and 2 of position 0.
    EXPECT_TRUE(Visible("lens_level_03"));
    EXPECT_TRUE(Visible("lens_level_02"));
    EXPECT_FALSE(Visible("lens_level_01"));
    EXPECT_EQ(ShownChildren("lens_level_03"), std::vector<int32_t>{2});
    EXPECT_FALSE(Visible("lens_frame_ren"));

    Customize()->SetLensInSlot(0, -1);
    panel->RefreshLens();
    EXPECT_FALSE(Visible("lens_img_02")) << "an empty slot hides its image";
    EXPECT_FALSE(Visible("lens_level_08"));
}

TEST_F(LayoutStatusPanelTest, LensLevelUpLightsTheSlotHoldingTheLensAndIgnoresOtherIds)
{
    Open(0);
    Customize()->SetLensInSlot(0, 4);
    Customize()->SetLensInSlot(1, 9);
    Customize()->SetLensInSlot(2, -1);
    Customize()->SetLensLevel(9, 2);
    Customize()->SetSelectedLensSlot(0);
    panel->Show(true);
    // -1 would match the empty slot and read the effect table before its start.
    for (int32_t lens : {-1, 12, 7}) {
        panel->PlayLensLevelUp(lens);
        EXPECT_FALSE(rig.Playing("LEVELUP_LENS")) << lens;
    }
    panel->PlayLensLevelUp(9);
    EXPECT_TRUE(rig.Playing("LEVELUP_LENS"));
    EXPECT_FALSE(Visible("Pts_ALL"));
    EXPECT_TRUE(Visible("lens_blue_01_eff_20")) << "lens 9 at position 1";
    EXPECT_FALSE(Visible("lens_blue_01_eff_08"));
    EXPECT_TRUE(Visible("lens_lvup_eff_05"));
    EXPECT_TRUE(Visible("lens_lvup_eff_04"));
    EXPECT_FALSE(Visible("lens_lvup_eff_00")) << "level 2 lights two level effects";
    EXPECT_EQ(panel->GetState(), LayoutStatusPanel::kEntering) << "the level-up keeps the state";
}

TEST_F(LayoutStatusPanelTest, TheHideGaugeFillsLinearlyOverTheAnimationsFrameCountThenHolds)
{
    Open(3);
    player->SetHudGauge2(4000);
    panel->Show(false);
    RunToEnd(testsupport::kStatusAnimationFrames);
    panel->Update();
    ASSERT_EQ(panel->GetState(), LayoutStatusPanel::kShown);
    ASSERT_FLOAT_EQ(panel->GetHideRatio(), 0.4f);
    panel->PlayHideRecovery();
    EXPECT_TRUE(panel->IsBusy());
    EXPECT_TRUE(Visible("R_h_eff_white"));
    constexpr int32_t kSteps = testsupport::kStatusHideRecoveryFrames;
    for (int32_t k = 1; k <= kSteps; ++k) {
        Step();
        EXPECT_NEAR(ScaleY("R_h_gauge_02"), 0.4f + 0.6f * static_cast<float>(k) / kSteps, 1e-5) << k;
    }
    EXPECT_NEAR(ScaleY("R_h_gauge_02"), 1.0f, 1e-5);
    // The animation runs twice as many steps; the gauge stays full.
    int32_t held = 0;
    while (panel->GetState() == LayoutStatusPanel::kHideRecovery && held < 200) {
        Step();
        EXPECT_FLOAT_EQ(ScaleY("R_h_gauge_02"), 1.0f);
        ++held;
    }
    EXPECT_EQ(panel->GetState(), LayoutStatusPanel::kShown);
    EXPECT_EQ(kSteps + held, layouttest::AdvancesToEnd(kSteps) + 1);
}

TEST_F(LayoutStatusPanelTest, RecoveriesReturnToShownWhenTheirAnimationEnds)
{
    Open(0);
    player->GetCharacter()->hitPoints = kPlayerMaxLife / 2;
    panel->Show(false);
    RunToEnd(testsupport::kStatusAnimationFrames);
    panel->Update();
    ASSERT_EQ(panel->GetState(), LayoutStatusPanel::kShown);
    player->GetCharacter()->hitPoints = kPlayerMaxLife * 3 / 4;
    panel->PlayLifeRecovery();
    EXPECT_EQ(panel->GetState(), LayoutStatusPanel::kLifeRecovery);
    EXPECT_FLOAT_EQ(ScaleY("life_gauge_body0"), 0.5f) << "the old life";
    EXPECT_FLOAT_EQ(ScaleY("life_gauge_body1"), 0.75f);
    EXPECT_FLOAT_EQ(ScaleY("life_gauge_body2"), 0.75f);
    RunToEnd(testsupport::kStatusAnimationFrames);
    panel->Update();
    EXPECT_EQ(panel->GetState(), LayoutStatusPanel::kShown);

    player->SetWetness(0.25f);
    panel->PlayWetRecovery();
    EXPECT_EQ(panel->GetState(), LayoutStatusPanel::kWetRecovery);
    EXPECT_TRUE(rig.Playing("WET_GAUGE_HEAL")) << "the blue gauge shows";
    EXPECT_FLOAT_EQ(ScaleY("wet_gauge_body0"), 0.25f);
    RunToEnd(testsupport::kStatusAnimationFrames);
    panel->Update();
    EXPECT_EQ(panel->GetState(), LayoutStatusPanel::kShown);

    panel->Hide(false);
    EXPECT_EQ(panel->GetState(), LayoutStatusPanel::kLeaving);
    RunToEnd(testsupport::kStatusAnimationFrames);
    panel->Update();
    EXPECT_EQ(panel->GetState(), LayoutStatusPanel::kHidden);
    EXPECT_FALSE(panel->IsBusy());
}

}  // namespace
