// The option top (state 10) and the manual page (state 14) on the option
// layout. The top opens the five option pages, restores the default
// settings after a question, and leaves on cancel (or when a page set the
// option record's leave byte), saving the settings when they differ from
// those on entry. The manual page shows the QR code and the manual's web
// address until cancel.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "menu/menu_screen.h"
#include "menu/option/option_page.h"
#include "character/option/option_record.h"

namespace Layout {
class OptionTopLayout;
}

namespace Menu {

struct OptionTop {};
struct OptionManual {};

template <>
class Handler<OptionTop> {
public:
    virtual void OnTopCursorMoved(int32_t item) = 0;
    virtual void OnOpenBasic() = 0;
    virtual void OnOpenCamera() = 0;
    virtual void OnOpenDisplaySound() = 0;
    virtual void OnOpenManual() = 0;
    virtual void OnRestoreDefaults() = 0;
    virtual void OnOpenGraphic() = 0;
    virtual void OnOpenKeyConfig() = 0;
    virtual void OnLeaveOptions() = 0;

protected:
    ~Handler() = default;
};
using HandlerOptionTop = Handler<OptionTop>;

template <>
class Menu<OptionTop> : public MenuBase {
public:
    Menu() : MenuBase(kMenuOptionTop) {}
    ~Menu() override = default;

    void SetHandler(HandlerOptionTop* handler) { m_handler = handler; }
    void BuildItems() override;
    void ProcessInput() override { UpdateInput(); }
    void OnCursorEvent() override;

private:
    HandlerOptionTop* m_handler = nullptr;
};
using MenuOptionTop = Menu<OptionTop>;

template <>
class State<OptionTop> final : public MenuStateBase, public HandlerOptionTop {
public:
    // The persisted settings on entry; the brightness-confirmed byte is
    // neither kept nor compared.
    using Snapshot = OptionRecord;

    State() : MenuStateBase(kStateOptionTop) {}
    ~State() override = default;

    void Enter() override;
    void Exit() override;
    void Resume() override;
    void OnEntered() override {}
    void Update() override;

    void OnTopCursorMoved(int32_t item) override;
    void OnOpenBasic() override { OpenPage(kStateOptionBasic); }
    void OnOpenCamera() override { OpenPage(kStateOptionCamera); }
    void OnOpenDisplaySound() override { OpenPage(kStateOptionDisplaySound); }
    void OnOpenManual() override { OpenPage(kStateOptionManual); }
    void OnRestoreDefaults() override;
    void OnOpenGraphic() override { OpenPage(kStateOptionGraphic); }
    void OnOpenKeyConfig() override { OpenPage(kStateOptionKeyConfig); }
    void OnLeaveOptions() override;

    // The settings differ from the snapshot in a field that is saved.
    static bool SettingsDiffer(const Snapshot& snapshot, const OptionRecord& now);

    MenuOptionTop& GetMenu() { return m_menu; }

private:
    void OpenPage(int32_t state);

    MenuOptionTop m_menu;
    bool m_requestMade = false;
    bool m_fontReloadRunning = false;
    Snapshot m_snapshot{};
    PendingOptionSave m_save;
    int32_t m_confirmationPending = 0;
    Layout::OptionTopLayout* m_layout = nullptr;
    int32_t m_languageOnEntry = 0;
};
using StateOptionTop = State<OptionTop>;

template <>
class Handler<OptionManual> {
public:
    virtual void OnManualBack() = 0;

protected:
    ~Handler() = default;
};
using HandlerOptionManual = Handler<OptionManual>;

template <>
class Menu<OptionManual> : public MenuBase {
public:
    Menu() : MenuBase(kMenuOptionManual) {}
    ~Menu() override = default;

    void SetHandler(HandlerOptionManual* handler) { m_handler = handler; }
    void BuildItems() override {}
    void ProcessInput() override { UpdateInput(); }
    void OnCursorEvent() override;

private:
    HandlerOptionManual* m_handler = nullptr;
};
using MenuOptionManual = Menu<OptionManual>;

template <>
class State<OptionManual> final : public MenuStateBase, public HandlerOptionManual {
public:
    State() : MenuStateBase(kStateOptionManual) {}
    ~State() override = default;

    void Enter() override;
    void Exit() override { m_menu.Clear(); }
    void OnEntered() override {}
    void Update() override;
    void OnManualBack() override;

private:
    MenuOptionManual m_menu;
    bool m_requestMade = false;
    Layout::OptionTopLayout* m_layout = nullptr;
};
using StateOptionManual = State<OptionManual>;

}  // namespace Menu
