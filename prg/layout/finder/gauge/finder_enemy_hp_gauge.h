// Layout::FinderEnemyHPGauge: the life of the targeted enemy, with a damage
// bar that falls to the new life in 60 updates after each drop and snaps up
// when the life rises. Not bound in the hide mode.
//
// Thread rules: the update thread.
#pragma once
#include <cstdint>

#include "layout/finder/finder_parts.h"
#include "layout/finder/finder_hud_record.h"

namespace Layout {

class FinderEnemyHPGauge : public LayoutParts {
public:
    // Updates the damage bar takes to reach a new, lower life.
    static constexpr float kDamageFallUpdates = 60.0f;

    explicit FinderEnemyHPGauge(LayoutInstance* instance);
    ~FinderEnemyHPGauge() override;

    void Setup() override;
    void Draw(Graphics::RenderFrame* /*frame*/) override {}
    void Update(FinderHudState state);
    // The two steps on their own.
    void UpdateLife(float enemyLife);
    void UpdateDamage(bool hold);

    float GetShownLife() const { return m_shownLife; }
    float GetDamageBar() const { return m_damageBar; }
    float GetDamageStep() const { return m_damageStep; }

private:
    LayoutObject m_effect;
    LayoutObject m_life;
    LayoutObject m_damage;
    float m_shownLife = 1.0f;
    float m_damageBar = 1.0f;
    float m_damageStep = 0.0f;
};

}  // namespace Layout
