// The hide gauges: the caution at or below 0.3 of the first gauge (in
// single precision), the discovery alarm, the gauge scales, and nothing
// outside the hide mode.
#include "layout/finder/gauge/finder_hide_gauge.h"

#include <cmath>

#include "prg/layout/finder/finder_parts_fixture.h"

namespace {

using Layout::FinderHideGauge;
using Layout::FinderHudState;

class FinderHideGaugeTest : public finderparts::FinderPartsFixture {
protected:
    static FinderHudState Hide(float first, float second = 1.0f, bool discovered = false)
    {
        FinderHudState state;
        state.altHudGaugeRatios[0] = first;
        state.altHudGaugeRatios[1] = second;
        state.altGaugeDropped = discovered ? 1 : 0;
        return state;
    }
};

TEST_F(FinderHideGaugeTest, TheCautionStartsAtPointThreeAndEndsOnlyAboveIt)
{
    Build(Layout::kFinderHideMissionKind);
    FinderHideGauge gauge(Instance());
    EXPECT_EQ(gauge.GetRootPane(), Pane("hide_gauge_all"));
    gauge.Update(Hide(0.5f));
    EXPECT_FALSE(gauge.IsCautionShown());
    gauge.Update(Hide(0.3f));
    EXPECT_TRUE(gauge.IsCautionShown()) << "0.3f itself is low";
    EXPECT_EQ(Running("hide_gauge_caution"), 1);
    // The double 0.3 is above 0.3f: compared in double precision it would end.
    gauge.Update(Hide(0.3f));
    EXPECT_TRUE(gauge.IsCautionShown());
    gauge.Update(Hide(std::nextafter(0.3f, 1.0f)));
    EXPECT_FALSE(gauge.IsCautionShown());
    EXPECT_EQ(Running("hide_gauge_caution"), 0) << "the seek stops the caution";
}

TEST_F(FinderHideGaugeTest, DiscoveryShowsTheAlarmAndTheGaugesScale)
{
    Build(Layout::kFinderHideMissionKind);
    FinderHideGauge gauge(Instance());
    Pane("R_h_eff_red")->SetVisible(false);
    gauge.Update(Hide(0.75f, 0.5f, true));
    EXPECT_TRUE(Visible("R_h_eff_red"));
    EXPECT_EQ(Running("hide_gauge_discovery"), 1);
    EXPECT_FLOAT_EQ(Pane("R_h_gauge_01")->GetScaleY(), 0.75f);
    EXPECT_FLOAT_EQ(Pane("R_h_gauge_02")->GetScaleY(), 0.5f);
    gauge.Update(Hide(0.75f, 0.5f, false));
    EXPECT_FALSE(Visible("R_h_eff_red"));
    EXPECT_EQ(Running("hide_gauge_discovery"), 0);
}

TEST_F(FinderHideGaugeTest, OutsideTheHideModeNothingIsBoundOrTouched)
{
    Build(0);
    FinderHideGauge gauge(Instance());
    EXPECT_EQ(gauge.GetRootPane(), nullptr);
    gauge.Update(Hide(0.1f, 0.2f, true));
    EXPECT_FALSE(gauge.IsCautionShown());
    EXPECT_EQ(Pane("R_h_gauge_01")->GetScaleY(), 1.0f);
}

}  // namespace
