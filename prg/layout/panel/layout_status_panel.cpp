// The status panel's set-up, its entry and leave, the recoveries and the
// per-step state.
#include "layout/panel/layout_status_panel.h"

#include "layout/services/hud_player.h"
#include "layout/finder/gauge/hp_gauge_parts.h"
#include "layout/layout_manager.h"
#include "layout/panel/status_panel_names.h"
#include "qmgl/scl/pane/pane.h"

namespace Layout {
namespace {

namespace Names = StatusPanelNames;


}  // namespace

int32_t LayoutStatusPanel::MissionKind()
{
    const LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetMissionKind() : 0;
}

bool LayoutStatusPanel::IsFinderShown()
{
    const Layout::HudPlayer* player = Layout::GetHudPlayer();
    const bool control = player == nullptr || player->GetControlMode();
    return MissionKind() != Names::kHideMissionKind && control;
}

void LayoutStatusPanel::SetPanes(const char* const* names, int32_t count, bool visible)
{
    for (int32_t i = 0; i < count; ++i)
        m_mainHandle.SetPaneVisible(names[i], visible);
}

void LayoutStatusPanel::ShowOnlyChild(const char* name, int32_t child)
{
    const qmgl::scl::CPane* pane = m_mainHandle.FindPane(name);
    const uint32_t count = pane != nullptr ? pane->GetChildCount() : 0;
    for (uint32_t i = 0; i < count; ++i)
        m_mainHandle.SetPaneChildVisible(name, i, static_cast<int32_t>(i) == child);
}

void LayoutStatusPanel::Setup(LayoutInstance* owner, const void* frameContext, const char* name)
{
    m_state = kHidden;
    m_lifeRatio = Names::kFull;
    for (LayoutObject* handle : {&m_mainHandle, &m_markerHandle, &m_wetHandle, &m_psychoHandle, &m_stepHandle})
        handle->Setup(owner, frameContext, kHandleFollower, name, nullptr, 0, nullptr, nullptr);
    for (const char* pane : Names::kMainRegisteredPanes)
        m_mainHandle.AddPane(pane);
    for (const char* pane : Names::kMarkerRegisteredPanes)
        m_markerHandle.AddPane(pane);
}

void LayoutStatusPanel::Show(bool withPoints)
{
    m_state = kEntering;
    m_mainHandle.SetPaneVisible("ALL", true);
    m_mainHandle.PlayAnimation("IN", Names::kPlaySpeed, true);
    m_mainHandle.SetPaneVisible("Pts_ALL", withPoints);
    Refresh();
}

void LayoutStatusPanel::Hide(bool withPoints)
{
    m_state = kLeaving;
    m_mainHandle.PlayAnimation("OUT", Names::kPlaySpeed, true);
    m_mainHandle.SetPaneVisible("Pts_ALL", withPoints);
}

void LayoutStatusPanel::HideAll() { m_mainHandle.SetPaneVisible("ALL", false); }

void LayoutStatusPanel::ShowPoints()
{
    m_mainHandle.SetPaneVisible("Pts_ALL", true);
    m_mainHandle.PlayAnimation("POINTS_IN", Names::kPlaySpeed, true);
}

void LayoutStatusPanel::HidePoints() { m_mainHandle.PlayAnimation("POINTS_OUT", Names::kPlaySpeed, true); }

void LayoutStatusPanel::PlayLifeRecovery()
{
    if (Layout::GetHudPlayerCharacter() == nullptr)
        return;
    m_state = kLifeRecovery;
    m_mainHandle.PlayAnimation("LIFE_GAUGE_RECOVERY", Names::kPlaySpeed, true);
    for (const char* pane : {"life_gauge_body2", "life_gauge_body0", "R_gauge_eff", "R_gauge_eff_00"})
        m_mainHandle.SetPaneVisible(pane, true);
    m_mainHandle.SetPaneScale("life_gauge_body0", Names::kFull, m_lifeRatio);
    m_lifeRatio = ReadPlayerLifeRatio(m_lifeRatio);
    m_mainHandle.SetPaneScale("life_gauge_body1", Names::kFull, m_lifeRatio);
    m_mainHandle.SetPaneScale("life_gauge_body2", Names::kFull, m_lifeRatio);
}

void LayoutStatusPanel::PlayWetRecovery()
{
    m_state = kWetRecovery;
    for (const char* pane : {"R_wet_eff2", "R_wet_eff1", "R_wet_eff1_00"})
        m_mainHandle.SetPaneVisible(pane, true);
    const bool red = m_mainHandle.IsPaneVisible("wet_gauge_body1");
    m_wetHandle.PlayAnimation(red ? "WET_GAUGE_HEAL_RED" : "WET_GAUGE_HEAL", Names::kPlaySpeed, true);
    m_mainHandle.SetPaneVisible("wet_gauge_layer0", true);
    m_mainHandle.SetPaneVisible("wet_gauge_layer0_full", false);
    m_mainHandle.SetPaneVisible("wet_gauge0", true);
    if (const Layout::HudPlayer* player = Layout::GetHudPlayer()) {
        m_wetRatio = player->GetWetness();
        m_mainHandle.SetPaneScale("wet_gauge_body0", Names::kFull, m_wetRatio);
        m_mainHandle.SetPaneScale("wet_gauge_body1", Names::kFull, m_wetRatio);
    }
}

void LayoutStatusPanel::PlayHideRecovery()
{
    m_state = kHideRecovery;
    for (const char* pane : {"R_h_eff_white2", "R_h_eff_white", "R_h_eff_white_00"})
        m_mainHandle.SetPaneVisible(pane, true);
    m_mainHandle.PlayAnimation("HIDE_GAUGE_RECOVERY", Names::kPlaySpeed, true);
    m_hideStep = 0;
    m_hideSteps = m_mainHandle.GetAnimationFrameCount();
}

void LayoutStatusPanel::Update()
{
    switch (m_state) {
    case kEntering:
    case kLifeRecovery:
        if (!m_mainHandle.IsAnimationPlaying())
            m_state = kShown;
        break;
    case kLeaving:
        if (!m_mainHandle.IsAnimationPlaying())
            m_state = kHidden;
        break;
    case kWetRecovery:
        if (!m_wetHandle.IsAnimationPlaying())
            m_state = kShown;
        break;
    case kHideRecovery:
        if (!m_mainHandle.IsAnimationPlaying()) {
            m_hideRatio = Names::kFull;
            m_state = kShown;
        } else if (m_hideStep < m_hideSteps) {
            // Equal steps from wherever the gauge stands to full.
            m_hideRatio += (Names::kFull - m_hideRatio) / static_cast<float>(m_hideSteps - m_hideStep);
            ++m_hideStep;
        } else {
            m_hideRatio = Names::kFull;
        }
        m_mainHandle.SetPaneScale("R_h_gauge_02", Names::kFull, m_hideRatio);
        break;
    default:
        break;
    }
}

}  // namespace Layout
