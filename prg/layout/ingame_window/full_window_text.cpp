#include "layout/ingame_window/full_window_text.h"

#include "layout/text/format_text.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/layout_input.h"
#include "layout/message/msg_manager.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"
#include "system/milestone_report.h"

namespace Layout {
namespace {

constexpr float kFullTextSpeed = 1.0f;
constexpr int32_t kFullTextBufferSize = 256;
constexpr int32_t kFullTextActionClose = 29;
constexpr int32_t kFullTextActionNextAlt = 30;
constexpr int32_t kFullTextActionNext = 31;
constexpr int32_t kFullTextActionPrev = 32;
constexpr int32_t kFullTextActionPrevAlt = 33;
constexpr int32_t kFullTextActionCloseAllowed = 34;
constexpr int32_t kFullTextSoundOpen = 148;
constexpr int32_t kFullTextSoundPage = 388;
constexpr int32_t kFullTextSoundClose = 386;
constexpr int32_t kGuideClose = 65;
constexpr int32_t kGuidePagesPad = 64;
constexpr int32_t kGuidePagesKeyboard = 21257;

}  // namespace

void FullWindowText::Setup(LayoutInstance* instance, void* frameContext)
{
    m_handle.Setup(instance, frameContext, kHandleLayout, nullptr, nullptr, -1, nullptr, nullptr);
    m_state = kIdle;
}

bool FullWindowText::IsNextPageInput(System::Input::PadEntry* pad)
{
    return IsActionTriggered(pad, kFullTextActionNext) || IsActionTriggered(pad, kFullTextActionClose) ||
           IsActionTriggered(pad, kFullTextActionNextAlt) ||
           (pad != nullptr && System::Input::IsStickDirectionRepeated(pad, 0, System::Input::kStickRight, false));
}

bool FullWindowText::IsPrevPageInput(System::Input::PadEntry* pad)
{
    return IsActionTriggered(pad, kFullTextActionPrev) || IsActionTriggered(pad, kFullTextActionPrevAlt) ||
           (pad != nullptr && System::Input::IsStickDirectionRepeated(pad, 0, System::Input::kStickLeft, false));
}

void FullWindowText::WritePage()
{
    BuildDisplayText();
    m_handle.SetText("sfnt_text", GetDisplayText(), -1);
    m_handle.SetText("sfnt_text_00", GetDisplayText(), -1);
}

void FullWindowText::UpdatePageIndicator()
{
    const bool pages = GetPageCount() > 1;
    m_handle.SetPaneVisible("G_text_base_02", pages);
    m_handle.SetPaneVisible("G_text_base_01", pages);
    char16_t number[kFullTextBufferSize] = {};
    FormatText(number, kFullTextBufferSize, u"%d", GetCurrentPage() + 1);
    m_handle.SetText("sfnt_bunshi", number, -1);
    m_handle.SetText("sfnt_bunshi_00", number, -1);
    FormatText(number, kFullTextBufferSize, u"%d", GetPageCount());
    m_handle.SetText("sfnt_bunbo", number, -1);
    m_handle.SetText("sfnt_bunbo_00", number, -1);
    m_handle.SetPaneVisible("G_big_arrow", !IsFirstPage());
    m_handle.SetPaneVisible("G_big_arrow_02", !IsFirstPage());
    m_handle.SetPaneVisible("G_big_arrow_00", !IsLastPage());
    m_handle.SetPaneVisible("G_big_arrow_01", !IsLastPage());
}

void FullWindowText::UpdateCaption()
{
    const Message::MsgManager* messages = Message::MsgManager::GetInstance();
    if (messages == nullptr)
        return;
    char16_t caption[kFullTextBufferSize] = {};
    if (GetPageCount() <= 1) {
        messages->AppendText(caption, kFullTextBufferSize, kGuideClose, true);
    } else {
        const int32_t guide = System::Input::IsPadConnected(0) ? kGuidePagesPad : kGuidePagesKeyboard;
        messages->AppendText(caption, kFullTextBufferSize, guide, true);
        if (m_closeAllowed) {
            Message::MsgManager::AppendString(caption, kFullTextBufferSize, u" ", false);
            messages->AppendText(caption, kFullTextBufferSize, kGuideClose, false);
        }
    }
    m_handle.SetText("caption_02", caption, -1);
    m_handle.SetText("caption_03", caption, -1);
}

void FullWindowText::ShowArrows(bool forward)
{
    m_handle.SetPaneVisible("G_big_arrow_03", forward);
    m_handle.SetPaneVisible("G_big_arrow_05", forward);
    m_handle.SetPaneVisible("G_big_arrow_04", !forward);
    m_handle.SetPaneVisible("G_big_arrow_06", !forward);
}

void FullWindowText::Open(bool closeAllowed)
{
    m_state = kOpening;
    m_handle.PlayAnimation("TEXT_IN", kFullTextSpeed, true);
    m_handle.SetPaneVisible("OUTGAME_TEXT", outgame);
    m_handle.SetPaneVisible("INGAME_TEXT", !outgame);
    for (const char* arrow : {"G_big_arrow_03", "G_big_arrow_04", "G_big_arrow_05", "G_big_arrow_06"})
        m_handle.SetPaneVisible(arrow, false);
    WritePage();
    UpdatePageIndicator();
    m_closeAllowed = GetPageCount() == 1 || closeAllowed;
    UpdateCaption();
    PlayScreenSound(kFullTextSoundOpen);
    System::ReportMilestone("text window: full text %d opens, %d page(s)", static_cast<int>(GetMessageId()),
                            static_cast<int>(GetPageCount()));
}

void FullWindowText::Close()
{
    if (m_state == kIdle || m_state == kClosing)
        return;
    m_state = kClosing;
    System::ReportMilestone("text window: full text %d closes", static_cast<int>(GetMessageId()));
    m_handle.PlayAnimation("TEXT_OUT", kFullTextSpeed, true);
    PlayScreenSound(kFullTextSoundClose);
}

void FullWindowText::Reset()
{
    if (m_state == kIdle)
        return;
    m_state = kIdle;
    m_handle.SetPaneVisible("INGAME_TEXT", false);
    m_handle.SetPaneVisible("OUTGAME_TEXT", false);
}

void FullWindowText::SetTitle(int32_t id)
{
    m_handle.SetMessageText("sfnt_text_name", id, false);
    m_handle.SetMessageText("sfnt_text_name_03", id, false);
}

void FullWindowText::UpdatePaging()
{
    System::Input::PadEntry* pad = System::Input::GetPad(0);
    if (!IsLastPage() && IsNextPageInput(pad)) {
        NextPage();
        System::ReportMilestone("text window: full text %d turns to page %d", static_cast<int>(GetMessageId()),
                                static_cast<int>(GetCurrentPage() + 1));
        ShowArrows(true);
        m_handle.PlayAnimation("TEXT_RIGHT", kFullTextSpeed, true);
        m_state = kTurningOn;
        m_settleFlag = true;
        PlayScreenSound(kFullTextSoundPage);
    } else if (!IsFirstPage() && IsPrevPageInput(pad)) {
        PrevPage();
        System::ReportMilestone("text window: full text %d turns back to page %d", static_cast<int>(GetMessageId()),
                                static_cast<int>(GetCurrentPage() + 1));
        ShowArrows(false);
        WritePage();
        UpdatePageIndicator();
        UpdateCaption();
        m_handle.PlayAnimation("TEXT_LEFT", kFullTextSpeed, true);
        m_state = kTurningBack;
        m_settleFlag = true;
        PlayScreenSound(kFullTextSoundPage);
    } else if ((m_closeAllowed && IsActionTriggered(pad, kFullTextActionCloseAllowed)) ||
               (IsLastPage() && IsActionTriggered(pad, kFullTextActionClose))) {
        Close();
    }
}

void FullWindowText::Step()
{
    if (m_state == kIdle)
        return;
    const bool done = !m_handle.IsAnimationPlaying();
    switch (m_state) {
    case kOpening:
        if (done) {
            m_handle.PlayAnimation("TEXT_LOOP", kFullTextSpeed, true);
            m_state = kShown;
        }
        break;
    case kShown:
        UpdatePaging();
        break;
    case kClosing:
        if (done) {
            SetMessage(kNoMessage, false, true);
            m_handle.SetPaneVisible("OUTGAME_TEXT", false);
            m_handle.SetPaneVisible("INGAME_TEXT", false);
            m_state = kIdle;
        }
        break;
    case kTurningOn:
        if (!done) {
            break;
        } else if (m_settleFlag) {
            m_settleFlag = false;  // one more step before the second half
        } else {
            WritePage();
            UpdatePageIndicator();
            m_handle.PlayAnimation("TEXT_RIGHT_2", kFullTextSpeed, true);
            m_state = kTurningOnSecond;
        }
        break;
    case kTurningOnSecond:
        if (done) {
            if (IsLastPage())
                m_closeAllowed = true;
            UpdateCaption();
            m_handle.PlayAnimation("TEXT_LOOP", kFullTextSpeed, true);
            m_state = kShown;
        }
        break;
    case kTurningBack:
        if (!done) {
            break;
        } else if (m_settleFlag) {
            m_settleFlag = false;
        } else {
            m_handle.PlayAnimation("TEXT_LOOP", kFullTextSpeed, true);
            m_state = kShown;
        }
        break;
    default:
        break;
    }
    // The guide gives way to a subtitle of the in-game window.
    const LayoutIngameWindow* window = GetIngameTextWindow();
    m_handle.SetPaneVisible("caption_02", window == nullptr || !window->IsSubtitleOpen());
}

}  // namespace Layout
