// The wet status gauge: the normal gauge while dry, the dark one while
// soaked, the full layer at 1.0, and the effect only while the wetness
// rises.
#include "layout/finder/gauge/finder_wet_gauge.h"

#include "prg/layout/finder/finder_parts_fixture.h"
#include "layout/finder/pane_search.h"
#include "qmgl/scl/pane/pane.h"

namespace {

using Layout::FinderHudState;
using Layout::FinderWetStatusGauge;

class FinderWetGaugeTest : public finderparts::FinderPartsFixture {
protected:
    static FinderHudState Wet(float wetness, bool soaked = false)
    {
        FinderHudState state;
        state.wetness = wetness;
        state.wetLevel = soaked ? 1 : 0;
        return state;
    }
};

TEST_F(FinderWetGaugeTest, TheGaugeOfTheWetLevelShowsAndAFullGaugeTakesTheFullLayer)
{
    Build();
    FinderWetStatusGauge gauge(Instance());
    ASSERT_NE(gauge.GetNormalGauge(), nullptr);
    ASSERT_NE(gauge.GetDarkGauge(), nullptr);
    EXPECT_TRUE(gauge.GetDarkGauge()->IsDark());
    gauge.Update(Wet(0.5f));
    EXPECT_TRUE(Visible("wet_gauge0"));
    EXPECT_FALSE(Visible("wet_gauge1"));
    EXPECT_TRUE(Visible("wet_gauge_layer0"));
    EXPECT_FALSE(Visible("wet_gauge_layer0_full"));
    EXPECT_FLOAT_EQ(Frame("wet_gauge_blue_anim"), 50.0f);
    gauge.Update(Wet(1.0f));
    EXPECT_TRUE(Visible("wet_gauge_layer0_full"));
    EXPECT_FALSE(Visible("wet_gauge_layer0"));
    gauge.Update(Wet(1.0f, true));
    EXPECT_FALSE(Visible("wet_gauge0"));
    EXPECT_TRUE(Visible("wet_gauge1"));
}

TEST_F(FinderWetGaugeTest, TheEffectRunsWhileTheWetnessRises)
{
    Build();
    FinderWetStatusGauge gauge(Instance());
    gauge.Update(Wet(0.2f));
    EXPECT_TRUE(gauge.GetNormalGauge()->IsEffectShown());
    EXPECT_FLOAT_EQ(Step("wet_gauge_eff_0"), 0.5f);
    gauge.Update(Wet(0.2f));
    EXPECT_FALSE(gauge.GetNormalGauge()->IsEffectShown()) << "a steady wetness parks it";
    EXPECT_EQ(Step("wet_gauge_eff_0"), 0.0f);
    EXPECT_FLOAT_EQ(Frame("wet_gauge_eff_0"), 0.0f) << "on its first frame";
    gauge.Update(Wet(0.1f));
    EXPECT_FALSE(gauge.GetNormalGauge()->IsEffectShown()) << "and a falling one";
}

// The layers are bound with the gauge: taken out of the gauge's tree, where
// no search by name finds them any more, they still follow the wetness
// until the gauge is set up again.
TEST_F(FinderWetGaugeTest, TheLayersAreFoundOnceWhenTheGaugeIsBound)
{
    Build();
    FinderWetStatusGauge gauge(Instance());
    Layout::FinderNormalWetGauge* normal = gauge.GetNormalGauge();
    ASSERT_NE(normal, nullptr);
    qmgl::scl::CPane* layer = Pane("wet_gauge_layer0");
    qmgl::scl::CPane* full = Pane("wet_gauge_layer0_full");
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(full, nullptr);
    qmgl::scl::CPane* parent = full->GetParent();
    ASSERT_NE(parent, nullptr);
    full->AddReference();
    parent->RemoveChild(full);
    ASSERT_EQ(Layout::FindChildPane(normal->GetRootPane(), "wet_gauge_layer0_full"), nullptr);

    normal->Apply(true, false, 1.0f);
    EXPECT_TRUE(full->IsVisibleInTree()) << "the bound pane, out of every search's reach";
    EXPECT_FALSE(layer->IsVisibleInTree());
    normal->Apply(true, false, 0.5f);
    EXPECT_FALSE(full->IsVisibleInTree());
    EXPECT_TRUE(layer->IsVisibleInTree());

    // A new binding finds no full layer: neither layer changes.
    normal->Setup();
    normal->Apply(true, false, 1.0f);
    EXPECT_TRUE(layer->IsVisibleInTree());
    EXPECT_FALSE(full->IsVisibleInTree());

    EXPECT_TRUE(parent->AddChild(full, false));
    full->ReleaseReference();
}

}  // namespace
