#include "menu/option/state_option_top.h"

#include <cstddef>
#include <cstring>

#include "layout/common/layout_common_window.h"
#include "layout/option/option_top_layout.h"
#include "menu/menu_inside.h"
#include "menu/menu_services.h"
#include "character/option/option_manager.h"

namespace Menu {
namespace {

enum OptionTopItem : int32_t {
    kTopItemBasic = 0,
    kTopItemCamera = 1,
    kTopItemDisplaySound = 2,
    kTopItemRestore = 3,
    kTopItemGraphic = 4,
    kTopItemKeyConfig = 5,
};
constexpr int32_t kTopItemCount = 6;
constexpr int32_t kTopNoConfirmation = 0;
constexpr int32_t kTopRestoreConfirmation = 1;

// The saved fields between the header and the brightness, and from the
// button layout to the end of the key rows.
constexpr size_t kBasicBytesFirst = offsetof(OptionRecord, controlType);
constexpr size_t kBasicBytesCount = offsetof(OptionRecord, reserved17) - kBasicBytesFirst;
constexpr size_t kTailBytesFirst = offsetof(OptionRecord, buttonLayout);
constexpr size_t kTailBytesCount = offsetof(OptionRecord, reserved62) - kTailBytesFirst;
// Both runs are whole single-byte fields: padding never takes part.
static_assert(kBasicBytesCount == 13 && kTailBytesCount == 32, "the compared runs of the option record");

}  // namespace

void MenuOptionTop::BuildItems()
{
    CreateInsides(kInsidesAreColumns, 1, false);
    InitInside(0, kInsidePlain, kTopItemCount, kTopItemBasic, true);
    for (int32_t item = 0; item < kTopItemCount; ++item)
        AddItem(0, item);
}

void MenuOptionTop::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    if (IsChanged())
        m_handler->OnTopCursorMoved(GetSelectedValue(0));
    if (IsDecided()) {
        SetLocked(false);
        switch (GetSelectedValue(0)) {
        case kTopItemBasic:
            m_handler->OnOpenBasic();
            break;
        case kTopItemCamera:
            m_handler->OnOpenCamera();
            break;
        case kTopItemDisplaySound:
            m_handler->OnOpenDisplaySound();
            break;
        case kTopItemRestore:
            m_handler->OnRestoreDefaults();
            break;
        case kTopItemGraphic:
            m_handler->OnOpenGraphic();
            break;
        case kTopItemKeyConfig:
            m_handler->OnOpenKeyConfig();
            break;
        default:
            break;
        }
    } else if (IsCancelled()) {
        SetLocked(true);
        m_handler->OnLeaveOptions();
    }
}

bool StateOptionTop::SettingsDiffer(const Snapshot& snapshot, const OptionRecord& now)
{
    const auto* a = reinterpret_cast<const uint8_t*>(&snapshot);
    const auto* b = reinterpret_cast<const uint8_t*>(&now);
    return snapshot.header != now.header ||
           std::memcmp(a + kBasicBytesFirst, b + kBasicBytesFirst, kBasicBytesCount) != 0 ||
           snapshot.brightness != now.brightness || snapshot.volume != now.volume ||
           snapshot.textLanguage != now.textLanguage || snapshot.voiceLanguage != now.voiceLanguage ||
           std::memcmp(a + kTailBytesFirst, b + kTailBytesFirst, kTailBytesCount) != 0;
}

void StateOptionTop::Enter()
{
    OptionManager* options = OptionManager::GetInstance();
    m_requestMade = false;
    m_fontReloadRunning = false;
    m_confirmationPending = kTopNoConfirmation;
    m_save.Reset();
    options->SetLeaveOptions(false);
    m_snapshot = options->GetRecord();
    m_menu.SetHandler(this);
    m_menu.Reset();
    m_layout = Layout::GetOptionTopLayout();
    if (m_layout != nullptr) {
        m_layout->SelectTopItem(m_menu.GetCursorY());
        m_layout->OpenTop(false);
    }
    m_languageOnEntry = options->GetTextLanguage();
}

void StateOptionTop::Exit()
{
    // The next entry builds the layout again, with the language rows that
    // fit the screen it is opened from.
    GetMenuServices()->RequestDestroyLayout(Layout::OptionTopLayout::kKind);
    m_layout = nullptr;
    m_menu.Clear();
}

void StateOptionTop::Resume()
{
    if (OptionManager::GetInstance()->IsLeaveOptions())
        return;
    m_requestMade = false;
    if (m_layout != nullptr) {
        m_layout->SelectTopItem(m_menu.GetCursorY());
        m_layout->OpenTop(true);
    }
}

void StateOptionTop::Update()
{
    OptionManager* options = OptionManager::GetInstance();
    if (m_save.IsRunning())
        return;
    if (IsOptionLayoutBusy(m_layout))
        return;
    MenuServices* services = GetMenuServices();
    if (m_fontReloadRunning) {
        if (!services->SetupTextFont())
            return;
        options->SetLeaveOptions(true);
        m_fontReloadRunning = false;
        OnLeaveOptions();
        return;
    }
    if (m_confirmationPending != kTopNoConfirmation) {
        if (Layout::IsCommonWindowOpen())
            return;
        if (m_confirmationPending == kTopRestoreConfirmation && Layout::GetCommonWindowResultFlag()) {
            options->ResetToDefaults();
            if (options->GetTextLanguage() != m_languageOnEntry) {
                services->ReleaseTextFont();
                services->LoadTextFont();
                m_fontReloadRunning = true;
            }
        }
        m_confirmationPending = kTopNoConfirmation;
        return;
    }
    // Leaving once: the back request stays pending until the save is done.
    if (options->IsLeaveOptions() && !m_requestMade) {
        OnLeaveOptions();
        return;
    }
    RunOptionPage(*this, m_requestMade, m_menu);
}

void StateOptionTop::OpenPage(int32_t state)
{
    if (!RequestPush(state))
        return;
    m_menu.SetLocked(false);
    if (m_layout != nullptr)
        m_layout->CloseTop(true);
    m_requestMade = true;
    PlayOptionSound(kOptionSoundDecide);
}

void StateOptionTop::OnTopCursorMoved(int32_t item)
{
    if (m_layout != nullptr)
        m_layout->SelectTopItem(item);
    PlayOptionSound(kOptionSoundCursor);
}

void StateOptionTop::OnRestoreDefaults()
{
    AskOptionRestore(m_menu, kOptionRestoreQuestion);
    m_confirmationPending = kTopRestoreConfirmation;
}

void StateOptionTop::OnLeaveOptions()
{
    OptionManager* options = OptionManager::GetInstance();
    if (!options->IsLeaveOptions()) {
        if (m_layout != nullptr)
            m_layout->CloseTop(false);
        PlayOptionSound(kOptionSoundBack);
    }
    if (SettingsDiffer(m_snapshot, options->GetRecord()))
        m_save.Request();
    options->SetOpenedFromTitle(false);
    RequestBack();
    m_requestMade = true;
}

// ---- the manual page ----

void MenuOptionManual::OnCursorEvent()
{
    if (IsDecided()) {
        SetLocked(false);
    } else if (IsCancelled()) {
        if (m_handler != nullptr)
            m_handler->OnManualBack();
        SetLocked(false);
    }
}

void StateOptionManual::Enter()
{
    m_requestMade = false;
    m_menu.SetHandler(this);
    m_menu.Reset();
    m_menu.SetLocked(false);
    m_layout = Layout::GetOptionTopLayout();
    if (m_layout != nullptr) {
        m_layout->OpenManual();
        m_layout->ShowManualAddress();
    }
}

void StateOptionManual::Update()
{
    if (!IsOptionLayoutBusy(m_layout))
        RunOptionPage(*this, m_requestMade, m_menu);
}

void StateOptionManual::OnManualBack()
{
    if (m_layout != nullptr) {
        m_layout->CloseManual();
        m_layout->HideManualAddress();
    }
    RequestBack();
    m_requestMade = true;
    PlayOptionSound(kOptionSoundBack);
}

}  // namespace Menu
