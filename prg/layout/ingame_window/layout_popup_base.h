// Layout::LayoutPopupBase: the state machine of the pop-up message panels.
// A pop-up slides in with its message, can end with a "success" or "fail"
// flourish, and makes way for the in-game text window: while that window is
// busy the pop-up slides out, waits and slides back in once it has closed.
// States: 0 closed, 1 opening, 2 open, 3 result, 4 closing, 5 making way,
// 6 waiting out of view, 7 returning. Pop-ups animate during pause.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

class LayoutPopupBase : public LayoutBase {
public:
    enum State : uint32_t {
        kClosed = 0,
        kOpening = 1,
        kOpen = 2,
        kResult = 3,
        kClosing = 4,
        kMakingWay = 5,
        kWaiting = 6,
        kReturning = 7,
    };

    explicit LayoutPopupBase(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutPopupBase() override;

    void Setup() override;
    void Cleanup() override { m_state = kClosed; }
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;
    virtual void Open(int32_t messageId) = 0;
    virtual void Hide() = 0;

    void Close();
    // With close: the flourish, then the pop-up closes by itself.
    void PlaySuccess(bool close) { PlayResult("success", close); }
    void PlayFail(bool close) { PlayResult("fail", close); }
    bool IsActive() const { return m_state != kClosed; }
    bool IsShowingMessage(int32_t id) const { return m_state != kClosed && m_messageId == id; }

    uint32_t GetState() const { return m_state; }
    int32_t GetMessageId() const { return m_messageId; }

protected:
    void Play(const char* name);

    uint32_t m_state = kClosed;
    int32_t m_messageId = -1;
    LayoutObject m_handle;

private:
    void PlayResult(const char* name, bool close);
};

}  // namespace Layout
