// The display and sound option page (state 13): subtitles, brightness,
// volume and, when the options were opened from the title menu, the voice
// and text languages. The brightness row switches the option layout to its
// brightness picture while it changes. A decided text language change
// reloads the font and asks, in the new language, whether to keep it: yes
// leaves the options (the option top backs out too, so every layout is
// built again in the new language); no restores the previous language.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "menu/menu_screen.h"
#include "menu/option/option_page.h"

namespace Layout {
class OptionTopLayout;
}

namespace Menu {

struct OptionDisplaySound {};

// The steps of a text language change.
enum LanguageChangePhase : int32_t {
    kLanguagePhaseNone = 0,        // before the first Enter
    kLanguagePhaseNormal = 1,
    kLanguagePhaseAsk = 2,         // waiting for the answer
    kLanguagePhaseLoadNew = 3,
    kLanguagePhaseWaitNew = 4,     // then ask
    kLanguagePhaseLoadPrevious = 5,
    kLanguagePhaseWaitPrevious = 6,  // then restore the row
};

template <>
class Handler<OptionDisplaySound> {
public:
    virtual void OnRowSelected(int32_t row) = 0;
    virtual void OnChangeStarted(int32_t row) = 0;
    virtual void OnSubtitlesChanged(int32_t value, bool left) = 0;
    virtual void OnBrightnessChanged(int32_t value, bool left) = 0;
    virtual void OnVolumeChanged(int32_t value, bool left) = 0;
    virtual void OnVoiceLanguageChanged(int32_t value, bool left) = 0;
    virtual void OnTextLanguageChanged(int32_t value, bool left) = 0;
    virtual void OnChangeEnded(int32_t row, bool decided) = 0;
    virtual void OnClose(bool silent) = 0;

protected:
    ~Handler() = default;
};
using HandlerOptionDisplaySound = Handler<OptionDisplaySound>;

template <>
class Menu<OptionDisplaySound> : public OptionPageMenu, private OptionEditSteps {
public:
    Menu() : OptionPageMenu(kMenuOptionDisplaySound) {}
    ~Menu() override = default;

    void Open(HandlerOptionDisplaySound* handler);
    void BuildItems() override;
    void ProcessInput() override { UpdateInput(); }
    void OnCursorEvent() override;

private:
    void StartChange(int32_t row) override { m_handler->OnChangeStarted(row); }
    void EndChange(int32_t row, bool decided) override { m_handler->OnChangeEnded(row, decided); }
    void CloseFromBrowsing() override { m_handler->OnClose(false); }

    HandlerOptionDisplaySound* m_handler = nullptr;
};
using MenuOptionDisplaySound = Menu<OptionDisplaySound>;

template <>
class State<OptionDisplaySound> final : public MenuStateBase, public HandlerOptionDisplaySound {
public:
    State();
    ~State() override = default;

    void Enter() override;
    void Exit() override;
    void OnEntered() override {}
    void Update() override;

    void OnRowSelected(int32_t row) override;
    void OnChangeStarted(int32_t row) override;
    void OnSubtitlesChanged(int32_t value, bool left) override;
    void OnBrightnessChanged(int32_t value, bool left) override;
    void OnVolumeChanged(int32_t value, bool left) override;
    void OnVoiceLanguageChanged(int32_t value, bool left) override;
    void OnTextLanguageChanged(int32_t value, bool left) override;
    void OnChangeEnded(int32_t row, bool decided) override;
    void OnClose(bool silent) override;

    int32_t GetPhase() const { return m_phase; }
    MenuOptionDisplaySound& GetMenu() { return m_menu; }

private:
    struct Snapshot {
        int32_t subtitles;
        uint8_t brightnessStep;
        uint8_t volume;
        int32_t voiceLanguage;
        int32_t textLanguage;
    };
    void TakeSnapshot();
    void Stepped(bool left);
    void UpdateLanguagePhase();

    MenuOptionDisplaySound m_menu;
    bool m_requestPending = false;
    Snapshot m_snapshot;
    int32_t m_textLanguageBefore;
    Layout::OptionTopLayout* m_layout = nullptr;
    int32_t m_phase = kLanguagePhaseNone;
};
using StateOptionDisplaySound = State<OptionDisplaySound>;

}  // namespace Menu
