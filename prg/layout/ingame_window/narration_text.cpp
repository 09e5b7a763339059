#include "layout/ingame_window/narration_text.h"

#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/layout_input.h"
#include "layout/text/text_sequences.h"
#include "system/input/input.h"
#include "system/milestone_report.h"

namespace Layout {
namespace {

constexpr float kNarrationSpeed = 1.0f;
constexpr int32_t kNarrationActionNext = 29;
constexpr int32_t kNarrationActionNextAlt = 30;
constexpr int32_t kNarrationSoundNext = 386;
constexpr int32_t kNarrationCaption = 21064;

// The button icons a text holds (its sequences of code 20).
int32_t CountButtonIcons(const char16_t* text)
{
    TextSequenceWalker walker(text);
    TextPiece piece{};
    int32_t icons = 0;
    while (walker.Next(&piece))
        icons += piece.sequence && piece.code[0] == u'2' && piece.code[1] == u'0' ? 1 : 0;
    return icons;
}

}  // namespace

void NarrationText::Setup(LayoutInstance* instance, void* frameContext)
{
    m_handle.Setup(instance, frameContext, kHandleLayout, nullptr, nullptr, -1, nullptr, nullptr);
    m_state = kIdle;
}

void NarrationText::Open(const char16_t* text)
{
    m_state = kOpening;
    m_pictureByMessage = false;
    m_handle.SetPaneVisible("MSG_WIN", true);
    m_handle.SetPaneVisible("caption_00", true);
    m_handle.PlayAnimation("MSG_IN", kNarrationSpeed, true);
    m_fixedText = text != nullptr;
    if (text == nullptr) {
        BuildDisplayText();
        text = GetDisplayText();
    }
    m_handle.SetText("sfnt_msg", text, -1);
    m_handle.SetMessageText("caption_00", kNarrationCaption, false);
    RunPictureCodes();
    if (!m_fixedText) {
        const int32_t icons = CountButtonIcons(text);
        if (icons > 0)
            System::ReportMilestone("text window: message %d opens, %d button icon(s)",
                                    static_cast<int>(GetMessageId()), static_cast<int>(icons));
        else
            System::ReportMilestone("text window: message %d opens", static_cast<int>(GetMessageId()));
    }
}

void NarrationText::RunPictureCodes()
{
    if (pictureCodesOff)
        return;
    TextSequenceWalker walker(GetDisplayText());
    TextPiece piece{};
    while (walker.Next(&piece)) {
        if (!piece.sequence || piece.code[0] != u'3')
            continue;
        LayoutIngameWindow* window = GetIngameTextWindow();
        if (piece.code[1] == u'0') {
            if (piece.parameterLength > 0) {
                if (window != nullptr)
                    window->ShowPictureByNumber(ReadDecimal(piece.parameter, piece.parameterLength));
                m_pictureByMessage = true;
            }
        } else if (piece.code[1] == u'1') {
            if (window != nullptr)
                window->ClosePicture();
            m_pictureByMessage = false;
        }
        return;  // the first code beginning with 3 ends the search
    }
}

bool NarrationText::IsNextPageInput(System::Input::PadEntry* pad)
{
    const LayoutIngameWindow* window = GetIngameTextWindow();
    if (window == nullptr || window->IsPictureBusy())
        return false;
    return IsActionTriggered(pad, kNarrationActionNext) || IsActionTriggered(pad, kNarrationActionNextAlt);
}

void NarrationText::UpdatePaging()
{
    if (!IsNextPageInput(System::Input::GetPad(0)))
        return;
    if (m_fixedText || IsLastPage()) {
        Close();
        if (!pictureCodesOff && m_pictureByMessage) {
            if (LayoutIngameWindow* window = GetIngameTextWindow())
                window->ClosePicture();
        }
        m_pictureByMessage = false;
        return;
    }
    NextPage();
    m_handle.PlayAnimation("MSG_NEXT", kNarrationSpeed, true);
    BuildDisplayText();
    m_handle.SetText("sfnt_msg", GetDisplayText(), -1);
    RunPictureCodes();
    PlayScreenSound(kNarrationSoundNext);
}

void NarrationText::Close()
{
    if (m_state == kIdle || m_state == kClosing)
        return;
    m_state = kClosing;
    if (!m_fixedText)
        System::ReportMilestone("text window: message %d closes", static_cast<int>(GetMessageId()));
    m_handle.PlayAnimation("MSG_OUT", kNarrationSpeed, true);
    PlayScreenSound(kNarrationSoundNext);
    if (!pictureCodesOff)
        if (LayoutIngameWindow* window = GetIngameTextWindow())
            window->ClosePicture();
}

void NarrationText::Reset()
{
    m_state = kIdle;
    m_handle.SetPaneVisible("MSG_WIN", false);
}

void NarrationText::SetSpeakerName(int32_t id)
{
    m_handle.SetPaneVisible("INGAME_CHAR_NAME", id != 0);
    m_handle.SetMessageText("sfnt_name", id, false);
}

void NarrationText::Step()
{
    const bool done = !m_handle.IsAnimationPlaying();
    if (m_state == kOpening) {
        if (done)
            m_state = kShown;
    } else if (m_state == kShown) {
        UpdatePaging();
    } else if (m_state == kClosing && done) {
        SetMessage(kNoMessage, false, true);
        m_state = kIdle;
    }
}

}  // namespace Layout
