// Layout::FinderSpiritGauge: the psycho gauge of the Finder with its level
// animations and the selected lens's cost marker, or in the hide mode the
// spirit gauge with its burst states. There is none in the two-lens
// missions.
//
// Hide-mode states: 0 idle, 1 burst available, 2 full, 3 in use.
//
// Thread rules: the update thread.
#pragma once
#include <cstdint>

#include "layout/finder/finder_parts.h"
#include "layout/finder/finder_hud_record.h"

namespace Layout {

class FinderSpiritGauge : public LayoutParts {
public:
    explicit FinderSpiritGauge(LayoutInstance* instance);
    ~FinderSpiritGauge() override;

    void Setup() override;
    void Draw(Graphics::RenderFrame* /*frame*/) override {}
    void Update(FinderHudState state);
    // The steps of the update on their own: cost marker, normal mode, hide
    // mode and level.
    void UpdateCost();
    void UpdatePsycho(const FinderHudState& state);
    void UpdateSpirit(const FinderHudState& state);
    void UpdateLevel();

    float GetShown() const { return m_shown; }
    int32_t GetLevelIndex() const { return m_levelIndex; }
    uint32_t GetShownCost() const { return m_shownCost; }
    int32_t GetHideState() const { return m_hideState; }

private:
    LayoutObject m_main;
    LayoutObject m_level;
    LayoutObject m_costMarker;
    LayoutObject m_costChange;
    LayoutObject m_fill;
    int32_t m_levelState = -1;
    int32_t m_hideState = 0;
    float m_shown = 0.0f;
    int32_t m_levelIndex = 0;
    uint32_t m_shownCost = 0;
};

}  // namespace Layout
