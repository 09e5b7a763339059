// The spirit gauge: the level animations by fifths (an over-full gauge
// stays on the last level), the lens cost marker, and the hide mode's
// burst states.
#include "layout/finder/gauge/finder_spirit_gauge.h"

#include "prg/layout/finder/finder_parts_fixture.h"

namespace {

using Layout::FinderHudState;
using Layout::FinderSpiritGauge;

class FinderSpiritGaugeTest : public finderparts::FinderPartsFixture {
protected:
    static FinderHudState Spirit(float ratio)
    {
        FinderHudState state;
        state.psychoGauge = ratio;
        return state;
    }
    void EquipLens(int32_t lens)
    {
        Customize()->SetPartOwned(0, true);
        Customize()->SetPartEnabled(0, true);
        Customize()->SetLensInSlot(0, lens);
        Customize()->SetSelectedLensSlot(0);
    }
};

TEST_F(FinderSpiritGaugeTest, TheLevelFollowsTheFifthsOfTheGauge)
{
    struct Case {
        float ratio;
        int32_t index;
        const char* level;
    };
    // 1.3 would index past the six levels: it stays on the last.
    const Case cases[] = {{0.2f, 1, "psycho_ing_20"}, {1.0f, 5, "psycho_ing_100"}, {1.3f, 5, "psycho_ing_100"}};
    for (const Case& c : cases) {
        Build();
        FinderSpiritGauge gauge(Instance());
        gauge.Update(Spirit(c.ratio));
        EXPECT_EQ(gauge.GetLevelIndex(), c.index) << c.ratio;
        EXPECT_EQ(Step("psycho_ing_0"), 0.0f) << "the old level is held at speed 0";
        gauge.Update(Spirit(c.ratio));
        EXPECT_EQ(Running(c.level), 1) << c.ratio;
        EXPECT_FLOAT_EQ(Frame("psycho_gauge_anim"), std::min(c.ratio, 1.0f) * testsupport::kFinderPartGaugeFrames)
            << c.ratio;
    }
}

TEST_F(FinderSpiritGaugeTest, TheCostMarkerMovesWithTheSelectedLens)
{
    Build();
    EquipLens(0);  // 2000
    FinderSpiritGauge gauge(Instance());
    gauge.Update(Spirit(0.5f));
    EXPECT_EQ(gauge.GetShownCost(), 2000u);
    EXPECT_FLOAT_EQ(Frame("cost_sign_base"), 20.0f);
    RunToEnd();
    EquipLens(1);  // 4000
    gauge.Update(Spirit(0.5f));
    EXPECT_FLOAT_EQ(Frame("cost_sign_base"), 40.0f);
    EXPECT_EQ(Running("cost_up"), 1);
    RunToEnd();
    Customize()->SetPartEnabled(0, false);
    gauge.Update(Spirit(0.5f));
    EXPECT_EQ(gauge.GetShownCost(), 0u) << "without part 0 the cost is 0";
    EXPECT_FLOAT_EQ(Frame("cost_sign_base"), 0.0f);
    EXPECT_EQ(Running("cost_down"), 1);
}

TEST_F(FinderSpiritGaugeTest, TheHideModeRunsTheBurstStates)
{
    Build(Layout::kFinderHideMissionKind);
    FinderSpiritGauge gauge(Instance());
    EXPECT_EQ(gauge.GetRootPane(), Pane("sprit_gauge_all"));
    FinderHudState state;
    state.altChargeRatio = 0.5f;
    gauge.Update(state);
    EXPECT_EQ(gauge.GetHideState(), 0) << "no burst yet";
    state.altChargePoints = 1;
    gauge.Update(state);
    EXPECT_EQ(gauge.GetHideState(), 1);
    EXPECT_EQ(Running("spirit_gauge_eff"), 1);
    EXPECT_TRUE(Visible("spirit_gauge_eff0"));
    EXPECT_FLOAT_EQ(Pane("spirit_gauge_boddy1")->GetScaleX(), 0.5f);
    state.altChargeRatio = 1.0f;
    gauge.Update(state);
    EXPECT_EQ(gauge.GetHideState(), 2);
    EXPECT_EQ(Running("spirit_gauge_full"), 1);
    RunToEnd();
    gauge.Update(state);
    EXPECT_EQ(gauge.GetHideState(), 3);
    EXPECT_EQ(Running("spirit_gauge_use"), 1);
    state.altChargeRatio = 0.0f;
    gauge.Update(state);
    EXPECT_EQ(gauge.GetHideState(), 0);
    EXPECT_FALSE(Visible("spirit_gauge_eff0"));
    EXPECT_EQ(gauge.GetShownCost(), 0u) << "no cost marker in the hide mode";
}

TEST_F(FinderSpiritGaugeTest, TheTwoLensMissionsHaveNoSpiritGauge)
{
    Build(Layout::kFinderTwoLensMissionKind);
    FinderSpiritGauge gauge(Instance());
    EXPECT_EQ(gauge.GetRootPane(), nullptr);
    gauge.Update(Spirit(1.0f));
    EXPECT_EQ(gauge.GetLevelIndex(), 0);
    EXPECT_EQ(rig.FindAnimation("psycho_gauge_eff"), nullptr);
}

}  // namespace
