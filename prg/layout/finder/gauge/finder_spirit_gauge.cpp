#include "layout/finder/gauge/finder_spirit_gauge.h"

#include "layout/services/finder_customize_view.h"
#include "layout/finder/gauge/hp_gauge_parts.h"

namespace Layout {
namespace {

// The level animations of the hide mode's spirit gauge, by level index.
constexpr const char* kHideSpiritLevels[kSpiritLevelCount] = {"spirit_ing_0",  "spirit_ing_20", "spirit_ing_40",
                                                              "spirit_ing_60", "spirit_ing_80", "spirit_ing_100"};
// Cost units per frame of "cost_sign_base" (10000 fills the gauge).
constexpr uint32_t kCostPerMarkerFrame = 100;

enum HideSpiritState : int32_t { kSpiritIdle = 0, kSpiritBurst, kSpiritFull, kSpiritInUse };

}  // namespace

FinderSpiritGauge::FinderSpiritGauge(LayoutInstance* instance) : LayoutParts(instance)
{
    FinderSpiritGauge::Setup();
}

FinderSpiritGauge::~FinderSpiritGauge()
{
    for (LayoutObject* handle : {&m_main, &m_level, &m_costMarker, &m_costChange, &m_fill})
        handle->Clear();
}

void FinderSpiritGauge::Setup()
{
    const int32_t kind = GetFinderMissionKind();
    if (kind == kFinderTwoLensMissionKind)
        return;
    SetRootPane(
        FindLayoutPane(GetLayoutInstance(), kind == kFinderHideMissionKind ? "sprit_gauge_all" : "psycho_gauge_all"));
    for (LayoutObject* handle : {&m_main, &m_level, &m_costMarker, &m_costChange, &m_fill})
        SetupFinderHandle(handle, GetLayoutInstance());
}

void FinderSpiritGauge::Update(FinderHudState state)
{
    const int32_t kind = GetFinderMissionKind();
    if (kind == kFinderTwoLensMissionKind)
        return;
    const bool hideMode = kind == kFinderHideMissionKind;
    if (hideMode)
        UpdateSpirit(state);
    else
        UpdatePsycho(state);
    UpdateLevel();
    if (!hideMode)
        UpdateCost();
}

void FinderSpiritGauge::UpdatePsycho(const FinderHudState& state)
{
    if (!m_main.IsAnimationPlaying())
        m_main.PlayAnimation("psycho_gauge_eff", 1.0f, true);
    if (state.playerFlag != 0) {
        m_main.PlayAnimation("psycho_gauge_charge", 1.0f, true);
    } else if (state.psychoGauge != m_shown) {
        if (state.psychoGauge >= 1.0f)
            m_main.PlayAnimation("psycho_gauge_full", 1.0f, true);
        m_shown = state.psychoGauge;
    }
    m_fill.SeekAnimation("psycho_gauge_anim", m_shown);
}

void FinderSpiritGauge::UpdateSpirit(const FinderHudState& state)
{
    const float v = state.altChargeRatio;
    switch (m_hideState) {
    case kSpiritIdle:
        if (state.altChargePoints != 0) {
            m_main.PlayAnimation("spirit_gauge_eff", 1.0f, true);
            m_main.SetPaneVisible("spirit_gauge_eff0", true);
            m_hideState = kSpiritBurst;
        }
        break;
    case kSpiritBurst:
        if (v >= 1.0f) {
            m_main.PlayAnimation("spirit_gauge_full", 1.0f, true);
            m_hideState = kSpiritFull;
        } else if (v <= 0.0f) {
            m_main.StopAnimation();
            m_hideState = kSpiritIdle;
        }
        break;
    case kSpiritFull:
        if (!m_main.IsAnimationPlaying()) {
            m_main.PlayAnimation("spirit_gauge_use", 1.0f, true);
            m_hideState = kSpiritInUse;
        }
        break;
    case kSpiritInUse:
        if (v <= 0.0f) {
            m_main.StopAnimation();
            m_main.SetPaneVisible("spirit_gauge_eff0", false);
            m_hideState = kSpiritIdle;
        }
        break;
    default:
        break;
    }
    m_shown = v;
    m_main.SetPaneScale("spirit_gauge_boddy1", v, 1.0f);
}

void FinderSpiritGauge::UpdateLevel()
{
    const bool hideMode = GetFinderMissionKind() == kFinderHideMissionKind;
    StepSpiritLevel(&m_level, hideMode ? kHideSpiritLevels : kPsychoLevelAnimations, m_shown, &m_levelState, &m_levelIndex);
}

void FinderSpiritGauge::UpdateCost()
{
    const FinderCustomizeView* customize = GetFinderCustomizeView();
    const uint32_t cost = customize->IsPartActive(kFinderLensPart) ? customize->GetSelectedLensGaugeCost() : 0;
    if (cost == m_shownCost)
        return;
    m_costMarker.SetAnimationFrameByName("cost_sign_base", static_cast<int32_t>(cost / kCostPerMarkerFrame));
    m_costChange.PlayAnimation(m_shownCost < cost ? "cost_up" : "cost_down", 1.0f, true);
    m_shownCost = cost;
}

}  // namespace Layout
