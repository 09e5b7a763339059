// The Finder's life gauge: the fill follows the life, a drop plays the
// damage animation with the overlay, and the recover state leaves after
// its second update.
#include "layout/finder/gauge/finder_life_gauge.h"

#include "prg/layout/finder/finder_parts_fixture.h"

namespace {

using Layout::FinderHudState;
using Layout::FinderLifeGauge;

class FinderLifeGaugeTest : public finderparts::FinderPartsFixture {
protected:
    static FinderHudState Life(float ratio)
    {
        FinderHudState state;
        state.playerLife = ratio;
        return state;
    }
    int32_t FillHeight() const { return Pane("life_gauge_body0")->GetHeight(); }
};

TEST_F(FinderLifeGaugeTest, ADropPlaysTheDamageAndShowsTheOverlay)
{
    Build();
    FinderLifeGauge gauge(Instance());
    EXPECT_FALSE(Visible("life_gauge_body1")) << "hidden at binding";
    gauge.Update(Life(0.8f));
    EXPECT_EQ(gauge.GetState(), FinderLifeGauge::kNormal) << "a rise from 0 is no damage";
    EXPECT_EQ(FillHeight(), 80);
    gauge.Update(Life(0.5f));
    EXPECT_EQ(gauge.GetState(), FinderLifeGauge::kDamage);
    EXPECT_EQ(Running("life_gauge_damage"), 1);
    EXPECT_TRUE(Visible("life_gauge_body1"));
    EXPECT_EQ(FillHeight(), 50);
    gauge.Update(Life(0.5f));
    EXPECT_EQ(gauge.GetState(), FinderLifeGauge::kDamage) << "until the animation ends";
    RunToEnd();
    gauge.Update(Life(0.5f));
    EXPECT_EQ(gauge.GetState(), FinderLifeGauge::kNormal);
    EXPECT_FALSE(Visible("life_gauge_body1"));
}

TEST_F(FinderLifeGaugeTest, ResetTakesThePlayersLife)
{
    Build();
    player->GetCharacter()->hitPoints = kPlayerMaxLife / 4;
    FinderLifeGauge gauge(Instance());
    gauge.Reset();
    EXPECT_FLOAT_EQ(gauge.GetShownLife(), 0.25f);
    EXPECT_EQ(FillHeight(), 25);
    player->GetCharacter()->maxHitPoints = 0;
    gauge.Reset();
    EXPECT_EQ(gauge.GetShownLife(), 0.0f) << "a maximum of 0 reads as empty, not NaN";
    EXPECT_EQ(FillHeight(), 0);
}

TEST_F(FinderLifeGaugeTest, TheRecoverStateLeavesAfterItsSecondUpdate)
{
    Build();
    FinderLifeGauge gauge(Instance());
    gauge.Update(Life(1.0f));
    gauge.Recover();
    EXPECT_TRUE(gauge.IsRecovering());
    EXPECT_EQ(Running("life_gauge_recover"), 1);
    gauge.Update(Life(1.0f));
    EXPECT_TRUE(gauge.IsRecovering()) << "the first update parks the animation";
    EXPECT_EQ(Running("life_gauge_recover"), 0);
    gauge.Update(Life(1.0f));
    EXPECT_FALSE(gauge.IsRecovering()) << "the second leaves, without waiting for the animation's end";
    EXPECT_EQ(gauge.GetState(), FinderLifeGauge::kNormal);
    EXPECT_EQ(FillHeight(), 100);
}

}  // namespace
