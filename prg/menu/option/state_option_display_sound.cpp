#include "menu/option/state_option_display_sound.h"

#include "layout/common/layout_common_window.h"
#include "layout/option/option_top_layout.h"
#include "menu/menu_inside.h"
#include "menu/menu_services.h"
#include "character/option/option_manager.h"

namespace Menu {
namespace {

enum DisplaySoundRow : int32_t {
    kRowSubtitles = 0,
    kRowBrightness = 1,
    kRowVolume = 2,
    kRowVoiceLanguage = 3,
    kRowTextLanguage = 4,
};
constexpr int32_t kRowsFromTitle = 5;
constexpr int32_t kRowsFromPause = 3;
// Value counts and wrap of each row.
constexpr int32_t kRowValues[kRowsFromTitle] = {2, kOptionMaxBrightnessStep + 1, kOptionMaxVolume + 1, 2, 6};
constexpr bool kRowWraps[kRowsFromTitle] = {true, false, false, true, true};
// The language question, one message per text language.
constexpr int32_t kLanguageQuestion = 21008;
constexpr int32_t kYesNoWindow = 3;

int32_t DisplaySoundRowValue(OptionManager* options, int32_t row)
{
    switch (row) {
    case kRowSubtitles:
        return options->GetSubtitles();
    case kRowBrightness:
        return options->GetBrightnessStep();
    case kRowVolume:
        return options->GetVolume();
    case kRowVoiceLanguage:
        return options->GetVoiceLanguage();
    default:
        return options->GetTextLanguage();
    }
}

}  // namespace

void MenuOptionDisplaySound::Open(HandlerOptionDisplaySound* handler)
{
    m_handler = handler;
    OpenPage();
}

void MenuOptionDisplaySound::BuildItems()
{
    OptionManager* options = OptionManager::GetInstance();
    const int32_t rows = options->IsOpenedFromTitle() ? kRowsFromTitle : kRowsFromPause;
    CreateInsides(kInsidesAreRows, rows, true);
    for (int32_t row = 0; row < rows; ++row) {
        InitInside(row, kInsideRemembers, kRowValues[row], DisplaySoundRowValue(options, row), kRowWraps[row]);
        for (int32_t value = 0; value < kRowValues[row]; ++value)
            AddItem(row, value);
    }
}

void MenuOptionDisplaySound::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    const int32_t row = GetCursorY();
    if (IsChanged()) {
        const int32_t value = GetSelectedValue(row);
        const bool left = IsMovedLeft();
        if (!IsEditing())
            m_handler->OnRowSelected(row);
        else if (row == kRowSubtitles)
            m_handler->OnSubtitlesChanged(value, left);
        else if (row == kRowBrightness)
            m_handler->OnBrightnessChanged(value, left);
        else if (row == kRowVolume)
            m_handler->OnVolumeChanged(value, left);
        else if (row == kRowVoiceLanguage)
            m_handler->OnVoiceLanguageChanged(value, left);
        else if (row == kRowTextLanguage)
            m_handler->OnTextLanguageChanged(value, left);
    }
    StepDecideCancel(*this);
}

StateOptionDisplaySound::State()
    : MenuStateBase(kStateOptionDisplaySound),
      m_snapshot{OptionManager::GetDefaultSubtitles(), kOptionDefaultBrightnessStep, kOptionMaxVolume,
                 OptionManager::VoiceLanguageFromPlatform(), OptionManager::LanguageFromPlatform()},
      m_textLanguageBefore(OptionManager::LanguageFromPlatform())
{
}

void StateOptionDisplaySound::TakeSnapshot()
{
    OptionManager* options = OptionManager::GetInstance();
    m_snapshot.subtitles = options->GetSubtitles();
    m_snapshot.brightnessStep = options->GetBrightnessStep();
    m_snapshot.volume = options->GetVolume();
    m_snapshot.voiceLanguage = options->GetVoiceLanguage();
    m_snapshot.textLanguage = options->GetTextLanguage();
}

void StateOptionDisplaySound::Enter()
{
    m_requestPending = false;
    TakeSnapshot();
    m_textLanguageBefore = m_snapshot.textLanguage;
    m_menu.Open(this);
    m_layout = Layout::GetOptionTopLayout();
    if (m_layout != nullptr)
        m_layout->OpenDisplaySoundPage(m_menu.GetCursorY());
    if (Layout::LayoutCommonWindow* window = Layout::GetCommonWindow())
        window->noBackdrop = true;
    m_phase = kLanguagePhaseNormal;
}

void StateOptionDisplaySound::Exit()
{
    m_menu.Clear();
    m_layout = nullptr;
}

void StateOptionDisplaySound::Update()
{
    if (IsOptionLayoutBusy(m_layout))
        return;
    if (m_requestPending) {
        m_requestPending = false;
        ApplyRequest();
        return;
    }
    UpdateLanguagePhase();
}

void StateOptionDisplaySound::UpdateLanguagePhase()
{
    OptionManager* options = OptionManager::GetInstance();
    MenuServices* services = GetMenuServices();
    switch (m_phase) {
    case kLanguagePhaseNormal:
        m_menu.Update();
        break;
    case kLanguagePhaseLoadNew: {
        services->LoadTextFont();
        // The common messages are still the previous language's: the
        // question is read from the new language's own file.
        const int32_t language = options->GetTextLanguage();
        services->LoadLanguageMessages(language, kLanguageQuestion + language);
        m_phase = kLanguagePhaseWaitNew;
        break;
    }
    case kLanguagePhaseWaitNew:
        if (services->SetupTextFont() && services->AreLanguageMessagesSettled()) {
            const int32_t language = options->GetTextLanguage();
            Layout::OpenCommonWindowInLanguage(language, kLanguageQuestion + language, kYesNoWindow, -1, 0);
            m_phase = kLanguagePhaseAsk;
        }
        break;
    case kLanguagePhaseAsk:
        if (Layout::IsCommonWindowOpen())
            break;
        services->ReleaseLanguageMessages();
        if (Layout::GetCommonWindowResultFlag()) {
            options->SetLeaveOptions(true);
            OnClose(true);
            break;
        }
        // Declined, closed without an answer, or no window to ask in: the
        // previous language comes back.
        m_snapshot.textLanguage = m_textLanguageBefore;
        options->SetTextLanguage(static_cast<uint16_t>(m_textLanguageBefore));
        services->ReleaseTextFont();
        m_phase = kLanguagePhaseLoadPrevious;
        break;
    case kLanguagePhaseLoadPrevious:
        services->LoadTextFont();
        m_phase = kLanguagePhaseWaitPrevious;
        break;
    case kLanguagePhaseWaitPrevious:
        if (services->SetupTextFont()) {
            m_menu.SelectValue(m_menu.GetCursorY(), m_textLanguageBefore);
            if (m_layout != nullptr)
                m_layout->EndDisplaySoundChange(false, true);
            m_phase = kLanguagePhaseNormal;
        }
        break;
    default:
        break;
    }
}

void StateOptionDisplaySound::Stepped(bool left)
{
    if (m_layout != nullptr)
        m_layout->ChangeDisplaySoundValue(left);
    PlayOptionSound(kOptionSoundCursor);
}

void StateOptionDisplaySound::OnRowSelected(int32_t row)
{
    if (m_layout != nullptr)
        m_layout->SelectDisplaySoundRow(row);
    PlayOptionSound(kOptionSoundCursor);
}

void StateOptionDisplaySound::OnChangeStarted(int32_t row)
{
    if (m_layout != nullptr) {
        if (row == kRowBrightness)
            m_layout->CloseDisplaySoundPage(true, false);
        else
            m_layout->StartDisplaySoundChange();
    }
    PlayOptionSound(kOptionSoundDecide);
}

void StateOptionDisplaySound::OnSubtitlesChanged(int32_t value, bool left)
{
    OptionManager::GetInstance()->SetSubtitles(static_cast<uint8_t>(value));
    Stepped(left);
}

void StateOptionDisplaySound::OnBrightnessChanged(int32_t value, bool left)
{
    OptionManager* options = OptionManager::GetInstance();
    options->SetBrightnessStep(static_cast<uint8_t>(value));
    if (m_layout != nullptr)
        m_layout->ChangeDisplaySoundValue(left);
    options->SetBrightness(BrightnessFromStep(value));
    PlayOptionSound(kOptionSoundCursor);
}

void StateOptionDisplaySound::OnVolumeChanged(int32_t value, bool left)
{
    OptionManager::GetInstance()->SetVolume(static_cast<uint8_t>(value));
    Stepped(left);
}

void StateOptionDisplaySound::OnVoiceLanguageChanged(int32_t value, bool left)
{
    OptionManager::GetInstance()->SetVoiceLanguage(static_cast<uint16_t>(value));
    Stepped(left);
}

void StateOptionDisplaySound::OnTextLanguageChanged(int32_t value, bool left)
{
    OptionManager::GetInstance()->SetTextLanguage(static_cast<uint16_t>(value));
    Stepped(left);
}

void StateOptionDisplaySound::OnChangeEnded(int32_t row, bool decided)
{
    OptionManager* options = OptionManager::GetInstance();
    m_textLanguageBefore = m_snapshot.textLanguage;
    if (decided) {
        TakeSnapshot();
    } else {
        options->SetSubtitles(static_cast<uint8_t>(m_snapshot.subtitles));
        options->SetBrightnessStep(m_snapshot.brightnessStep);
        options->SetBrightness(BrightnessFromStep(m_snapshot.brightnessStep));
        options->SetVolume(m_snapshot.volume);
        options->SetVoiceLanguage(static_cast<uint16_t>(m_snapshot.voiceLanguage));
        options->SetTextLanguage(static_cast<uint16_t>(m_snapshot.textLanguage));
        const int32_t restored[kRowsFromTitle] = {m_snapshot.subtitles, m_snapshot.brightnessStep, m_snapshot.volume,
                                                  m_snapshot.voiceLanguage, m_snapshot.textLanguage};
        if (row >= 0 && row < kRowsFromTitle)
            m_menu.SelectValue(row, restored[row]);
    }
    if (m_layout != nullptr) {
        if (row == kRowBrightness)
            m_layout->ReturnFromBrightness(decided);
        else
            m_layout->EndDisplaySoundChange(decided, false);
    }
    if (decided && row == kRowBrightness)
        options->SetBrightnessConfirmed(1);
    PlayOptionSound(decided ? kOptionSoundDecide : kOptionSoundBack);
    if (m_snapshot.textLanguage != m_textLanguageBefore) {
        GetMenuServices()->ReleaseTextFont();
        m_phase = kLanguagePhaseLoadNew;
    }
}

void StateOptionDisplaySound::OnClose(bool silent)
{
    RequestBack();
    m_requestPending = true;
    if (Layout::LayoutCommonWindow* window = Layout::GetCommonWindow())
        window->noBackdrop = false;
    if (m_layout != nullptr)
        m_layout->CloseDisplaySoundPage(false, silent);
    if (!silent)
        PlayOptionSound(kOptionSoundBack);
}

}  // namespace Menu
