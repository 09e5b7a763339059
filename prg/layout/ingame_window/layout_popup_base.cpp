#include "layout/ingame_window/layout_popup_base.h"

#include "layout/resource/layout_data_resource.h"
#include "layout/layout_frame_context.h"
#include "layout/ingame_window/layout_ingame_window.h"

namespace Layout {

LayoutPopupBase::~LayoutPopupBase()
{
    m_handle.Clear();
}

void LayoutPopupBase::Setup()
{
    drawPriority = 5;
    m_state = kClosed;
    m_messageId = -1;
    m_handle.Setup(GetLayoutInstance(), LayoutFrameContext(), kHandleLayout, nullptr, nullptr, -1, nullptr, nullptr);
}

void LayoutPopupBase::Play(const char* name)
{
    m_handle.PlayAnimation(name, 1.0f, true);
}

void LayoutPopupBase::Close()
{
    switch (m_state) {
    case kClosed:
    case kClosing:
        return;
    case kMakingWay:
        m_state = kClosing;  // its slide-out already runs
        return;
    case kWaiting:
        m_state = kClosed;
        return;
    default:
        m_state = kClosing;
        Play("popup_msg_OUT");
        return;
    }
}

void LayoutPopupBase::PlayResult(const char* name, bool close)
{
    if (m_state == kClosed || m_state == kResult || m_state == kClosing)
        return;
    if (!close) {
        if (m_state != kMakingWay && m_state != kWaiting)
            Play(name);
        return;
    }
    if (m_state == kMakingWay) {
        m_state = kClosing;
    } else if (m_state == kWaiting) {
        m_state = kClosed;
    } else {
        m_state = kResult;
        Play(name);
    }
}

void LayoutPopupBase::Update()
{
    if (m_state == kClosed)
        return;
    const bool ended = !m_handle.IsAnimationPlaying();
    switch (m_state) {
    case kOpening:
    case kReturning:
        if (ended)
            m_state = kOpen;
        break;
    case kOpen:
        if (IsTextWindowBusy()) {
            m_state = kMakingWay;
            Play("popup_msg_OUT");
        }
        break;
    case kResult:
        if (ended) {
            m_state = kClosing;
            Play("popup_msg_OUT");
        }
        break;
    case kClosing:
        if (ended)
            m_state = kClosed;
        break;
    case kMakingWay:
        if (ended)
            m_state = kWaiting;
        break;
    case kWaiting:
        if (!IsTextWindowBusy()) {
            m_state = kReturning;
            Play("popup_msg_IN");
        }
        break;
    default:
        break;
    }
    if (GetLayoutInstance() != nullptr)
        GetLayoutInstance()->AdvanceFrame();
}

void LayoutPopupBase::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state != kClosed)
        QueueInstance(frame, GetLayoutInstance());
}

}  // namespace Layout
