#include "layout/title/layout_company_logo.h"

#include "layout/resource/layout_data_resource.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_input.h"
#include "layout/layout_manager.h"
#include "character/option/option_manager.h"
#include "qmgl/core/engine_context.h"
#include "system/input/input.h"
#include "system/platform/platform_services.h"

namespace Layout {
namespace {

constexpr float kLogoSpeed = 1.0f;
// Holds, in seconds after each fade-in.
constexpr float kCautionMinimum = 1.0f;
constexpr float kCautionMaximum = 4.0f;
constexpr float kPanelHold = 2.5f;
// Game action that skips a panel.
constexpr int32_t kLogoSkipAction = 40;
constexpr uint16_t kLogoLanguageEnglish = 1;
constexpr uint16_t kLogoLanguageTraditionalChinese = 4;
constexpr uint16_t kLogoLanguageSimplifiedChinese = 5;

LayoutCompanyLogo::Clock g_logoClock = nullptr;

float EngineSeconds()
{
    return static_cast<float>(qmgl::GetTimerTicks()) / static_cast<float>(qmgl::GetTimerTickRate());
}

}  // namespace

int32_t CompanyLogoKind(bool regionalVariant, uint16_t textLanguage)
{
    return !regionalVariant && textLanguage == kLogoLanguageEnglish ? LayoutCompanyLogo::kEnglishKind
                                                                : LayoutCompanyLogo::kKind;
}

LayoutCompanyLogo* GetLayoutCompanyLogo()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    if (manager == nullptr)
        return nullptr;
    const int32_t kind =
        CompanyLogoKind(System::IsPlatformRegionalTitleVariant(), Menu::OptionManager::GetInstance()->GetTextLanguage());
    return manager->GetLayout<LayoutCompanyLogo>(kind);
}

void LayoutCompanyLogo::SetClock(Clock clock)
{
    g_logoClock = clock;
}

float LayoutCompanyLogo::Now()
{
    return g_logoClock != nullptr ? g_logoClock() : EngineSeconds();
}

bool LayoutCompanyLogo::Skip() const
{
    return m_pad != nullptr && IsActionTriggered(m_pad, kLogoSkipAction);
}

void LayoutCompanyLogo::Setup()
{
    m_state = kIdle;
    m_layout.Setup(GetLayoutInstance(), LayoutFrameContext(), kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    m_pad = System::Input::GetPad(0);
}

void LayoutCompanyLogo::Cleanup()
{
    m_state = kIdle;
    LayoutManager* manager = LayoutManager::GetInstance();
    if (manager == nullptr)
        return;
    for (int32_t kind : {kKind, kEnglishKind})
        if (manager->IsLayoutLoaded(kind))
            manager->RequestUnload(kind);
}

void LayoutCompanyLogo::Start()
{
    const uint16_t language = Menu::OptionManager::GetInstance()->GetTextLanguage();
    if (language == 0 || language == kLogoLanguageTraditionalChinese || language == kLogoLanguageSimplifiedChinese) {
        m_layout.PlayAnimation("caution_IN", kLogoSpeed, true);
        m_state = kCautionIn;
    } else {
        m_state = kLogoPending;
    }
}

bool LayoutCompanyLogo::IsBusy() const
{
    return m_state != kIdle && m_state != kCautionHold && m_state != kLogo && m_state != kLoadingHold;
}

void LayoutCompanyLogo::PlayLoadingIn() { m_layout.PlayAnimation("NOWLOADING_IN", kLogoSpeed, true); }

void LayoutCompanyLogo::PlayLoadingOut()
{
    m_layout.PlayAnimation("NOWLOADING_OUT", kLogoSpeed, true);
    m_state = kLoadingOut;
}

void LayoutCompanyLogo::PlayCautionOut()
{
    m_layout.PlayAnimation("caution_OUT", kLogoSpeed, true);
    m_state = kCautionOut;
}

void LayoutCompanyLogo::PlayLogoIn() { m_layout.PlayAnimation("qm_IN", kLogoSpeed, true); }

void LayoutCompanyLogo::PlayLogoOut()
{
    m_layout.PlayAnimation("qm_OUT", kLogoSpeed, true);
    m_state = kLogoOut;
}

void LayoutCompanyLogo::Update()
{
    LayoutInstance* instance = GetLayoutInstance();
    if (m_state == kIdle || instance == nullptr)
        return;
    const bool playing = m_layout.IsAnimationPlaying();
    const float now = Now();
    m_holdElapsed = now - m_holdStart;
    switch (m_state) {
    case kCautionIn:
        if (!playing) {
            m_state = kCautionHold;
            m_holdStart = now;
        }
        break;
    case kCautionHold:
        if (!playing && m_holdElapsed > kCautionMinimum) {
            if (Skip()) {
                m_layout.PlayAnimation("caution_OUT", kLogoSpeed, true);
                m_state = kLogoPending;
            } else if (m_holdElapsed > kCautionMaximum) {
                PlayCautionOut();
            }
        }
        break;
    case kCautionOut:
    case kLogoOut:
        if (!playing)
            m_state = m_state == kCautionOut ? kLogoPending : kLoadingPending;
        break;
    case kLogoPending:
        if (!playing) {
            PlayLogoIn();
            m_state = kLogo;
            m_holdStart = now;
        }
        break;
    case kLogo:
        if (m_holdElapsed > 0.0f && (Skip() || (!playing && m_holdElapsed > kPanelHold)))
            PlayLogoOut();
        break;
    case kLoadingPending:
        if (!playing) {
            PlayLoadingIn();
            m_state = kLoadingHold;
            m_holdStart = now;
        }
        break;
    case kLoadingHold:
        if (m_holdElapsed > 0.0f && !playing && m_holdElapsed > kPanelHold)
            PlayLoadingOut();
        break;
    case kLoadingOut:
        if (!playing) {
            finished = true;
            m_state = kIdle;
        }
        break;
    default:
        break;
    }
    instance->AdvanceFrame();
}

void LayoutCompanyLogo::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state != kIdle)
        QueueInstance(frame, GetLayoutInstance());
}

}  // namespace Layout
