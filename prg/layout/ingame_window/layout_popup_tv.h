// Layout::LayoutPopupTV (kind 27): the pop-up of the main screen. It writes
// its message into "TextBox_00" and writes it again when a game pad comes
// or goes, because the message's button prompts depend on it.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/ingame_window/layout_popup_base.h"

namespace Layout {

class LayoutPopupTV : public LayoutPopupBase {
public:
    static constexpr int32_t kKind = 27;

    explicit LayoutPopupTV(LayoutInstance* instance) : LayoutPopupBase(instance) {}
    ~LayoutPopupTV() override = default;

    // Behind a busy text window (or while making way) the message waits
    // for the pop-up to come back.
    void Open(int32_t messageId) override;
    // Closed at once, the panel hidden, no animation.
    void Hide() override;
    void Update() override;

private:
    void WriteMessage();

    bool m_padConnected = true;
};

// The pop-up, or null while kind 27 is not loaded.
LayoutPopupTV* GetPopupTV();
// Installs `popup` in place of the manager's (null takes it away), for tools
// and tests that drive its callers without layout files; the caller keeps
// ownership.
void SetPopupTV(LayoutPopupTV* popup);

}  // namespace Layout
