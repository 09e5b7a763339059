#include "game/event2d/layout_handle.h"

#include <cmath>

#include "system/milestone_report.h"
#include "system/singleton_ptr.h"
#include "game/event2d/ingame_layout.h"
#include "game/event2d/system_layout.h"
#include "game/player/player_object.h"
#include "layout/caption/btn_caption_ctrl.h"
#include "layout/layout_manager.h"
#include "character/option/option_manager.h"

namespace Game::Event2D {

Event2D_Test* Event2D_Test::GetInstance()
{
    return System::SingletonPtr<Event2D_Test>::GetInstance();
}

IngameLayout* GetIngameLayout()
{
    Layout::LayoutManager* manager = Layout::LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<IngameLayout>(IngameLayout::kKind) : nullptr;
}

SystemLayout* GetSystemLayout()
{
    Layout::LayoutManager* manager = Layout::LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<SystemLayout>(SystemLayout::kKind) : nullptr;
}

void Event2D_Test::Setup()
{
    // Qualified: the layout manager's layouts, not the ones held so far.
    SetLayouts(Event2D::GetSystemLayout(), Event2D::GetIngameLayout());
    const bool gauge = m_ingame != nullptr && m_ingame->GetLifeGauge() != nullptr;
    const bool captions = m_system != nullptr && m_system->GetCaptionCtrl() != nullptr;
    System::ReportMilestone("event layouts: life gauge %s, button captions %s", gauge ? "held" : "missing",
                            captions ? "held" : "missing");
}

void Event2D_Test::SetLayouts(SystemLayout* system, IngameLayout* ingame)
{
    m_ingame = ingame;
    m_system = system;
    if (m_system != nullptr && m_system->GetCaptionCtrl() != nullptr)
        m_system->HideUnderWordPanel();
}

void Event2D_Test::ShowUnderWordPanel(int32_t kind, int32_t text, int32_t value)
{
    Log(PanelCall{PanelCall::kShow, kind, text, value});
    if (m_system == nullptr)
        return;
    m_system->secondListFlag = static_cast<uint8_t>(value);
    m_system->drawLayer = SystemLayout::kCaptionDrawLayer;
    if (m_system->IsKeyTextureBound())
        m_system->OnKeyTextureBound();
    Layout::BtnCaptionCtrl* captions = m_system->GetCaptionCtrl();
    if (captions == nullptr)
        return;
    // The alert type never replaces another caption (the control's rule).
    captions->SetCaptionType(kind);
    if (text >= 0)
        captions->SetMessageId(text);
    if (kind != kAlertCaption || Menu::OptionManager::GetInstance()->GetReticleSizeOption() != 1)
        return;
    const Player::PlayerObject* player = Player::GetPlayerObject();
    const Layout::LayoutManager* manager = Layout::LayoutManager::GetInstance();
    if (player != nullptr && player->IsFinderRaised() &&
        (manager == nullptr || manager->GetMissionKind() != kMissionWithoutPanel))
        m_system->SetUnderWordPanelVisible(true);
}

void Event2D_Test::HideUnderWordPanel()
{
    Log(PanelCall{PanelCall::kHide, 0, 0, 0});
    if (m_system != nullptr)
        m_system->HideUnderWordPanel();
}

void Event2D_Test::ResetIngameLayout()
{
    if (m_ingame != nullptr)
        m_ingame->ResetDrawState();
}

int32_t Event2D_Test::GetCaptionKind() const
{
    if (m_system == nullptr)
        return m_state;
    const Layout::BtnCaptionCtrl* captions = m_system->GetCaptionCtrl();
    return captions != nullptr ? captions->GetCaptionType() : 0;
}

namespace {

Layout::HPGaugeCtrl* LifeGaugeOf(IngameLayout* layout)
{
    return layout != nullptr ? layout->GetLifeGauge() : nullptr;
}

}  // namespace

void Event2D_Test::ShowLifeGauge()
{
    if (Layout::HPGaugeCtrl* gauge = LifeGaugeOf(m_ingame))
        gauge->SetEnabled(true);
}

void Event2D_Test::HideLifeGauge()
{
    if (Layout::HPGaugeCtrl* gauge = LifeGaugeOf(m_ingame))
        gauge->SetEnabled(false);
}

bool Event2D_Test::IsLifeGaugeIdle() const
{
    const Layout::HPGaugeCtrl* gauge = LifeGaugeOf(m_ingame);
    return gauge == nullptr || gauge->IsLifeRecoverFinished();
}

void Event2D_Test::PlayLifeGaugeRecover()
{
    if (Layout::HPGaugeCtrl* gauge = LifeGaugeOf(m_ingame))
        gauge->PlayLifeRecover();
}

void Event2D_Test::SetFrameStep(const void* /*view*/, float step)
{
    if (m_ingame != nullptr && (step != 0.0f || std::isnan(step)))
        m_ingame->SetFrameStep(step);
}

void Event2D_Test::Log(const PanelCall& call)
{
    m_log[m_calls % kLogCapacity] = call;
    ++m_calls;
}

const PanelCall& Event2D_Test::GetCall(int64_t i) const
{
    const int64_t first = m_calls > kLogCapacity ? m_calls - kLogCapacity : 0;
    return m_log[(first + i) % kLogCapacity];
}

PanelCall Event2D_Test::GetLastCall() const
{
    return m_calls > 0 ? m_log[(m_calls - 1) % kLogCapacity] : PanelCall{};
}

}  // namespace Game::Event2D
