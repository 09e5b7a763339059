#include "layout/common/layout_common_text.h"

#include "system/pause_manager.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_input.h"
#include "layout/layout_manager.h"
#include "layout/message/msg_manager.h"
#include "system/input/input.h"

namespace Layout {
namespace {

constexpr float kTextBoxSpeed = 1.0f;
constexpr int32_t kTextBoxActionClose = 29;
constexpr int32_t kTextBoxActionNext = 31;
constexpr int32_t kTextBoxActionPrev = 32;
constexpr int32_t kTextBoxActionPrevAlt = 61;
constexpr int32_t kTextBoxSoundPage = 388;
constexpr int32_t kTextBoxSoundClose = 385;
constexpr int32_t kGuideOnePage = 66;
constexpr int32_t kGuideFirstPage = 67;
constexpr int32_t kTextGuideBack = 46;

}  // namespace

LayoutCommonText::~LayoutCommonText()
{
    m_mainHandle.Clear();
}

bool LayoutCommonText::IsPrevPageInput(System::Input::PadEntry* pad)
{
    return IsActionTriggered(pad, kTextBoxActionPrev) || IsActionTriggered(pad, kTextBoxActionPrevAlt);
}

bool LayoutCommonText::IsNextPageInput(System::Input::PadEntry* pad)
{
    return IsActionTriggered(pad, kTextBoxActionNext) || IsActionTriggered(pad, kTextBoxActionClose);
}

void LayoutCommonText::Setup()
{
    m_autoAdvance = -1;
    m_state = kClosed;
    m_pageFrames = 0;
    m_mainHandle.Setup(GetLayoutInstance(), LayoutFrameContext(), kHandleLayout, nullptr, nullptr, -1, nullptr,
                       nullptr);
}

void LayoutCommonText::Open(int32_t messageId, int32_t autoAdvance, bool lockInput)
{
    m_autoAdvance = autoAdvance;
    m_state = kOpening;
    m_pageFrames = 0;
    SetMessage(messageId, lockInput, true);
    ShowPage();
    m_mainHandle.PlayAnimation("IN", kTextBoxSpeed, true);
}

void LayoutCommonText::ShowPage()
{
    BuildDisplayText();
    m_mainHandle.SetText("TextBox_01", GetDisplayText(), -1);
    UpdateCaption();
}

void LayoutCommonText::UpdateCaption()
{
    Message::MsgManager* messages = Message::MsgManager::GetInstance();
    if (m_autoAdvance >= 0 || messages == nullptr) {
        m_mainHandle.SetText("caption", u"", -1);
        return;
    }
    char16_t* buffer = messages->GetWorkBuffer();
    const int32_t capacity = Message::MsgManager::GetWorkBufferSize();
    const bool lastPage = IsLastPage();
    if (GetPageCount() <= 1) {
        messages->AppendText(buffer, capacity, kGuideOnePage, true);
    } else if (IsFirstPage()) {
        messages->AppendText(buffer, capacity, kGuideFirstPage, true);
    } else {
        messages->AppendText(buffer, capacity, kTextGuideBack, true);
        Message::MsgManager::AppendString(buffer, capacity, u" ", false);
        messages->AppendText(buffer, capacity, lastPage ? kGuideOnePage : kGuideFirstPage, false);
    }
    m_mainHandle.SetText("caption", buffer, -1);
}

void LayoutCommonText::Close(float speed)
{
    if (m_state == kClosed || m_state == kClosing)
        return;
    m_state = kClosing;
    m_mainHandle.PlayAnimation("OUT", speed, true);
}

void LayoutCommonText::HandleInput()
{
    System::Input::PadEntry* pad = System::Input::GetPad(0);
    if (m_autoAdvance >= 0) {
        ++m_pageFrames;
        if (m_pageFrames < m_autoAdvance && !IsActionTriggered(pad, kTextBoxActionClose))
            return;
        if (IsLastPage()) {
            Close(kTextBoxSpeed);
        } else {
            NextPage();
            ShowPage();
        }
        m_pageFrames = 0;
        return;
    }
    if (!IsLastPage() && IsNextPageInput(pad)) {
        NextPage();
        ShowPage();
        PlayScreenSound(kTextBoxSoundPage);
    } else if (!IsFirstPage() && IsPrevPageInput(pad)) {
        PrevPage();
        ShowPage();
        PlayScreenSound(kTextBoxSoundPage);
    } else if (IsLastPage() && IsActionTriggered(pad, kTextBoxActionClose)) {
        PlayScreenSound(kTextBoxSoundClose);
        Close(kTextBoxSpeed);
    }
}

void LayoutCommonText::Update()
{
    if (m_state == kClosed)
        return;
    if (Game::PauseManager::GetInstance()->GetPauseLevel() != 0)
        return;
    if (m_state == kOpening) {
        if (!m_mainHandle.IsAnimationPlaying())
            m_state = kShown;
    } else if (m_state == kShown) {
        HandleInput();
    } else if (m_state == kClosing && !m_mainHandle.IsAnimationPlaying()) {
        SetMessage(kNoMessage, false, true);
        m_state = kClosed;
    }
    if (GetLayoutInstance() != nullptr)
        GetLayoutInstance()->AdvanceFrame();
}

void LayoutCommonText::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state != kClosed)
        QueueInstance(frame, GetLayoutInstance());
}

namespace {
LayoutCommonText* g_installedCommonText = nullptr;
}  // namespace

LayoutCommonText* GetCommonText()
{
    if (g_installedCommonText != nullptr)
        return g_installedCommonText;
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutCommonText>(LayoutCommonText::kKind) : nullptr;
}

void SetCommonText(LayoutCommonText* text) { g_installedCommonText = text; }

}  // namespace Layout
