// Layout::LayoutMissionTitle (kind 25): the mission start screen. The
// mission's picture and its title part, then the mission description in a
// paged text window that the player pages through and closes with game
// action 29. The in-game scene opens it with the start point once the
// picture and title layouts are loaded and waits until IsIdle.
//
// Part slots in variant order: 0 the caption (129), 1 the mission title
// part (148). Window states: 0 idle, 1 opening, 2 waiting for action 29,
// 3 showing the text, 4 reading pages, 5 closing. Title states: 0 idle,
// 1 opening, 2 shown, 5 closing.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"
#include "layout/text/text_window_base.h"

namespace Layout {

class LayoutMissionTitle : public LayoutBase, public TextWindowBase {
public:
    static constexpr int32_t kKind = 25;
    enum WindowState : int32_t {
        kWindowIdle = 0,
        kWindowOpening = 1,
        kWindowWaiting = 2,
        kWindowShowingText = 3,
        kWindowReading = 4,
        kWindowClosing = 5,
    };
    enum TitleState : int32_t { kTitleIdle = 0, kTitleOpening = 1, kTitleShown = 2, kTitleClosing = 5 };

    explicit LayoutMissionTitle(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutMissionTitle() override = default;

    void Setup() override;
    void Cleanup() override;
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;
    // Pad 0 pressed this frame: action 32 or 61 back, 31 or 29 on.
    bool IsPrevPageInput(System::Input::PadEntry* pad) override;
    bool IsNextPageInput(System::Input::PadEntry* pad) override;

    void Open(int32_t startPoint);
    bool IsIdle() const { return m_windowState == kWindowIdle && m_titleState == kTitleIdle; }
    // The caption for the window state and page, into the message
    // manager's work buffer and the caption part.
    void RefreshCaption();

    int32_t GetWindowState() const { return m_windowState; }
    int32_t GetTitleState() const { return m_titleState; }
    LayoutObject& Main() { return m_main; }
    LayoutObject& Caption() { return m_caption; }
    LayoutObject& TitlePart() { return m_title; }

private:
    void ReadInput();
    void ShowPage();

    int32_t m_windowState = kWindowIdle;
    int32_t m_titleState = kTitleIdle;
    LayoutObject m_main;
    LayoutObject m_caption;
    LayoutObject m_title;
};

// The layout, or null while kind 25 is not loaded.
LayoutMissionTitle* GetMissionTitle();

}  // namespace Layout
