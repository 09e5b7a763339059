#include "layout/finder/gauge/hp_gauge_ctrl.h"

#include <new>

#include "layout/services/hud_player.h"
#include "layout/finder/gauge/finder_hide_gauge.h"
#include "layout/finder/gauge/hp_gauge_parts.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_draw_item.h"
#include "layout/layout_manager.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"

namespace Layout {
namespace {

constexpr qmgl::S_ALLOCATION_TAG kGaugePartTag{48, 0};
// The mission kind with the hide gauge in place of the spirit gauge.
constexpr int32_t kHideGaugeMission = 3;

template <class T>
T* NewGaugePart(LayoutInstance* instance)
{
    qmgl::IMemoryAllocator* arena = System::get_layout_allocator();
    void* memory = arena != nullptr ? arena->AllocateAligned(sizeof(T), alignof(T), &kGaugePartTag) : nullptr;
    return memory != nullptr ? ::new (memory) T(instance) : nullptr;
}

template <class T>
void DeleteGaugePart(T*& part)
{
    if (part == nullptr)
        return;
    part->~T();
    System::get_layout_allocator()->Free(part);
    part = nullptr;
}

// Counts a timer down to 0, never below.
void CountDown(float* timer, float dt)
{
    if (*timer > 0.0f)
        *timer = *timer - dt > 0.0f ? *timer - dt : 0.0f;
}

}  // namespace

HPGaugeCtrl::HPGaugeCtrl(LayoutInstance* instance) : LayoutBase(instance) { Setup(); }

HPGaugeCtrl::~HPGaugeCtrl()
{
    DestroyParts();
    m_handle.Clear();
}

void HPGaugeCtrl::DestroyParts()
{
    DeleteGaugePart(m_lifeGauge);
    DeleteGaugePart(m_spiritGauge);
    DeleteGaugePart(m_wetGauge);
    DeleteGaugePart(m_hideGauge);
}

void HPGaugeCtrl::Setup()
{
    DestroyParts();
    m_lifeGauge = NewGaugePart<LifeGaugeParts>(GetLayoutInstance());
    m_spiritGauge = NewGaugePart<SpiritGaugeParts>(GetLayoutInstance());
    m_wetGauge = NewGaugePart<WetGaugeParts>(GetLayoutInstance());
    m_hideGauge = NewGaugePart<FinderHideGauge>(GetLayoutInstance());
    m_damageRatio = 0.0f;
    m_lifeRatio = ReadPlayerLifeRatio(0.0f);
    const Layout::HudPlayer* player = Layout::GetHudPlayer();
    m_wetness = player != nullptr ? player->GetWetness() : 0.0f;
    m_finderRaised = player != nullptr && player->IsFinderRaised();
    const LayoutManager* manager = LayoutManager::GetInstance();
    m_handle.Setup(GetLayoutInstance(), manager != nullptr ? manager->GetFrameContext() : nullptr, kHandleLayout,
                   nullptr, nullptr, 0, nullptr, nullptr);
    const bool kind3 = manager != nullptr && manager->GetMissionKind() == kHideGaugeMission;
    m_handle.SetPaneVisible(kind3 ? "psycho_gauge_all" : "hide_gauge_all", false);
    m_handle.SetPaneVisible("sprit_gauge_all", false);
}

void HPGaugeCtrl::Draw(Graphics::RenderFrame* frame)
{
    if (GetLayoutInstance() != nullptr)
        QueueLayoutDrawItem(frame, GetLayoutInstance()->CreateDrawItem(frame));
}

bool HPGaugeCtrl::IsLifeRecoverFinished() const { return m_lifeGauge == nullptr || !m_lifeGauge->IsRecovering(); }

void HPGaugeCtrl::PlayLifeRecover()
{
    if (m_lifeGauge != nullptr)
        m_lifeGauge->PlayRecover();
}

void HPGaugeCtrl::Update(float dt, bool alert)
{
    const Layout::HudPlayer* player = Layout::GetHudPlayer();
    const bool raised = player != nullptr && player->IsFinderRaised();
    if (raised == m_finderRaised) {
        CountDown(&m_lowerTimer, dt);
    } else {
        if (m_finderRaised && !raised)
            m_lowerTimer = kLowerShowSeconds;
        m_finderRaised = raised;
    }

    const float ratio = ReadPlayerLifeRatio(m_lifeRatio);
    if (ratio != m_lifeRatio) {
        if (m_lifeRatio > ratio) {
            if (m_damageRatio > 0.0f) {
                m_damageStep = static_cast<float>((static_cast<double>(m_damageRatio) - ratio) / kDamageStepDivisor);
            } else {
                m_damageRatio = m_lifeRatio;
                m_damageStep = static_cast<float>((static_cast<double>(m_lifeRatio) - ratio) / kDamageStepDivisor);
            }
        } else {
            m_damageRatio = 0.0f;
        }
        m_lifeRatio = ratio;
        m_lifeTimer = kLifeShowSeconds;
    } else {
        if (m_damageRatio > m_lifeRatio) {
            m_damageStep *= kDamageStepGrowth;
            m_damageRatio -= m_damageStep;
            if (m_lifeRatio > m_damageRatio)
                m_damageRatio = 0.0f;
        }
        CountDown(&m_lifeTimer, dt);
    }
    m_wetness = player != nullptr ? player->GetWetness() : 0.0f;

    HPGaugeState state;
    state.lifeVisible = m_enabled && (m_lowerTimer > 0.0f || m_lifeTimer > 0.0f || m_lifeRatio < kLowLifeRatio);
    state.wetVisible = m_enabled && !m_finderRaised && (m_lowerTimer > 0.0f || m_wetness > kShownWetness);
    state.hideVisible = m_enabled && !m_finderRaised;
    state.lifeRatio = m_lifeRatio;
    state.damageRatio = m_damageRatio;
    state.wetLevel = player != nullptr && player->GetWetLevel() != 0 ? 1 : 0;
    state.wetness = m_wetness;
    state.alert = alert;
    state.discovered = player != nullptr && player->IsDiscovered();
    if (m_lifeGauge != nullptr)
        m_lifeGauge->Update(state);
    UpdateSpiritGauge(false);
    if (m_wetGauge != nullptr) {
        m_wetGauge->Update(state);
        m_wetGauge->SetVisible(state.wetVisible);
    }
    UpdateHideGauge(state.hideVisible);
}

void HPGaugeCtrl::UpdateHideGauge(bool visible)
{
    const Layout::HudPlayer* player = Layout::GetHudPlayer();
    const LayoutManager* manager = LayoutManager::GetInstance();
    if (m_hideGauge != nullptr && player != nullptr && manager != nullptr &&
        manager->GetMissionKind() == kHideGaugeMission) {
        FinderHudState hud;
        const float scale = static_cast<float>(Layout::HudPlayer::kGaugeScale);
        hud.altHudGaugeRatios[0] = static_cast<float>(player->GetHudGauge1()) / scale;
        hud.altHudGaugeRatios[1] = static_cast<float>(player->GetHudGauge2()) / scale;
        hud.altGaugeDropped = player->IsDiscovered() ? 1 : 0;
        hud.enemyGauge = 1;
        m_hideGauge->Update(hud);
        m_hideGauge->SetVisible(visible);
        return;
    }
    if (m_hideGauge != nullptr)
        m_hideGauge->SetVisible(false);
    m_handle.SetPaneVisible("hide_gauge_all", false);
}

void HPGaugeCtrl::UpdateSpiritGauge(bool visible)
{
    if (m_spiritGauge == nullptr)
        return;
    const Layout::HudPlayer* player = Layout::GetHudPlayer();
    float ratio = 0.0f;
    bool charging = false;
    if (player != nullptr) {
        // A maximum of 0 reads as an empty gauge, not as NaN.
        if (player->GetMaxPsychoGauge() != 0)
            ratio = static_cast<float>(player->GetPsychoGauge()) / static_cast<float>(player->GetMaxPsychoGauge());
        charging = player->IsPsychoGaugeCharging();
    }
    m_spiritGauge->Update(visible, ratio, charging);
}

}  // namespace Layout
