#include "layout/ingame_window/terop_text.h"

#include "layout/text/text_sequences.h"
#include "character/option/option_manager.h"

namespace Layout {
namespace {

constexpr float kSubtitleSpeed = 1.0f;
constexpr int32_t kFirstVoicedSubtitle = 4001;
constexpr int32_t kLastVoicedSubtitle = 4011;
constexpr int32_t kEnglishVoices = 1;

}  // namespace

void TeropText::Setup(LayoutInstance* instance, void* frameContext)
{
    m_handle.Setup(instance, frameContext, kHandleLayout, nullptr, nullptr, -1, nullptr, nullptr);
    m_state = kIdle;
}

void TeropText::WritePage()
{
    BuildDisplayText();
    m_handle.SetText("sfnt_text_name_01", GetDisplayText(), -1);
    m_handle.SetText("sfnt_text_name_00", GetDisplayText(), -1);
    ShowPlates();
}

void TeropText::ShowPlates()
{
    const bool shown = Menu::OptionManager::GetInstance()->GetSubtitleDisplay() == 1;
    const int32_t lines = CountTextLines(GetDisplayText());
    m_handle.SetPaneVisible("JIMAKU_01", shown && lines == 1);
    m_handle.SetPaneVisible("JIMAKU_02", shown && lines >= 2);
}

void TeropText::Open()
{
    m_state = kOpening;
    m_handle.PlayAnimation("JIMAKU_IN", kSubtitleSpeed, true);
    WritePage();
    m_waitFrames = GetPageWaitFrames();
    m_frameCount = 0;
}

void TeropText::Close()
{
    if (m_state == kIdle || m_state == kClosing)
        return;
    m_state = kClosing;
    m_handle.PlayAnimation("JIMAKU_OUT", kSubtitleSpeed, true);
}

void TeropText::Reset()
{
    if (m_state == kIdle)
        return;
    m_state = kIdle;
    m_handle.SetPaneVisible("JIMAKU_01", false);
    m_handle.SetPaneVisible("JIMAKU_02", false);
}

void TeropText::UpdatePaging()
{
    if (++m_frameCount < m_waitFrames)
        return;
    if (IsLastPage()) {
        Close();
        m_waitFrames = 0;
        m_frameCount = 0;
        return;
    }
    const int32_t before = CountPageCharacters();
    NextPage();
    if (CountPageCharacters() > 0) {
        WritePage();
        if (before == 0)
            m_handle.PlayAnimation("JIMAKU_IN", kSubtitleSpeed, true);
    } else if (before > 0) {
        // An empty page: the plate leaves until the next line.
        m_handle.PlayAnimation("JIMAKU_OUT", kSubtitleSpeed, true);
    }
    m_waitFrames = GetPageWaitFrames();
    m_frameCount = 0;
}

void TeropText::Step()
{
    const bool done = !m_handle.IsAnimationPlaying();
    if (m_state == kOpening) {
        if (done)
            m_state = kShown;
    } else if (m_state == kShown) {
        UpdatePaging();
    } else if (m_state == kClosing && done) {
        SetMessage(kNoMessage, false, false);
        m_state = kIdle;
    }
}

int32_t SubtitleIdForVoice(int32_t id, int32_t voiceLanguage)
{
    const bool voiced = id >= kFirstVoicedSubtitle && id <= kLastVoicedSubtitle;
    return voiceLanguage == kEnglishVoices && voiced ? id + 1 : id;
}

}  // namespace Layout
