#include "layout/finder/gauge/finder_hide_gauge.h"

namespace Layout {

FinderHideGauge::FinderHideGauge(LayoutInstance* instance) : LayoutParts(instance) { FinderHideGauge::Setup(); }

FinderHideGauge::~FinderHideGauge()
{
    m_first.Clear();
    m_second.Clear();
}

void FinderHideGauge::Setup()
{
    if (GetFinderMissionKind() != kFinderHideMissionKind)
        return;
    SetRootPane(FindLayoutPane(GetLayoutInstance(), "hide_gauge_all"));
    SetupFinderHandle(&m_first, GetLayoutInstance());
    m_first.AddPane("R_h_gauge_02");
    m_first.AddPane("R_h_eff_red");
    SetupFinderHandle(&m_second, GetLayoutInstance());
    m_second.AddPane("R_h_gauge_base");
    m_second.AddPane("R_h_gauge_01");
}

void FinderHideGauge::Update(FinderHudState state)
{
    if (GetFinderMissionKind() == kFinderHideMissionKind)
        UpdateFrom(state);
}

void FinderHideGauge::UpdateFrom(const FinderHudState& state)
{
    const float first = state.altHudGaugeRatios[0];
    if (m_cautionShown && first > kCautionLevel) {
        m_first.SeekAnimation("hide_gauge_IN", 1.0f);
        m_cautionShown = false;
    } else if (!m_cautionShown && first <= kCautionLevel) {
        m_first.PlayAnimation("hide_gauge_caution", 1.0f, true);
        m_cautionShown = true;
    }
    const bool discovered = state.altGaugeDropped != 0;
    if (m_discoveredShown && !discovered) {
        m_first.SetPaneVisible("R_h_eff_red", false);
        m_second.StopAnimation();
        m_discoveredShown = false;
    } else if (!m_discoveredShown && discovered) {
        m_first.SetPaneVisible("R_h_eff_red", true);
        m_second.PlayAnimation("hide_gauge_discovery", 1.0f, true);
        m_discoveredShown = true;
    }
    m_first.SetPaneScale("R_h_gauge_01", 1.0f, first);
    m_first.SetPaneScale("R_h_gauge_02", 1.0f, state.altHudGaugeRatios[1]);
}

}  // namespace Layout
