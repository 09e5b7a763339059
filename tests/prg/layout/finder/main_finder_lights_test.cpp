// The hide mode's lamps: the white light follows the charge (held by the
// kind-3 Finder's hold flag), the charge lamp a burst or a special shot,
// the special lamp a special shot; all three start again whenever the
// Finder is down, the photo phase runs or the HUD is reset.
#include <gtest/gtest.h>

#include "layout/finder/main_finder_layout.h"
#include "prg/layout/finder/main_finder_rig.h"

namespace {

using Layout::FinderHudState;
using Layout::MainFinderLayout;

FinderHudState Lights(float charge, int32_t grade = 0)
{
    FinderHudState state = Layout::InitialFinderHudState();
    state.charge = charge;
    state.grade = grade;
    return state;
}

class MainFinderLightsTest : public findertest::MainFinderFixture {
protected:
    void SetUp() override
    {
        MainFinderFixture::SetUp();
        made = Make(3);
        SetFinderUp(true);
    }
    // Feeds the state until `done` holds (or a bound is reached).
    template <class Done>
    int32_t FeedUntil(const FinderHudState& state, Done done)
    {
        int32_t frames = 0;
        for (; frames < 200 && !done(); ++frames)
            Feed(state);
        EXPECT_LT(frames, 200);
        return frames;
    }

    MainFinderLayout* made = nullptr;
};

TEST_F(MainFinderLightsTest, TheWhiteLightTurnsOnWithAFullChargeAndOffBelowIt)
{
    Feed(Lights(0.5f));
    EXPECT_EQ(made->GetLightState(), 1) << "off";
    EXPECT_FALSE(rig->Shown("R_light_white"));
    EXPECT_FALSE(rig->Shown("CHARGE_ALL"));
    EXPECT_FALSE(rig->Shown("MORROW_ALL"));
    EXPECT_TRUE(rig->recorder.IsPlaying("light_normal_loop"));
    EXPECT_TRUE(rig->recorder.IsPlaying("light_max_loop"));
    EXPECT_TRUE(rig->recorder.IsPlaying("light_morrow_loop"));

    Feed(Lights(1.0f));
    EXPECT_EQ(made->GetLightState(), 2) << "turning on";
    EXPECT_TRUE(rig->Shown("R_light_white"));
    EXPECT_TRUE(rig->recorder.IsPlaying("light_in"));
    FeedUntil(Lights(1.0f), [&] { return made->GetLightState() == 3; });
    EXPECT_FALSE(rig->recorder.IsPlaying("light_in"));

    // The hold flag keeps it on below a full charge.
    FinderHudState held = Lights(0.5f);
    held.altShutterFired = 1;
    Feed(held);
    EXPECT_EQ(made->GetLightState(), 3);

    Feed(Lights(0.5f));
    EXPECT_EQ(made->GetLightState(), 4) << "turning off";
    EXPECT_TRUE(rig->recorder.IsPlaying("light_out"));
    FeedUntil(Lights(0.5f), [&] { return made->GetLightState() == 1; });
    EXPECT_FALSE(rig->Shown("R_light_white"));
}

TEST_F(MainFinderLightsTest, AFullChargeAtTheStartGoesStraightToOn)
{
    Feed(Lights(1.0f));
    EXPECT_EQ(made->GetLightState(), 3);
    EXPECT_TRUE(rig->Shown("R_light_white"));
}

TEST_F(MainFinderLightsTest, TheChargeLampFollowsABurstOrASpecialShot)
{
    FinderHudState burst = Lights(0.5f);
    burst.altChargeRatio = 1.0f;
    burst.altChargePoints = 1;
    FinderHudState noPoints = burst;
    noPoints.altChargePoints = 0;
    Feed(noPoints);
    EXPECT_EQ(made->GetChargeLampState(), 0) << "a full ratio without a burst value";

    Feed(burst);
    EXPECT_EQ(made->GetChargeLampState(), 1);
    EXPECT_TRUE(rig->Shown("CHARGE_ALL"));
    EXPECT_TRUE(rig->recorder.IsPlaying("light_max_in"));
    Feed(burst);
    EXPECT_EQ(made->GetChargeLampState(), 2) << "on once its animation reports playing";
    Feed(Lights(0.5f));
    EXPECT_EQ(made->GetChargeLampState(), 0);
    EXPECT_FALSE(rig->Shown("CHARGE_ALL"));

    Feed(Lights(1.0f, 3));
    EXPECT_EQ(made->GetChargeLampState(), 1) << "a special shot lights it too";
    Feed(Lights(0.5f, 3));
    Feed(Lights(0.5f, 3));
    EXPECT_EQ(made->GetChargeLampState(), 0) << "a special shot needs the full charge";
}

TEST_F(MainFinderLightsTest, TheSpecialLampTurnsOnAndOffWithASpecialShot)
{
    Feed(Lights(1.0f, 3));
    EXPECT_EQ(made->GetMorrowLampState(), 1);
    EXPECT_TRUE(rig->Shown("MORROW_ALL"));
    EXPECT_TRUE(rig->recorder.IsPlaying("light_morrow_in"));
    FeedUntil(Lights(1.0f, 3), [&] { return made->GetMorrowLampState() == 2; });
    Feed(Lights(1.0f, 0));
    EXPECT_EQ(made->GetMorrowLampState(), 3);
    EXPECT_TRUE(rig->recorder.IsPlaying("light_morrow_out"));
    FeedUntil(Lights(1.0f, 0), [&] { return made->GetMorrowLampState() == 0; });
    EXPECT_FALSE(rig->Shown("MORROW_ALL"));
}

TEST_F(MainFinderLightsTest, TheMachinesStartAgainOnLoweringThePhotoPhaseAndReset)
{
    Feed(Lights(1.0f, 3));
    ASSERT_NE(made->GetLightState(), 0);
    ASSERT_NE(made->GetMorrowLampState(), 0);
    Feed(Lights(1.0f, 3), true);
    EXPECT_EQ(made->GetLightState(), 0) << "the photo phase";
    EXPECT_EQ(made->GetChargeLampState(), 0);
    EXPECT_EQ(made->GetMorrowLampState(), 0);

    Feed(Lights(1.0f, 3));
    Feed(Lights(1.0f, 3));
    ASSERT_EQ(made->GetChargeLampState(), 2);
    SetFinderUp(false);
    Feed(Lights(1.0f, 3));
    EXPECT_EQ(made->GetChargeLampState(), 1) << "lowered: back to 0, then run from there";
    EXPECT_EQ(made->GetDrawState(), Layout::FinderLayout::kDrawNothing);

    SetFinderUp(true);
    Feed(Lights(1.0f, 3));
    ASSERT_TRUE(rig->Shown("CHARGE_ALL"));
    made->Reset();
    EXPECT_EQ(made->GetLightState(), 0);
    EXPECT_EQ(made->GetMorrowLampState(), 0);
    EXPECT_FALSE(rig->Shown("CHARGE_ALL"));
    EXPECT_FALSE(rig->Shown("MORROW_ALL"));
}

}  // namespace
