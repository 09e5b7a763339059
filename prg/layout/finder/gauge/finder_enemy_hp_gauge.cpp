#include "layout/finder/gauge/finder_enemy_hp_gauge.h"

#include <algorithm>
#include <cmath>

#include "qmgl/core/math/saturate_int.h"

namespace Layout {
namespace {

// Frames of "ghost_life_mov" and "ghost_damage_mov" per whole gauge.
constexpr float kEnemyGaugeFrames = 100.0f;

// A NaN or huge life holds a frame in range instead of an undefined
// conversion.
int32_t EnemyGaugeFrame(float ratio) { return Math::SaturateToInt32(std::trunc(ratio * kEnemyGaugeFrames)); }

}  // namespace

FinderEnemyHPGauge::FinderEnemyHPGauge(LayoutInstance* instance) : LayoutParts(instance)
{
    FinderEnemyHPGauge::Setup();
    if (GetFinderMissionKind() != kFinderHideMissionKind)
        m_effect.PlayAnimation("ghost_life_eff", 1.0f, true);
}

FinderEnemyHPGauge::~FinderEnemyHPGauge()
{
    m_effect.Clear();
    m_life.Clear();
    m_damage.Clear();
}

void FinderEnemyHPGauge::Setup()
{
    if (GetFinderMissionKind() == kFinderHideMissionKind)
        return;
    SetRootPane(FindLayoutPane(GetLayoutInstance(), "ghost_life_all"));
    SetupFinderHandle(&m_effect, GetLayoutInstance());
    SetupFinderHandle(&m_life, GetLayoutInstance());
    SetupFinderHandle(&m_damage, GetLayoutInstance());
}

void FinderEnemyHPGauge::Update(FinderHudState state)
{
    UpdateLife(state.targetLifeShown);
    // The feed's photo-phase flag: the bar holds while a photo is taken.
    UpdateDamage(state.hudVisible != 0);
}

void FinderEnemyHPGauge::UpdateLife(float enemyLife)
{
    if (enemyLife != m_shownLife) {
        m_shownLife = enemyLife;
        m_damageStep = (m_shownLife - m_damageBar) / kDamageFallUpdates;
    }
    m_life.SetAnimationFrameByName("ghost_life_mov", EnemyGaugeFrame(m_shownLife));
}

void FinderEnemyHPGauge::UpdateDamage(bool hold)
{
    if (hold)
        return;
    m_damageBar = m_damageBar > m_shownLife ? std::max(m_shownLife, m_damageBar + m_damageStep) : m_shownLife;
    m_damage.SetAnimationFrameByName("ghost_damage_mov", EnemyGaugeFrame(m_damageBar));
}

}  // namespace Layout
