#include "layout/caption/btn_caption_ctrl.h"

#include <iterator>

#include "system/pause_manager.h"
#include "character/option/option_manager.h"
#include "layout/services/layout_world_services.h"
#include "qmx/io/virtual_pad.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"
#include "system/memory/game_arena_objects.h"

namespace Layout {
namespace {

constexpr qmgl::S_ALLOCATION_TAG kCaptionLayoutTag{48, 0};

struct CaptionTypeRow {
    int32_t kinds[2];
    int32_t variants[2];
    int32_t messageId;
};
// Types -1 to 11; type 8's first kind follows the button layout option.
constexpr int32_t kFirstCaptionType = -1;
constexpr CaptionTypeRow kCaptionTypes[] = {
    {{-1, -1}, {0, 0}, -1},      // -1
    {{3, -1}, {0, 0}, 6},        // 0
    {{3, -1}, {0, 0}, 1},        // 1
    {{3, -1}, {0, 0}, 2},        // 2
    {{3, -1}, {0, 0}, -1},       // 3
    {{1, -1}, {0, 0}, -1},       // 4
    {{3, 0}, {0, 1}, 1},         // 5
    {{3, 0}, {0, 2}, 1},         // 6
    {{4, -1}, {0, 0}, -1},       // 7
    {{-1, -1}, {1, 0}, 12},      // 8: first kind by the button layout
    {{5, -1}, {1, 0}, 13},       // 9
    {{7, 6}, {0, 0}, 19057},     // 10
    {{7, 6}, {0, 1}, 19057},     // 11
};
constexpr int32_t kButtonLayoutType = 8;
// Type 8's first kind for button layouts 0 and 1.
constexpr int32_t kButtonLayoutKinds[] = {2, 8};

struct IconTypeRow {
    int32_t kind;
    int32_t variant;
};
constexpr IconTypeRow kIconTypes[] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {3, 0}, {4, 0}, {2, 1}, {5, 1}};

// Kinds whose variant follows a held button, and the game actions of the
// pad buttons kinds 2, 5 and 8 stand for.
constexpr int32_t kTouchKindA = 1;
constexpr int32_t kTouchKindB = 3;
constexpr int32_t kXButtonKind = 2;
constexpr int32_t kBButtonKind = 5;
constexpr int32_t kZlButtonKind = 8;
constexpr int32_t kXButtonAction = 13;
constexpr int32_t kBButtonAction = 14;
constexpr int32_t kZlButtonAction = 5;

bool IsActionHeldOnPad0(int32_t action)
{
    return System::Input::IsActionInMask(System::Input::GetPad(0), action, System::Input::kQueryHeld);
}

bool IsGamePaused()
{
    return Game::PauseManager::GetInstance()->GetPauseLevel() != 0;
}

}  // namespace

BtnCaptionCtrl::BtnCaptionCtrl(LayoutInstance* instance) : m_arena(System::get_layout_allocator())
{
    m_layout = System::NewInArena<BtnCaptionLayout>(m_arena, &kCaptionLayoutTag, instance);
}

void BtnCaptionCtrl::Destroy()
{
    System::DeleteInArena(m_arena, m_layout);
    m_layout = nullptr;
    m_arena = nullptr;
}

void BtnCaptionCtrl::SetCaptionType(int32_t type)
{
    if (type == kAlertCaptionType && m_captionType != -1)
        return;
    m_captionType = type;
    const int32_t row = type - kFirstCaptionType;
    if (row < 0 || row >= static_cast<int32_t>(std::size(kCaptionTypes)))
        return;
    const CaptionTypeRow& values = kCaptionTypes[row];
    const int32_t previousKind = m_record.iconKinds[0];
    for (int32_t slot = 0; slot < 2; ++slot) {
        m_record.iconKinds[slot] = values.kinds[slot];
        m_record.iconVariants[slot] = values.variants[slot];
    }
    m_record.messageId = values.messageId;
    if (type == kButtonLayoutType) {
        const int32_t layout = Menu::OptionManager::GetInstance()->GetButtonLayout();
        // Another button layout keeps the first kind as it was.
        m_record.iconKinds[0] = layout == 0 || layout == 1 ? kButtonLayoutKinds[layout] : previousKind;
    }
}

void BtnCaptionCtrl::SetIcon(int32_t slot, int32_t iconType)
{
    if (slot < 0 || slot > 1)
        return;
    const bool known = iconType >= 0 && iconType < static_cast<int32_t>(std::size(kIconTypes));
    m_record.iconKinds[slot] = known ? kIconTypes[iconType].kind : -1;
    m_record.iconVariants[slot] = known ? kIconTypes[iconType].variant : 0;
}

void BtnCaptionCtrl::ClearIcons()
{
    for (int32_t slot = 0; slot < 2; ++slot) {
        m_record.iconKinds[slot] = -1;
        m_record.iconVariants[slot] = -1;
    }
}

int32_t BtnCaptionCtrl::GetIconKind(int32_t slot) const
{
    return slot >= 0 && slot < 2 ? m_record.iconKinds[slot] : -1;
}

int32_t BtnCaptionCtrl::GetIconVariant(int32_t slot) const
{
    return slot >= 0 && slot < 2 ? m_record.iconVariants[slot] : -1;
}

void BtnCaptionCtrl::SetPadState(bool padPresent)
{
    if (m_layout != nullptr)
        m_layout->SetPadPresent(padPresent);
}

void BtnCaptionCtrl::BindButtonPictures(bool keyboard)
{
    if (m_layout != nullptr)
        m_layout->BindButtonPictures(keyboard);
}

void BtnCaptionCtrl::UpdateHeldVariants()
{
    for (int32_t slot = 0; slot < 2; ++slot) {
        int32_t& variant = m_record.iconVariants[slot];
        switch (m_record.iconKinds[slot]) {
        case kTouchKindA:
        case kTouchKindB: variant = Layout::IsTouchButtonHeld() ? 1 : 0; break;
        case kXButtonKind: variant = IsActionHeldOnPad0(kXButtonAction) ? 1 : 0; break;
        case kBButtonKind: variant = IsActionHeldOnPad0(kBButtonAction) ? 1 : 0; break;
        case kZlButtonKind: variant = IsActionHeldOnPad0(kZlButtonAction) ? 1 : 0; break;
        default: break;
        }
    }
}

void BtnCaptionCtrl::Update()
{
    if (!IsGamePaused())
        UpdateHeldVariants();
    if (m_layout != nullptr)
        m_layout->Apply(m_record);
}

}  // namespace Layout
