// The lens selector: slots by position from the selected one, lamps by the
// spirit against the lens cost, turns that ignore requests until they end,
// the use animation after the shot, and the two-lens missions.
#include "layout/finder/finder_lens_selecter.h"

#include "game/finder/finder_state.h"
#include "layout/finder/finder_lens_parts.h"
#include "layout/finder/main_finder_layout.h"
#include "prg/game/finder/finder_rig.h"
#include "prg/layout/finder/finder_parts_fixture.h"

namespace {

using Layout::FinderHudState;
using Layout::FinderLensParts;
using Layout::FinderLensSelecter;

// Lenses 0 and 3 cost 2000 at every level, lens 1 costs 4000.
constexpr int32_t kLensCost2000 = 0;
constexpr int32_t kLensCost4000 = 1;

class FinderLensSelecterTest : public finderparts::FinderPartsFixture {
protected:
    void Equip(int32_t lens0, int32_t lens1, int32_t lens2, int32_t selected)
    {
        Customize()->SetPartOwned(0, true);
        Customize()->SetPartEnabled(0, true);
        Customize()->SetLensInSlot(0, lens0);
        Customize()->SetLensInSlot(1, lens1);
        Customize()->SetLensInSlot(2, lens2);
        Customize()->SetSelectedLensSlot(selected);
    }
    static FinderHudState Spirit(float ratio)
    {
        FinderHudState state;
        state.psychoGauge = ratio;
        return state;
    }
    static FinderLensParts* LensAt(const FinderLensSelecter& selecter, int32_t position)
    {
        return selecter.GetSlotPart(position) != nullptr ? selecter.GetSlotPart(position)->GetLensParts() : nullptr;
    }
};

TEST_F(FinderLensSelecterTest, TheSelectedSlotComesFirst)
{
    Build();
    Equip(kLensCost2000, kLensCost4000, -1, 1);
    FinderLensSelecter selecter(Instance());
    ASSERT_EQ(selecter.GetSlotPartCount(), 3);
    const int32_t expected[] = {1, 2, 0};
    for (int32_t position = 0; position < 3; ++position) {
        EXPECT_EQ(selecter.GetSlotPart(position)->GetPosition(), position);
        EXPECT_EQ(selecter.GetSlotPart(position)->GetSlot(), expected[position]) << position;
        EXPECT_EQ(LensAt(selecter, position)->GetSlot(), expected[position]) << position;
        EXPECT_EQ(LensAt(selecter, position)->GetState(), FinderLensParts::kOff);
    }
    EXPECT_EQ(selecter.GetSlotPart(0)->GetRootPane(), Pane("icon_slot_00"));
}

TEST_F(FinderLensSelecterTest, TheLampLightsWhenTheSpiritCoversTheCost)
{
    Build();
    Equip(kLensCost2000, kLensCost4000, -1, 0);
    FinderLensSelecter selecter(Instance());
    FinderLensParts* lens = LensAt(selecter, 0);
    selecter.Update(Spirit(0.19f));
    EXPECT_EQ(lens->GetState(), FinderLensParts::kOff);
    selecter.Update(Spirit(0.20f));
    EXPECT_EQ(lens->GetState(), FinderLensParts::kSwitchingOn);
    EXPECT_EQ(Running("lens_on_00"), 1);
    selecter.Update(Spirit(0.20f));
    EXPECT_EQ(lens->GetState(), FinderLensParts::kSwitchingOn) << "while lens_on_00 runs";
    RunToEnd();
    selecter.Update(Spirit(0.20f));
    EXPECT_EQ(lens->GetState(), FinderLensParts::kLit);
    EXPECT_EQ(Running("lens_loop_00"), 1);
    selecter.Update(Spirit(0.19f));
    EXPECT_EQ(lens->GetState(), FinderLensParts::kOff);
    EXPECT_EQ(Running("lens_off_00"), 1);
    EXPECT_EQ(Running("lens_loop_00"), 0);
}

TEST_F(FinderLensSelecterTest, ASpiritBelowEmptyCoversNoCost)
{
    Build();
    Equip(kLensCost2000, kLensCost4000, -1, 0);
    FinderLensSelecter selecter(Instance());
    selecter.Update(Spirit(-0.5f));
    EXPECT_EQ(LensAt(selecter, 0)->GetState(), FinderLensParts::kOff);
    EXPECT_EQ(Running("lens_on_00"), 0);
}

TEST_F(FinderLensSelecterTest, AnEmptySlotHidesTheIconAndStillLights)
{
    Build();
    Equip(-1, kLensCost4000, -1, 0);
    Customize()->SetLensLevel(kLensCost4000, 2);
    FinderLensSelecter selecter(Instance());
    FinderLensParts* lens = LensAt(selecter, 0);
    EXPECT_FALSE(lens->HasLens());
    EXPECT_FALSE(Visible("lens_icon_dummy_00")) << "the icon's children are hidden";
    for (const char* pip : {"slot_00_lens_level_00", "slot_00_lens_level_01", "slot_00_lens_level_02"})
        EXPECT_FALSE(Visible(pip)) << pip;
    EXPECT_TRUE(Visible("lens_frame_00"));
    selecter.Update(Spirit(0.0f));
    RunToEnd();
    selecter.Update(Spirit(0.0f));
    EXPECT_EQ(lens->GetState(), FinderLensParts::kLit) << "a cost of 0 is always covered";

    FinderLensParts* held = LensAt(selecter, 1);
    EXPECT_TRUE(held->HasLens());
    EXPECT_TRUE(Visible("lens_icon_dummy_01"));
    const qmgl::scl::CLayout* layout = rig.Instance()->GetLayout();
    EXPECT_EQ(testsupport::FinderPaneTexture(layout, "lens_icon_dummy_01", {"lens_blue_02"}), "lens_blue_02");
    EXPECT_EQ(testsupport::FinderPaneTexture(layout, "lens_icon_dummy_r_01", {"lens_blue_02"}), "lens_blue_02");
    // Level 2: two pips in the colour of the lens group.
    EXPECT_TRUE(Visible("slot_01_lens_level_00"));
    EXPECT_TRUE(Visible("slot_01_lens_level_01"));
    EXPECT_FALSE(Visible("slot_01_lens_level_02"));
    EXPECT_EQ(testsupport::FinderPaneTexture(layout, "slot_01_lens_level_00", {"lens_level_blue", "lens_level_red"}),
              "lens_level_blue");
}

TEST_F(FinderLensSelecterTest, ARequestWhileTurningIsIgnoredAndTheIconsThenJump)
{
    Build();
    Equip(kLensCost2000, kLensCost4000, -1, 0);
    FinderLensSelecter selecter(Instance());
    selecter.Update(Spirit(0.5f));
    Customize()->SetSelectedLensSlot(1);
    FinderHudState right = Spirit(0.5f);
    right.nextLens = 1;
    selecter.Update(right);
    EXPECT_TRUE(selecter.IsChanging());
    EXPECT_EQ(selecter.GetSelected(), 1);
    EXPECT_EQ(Running("lens_change_R"), 1);
    FinderHudState left = Spirit(0.5f);
    left.previousLens = 1;
    selecter.Update(left);
    EXPECT_EQ(Running("lens_change_L"), 0) << "ignored while turning";
    EXPECT_EQ(selecter.GetSlotPart(0)->GetSlot(), 0) << "the slots stay until the turn ends";
    RunToEnd();
    selecter.Update(Spirit(0.5f));
    EXPECT_FALSE(selecter.IsChanging());
    EXPECT_EQ(selecter.GetSlotPart(0)->GetSlot(), 1);
    selecter.Update(Spirit(0.5f));
    EXPECT_EQ(LensAt(selecter, 0)->GetState(), FinderLensParts::kLit) << "4000 is covered: straight to lit";
    EXPECT_EQ(LensAt(selecter, 1)->GetState(), FinderLensParts::kLit) << "the empty slot costs nothing";
    EXPECT_EQ(LensAt(selecter, 2)->GetState(), FinderLensParts::kLit);
}

TEST_F(FinderLensSelecterTest, TheUseAnimationFollowsTheEndOfTheShot)
{
    Build();
    Equip(kLensCost2000, -1, -1, 0);
    FinderLensSelecter selecter(Instance());
    FinderHudState shot;
    shot.lensShot = 1;
    selecter.Update(shot);
    EXPECT_EQ(Running("lens_use"), 0) << "not when the shot starts";
    selecter.Update(FinderHudState{});
    EXPECT_EQ(Running("lens_use"), 1);
}

TEST_F(FinderLensSelecterTest, TheTwoLensMissionsSwitchOnlyForwards)
{
    Build(Layout::kFinderTwoLensMissionKind);
    Customize()->SetBurstSelection(1);  // the long burst, not yet available
    FinderLensSelecter selecter(Instance());
    EXPECT_EQ(selecter.GetSlotPartCount(), 0) << "no slot parts";
    EXPECT_EQ(selecter.GetSelected(), 1);
    EXPECT_TRUE(Visible("lens_icon_00"));
    EXPECT_FALSE(Visible("lens_icon_01")) << "the second mode is not available";
    EXPECT_FLOAT_EQ(Frame("lens_change_R"), testsupport::kFinderPartShortFrames) << "mode 1 rests at its end";

    FinderHudState left;
    left.previousLens = 1;
    selecter.Update(left);
    EXPECT_FALSE(selecter.IsChanging()) << "left does nothing";
    EXPECT_EQ(Running("lens_change_L"), 0);
    EXPECT_EQ(Running("lens_change_R"), 0);

    Customize()->SetBurstSelection(0);
    FinderHudState right;
    right.nextLens = 1;
    selecter.Update(right);
    EXPECT_TRUE(selecter.IsChanging());
    EXPECT_EQ(Running("lens_change_L"), 1) << "mode 0 turns with lens_change_L";
    RunToEnd();
    selecter.Update(FinderHudState{});
    EXPECT_FALSE(selecter.IsChanging());

    FinderHudState shot;
    shot.burstRunning = 0x100;  // only the low byte counts
    selecter.Update(shot);
    shot.burstRunning = 1;
    selecter.Update(shot);
    selecter.Update(FinderHudState{});
    EXPECT_EQ(Running("lens_use_8"), 1) << "mode 0 uses lens_use_8";
}

// The two lens modes are the burst Finder's two bursts: its lens keys turn
// the selection, and the two-lens selector shows what they turned to.
TEST_F(FinderLensSelecterTest, TheBurstFindersLensKeysTurnTheTwoLensSelector)
{
    using Game::Player::FinderCustomizeManager;
    Build(Layout::kFinderTwoLensMissionKind);
    FinderLensSelecter selecter(Instance());
    EXPECT_EQ(selecter.GetSelected(), 0) << "the short burst";
    EXPECT_TRUE(Visible("lens_icon_00"));
    EXPECT_FALSE(Visible("lens_icon_01")) << "no long burst below interval level 2";
    Customize()->SetBurstAbilityLevel(FinderCustomizeManager::kBurstAbilityInterval, 2);
    selecter.Rebuild();
    EXPECT_TRUE(Visible("lens_icon_01")) << "the long burst can start";

    findertest::ScriptedFinderIo io;
    Layout::MainFinderLayout hud(nullptr);  // no parts: never busy
    Game::Player::FinderState& finder = player->GetFinder();
    finder.SetMode(Game::Player::kFinderModeBurst);
    finder.hudLayout = &hud;
    io.Press(Game::Player::kActionNextLens);
    finder.UpdateTargetsAndTrigger(player, 1.0f / 60.0f);
    ASSERT_TRUE(finder.nextLens);
    FinderHudState right;
    right.nextLens = 1;
    selecter.Update(right);
    EXPECT_EQ(selecter.GetSelected(), 1);
    EXPECT_EQ(Running("lens_change_R"), 1) << "mode 1 turns with lens_change_R";
    finder.hudLayout = nullptr;
}

}  // namespace
