// The status panel's lens slots (three-lens and two-lens displays), the
// psycho gauge with the lens cost marker, and the lens level-up.
#include "layout/services/finder_customize_view.h"
#include "layout/services/hud_player.h"
#include "layout/panel/layout_status_panel.h"
#include "layout/panel/status_panel_names.h"

namespace Layout {
namespace {

namespace Names = StatusPanelNames;

constexpr int32_t kNoLens = -1;
// The Finder part that governs the lens icons and the cost marker.
constexpr int32_t kLensPart = 0;
// Gauge units per marker step (a full gauge is 10,000).
constexpr uint32_t kCostPerMarker = 2000;
constexpr int32_t kLastMarker = Names::kPsychoSteps - 1;
constexpr float kPsychoStepRatio = 0.2f;
constexpr int32_t kLensGroups = 3;
constexpr int32_t kAltLensModes = 2;

// The slot at position i counted from the selected slot.
int32_t SlotAt(const FinderCustomizeView* customize, int32_t position)
{
    return (customize->GetSelectedLensSlot() + position) % FinderCustomizeView::kLensSlotCount;
}

}  // namespace

void LayoutStatusPanel::RefreshLens()
{
    RefreshPsycho();
    const int32_t kind = MissionKind();
    const bool shown = IsFinderShown() &&
                       (kind == Names::kTwoLensMissionKind || GetFinderCustomizeView()->IsPartActive(kLensPart));
    if (!shown) {
        m_mainHandle.SetPaneVisible("Lens_ALL_prg", false);
        return;
    }
    m_mainHandle.SetPaneVisible("Lens_ALL_prg", true);
    if (kind == Names::kTwoLensMissionKind) {
        constexpr int32_t kTwoLensY = -50;
        m_mainHandle.SetPanePositionInt(0, kTwoLensY, "Lens_ALL_prg");
        ShowTwoLenses();
    } else {
        m_mainHandle.SetPanePositionInt(0, 0, "Lens_ALL_prg");
        ShowThreeLenses();
    }
}

void LayoutStatusPanel::ShowThreeLenses()
{
    const FinderCustomizeView* customize = GetFinderCustomizeView();
    for (int32_t i = 0; i < Names::kSlotPositions; ++i) {
        m_mainHandle.SetPaneVisible(Names::kLensFramePanes[i], true);
        if (i == 0)
            SetPanes(Names::kFrameDecorations0, false);
        else if (i == 1)
            SetPanes(Names::kFrameDecorations1, false);
        else
            SetPanes(Names::kFrameDecorations2, false);
        const int32_t lens = customize->GetLensInSlot(SlotAt(customize, i));
        const char* image = Names::kLensImagePanes[i];
        if (lens == kNoLens) {
            m_mainHandle.SetPaneVisible(image, false);
            SetPanes(Names::kLevelMarkPanes[i], false);
            continue;
        }
        m_mainHandle.SetPaneVisible(image, true);
        SetPanes(Names::kLevelMarkPanes[i], true);
        SetPanes(Names::kTwoLensMarkPanes[i], false);
        ShowOnlyChild(image, lens);
        const int32_t level = customize->GetLensLevel(lens);
        int32_t group = customize->GetLensGroup(lens);
        if (group < 0 || group >= kLensGroups)
            group = 0;
        for (int32_t k = 1; k <= Names::kLevelMarks; ++k) {
            const char* mark = Names::kLevelMarkPanes[i][k - 1];
            m_mainHandle.SetPaneVisible(mark, level >= k);
            ShowOnlyChild(mark, group);
        }
    }
}

void LayoutStatusPanel::ShowTwoLenses()
{
    const FinderCustomizeView* customize = GetFinderCustomizeView();
    m_mainHandle.SetPaneVisible(Names::kLensFramePanes[2], false);
    for (int32_t i = 0; i < kAltLensModes; ++i) {
        if (i == 0)
            SetPanes(Names::kTwoLensHidden0, false);
        else
            SetPanes(Names::kTwoLensHidden1, false);
        ShowOnlyChild(Names::kLensImagePanes[i], kNoLens);
        SetPanes(Names::kTwoLensMarkPanes[i], false);
        const int32_t mode = (customize->GetAltLensMode() + i) % kAltLensModes;
        const int32_t slot = customize->GetAltLensSlot(mode);
        if (slot == 0 || slot == 1)
            m_mainHandle.SetPaneVisible(Names::kTwoLensMarkPanes[i][slot], true);
    }
}

void LayoutStatusPanel::RefreshPsycho()
{
    const int32_t kind = MissionKind();
    if (!IsFinderShown() || (kind != Names::kFreeMissionKind && kind != Names::kStoryMissionKind)) {
        m_mainHandle.SetPaneVisible("psycho_gauge_all", false);
        return;
    }
    m_mainHandle.SetPaneVisible("psycho_gauge_all", true);
    const Layout::HudPlayer* player = Layout::GetHudPlayer();
    if (player == nullptr) {
        m_mainHandle.SetPaneVisible("psycho_gauge_all", false);
        return;
    }
    // An empty gauge maximum reads as an empty gauge, not as NaN.
    const int32_t maximum = player->GetMaxPsychoGauge();
    const float ratio =
        maximum != 0 ? static_cast<float>(player->GetPsychoGauge()) / static_cast<float>(maximum) : 0.0f;
    m_psychoHandle.SeekAnimation("psycho_gauge_anim", ratio);

    const FinderCustomizeView* customize = GetFinderCustomizeView();
    uint32_t marker = 0;
    const int32_t lens = customize->GetSelectedLens();
    if (lens != kNoLens && customize->IsPartActive(kLensPart))
        marker = customize->GetLensGaugeCost(lens) / kCostPerMarker;
    // A cost above the full gauge keeps the last marker.
    if (marker > static_cast<uint32_t>(kLastMarker))
        marker = kLastMarker;
    m_markerHandle.PlayAnimation(Names::kMarkerAnimations[marker], Names::kPlaySpeed, true);

    const int32_t step = static_cast<int32_t>(ratio / kPsychoStepRatio);
    bool changed = false;
    for (int32_t j = 0; j < Names::kPsychoSteps; ++j) {
        const bool visible = j == step;
        if (m_mainHandle.IsPaneVisible(Names::kPsychoStepPanes[j]) != visible)
            changed = true;
        m_mainHandle.SetPaneVisible(Names::kPsychoStepPanes[j], visible);
    }
    if (changed && step >= 0 && step < Names::kPsychoSteps)
        m_stepHandle.PlayAnimation(Names::kPsychoStepAnimations[step], Names::kPlaySpeed, true);
}

void LayoutStatusPanel::PlayLensLevelUp(int32_t lens)
{
    RefreshLens();
    m_mainHandle.SetPaneVisible("Pts_ALL", false);
    // Only a real lens: -1 would match an empty slot and index the effect
    // table before its start.
    if (lens < 0 || lens >= Names::kLensCount)
        return;
    const FinderCustomizeView* customize = GetFinderCustomizeView();
    int32_t position = -1;
    for (int32_t i = 0; i < Names::kSlotPositions && position < 0; ++i)
        if (customize->GetLensInSlot(SlotAt(customize, i)) == lens)
            position = i;
    if (position < 0)
        return;
    m_mainHandle.PlayAnimation("LEVELUP_LENS", Names::kPlaySpeed, true);
    for (const auto& panes : Names::kLevelUpPanes)
        SetPanes(panes, false);
    for (const auto& panes : Names::kLevelEffectPanes)
        SetPanes(panes, false);
    m_mainHandle.SetPaneVisible(Names::kLevelUpPanes[lens][position], true);
    const int32_t level = customize->GetLensLevel(lens);
    for (int32_t j = 0; j < level && j < Names::kLevelMarks; ++j)
        m_mainHandle.SetPaneVisible(Names::kLevelEffectPanes[j][position], true);
}

}  // namespace Layout
