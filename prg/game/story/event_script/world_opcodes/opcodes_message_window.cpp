// The message rows of the in-game text window: messages with their speaker,
// the full-window text, the still picture, the notices and the item
// messages by difficulty (167-173, 189-191, 194, 195, 203-205, 218, 219).
// Each looks the window up anew and does nothing without it.
#include "game/event2d/layout_handle.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/event_script/script_variables.h"
#include "game/story/event_script/world_opcodes/world_opcodes.h"
#include "game/story/story_player_values.h"
#include "item/inventory/item_state.h"
#include "layout/common/layout_common_fade.h"
#include "layout/ingame_window/layout_ingame_window.h"

namespace Game::Story::EventScript {
namespace {

// The speaker name of a message without one.
constexpr int32_t kNoSpeaker = 0;
// The full-window text's caption when a row gives none.
constexpr int32_t kNoCaption = 0;
// The script variable that 203 leaves its text id in.
constexpr int32_t kUpdateNoticeVariable = 2;

// The difficulty whose amount 194 and 195 read from operand 4 and 5; the
// others (0 and the special 3) read operand 3.
constexpr int32_t kDifficultyMedium = 1;
constexpr int32_t kDifficultyHard = 2;

Layout::LayoutIngameWindow* Window() { return Layout::GetIngameTextWindow(); }

uint32_t ClearEventText(ScriptThread*)
{
    Event2D::LayoutHandle::GetInstance()->HideUnderWordPanel();
    if (Layout::LayoutIngameWindow* window = Window()) {
        window->ClosePicture();
        window->CloseFullText();
        window->CloseMessage();
        window->CloseSubtitle();
    }
    if (Layout::LayoutCommonFade* fade = Layout::GetCommonFade())
        fade->Reset();
    return kResultAdvance;
}

// The full-window text with a caption; `lockInput` is the row's mode.
void ShowFullWindowText(int32_t caption, int32_t message, bool lockInput)
{
    if (Layout::LayoutIngameWindow* window = Window()) {
        window->SetFullTextTitle(caption);
        window->ShowFullText(message, false, lockInput);
    }
}

uint32_t ShowFullText(ScriptThread* thread)
{
    ShowFullWindowText(kNoCaption, thread->GetOperand(1), false);
    return kResultAdvance;
}

uint32_t ShowFullTextWith(ScriptThread* thread)
{
    ShowFullWindowText(thread->GetOperand(1), thread->GetOperand(2), true);
    return kResultAdvance;
}

uint32_t CloseFullText(ScriptThread*)
{
    if (Layout::LayoutIngameWindow* window = Window())
        window->CloseFullText();
    return kResultAdvance;
}

void ShowSpokenMessage(int32_t speaker, int32_t message, bool lockInput)
{
    if (Layout::LayoutIngameWindow* window = Window()) {
        window->SetSpeakerName(speaker);
        window->ShowMessage(message, lockInput);
    }
}

uint32_t ShowMessageA(ScriptThread* thread)
{
    ShowSpokenMessage(kNoSpeaker, thread->GetOperand(1), false);
    return kResultAdvance;
}

uint32_t ShowMessageB(ScriptThread* thread)
{
    ShowSpokenMessage(kNoSpeaker, thread->GetOperand(1), true);
    return kResultAdvance;
}

uint32_t ShowSpeakerMessage(ScriptThread* thread)
{
    ShowSpokenMessage(thread->GetOperand(1), thread->GetOperand(2), true);
    return kResultAdvance;
}

uint32_t CloseMessageWindow(ScriptThread*)
{
    if (Layout::LayoutIngameWindow* window = Window())
        window->CloseMessage();
    return kResultAdvance;
}

uint32_t ShowStill(ScriptThread* thread)
{
    if (Layout::LayoutIngameWindow* window = Window())
        window->ShowPictureByNumber(thread->GetOperand(1));
    return kResultAdvance;
}

uint32_t CloseStill(ScriptThread*)
{
    if (Layout::LayoutIngameWindow* window = Window())
        window->ClosePicture();
    return kResultAdvance;
}

// Operand 3, 4 or 5 by the story's difficulty.
int32_t AmountByDifficulty(const ScriptThread* thread)
{
    switch (GetDifficulty()) {
    case kDifficultyMedium:
        return thread->GetOperand(4);
    case kDifficultyHard:
        return thread->GetOperand(5);
    default:
        return thread->GetOperand(3);
    }
}

// 194 shows the change the count took (clamped to the item's maximum),
// 195 the chosen amount with the count untouched.
template <bool kGive>
uint32_t ItemByDifficulty(ScriptThread* thread)
{
    const int32_t slot = thread->GetOperand(1);
    int32_t shown = AmountByDifficulty(thread);
    if (kGive)
        shown = Item::ItemState::GetInstance()->AddItemCount(slot, shown);
    if (Layout::LayoutIngameWindow* window = Window())
        window->ShowItemMessage(slot, thread->GetOperand(2), shown);
    return kResultAdvance;
}

template <bool kPlaySound>
uint32_t ShowUpdateNotice(ScriptThread* thread)
{
    if (Layout::LayoutIngameWindow* window = Window())
        window->ShowNotice(thread->GetOperand(1), thread->GetOperand(2), kPlaySound);
    if (kPlaySound)
        SetVariable(kUpdateNoticeVariable, thread->GetOperand(2));
    return kResultAdvance;
}

uint32_t ShowPlaceNotice(ScriptThread* thread)
{
    if (Layout::LayoutIngameWindow* window = Window())
        window->ShowPlace(thread->GetOperand(1));
    return kResultAdvance;
}

uint32_t ShowNextPlaceNotice(ScriptThread* thread)
{
    if (Layout::LayoutIngameWindow* window = Window())
        window->ShowNextPlace(thread->GetOperand(1));
    return kResultAdvance;
}

uint32_t CloseNextPlaceNotice(ScriptThread*)
{
    if (Layout::LayoutIngameWindow* window = Window())
        window->CloseNextPlace();
    return kResultAdvance;
}

}  // namespace

void InstallTextWindowHandlers(HandlerEntry* table)
{
    static constexpr OpcodeRow kRows[] = {
        {kOpClearEventText, ClearEventText},
        {kOpShowFullText, ShowFullText},
        {kOpCloseFullText, CloseFullText},
        {kOpShowMessageA, ShowMessageA},
        {kOpCloseMessageWindow, CloseMessageWindow},
        {kOpShowStill, ShowStill},
        {kOpCloseStill, CloseStill},
        {kOpShowMessageB, ShowMessageB},
        {kOpShowSpeakerMessage, ShowSpeakerMessage},
        {kOpShowFullTextWith, ShowFullTextWith},
        {kOpGiveItemByDifficulty, ItemByDifficulty<true>},
        {kOpShowItemByDifficulty, ItemByDifficulty<false>},
        {kOpShowUpdateNotice, ShowUpdateNotice<true>},
        {kOpShowUpdateNoticeQuiet, ShowUpdateNotice<false>},
        {kOpShowPlaceNotice, ShowPlaceNotice},
        {kOpShowNextPlaceNotice, ShowNextPlaceNotice},
        {kOpCloseNextPlaceNotice, CloseNextPlaceNotice},
    };
    InstallOpcodeRows(table, kRows);
}

}  // namespace Game::Story::EventScript
