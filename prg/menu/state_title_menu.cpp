#include "menu/state_title_menu.h"

#include "layout/common/layout_common_fade.h"
#include "layout/common/layout_common_loading_simple.h"
#include "layout/common/layout_common_window.h"
#include "layout/title/layout_title.h"
#include "menu/menu_cursor_memory.h"
#include "menu/menu_inside.h"
#include "menu/menu_services.h"
#include "menu/menu_state_manager.h"
#include "character/option/option_manager.h"

namespace Menu {
namespace {

constexpr int32_t kItemCount = 5;
// Item ids in menu order.
enum TitleItem : int32_t { kItemNewGame = 0, kItemLoad = 1, kItemOptions = 2, kItemArtBook = 3, kItemExit = 4 };
// Message steps.
constexpr int32_t kStepNone = 0;
constexpr int32_t kStepNewGame = 1;
constexpr int32_t kStepContinue = 2;
constexpr int32_t kStepMissionSelect = 3;
constexpr int32_t kStepExit = 6;
// Messages and their window flags.
constexpr int32_t kNewGameQuestion = 792;
constexpr int32_t kContinueQuestion = 790;
constexpr int32_t kMissionSelectQuestion = 791;
constexpr int32_t kExitQuestion = 21178;
constexpr uint32_t kYesNoOnNo = 0x20003;
constexpr uint32_t kYesNoOnYes = 3;
// Sounds.
constexpr int32_t kSoundCursor = 384;
constexpr int32_t kSoundDecide = 385;
constexpr int32_t kSoundCancel = 386;
// The title movie and music.
constexpr int32_t kTitleMovie = 106;
constexpr int32_t kTitleMusic = 811;
// Layout kinds waited for and screen sets reloaded.
constexpr int32_t kFadeKind = 6;
constexpr int32_t kReloadSets = 3;
constexpr int32_t kReloadFrames = 60;
// The fade to black when the menu is left.
constexpr int32_t kLeaveFadeFrames = 5;
constexpr int32_t kLeaveFadeLayer = 2;
constexpr int32_t kQuitFlag = 1;
// Reload phases.
constexpr int32_t kReloadNone = 0;
constexpr int32_t kReloadWaitIndicator = 1;
constexpr int32_t kReloadCountdown = 2;
constexpr int32_t kReloadWaitSets = 3;
constexpr int32_t kReloadShow = 4;

bool SavedGame()
{
    return GetMenuServices()->HasSavedGame();
}

void OpenQuestion(int32_t message, uint32_t flags)
{
    Layout::OpenCommonWindow(message, flags, -1, 0);
}

}  // namespace

// ---- the list model ----

void MenuTitleMenu::Open(HandlerTitleMenu* handler, bool keepCursor)
{
    m_handler = handler;
    m_keepCursor = keepCursor;
    // The first frame opens the menu under the prompt and the prompt's
    // button opens it again: the row the last opening built goes first, or
    // the new build would find it full and refuse every item.
    Clear();
    Reset();
}

void MenuTitleMenu::BuildItems()
{
    const bool saved = SavedGame();
    CreateInsides(kInsidesAreRows, 1, false);
    InitInside(0, kInsidePlain, kItemCount, saved ? kItemLoad : kItemNewGame, true);
    for (int32_t id = 0; id < kItemCount; ++id) {
        AddItem(0, id);
        if (m_handler != nullptr)
            m_handler->OnItemAdded(id);
    }
    if (!saved)
        AddUnavailableCell(kItemLoad, 0);
    if (!m_keepCursor) {
        SetCursorMemoryFirst(GetMenuId(), saved ? kItemLoad : kItemNewGame);
        SetCursorMemorySecond(GetMenuId(), 0);
    }
}

void MenuTitleMenu::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    if (IsChanged())
        m_handler->OnCursorMoved(GetCursorX());
    if (IsDecided()) {
        SetLocked(false);
        switch (GetSelectedValue(0)) {
        case kItemNewGame:
            m_handler->OnNewGame();
            break;
        case kItemLoad:
            m_handler->OnLoad();
            break;
        case kItemOptions:
            m_handler->OnOptions();
            break;
        case kItemArtBook:
            m_handler->OnArtBook();
            break;
        case kItemExit:
            m_handler->OnExit();
            break;
        default:
            break;
        }
    } else if (IsCancelled()) {
        SetLocked(false);
        m_handler->OnCancel();
    }
}

// ---- the state ----

Layout::LayoutTitle* StateTitleMenu::TitleLayout() const
{
    return m_titleOverride != nullptr ? m_titleOverride : Layout::GetLayoutTitle();
}

bool StateTitleMenu::KeepCursor() const
{
    return m_scene != nullptr && m_scene->GetPreviousId() == kStateOptionTop;
}

bool StateTitleMenu::ConsumeActivity()
{
    const bool activity = m_activity;
    m_activity = false;
    return activity;
}

void StateTitleMenu::Enter()
{
    OptionManager* options = OptionManager::GetInstance();
    m_voiceLanguage = options->GetVoiceLanguage();
    m_textLanguage = options->GetTextLanguage();
}

void StateTitleMenu::Exit()
{
    if (m_title != nullptr)
        m_title->ResetItems();
    m_menu.Clear();
}

void StateTitleMenu::ShowPrompt()
{
    if (m_title != nullptr)
        m_title->ShowPressStart();
    GetMenuServices()->RequestMovie(kTitleMovie, 0);
}

void StateTitleMenu::Resume()
{
    m_phase = kPhasePrompt;
    m_requestPending = false;
    m_result = kResultNewGame;
    m_activity = true;
    OptionManager* options = OptionManager::GetInstance();
    const int32_t voice = options->GetVoiceLanguage();
    const int32_t text = options->GetTextLanguage();
    if (voice != m_voiceLanguage) {
        GetMenuServices()->StopMusic(0.0f);
        GetMenuServices()->PlayMusic(kTitleMusic);
    }
    if (text == m_textLanguage) {
        ShowPrompt();
        if (m_fade != nullptr)
            m_fade->Reset();
    } else {
        m_menu.Clear();
        m_reloadCountdown = kReloadFrames;
        m_reloadPhase = kReloadWaitIndicator;
    }
    m_voiceLanguage = voice;
    m_textLanguage = text;
}

bool StateTitleMenu::FirstFrame()
{
    MenuServices* services = GetMenuServices();
    if (m_titleOverride == nullptr &&
        (!services->IsLayoutLoaded(Layout::LayoutTitle::kKind) || !services->IsLayoutLoaded(kFadeKind)))
        return false;
    m_title = TitleLayout();
    m_fade = Layout::GetCommonFade();
    m_requestPending = false;
    m_result = kResultNewGame;
    if (m_enterMenuDirectly) {
        m_phase = kPhaseMenu;
        m_menu.Open(this, true);
    } else {
        m_phase = kPhasePrompt;
        m_activity = true;
        m_menu.Open(this, KeepCursor());
        ShowPrompt();
    }
    m_firstFrame = false;
    return true;
}

void StateTitleMenu::Update()
{
    if (m_firstFrame && !FirstFrame())
        return;
    if (m_reloadPhase == kReloadNone)
        UpdateNormal();
    else
        UpdateReload();
}

void StateTitleMenu::UpdateNormal()
{
    MenuServices* services = GetMenuServices();
    if (!services->IsMovieReady())
        services->RequestMovie(kTitleMovie, 0);
    if (m_title == nullptr)
        return;
    if (m_title->IsBusy()) {
        if (m_title->IsPressStartIntro() && services->IsAnyButtonPressed())
            m_title->SkipPressStartIntro();
        else if (m_title->IsMenuIntro() && services->IsAnyButtonPressed())
            m_title->SkipMenuIntro();
        return;
    }
    if (m_requestPending) {
        services->SkipMovie();
        m_requestPending = false;
        ApplyRequest();
    } else if (m_messageStep != kStepNone) {
        RunMessageStep();
    } else if (m_phase == kPhaseMenu) {
        m_menu.Update();
    } else if (services->IsAnyButtonPressed()) {
        m_menu.Open(this, KeepCursor());
        m_title->StartMenu(m_menu.GetCursorX());
        m_phase = kPhaseMenu;
        services->PlaySe(kSoundDecide);
    }
}

// A language change rebuilds the screen sets and messages: release, wait,
// load, then show the prompt in the new language.
void StateTitleMenu::UpdateReload()
{
    MenuServices* services = GetMenuServices();
    switch (m_reloadPhase) {
    case kReloadWaitIndicator: {
        // Nothing on this road shows the indicator: going on only once it
        // reports shown would hang here, so no or a hidden indicator counts.
        const int32_t indicator = services->GetLoadingIndicatorState();
        if (indicator == -1 || indicator == Layout::LayoutCommonLoadingSimple::kHidden ||
            indicator == Layout::LayoutCommonLoadingSimple::kShown) {
            for (int32_t set = kReloadSets - 1; set >= 0; --set)
                services->RequestUnloadSet(set);
            // The sets hold the title and the fade: drop both until reloaded.
            m_title = nullptr;
            m_fade = nullptr;
            services->ReleaseMessages();
            m_reloadPhase = kReloadCountdown;
        }
        break;
    }
    case kReloadCountdown:
        if (--m_reloadCountdown < 0) {
            for (int32_t set = 0; set < kReloadSets; ++set)
                services->RequestLoadSet(set);
            services->ReloadMessages();
            m_reloadPhase = kReloadWaitSets;
        }
        break;
    case kReloadWaitSets: {
        bool loaded = true;
        for (int32_t set = 0; set < kReloadSets; ++set)
            loaded = loaded && services->IsSetLoaded(set);
        if (loaded)
            m_reloadPhase = kReloadShow;
        break;
    }
    case kReloadShow:
        m_title = TitleLayout();
        m_fade = Layout::GetCommonFade();
        ShowPrompt();
        if (m_fade != nullptr)
            m_fade->Reset();
        m_reloadPhase = kReloadNone;
        break;
    default:
        m_reloadPhase = kReloadNone;
        break;
    }
}

void StateTitleMenu::RunMessageStep()
{
    if (Layout::IsCommonWindowOpen())
        return;
    const bool yes = Layout::GetCommonWindowResultFlag();
    switch (m_messageStep) {
    case kStepNewGame:
    case kStepMissionSelect:
        if (yes) {
            Leave(m_messageStep == kStepNewGame ? kResultNewGame : kResultMissionSelect);
        } else {
            m_result = kResultDeclined;
        }
        m_messageStep = kStepNone;
        break;
    case kStepContinue:
        if (yes) {
            Leave(kResultContinue);
            m_messageStep = kStepNone;
        } else {
            OpenQuestion(kMissionSelectQuestion, kYesNoOnNo);
            m_messageStep = kStepMissionSelect;
        }
        break;
    case kStepExit:
        // The step stays while the game shuts down: ask to quit only once.
        if (yes) {
            if (!m_quitRequested)
                GetMenuServices()->RequestQuit(kQuitFlag);
            m_quitRequested = true;
        } else
            m_messageStep = kStepNone;
        break;
    default:
        m_messageStep = kStepNone;
        break;
    }
}

void StateTitleMenu::Leave(int32_t result)
{
    if (m_title != nullptr)
        m_title->HideMenu();
    if (m_fade != nullptr)
        m_fade->StartFadeOutBlack(kLeaveFadeFrames, kLeaveFadeLayer);
    RequestBack();
    m_requestPending = true;
    m_result = result;
}

void StateTitleMenu::OnItemAdded(int32_t id)
{
    if (m_title != nullptr)
        m_title->AddItem(id);
}

void StateTitleMenu::OnCursorMoved(int32_t position)
{
    if (m_title != nullptr)
        m_title->SelectItem(position);
    GetMenuServices()->PlaySe(kSoundCursor);
}

void StateTitleMenu::OnNewGame()
{
    GetMenuServices()->PlaySe(kSoundDecide);
    if (SavedGame()) {
        OpenQuestion(kNewGameQuestion, kYesNoOnNo);
        m_messageStep = kStepNewGame;
    } else {
        Leave(kResultNewGame);
    }
}

void StateTitleMenu::OnLoad()
{
    GetMenuServices()->PlaySe(kSoundDecide);
    if (GetMenuServices()->GetLastSavePoint() == -1) {
        Leave(kResultMissionSelect);
    } else {
        OpenQuestion(kContinueQuestion, kYesNoOnYes);
        m_messageStep = kStepContinue;
    }
}

void StateTitleMenu::OnOptions()
{
    if (m_title != nullptr)
        m_title->HideMenu();
    if (m_fade != nullptr)
        m_fade->StartFadeOutBlack(kLeaveFadeFrames, kLeaveFadeLayer);
    OptionManager::GetInstance()->SetOpenedFromTitle(true);
    RequestPush(kStateOptionTop);
    m_requestPending = true;
    GetMenuServices()->PlaySe(kSoundDecide);
}

void StateTitleMenu::OnStartGame()
{
    Leave(kResultStartGame);
    GetMenuServices()->PlaySe(kSoundDecide);
}

void StateTitleMenu::OnArtBook()
{
    Leave(kResultArtBook);
    GetMenuServices()->PlaySe(kSoundDecide);
}

void StateTitleMenu::OnExit()
{
    OpenQuestion(kExitQuestion, kYesNoOnNo);
    m_messageStep = kStepExit;
    GetMenuServices()->PlaySe(kSoundDecide);
}

void StateTitleMenu::OnCancel()
{
    if (m_title != nullptr)
        m_title->BackToPressStart();
    m_phase = kPhasePrompt;
    m_activity = true;
    GetMenuServices()->PlaySe(kSoundCancel);
}

}  // namespace Menu
