// The status panel's refresh of points, film, life, wetness and the hide
// gauges.
#include "layout/services/finder_customize_view.h"
#include "layout/services/hud_player.h"
#include "item/inventory/item_state.h"
#include "layout/finder/gauge/hp_gauge_parts.h"
#include "layout/layout_manager.h"
#include "layout/panel/layout_status_panel.h"
#include "layout/panel/status_panel_names.h"

namespace Layout {
namespace {

namespace Names = StatusPanelNames;

// The hide mission whose hide gauges stay hidden.
constexpr int32_t kMissionWithoutHideGauges = 32;
constexpr int32_t kUnlimitedFilm = 0;
constexpr int32_t kDecimalBase = 10;
// Where the points and film groups sit: shifted right in the two-lens
// missions, and the points moved onto the wave base without the Finder.
constexpr int32_t kTwoLensShiftX = 60;
constexpr int32_t kPointsAloneX = 174;
constexpr int32_t kPointsAloneY = -30;
constexpr int32_t kWaveBaseX = -11;
constexpr int32_t kWaveBaseY = -35;
// The life and wetness group in the hide missions.
constexpr int32_t kHideLifeX = -11;
constexpr int32_t kHideLifeY = -84;

}  // namespace

void LayoutStatusPanel::Refresh()
{
    RefreshPoints();
    RefreshFilm();
    m_mainHandle.SetPaneVisible("single", false);
    m_mainHandle.SetPaneVisible("pair", false);
    RefreshLens();
    RefreshLife();
    RefreshWetness();
    RefreshHideGauges();
}

void LayoutStatusPanel::RefreshPoints()
{
    const int32_t kind = MissionKind();
    if (IsFinderShown()) {
        m_mainHandle.SetPanePositionInt(kind == Names::kTwoLensMissionKind ? kTwoLensShiftX : 0, 0, "Pts_ALL_prg");
        m_mainHandle.SetPaneVisible("pts_base_wave_prg", false);
        m_mainHandle.SetPaneVisible("pts_base", true);
    } else {
        m_mainHandle.SetPanePositionInt(kPointsAloneX, kPointsAloneY, "Pts_ALL_prg");
        m_mainHandle.SetPaneVisible("pts_base_wave_prg", true);
        m_mainHandle.SetPanePositionInt(kWaveBaseX, kWaveBaseY, "pts_base_wave_prg");
        m_mainHandle.SetPaneVisible("pts_base", false);
    }
    SetPanes(Names::kPointDigitPanes, false);
    const int32_t points = Item::ItemState::GetInstance()->GetPoints();
    int32_t used = 1;
    int32_t place = 1;
    for (int32_t i = 0; i < Names::kPointDigits; ++i, place *= kDecimalBase) {
        const int32_t digit = points / place % kDecimalBase;
        ShowOnlyChild(Names::kPointDigitPanes[i], digit);
        if (digit != 0)
            used = i + 1;
    }
    for (int32_t i = 0; i < used; ++i)
        m_mainHandle.SetPaneVisible(Names::kPointDigitPanes[i], true);
}

void LayoutStatusPanel::RefreshFilm()
{
    if (!IsFinderShown()) {
        m_mainHandle.SetPaneVisible("Film_ALL_prg", false);
        return;
    }
    m_mainHandle.SetPaneVisible("Film_ALL_prg", true);
    m_mainHandle.SetPanePositionInt(MissionKind() == Names::kTwoLensMissionKind ? kTwoLensShiftX : 0, 0, "Film_ALL_prg");
    const FinderCustomizeView* customize = GetFinderCustomizeView();
    const int32_t film = customize->GetEquippedFilm();
    for (int32_t i = 0; i < Names::kFilmTypes; ++i)
        m_mainHandle.SetPaneVisible(Names::kFilmTypePanes[i], i == film);
    m_mainHandle.SetPaneVisible(Names::kFilmOnesPane, false);
    m_mainHandle.SetPaneVisible(Names::kFilmTensPane, false);
    if (film == kUnlimitedFilm)
        return;
    const int32_t count = customize->HasFilmLeft();
    ShowOnlyChild(Names::kFilmOnesPane, count % kDecimalBase);
    ShowOnlyChild(Names::kFilmTensPane, count / kDecimalBase % kDecimalBase);
    m_mainHandle.SetPaneVisible(Names::kFilmOnesPane, true);
    if (count >= kDecimalBase)
        m_mainHandle.SetPaneVisible(Names::kFilmTensPane, true);
}

void LayoutStatusPanel::RefreshLife()
{
    const bool twoLens = MissionKind() == Names::kTwoLensMissionKind;
    m_mainHandle.SetPaneVisible("life_gauge_base_00", twoLens);
    m_mainHandle.SetPaneVisible("life_gauge_base", !twoLens);
    if (MissionKind() == Names::kHideMissionKind)
        m_mainHandle.SetPanePositionInt(kHideLifeX, kHideLifeY, "Life_WET_ALL_prg");
    else
        m_mainHandle.SetPanePositionInt(0, 0, "Life_WET_ALL_prg");
    for (const char* pane : {"life_gauge_body2", "life_gauge_body0", "R_gauge_eff", "R_gauge_eff_00"})
        m_mainHandle.SetPaneVisible(pane, false);
    if (Layout::GetHudPlayerCharacter() == nullptr)
        return;
    m_lifeRatio = ReadPlayerLifeRatio(m_lifeRatio);
    m_mainHandle.SetPaneScale("life_gauge_body1", Names::kFull, m_lifeRatio);
}

void LayoutStatusPanel::RefreshWetness()
{
    const Layout::HudPlayer* player = Layout::GetHudPlayer();
    if (player == nullptr) {
        m_mainHandle.SetPaneVisible("wet_gauge_all", false);
        return;
    }
    m_mainHandle.SetPaneVisible("wet_gauge_all", true);
    const bool red = player->GetWetLevel() != 0;
    for (const char* pane : {"R_wet_eff2", "R_wet_eff1", "R_wet_eff1_00"})
        m_mainHandle.SetPaneVisible(pane, false);
    m_wetRatio = player->GetWetness();
    m_wetHandle.SeekAnimation(red ? "wet_gauge_red_anim" : "wet_gauge_blue_anim", m_wetRatio);
    m_mainHandle.SetPaneVisible("wet_gauge0", !red);
    m_mainHandle.SetPaneVisible("wet_gauge1", red);
    if (!red) {
        const bool full = m_wetRatio >= Names::kFull;
        m_mainHandle.SetPaneVisible("wet_gauge_layer0", !full);
        m_mainHandle.SetPaneVisible("wet_gauge_layer0_full", full);
    }
    m_mainHandle.SetPaneVisible("wet_gauge_mask_00", false);
}

void LayoutStatusPanel::RefreshHideGauges()
{
    const LayoutManager* manager = LayoutManager::GetInstance();
    const int32_t mission = manager != nullptr ? manager->GetMissionId() : -1;
    if (MissionKind() != Names::kHideMissionKind || mission == kMissionWithoutHideGauges) {
        m_mainHandle.SetPaneVisible("hide_gauge_all", false);
        return;
    }
    m_mainHandle.SetPaneVisible("hide_gauge_all", true);
    for (const char* pane : {"R_h_eff_white2", "R_h_eff_white", "R_h_eff_white_00"})
        m_mainHandle.SetPaneVisible(pane, false);
    const Layout::HudPlayer* player = Layout::GetHudPlayer();
    const float scale = static_cast<float>(Layout::HudPlayer::kGaugeScale);
    const float first = player != nullptr ? static_cast<float>(player->GetHudGauge1()) / scale : 0.0f;
    const float second = player != nullptr ? static_cast<float>(player->GetHudGauge2()) / scale : 0.0f;
    m_mainHandle.SetPaneScale("R_h_gauge_01", Names::kFull, first);
    m_mainHandle.SetPaneScale("R_h_gauge_02", Names::kFull, second);
    m_hideRatio = second;
}

}  // namespace Layout
