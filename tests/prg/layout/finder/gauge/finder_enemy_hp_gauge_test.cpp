// The enemy's life gauge: the life frame at once, the damage bar's fall
// over 60 updates from the drop's update, its hold, and its snap on a rise.
#include "layout/finder/gauge/finder_enemy_hp_gauge.h"

#include <cmath>

#include "prg/layout/finder/finder_parts_fixture.h"

namespace {

using Layout::FinderEnemyHPGauge;
using Layout::FinderHudState;

class FinderEnemyHPGaugeTest : public finderparts::FinderPartsFixture {
protected:
    static FinderHudState Enemy(float life, bool hold = false)
    {
        FinderHudState state;
        state.targetLifeShown = life;
        state.hudVisible = hold ? 1 : 0;
        return state;
    }
};

TEST_F(FinderEnemyHPGaugeTest, TheDamageBarFallsToTheNewLifeInSixtyUpdates)
{
    Build();
    FinderEnemyHPGauge gauge(Instance());
    EXPECT_EQ(Running("ghost_life_eff"), 1) << "the effect runs from construction";
    gauge.Update(Enemy(1.0f));
    gauge.Update(Enemy(0.4f));
    EXPECT_FLOAT_EQ(Frame("ghost_life_mov"), 40.0f) << "the life at once";
    EXPECT_NEAR(gauge.GetDamageBar(), 0.99f, 1e-6f) << "the bar starts falling on the drop's update";
    for (int32_t i = 1; i < 60; ++i)
        gauge.Update(Enemy(0.4f));
    EXPECT_NEAR(gauge.GetDamageBar(), 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(Frame("ghost_damage_mov"), 40.0f);
    gauge.Update(Enemy(0.4f));
    EXPECT_FLOAT_EQ(gauge.GetDamageBar(), 0.4f) << "never below the life";
}

TEST_F(FinderEnemyHPGaugeTest, AHoldFreezesTheBarAndARiseSnapsIt)
{
    Build();
    FinderEnemyHPGauge gauge(Instance());
    gauge.Update(Enemy(0.4f));
    const float bar = gauge.GetDamageBar();
    for (int32_t i = 0; i < 10; ++i)
        gauge.Update(Enemy(0.4f, true));
    EXPECT_EQ(gauge.GetDamageBar(), bar);
    for (int32_t i = 0; i < 60; ++i)
        gauge.Update(Enemy(0.4f));
    gauge.Update(Enemy(0.7f));
    EXPECT_FLOAT_EQ(gauge.GetDamageBar(), 0.7f) << "a bar below the life snaps up";
    EXPECT_FLOAT_EQ(Frame("ghost_damage_mov"), 70.0f);
}

TEST_F(FinderEnemyHPGaugeTest, ANaNOrHugeLifeConvertsToADefinedFrame)
{
    Build();
    FinderEnemyHPGauge gauge(Instance());
    gauge.Update(Enemy(std::nanf("")));
    EXPECT_EQ(Frame("ghost_life_mov"), 0.0f) << "NaN shows the empty frame";
    gauge.Update(Enemy(1.0e30f));
    EXPECT_GT(Frame("ghost_life_mov"), 0.0f) << "held in range, not an undefined conversion";
}

}  // namespace
