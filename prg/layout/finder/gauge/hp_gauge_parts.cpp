#include "layout/finder/gauge/hp_gauge_parts.h"

#include <algorithm>
#include <cmath>

#include "character/character_manager.h"
#include "layout/services/hud_player.h"
#include "layout/services/layout_world_services.h"
#include "layout/finder/pane_search.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_manager.h"
#include "layout/object/layout_panes.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"

namespace Layout {
namespace {

constexpr float kGaugeSpeed = 1.0f;
constexpr int32_t kOpaque = 255;
// Alpha lost per update while a gauge fades out (17 updates from opaque).
constexpr int32_t kGaugeFadeStep = 15;
// The mission kind of the hide gauge, which has its own wet gauge colours.
constexpr int32_t kGaugeMissionKind3 = 3;
// The mission kind whose life gauge uses the second frame of "gauge_base".
constexpr int32_t kSecondFrameMission = 1;
// One spirit level per fifth of the gauge.
constexpr double kSpiritLevelWidth = 0.2;
constexpr const char* kSpiritBodies[SpiritGaugeParts::kBodyHandles] = {"spirit_gauge_boddy0", "spirit_gauge_boddy1",
                                                                       "spirit_gauge_boddy2"};

int32_t GaugeMissionKind()
{
    const LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetMissionKind() : 0;
}

void SetupGaugeHandle(LayoutObject* handle, LayoutInstance* instance)
{
    const LayoutManager* manager = LayoutManager::GetInstance();
    handle->Setup(instance, manager != nullptr ? manager->GetFrameContext() : nullptr, kHandleLayout, nullptr, nullptr,
                  0, nullptr, nullptr);
}

int32_t FadedAlpha(int32_t alpha) { return std::clamp(alpha - kGaugeFadeStep, 0, kOpaque); }

}  // namespace

float ReadPlayerLifeRatio(float fallback)
{
    const Character::CharacterObject* character = Layout::GetHudPlayerCharacter();
    if (character == nullptr)
        return fallback;
    if (character->maxHitPoints == 0)
        return 0.0f;
    return static_cast<float>(character->hitPoints) / static_cast<float>(character->maxHitPoints);
}

bool IsPlayerDying()
{
    return Layout::IsDyingShown();
}

int32_t SpiritLevelIndex(float ratio)
{
    // A ratio above 1 would index past the last level: clamp to the table.
    const double index = std::trunc(static_cast<double>(ratio) / kSpiritLevelWidth);
    if (!(index > 0.0))
        return 0;
    return index >= kSpiritLevelCount - 1 ? kSpiritLevelCount - 1 : static_cast<int32_t>(index);
}

void StepSpiritLevel(LayoutObject* handle, const char* const* levelNames, float shown, int32_t* levelState,
                     int32_t* levelIndex)
{
    if (*levelState == -1) {
        const int32_t index = SpiritLevelIndex(shown);
        if (index != *levelIndex) {
            handle->PlayAnimation(levelNames[*levelIndex], 0.0f, true);
            *levelIndex = index;
            *levelState = 0;
        }
    } else if (*levelState == 0) {
        handle->PlayAnimation(levelNames[*levelIndex], kGaugeSpeed, true);
        *levelState = -1;
    }
}

int16_t LifeFillHeight(float ratio, float fullHeight)
{
    // A script can set the maximum below the life: the fill stays within
    // the gauge (and a NaN ratio fills nothing).
    const float clamped = ratio > 1.0f ? 1.0f : (ratio > 0.0f ? ratio : 0.0f);
    return static_cast<int16_t>(std::trunc(clamped * fullHeight));
}

// ---- life ----

LifeGaugeParts::LifeGaugeParts(LayoutInstance* instance) : LayoutParts(instance), m_lastRatio(ReadPlayerLifeRatio(0.0f))
{
    Setup();
}

void LifeGaugeParts::Setup()
{
    qmgl::scl::CPane* root = FindLayoutPane(GetLayoutInstance(), "life_gauge_all");
    SetRootPane(root);
    m_base = FindChildPane(root, "gauge_base");
    m_fill = FindChildPane(root, "life_gauge_body0");
    m_overlay = FindChildPane(root, "life_gauge_body1");
    ShowPaneIfAny(m_overlay, false);
    m_fullHeight = m_fill != nullptr ? static_cast<float>(m_fill->GetHeight()) : 0.0f;
    SetupGaugeHandle(&m_handle, GetLayoutInstance());
    m_handle.SetPaneAlpha("life_gauge_all", 0);
}

void LifeGaugeParts::PlayRecover()
{
    m_state = kRecover;
    m_handle.PlayAnimation("life_gauge_recover", kGaugeSpeed, true);
}

void LifeGaugeParts::Update(const HPGaugeState& state)
{
    const bool danger = IsPlayerDying();
    switch (m_state) {
    case kIdle:
        if (danger) {
            m_handle.PlayAnimation("life_gauge_alert", kGaugeSpeed, true);
            ShowPaneIfAny(m_overlay, true);
            m_state = kAlert;
        }
        break;
    case kAlert:
        if (!danger) {
            m_state = kIdle;
            m_handle.SeekAnimation("life_gauge_alert", 0.0f);
            ShowPaneIfAny(m_overlay, false);
        }
        break;
    case kDamage:
        if (!m_handle.IsAnimationPlaying()) {
            if (danger) {
                m_handle.PlayAnimation("life_gauge_alert", kGaugeSpeed, true);
                ShowPaneIfAny(m_overlay, true);
                m_state = kAlert;
            } else {
                m_state = kIdle;
                ShowPaneIfAny(m_overlay, false);
            }
        }
        break;
    case kRecover:
        if (!m_handle.IsAnimationPlaying()) {
            m_handle.StopAnimation();
            m_state = kIdle;
        }
        ShowPaneIfAny(m_overlay, false);
        m_handle.SeekAnimation("life_gauge_alert", 0.0f);
        break;
    default:
        break;
    }
    m_keepOpaque = m_state == kRecover || state.lifeVisible;
    m_handle.SetPaneAlpha("life_gauge_all", m_keepOpaque ? kOpaque : FadedAlpha(m_handle.GetPaneAlpha("life_gauge_all")));
    const bool secondFrame = GaugeMissionKind() == kSecondFrameMission;
    if (m_base != nullptr) {
        if (m_base->GetChildCount() > 0)
            m_base->GetChild(0)->SetVisible(!secondFrame);
        if (m_base->GetChildCount() > 1)
            m_base->GetChild(1)->SetVisible(secondFrame);
    }
    if (m_lastRatio > state.lifeRatio) {
        m_handle.PlayAnimation("life_gauge_damage", kGaugeSpeed, true);
        ShowPaneIfAny(m_overlay, true);
        m_state = kDamage;
    }
    m_lastRatio = state.lifeRatio;
    if (m_fill != nullptr)
        m_fill->SetSize(m_fill->GetWidth(), LifeFillHeight(state.lifeRatio, m_fullHeight));
}

// ---- spirit ----

SpiritGaugeParts::SpiritGaugeParts(LayoutInstance* instance) : LayoutParts(instance) { Setup(); }

SpiritGaugeParts::~SpiritGaugeParts()
{
    m_main.Clear();
    m_level.Clear();
    for (LayoutObject& body : m_bodies)
        body.Clear();
}

void SpiritGaugeParts::Setup()
{
    qmgl::scl::CPane* root = FindLayoutPane(GetLayoutInstance(), "psycho_gauge_all");
    SetRootPane(root);
    m_base = FindChildPane(root, "psycho_gauge_base");
    m_body = FindChildPane(root, "gauge_body");
    SetupGaugeHandle(&m_main, GetLayoutInstance());
    SetupGaugeHandle(&m_level, GetLayoutInstance());
    for (LayoutObject& body : m_bodies)
        SetupGaugeHandle(&body, GetLayoutInstance());
}

void SpiritGaugeParts::Update(bool visible, float ratio, bool charging)
{
    if (!m_main.IsAnimationPlaying())
        m_main.PlayAnimation("psycho_gauge_eff", kGaugeSpeed, true);
    if (charging) {
        m_main.PlayAnimation("psycho_gauge_charge", kGaugeSpeed, true);
    } else if (ratio != m_shown) {
        if (ratio >= 1.0f)
            m_main.PlayAnimation("psycho_gauge_full", kGaugeSpeed, true);
        m_shown = ratio;
    }
    if (m_body != nullptr) {
        for (int32_t i = 0; i < kBodyHandles; ++i)
            m_bodies[i].SeekAnimation(kSpiritBodies[i], m_shown);
    }
    StepSpiritLevel(&m_level, kPsychoLevelAnimations, m_shown, &m_levelState, &m_levelIndex);
    SetVisible(visible);
}

// ---- wetness ----

WetGaugeParts::WetGaugeParts(LayoutInstance* instance) : LayoutParts(instance) { Setup(); }

WetGaugeParts::~WetGaugeParts()
{
    m_blue.Clear();
    m_red.Clear();
}

void WetGaugeParts::Setup()
{
    qmgl::scl::CPane* root = FindLayoutPane(GetLayoutInstance(), "wet_gauge_all");
    SetRootPane(root);
    m_dry = FindChildPane(root, "wet_gauge0");
    m_dryBody = FindChildPane(m_dry, "wet_gauge_body0");
    m_wet = FindChildPane(root, "wet_gauge1");
    m_wetBody = FindChildPane(m_wet, "wet_gauge_body1");
    SetupGaugeHandle(&m_blue, GetLayoutInstance());
    SetupGaugeHandle(&m_red, GetLayoutInstance());
}

void WetGaugeParts::Update(const HPGaugeState& state)
{
    m_wetShown = state.wetVisible;
    const int32_t alpha = m_blue.GetPaneAlpha("wet_gauge_all");
    int32_t next = 0;
    if (!state.alert)
        next = m_wetShown ? kOpaque : FadedAlpha(alpha);
    else
        next = alpha == 0 ? kOpaque : FadedAlpha(alpha);
    m_blue.SetPaneAlpha("wet_gauge_all", std::clamp(next, 0, kOpaque));
    const float w = std::clamp(state.wetness, 0.0f, 1.0f);
    ShowPaneIfAny(m_dry, state.wetLevel == 0);
    ShowPaneIfAny(m_wet, state.wetLevel != 0);
    if (GaugeMissionKind() != kGaugeMissionKind3)
        m_blue.SeekAnimation("wet_gauge_blue_anim", w);
    qmgl::scl::CPane* root = GetRootPane();
    qmgl::scl::CPane* layer = FindChildPane(root, "wet_gauge_layer0");
    qmgl::scl::CPane* full = FindChildPane(root, "wet_gauge_layer0_full");
    if (layer != nullptr && full != nullptr) {
        full->SetVisible(w >= 1.0f);
        layer->SetVisible(w < 1.0f);
    }
    m_red.SeekAnimation("wet_gauge_red_anim", w);
}

}  // namespace Layout
