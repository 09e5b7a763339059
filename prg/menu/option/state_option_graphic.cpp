#include "menu/option/state_option_graphic.h"

#include "layout/common/layout_common_window.h"
#include "layout/option/option_top_layout.h"
#include "menu/menu_inside.h"
#include "menu/menu_services.h"
#include "character/option/option_manager.h"

namespace Menu {
namespace {

enum GraphicRow : int32_t {
    kRowResolution = 0,
    kRowDisplayMode = 1,
    kRowPreset = 2,
    kRowTextureQuality = 3,
    kRowHdrEffect = 4,
    kRowPostEffect = 5,
};
constexpr int32_t kRowCount = MenuOptionGraphic::kRows;
constexpr int32_t kResolutionCapacity = 8;
// Value counts of rows 1-5 (row 0's depends on the display).
constexpr int32_t kRowCapacity[kRowCount] = {kResolutionCapacity, 3, 4, 3, 2, 2};
// Defaults: resolution, display mode, preset, texture quality, HDR, post effect.
constexpr int32_t kGraphicDefaults[kRowCount] = {kOptionDefaultResolution, 0, kOptionDefaultGraphicsPreset,
                                                 kOptionDefaultTextureQuality, 1, 1};
constexpr int32_t kCustomPreset = 3;
constexpr int32_t kNoReset = 0;
constexpr int32_t kResetAsked = 1;
constexpr int32_t kDefaultDisplayMode = 0;
constexpr int32_t kHighestDisplayMode = 2;

int32_t GraphicRowValue(const OptionManager* options, int32_t row)
{
    switch (row) {
    case kRowResolution:
        return options->GetResolution();
    case kRowDisplayMode:
        return options->GetDisplayMode();
    case kRowPreset:
        return options->GetGraphicsPreset();
    case kRowTextureQuality:
        return options->GetTextureQuality();
    case kRowHdrEffect:
        return options->GetHdrEffect();
    default:
        return options->GetPostEffectSwitch();
    }
}

}  // namespace

void MenuOptionGraphic::Open(HandlerOptionGraphic* handler)
{
    m_handler = handler;
    OpenPage();
}

void MenuOptionGraphic::BuildItems()
{
    const OptionManager* options = OptionManager::GetInstance();
    CreateInsides(kInsidesAreRows, kRowCount, true);
    for (int32_t row = 0; row < kRowCount; ++row) {
        InitInside(row, kInsideRemembers, kRowCapacity[row], GraphicRowValue(options, row), true);
        // No supported resolution (-1) leaves row 0 without values.
        const int32_t last = row == kRowResolution ? GetMenuServices()->GetHighestResolution(options->GetDisplayMode())
                                                   : kRowCapacity[row] - 1;
        for (int32_t value = 0; value <= last && value < kRowCapacity[row]; ++value)
            AddItem(row, value);
    }
}

void MenuOptionGraphic::SelectDefaults()
{
    for (int32_t row = 0; row < kRowCount; ++row)
        if (MenuInside* inside = InsideAt(row))
            inside->SelectIndex(inside->IndexOfValue(kGraphicDefaults[row]));
}

void MenuOptionGraphic::ReaimCursor()
{
    MenuInside* inside = InsideAt(GetCursorY());
    if (inside != nullptr)
        SetCursorColumn(inside->IndexOfSelected(), 0, true, true);
}

void MenuOptionGraphic::RaiseValue(int32_t row, int32_t value, bool left)
{
    switch (row) {
    case kRowResolution:
        m_handler->OnResolutionChanged(value, left);
        break;
    case kRowDisplayMode:
        m_handler->OnDisplayModeChanged(value, left);
        break;
    case kRowPreset:
        m_handler->OnGraphicsPresetChanged(value, left);
        if (MenuInside* quality = InsideAt(kRowTextureQuality))
            quality->SelectIndex(value);
        for (int32_t effect : {kRowHdrEffect, kRowPostEffect})
            if (MenuInside* inside = InsideAt(effect))
                inside->SelectIndex(value != 0 ? 1 : 0);
        break;
    case kRowTextureQuality:
    case kRowHdrEffect:
    case kRowPostEffect:
        if (row == kRowTextureQuality)
            m_handler->OnTextureQualityChanged(value, left);
        else if (row == kRowHdrEffect)
            m_handler->OnHdrEffectChanged(value, left);
        else
            m_handler->OnPostEffectSwitchChanged(value, left);
        if (MenuInside* preset = InsideAt(kRowPreset))
            preset->SelectIndex(kCustomPreset);
        break;
    default:
        break;
    }
}

void MenuOptionGraphic::CloseFromBrowsing()
{
    MenuServices* services = GetMenuServices();
    const int32_t resolution = GetSelectedValue(kRowResolution);
    if (m_handler->GetResolutionAtEntry() != resolution)
        services->RequestResolution(resolution);
    const int32_t mode = GetSelectedValue(kRowDisplayMode);
    if (m_handler->GetDisplayModeAtEntry() != mode)
        services->RequestDisplayMode(mode >= 1 && mode <= kHighestDisplayMode ? mode : kDefaultDisplayMode);
    services->SetPostEffectSwitches(GetSelectedValue(kRowPostEffect) == 1, GetSelectedValue(kRowHdrEffect) == 1);
    m_handler->OnClose();
}

void MenuOptionGraphic::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    const int32_t row = GetCursorY();
    if (IsChanged()) {
        if (!IsEditing())
            m_handler->OnRowSelected(row, IsWrappedY());
        else
            RaiseValue(row, GetSelectedValue(row), IsMovedLeft());
    }
    if (!StepDecideCancel(*this) && !IsEditing() && GetMenuServices()->IsActionPressed(kOptionActionExtraCommand))
        m_handler->OnResetRequested();
}

StateOptionGraphic::State()
    : MenuStateBase(kStateOptionGraphic), m_resolutionAtEntry(kOptionDefaultResolution),
      m_displayModeAtEntry(kDefaultDisplayMode)
{
    for (int32_t row = 0; row < kRowCount; ++row)
        m_snapshot[row] = kGraphicDefaults[row];
}

void StateOptionGraphic::TakeSnapshot()
{
    const OptionManager* options = OptionManager::GetInstance();
    for (int32_t row = 0; row < kRowCount; ++row)
        m_snapshot[row] = GraphicRowValue(options, row);
}

void StateOptionGraphic::Enter()
{
    const OptionManager* options = OptionManager::GetInstance();
    m_requestPending = false;
    m_resetConfirmation = kNoReset;
    TakeSnapshot();
    m_resolutionAtEntry = options->GetResolution();
    m_displayModeAtEntry = options->GetDisplayMode();
    m_menu.Open(this);
    m_layout = Layout::GetOptionTopLayout();
    if (m_layout != nullptr)
        m_layout->OpenGraphicPage(m_menu.GetCursorY());
}

void StateOptionGraphic::Exit()
{
    m_menu.Clear();
    m_layout = nullptr;
}

void StateOptionGraphic::Update()
{
    if (IsOptionLayoutBusy(m_layout))
        return;
    if (m_resetConfirmation == kNoReset) {
        RunOptionPage(*this, m_requestPending, m_menu);
        return;
    }
    if (Layout::IsCommonWindowOpen())
        return;
    if (m_resetConfirmation == kResetAsked && Layout::GetCommonWindowResultFlag()) {
        OptionManager::GetInstance()->ResetGraphics();
        m_menu.SelectDefaults();
        if (m_layout != nullptr)
            m_layout->ShowGraphicValues();
        TakeSnapshot();
        m_menu.ReaimCursor();
    }
    m_resetConfirmation = kNoReset;
}

void StateOptionGraphic::Stepped(bool left)
{
    if (m_layout != nullptr)
        m_layout->ChangeGraphicValue(left);
    PlayOptionSound(kOptionSoundCursor);
}

void StateOptionGraphic::OnRowSelected(int32_t row, bool wrapped)
{
    if (m_layout != nullptr)
        m_layout->SelectGraphicRow(row, wrapped);
    PlayOptionSound(kOptionSoundCursor);
}

void StateOptionGraphic::OnChangeStarted()
{
    if (m_layout != nullptr)
        m_layout->StartGraphicChange();
    PlayOptionSound(kOptionSoundDecide);
}

void StateOptionGraphic::OnResolutionChanged(int32_t value, bool left)
{
    OptionManager::GetInstance()->SetResolution(static_cast<uint8_t>(value));
    Stepped(left);
}

void StateOptionGraphic::OnDisplayModeChanged(int32_t value, bool left)
{
    OptionManager::GetInstance()->SetDisplayMode(static_cast<uint8_t>(value));
    Stepped(left);
}

void StateOptionGraphic::OnGraphicsPresetChanged(int32_t value, bool left)
{
    OptionManager* options = OptionManager::GetInstance();
    options->SetGraphicsPreset(static_cast<uint8_t>(value));
    if (value != kCustomPreset) {
        options->SetTextureQuality(static_cast<uint8_t>(value));
        options->SetHdrEffect(value != 0 ? 1 : 0);
        options->SetPostEffectSwitch(value != 0 ? 1 : 0);
    }
    Stepped(left);
}

void StateOptionGraphic::OnTextureQualityChanged(int32_t value, bool left)
{
    OptionManager* options = OptionManager::GetInstance();
    options->SetGraphicsPreset(kCustomPreset);
    options->SetTextureQuality(static_cast<uint8_t>(value));
    Stepped(left);
}

void StateOptionGraphic::OnHdrEffectChanged(int32_t value, bool left)
{
    OptionManager* options = OptionManager::GetInstance();
    options->SetGraphicsPreset(kCustomPreset);
    options->SetHdrEffect(static_cast<uint8_t>(value));
    Stepped(left);
}

void StateOptionGraphic::OnPostEffectSwitchChanged(int32_t value, bool left)
{
    OptionManager* options = OptionManager::GetInstance();
    options->SetGraphicsPreset(kCustomPreset);
    options->SetPostEffectSwitch(static_cast<uint8_t>(value));
    Stepped(left);
}

void StateOptionGraphic::OnChangeEnded(int32_t row, bool decided)
{
    OptionManager* options = OptionManager::GetInstance();
    if (decided) {
        TakeSnapshot();
    } else {
        options->SetResolution(static_cast<uint8_t>(m_snapshot[kRowResolution]));
        options->SetDisplayMode(static_cast<uint8_t>(m_snapshot[kRowDisplayMode]));
        options->SetGraphicsPreset(static_cast<uint8_t>(m_snapshot[kRowPreset]));
        options->SetTextureQuality(static_cast<uint8_t>(m_snapshot[kRowTextureQuality]));
        options->SetHdrEffect(static_cast<uint8_t>(m_snapshot[kRowHdrEffect]));
        options->SetPostEffectSwitch(static_cast<uint8_t>(m_snapshot[kRowPostEffect]));
        // The driven rows first: selecting a value also moves the cursor
        // column, which must end on the cursor row's value.
        if (row == kRowPreset)
            for (int32_t driven : {kRowTextureQuality, kRowHdrEffect, kRowPostEffect})
                m_menu.SelectValue(driven, m_snapshot[driven]);
        if (row >= 0 && row < kRowCount)
            m_menu.SelectValue(row, m_snapshot[row]);
    }
    if (m_layout != nullptr)
        m_layout->EndGraphicChange(decided);
    PlayOptionSound(decided ? kOptionSoundDecide : kOptionSoundBack);
}

void StateOptionGraphic::OnClose()
{
    RequestBack();
    m_requestPending = true;
    if (m_layout != nullptr)
        m_layout->CloseGraphicPage();
    PlayOptionSound(kOptionSoundBack);
}

void StateOptionGraphic::OnResetRequested()
{
    AskOptionRestore(m_menu, kOptionRestoreQuestion);
    m_resetConfirmation = kResetAsked;
}

}  // namespace Menu
