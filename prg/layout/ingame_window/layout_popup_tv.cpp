#include "layout/ingame_window/layout_popup_tv.h"

#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/layout_manager.h"
#include "system/input/input.h"

namespace Layout {

void LayoutPopupTV::WriteMessage()
{
    m_handle.SetMessageText("TextBox_00", m_messageId, false);
}

void LayoutPopupTV::Open(int32_t messageId)
{
    m_messageId = messageId;
    if (m_state == kMakingWay || m_state == kWaiting) {
        WriteMessage();
        return;
    }
    if (IsTextWindowBusy()) {
        WriteMessage();
        m_state = kWaiting;
        return;
    }
    m_state = kOpening;
    m_handle.SetPaneVisible("Null_popup_msg_tv", true);
    Play("popup_msg_IN");
    WriteMessage();
    m_padConnected = System::Input::IsPadConnected(0);
}

void LayoutPopupTV::Hide()
{
    if (m_state == kClosed)
        return;
    m_state = kClosed;
    m_handle.SetPaneVisible("Null_popup_msg_tv", false);
}

void LayoutPopupTV::Update()
{
    LayoutPopupBase::Update();
    if (m_state == kClosed)
        return;
    const bool connected = System::Input::IsPadConnected(0);
    if (connected != m_padConnected) {
        WriteMessage();
        m_padConnected = connected;
    }
}

namespace {
LayoutPopupTV* g_installedPopup = nullptr;
}  // namespace

LayoutPopupTV* GetPopupTV()
{
    if (g_installedPopup != nullptr)
        return g_installedPopup;
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutPopupTV>(LayoutPopupTV::kKind) : nullptr;
}

void SetPopupTV(LayoutPopupTV* popup) { g_installedPopup = popup; }

}  // namespace Layout
