// The message rows of the panels around the text window: the under-word
// panel and the display switch of the 2D event layouts, the common message
// window, the pop-up, the common text box and the survey camera layouts
// (153, 174, 175, 196-202, 209-213, 220, 221, 322, 323). An absent layout
// makes its row do nothing.
#include "character/character_manager.h"
#include "game/event2d/ingame_layout.h"
#include "game/event2d/layout_handle.h"
#include "game/event2d/system_layout.h"
#include "game/ghost/ghost_manager.h"
#include "game/player/player_object.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/world_opcodes/opcodes_sound.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/event_script/script_variables.h"
#include "game/story/event_script/world_opcodes/world_opcodes.h"
#include "layout/common/layout_common_text.h"
#include "layout/common/layout_common_window.h"
#include "layout/ingame_window/layout_popup_tv.h"
#include "layout/survey/survey_camera_layouts.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"

namespace Game::Story::EventScript {
namespace {

// The under-word captions 153 and 212 show.
constexpr int32_t kUnderWordCaption7 = 7;
constexpr int32_t kUnderWordCaption8 = 8;
// ShowUnderWordPanel's text that keeps the caption's own text.
constexpr int32_t kKeepCaptionText = -1;

// The sound of a pop-up's success.
constexpr int32_t kPopupSuccessSe = 135;

// 196's window words: a choice window with the cursor on choice 1, 2 or 0.
constexpr uint32_t kChoiceWindowCursor1 = 0x20004;
constexpr uint32_t kChoiceWindowCursor2 = 0x30004;
constexpr uint32_t kChoiceWindowCursor0 = 0x10004;
// The common message window without its own timers.
constexpr int32_t kNoAutoTimer = -1;
constexpr int32_t kNoHoldTimer = 0;

// The common text box's draw priority while a script shows it: over the
// game's panels.
constexpr int32_t kCommonTextPriority = 12;
// The box's page time that waits for the player.
constexpr int32_t kWaitForPlayer = -1;
// The act the player character takes while the box is shown.
constexpr int32_t kCommonTextPlayerAct = 148;
// The speed of the box's closing animation.
constexpr float kCommonTextCloseSpeed = 1.0f;

template <int32_t kCaption>
uint32_t ShowUnderWordCaption(ScriptThread*)
{
    Event2D::LayoutHandle::GetInstance()->ShowUnderWordPanel(kCaption, kKeepCaptionText, 0);
    return kResultAdvance;
}

uint32_t ShowUnderWord(ScriptThread* thread)
{
    Event2D::LayoutHandle::GetInstance()->ShowUnderWordPanel(thread->GetOperand(1), kKeepCaptionText, 0);
    return kResultAdvance;
}

uint32_t HideUnderWord(ScriptThread*)
{
    Event2D::LayoutHandle::GetInstance()->HideUnderWordPanel();
    return kResultAdvance;
}

// The 2D event layouts' second layout (the in-game layout, with the life
// gauge and the navigate filaments) draws while its switch is 1.
uint32_t SetEvent2DSwitch(ScriptThread* thread)
{
    if (Event2D::IngameLayout* ingame = Event2D::LayoutHandle::GetInstance()->GetHeldIngameLayout())
        ingame->enabled = thread->GetOperand(1) != 0 ? 0 : 1;
    return kResultAdvance;
}

uint32_t OpenCommonWindowValues(ScriptThread* thread)
{
    uint32_t flags = kChoiceWindowCursor0;
    if (thread->GetOperand(2) == 1)
        flags = kChoiceWindowCursor1;
    else if (thread->GetOperand(2) == 2)
        flags = kChoiceWindowCursor2;
    if (Layout::LayoutCommonWindow* window = Layout::GetCommonWindow())
        window->Open(thread->GetOperand(1), flags, kNoAutoTimer, kNoHoldTimer, thread->GetOperand(3),
                     thread->GetOperand(4), thread->GetOperand(5), {});
    return kResultAdvance;
}

uint32_t ShowPopup(ScriptThread* thread)
{
    if (Layout::LayoutPopupTV* popup = Layout::GetPopupTV())
        popup->Open(RemapMessageId(thread->GetOperand(1)));
    return kResultAdvance;
}

uint32_t ClosePopup(ScriptThread*)
{
    if (Layout::LayoutPopupTV* popup = Layout::GetPopupTV())
        popup->Close();
    return kResultAdvance;
}

// 199-202: a closed pop-up takes no result and plays no sound.
template <bool kSuccess, bool kClose>
uint32_t PopupResult(ScriptThread*)
{
    Layout::LayoutPopupTV* popup = Layout::GetPopupTV();
    if (popup == nullptr || !popup->IsActive())
        return kResultAdvance;
    if (kSuccess) {
        popup->PlaySuccess(kClose);
        Sound::SePlayParam param;
        param.Init();
        Sound::GameSoundManager::GetSeManager().PlaySe(kPopupSuccessSe, param, kScriptSoundKey, kPopupSuccessSe);
    } else {
        popup->PlayFail(kClose);
    }
    return kResultAdvance;
}

// 209, 210: the box over the game's panels, the player in its reading act
// and the encounter ghosts gone.
void ShowCommonTextBox(int32_t message, int32_t pageTime)
{
    Layout::LayoutCommonText* text = Layout::GetCommonText();
    if (text == nullptr)
        return;
    text->drawPriority = kCommonTextPriority;
    text->Open(message, pageTime, true);
    if (Character::CharacterObject* player = Player::GetPlayerCharacter())
        Character::CharacterObject::RequestAct(player, kCommonTextPlayerAct);
    Ghost::GhostManager::GetInstance()->RemoveAllGhosts();
}

uint32_t ShowCommonText(ScriptThread* thread)
{
    ShowCommonTextBox(thread->GetOperand(1), kWaitForPlayer);
    return kResultAdvance;
}

uint32_t ShowCommonTextWith(ScriptThread* thread)
{
    ShowCommonTextBox(thread->GetOperand(1), thread->GetOperand(2));
    return kResultAdvance;
}

uint32_t CloseCommonText(ScriptThread*)
{
    if (Layout::LayoutCommonText* text = Layout::GetCommonText()) {
        text->drawPriority = kCommonTextPriority;
        text->Close(kCommonTextCloseSpeed);
    }
    return kResultAdvance;
}

uint32_t ShowEventLayouts(ScriptThread* thread)
{
    Layout::ShowSurveyCameraLayouts(thread->GetOperand(1));
    return kResultAdvance;
}

uint32_t HideEventLayouts(ScriptThread*)
{
    Layout::HideSurveyCameraLayouts();
    return kResultAdvance;
}

}  // namespace

void InstallMessagePanelHandlers(HandlerEntry* table)
{
    static constexpr OpcodeRow kRows[] = {
        {kOpShowUnderWord7, ShowUnderWordCaption<kUnderWordCaption7>},
        {kOpShowUnderWord, ShowUnderWord},
        {kOpHideUnderWord, HideUnderWord},
        {kOpOpenCommonWindowValues, OpenCommonWindowValues},
        {kOpShowPopup, ShowPopup},
        {kOpClosePopup, ClosePopup},
        {kOpPopupSuccess, PopupResult<true, false>},
        {kOpPopupSuccessClose, PopupResult<true, true>},
        {kOpPopupFail, PopupResult<false, false>},
        {kOpPopupFailClose, PopupResult<false, true>},
        {kOpShowCommonText, ShowCommonText},
        {kOpShowCommonTextWith, ShowCommonTextWith},
        {kOpCloseCommonText, CloseCommonText},
        {kOpShowUnderWord8, ShowUnderWordCaption<kUnderWordCaption8>},
        {kOpHideUnderWordB, HideUnderWord},
        {kOpSetEvent2DSwitch, SetEvent2DSwitch},
        {kOpSetEvent2DSwitchAlt, SetEvent2DSwitch},
        {kOpShowEventLayouts, ShowEventLayouts},
        {kOpHideEventLayouts, HideEventLayouts},
    };
    InstallOpcodeRows(table, kRows);
}

}  // namespace Game::Story::EventScript
