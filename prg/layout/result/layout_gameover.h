// The two layouts of the game over screen. Layout::LayoutGameoverFont
// (kind 29, "gameover_1_layout") plays the animated title over the frozen
// scene; Layout::LayoutGameover (kind 30, "gameover_2_layout") fades to
// black and shows the background, the last save (area, room, how long ago)
// and the menu of three or four entries with a description line. The scene
// drives both and checks for pause itself.
//
// Title states: 0 hidden, 1 entering, 2 looping, 3 leaving.
// Screen states: 0 hidden, 1 fading to black, 2 black, 3 menu entering,
// 4 menu shown, 5 closing.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

class LayoutGameoverFont : public LayoutBase {
public:
    static constexpr int32_t kKind = 29;
    enum State : int32_t { kHidden = 0, kEntering = 1, kLooping = 2, kLeaving = 3 };

    explicit LayoutGameoverFont(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutGameoverFont() override = default;

    void Show();
    void Hide();
    bool IsBusy() const { return m_state != kHidden && m_state != kLooping; }

    void Setup() override;
    void Cleanup() override { m_state = kHidden; }
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    int32_t GetState() const { return m_state; }

private:
    int32_t m_state = kHidden;
    LayoutObject m_title;  // the whole layout: entry and loop
    LayoutObject m_leave;  // the title's panes: the leave animation
};

class LayoutGameover : public LayoutBase {
public:
    static constexpr int32_t kKind = 30;
    enum State : int32_t { kHidden = 0, kFading = 1, kBlack = 2, kMenuEntering = 3, kMenuShown = 4, kClosing = 5 };
    static constexpr int32_t kMenuItems = 4;

    explicit LayoutGameover(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutGameover() override = default;

    void FadeToBlack();
    // `cursor` counts the shown entries from 0; `description` picks one of
    // the four descriptions directly.
    void OpenMenu(int32_t cursor, int32_t description);
    void Open(int32_t cursor, int32_t description) { OpenMenu(cursor, description); }
    void SetCursor(int32_t cursor, int32_t description);
    void Close();
    bool IsBusy() const { return m_state == kFading || m_state == kMenuEntering || m_state == kClosing; }
    // The save panel: area, room and the age of the last save.
    void FillSaveInfo();

    void Setup() override;
    void Cleanup() override { m_state = kHidden; }
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    int32_t GetState() const { return m_state; }

private:
    // Entries left out at the top (the first on difficulty 0).
    static int32_t FirstShownRow();
    void MarkCursor(int32_t cursor, int32_t description);

    int32_t m_state = kHidden;
    bool m_backgroundLooping = false;
    LayoutObject m_fade;        // A: the black fade
    LayoutObject m_base;        // B: base panel, description and save panel
    LayoutObject m_saveLoop;    // C: the save panel's loop
    LayoutObject m_background;  // D: the background
    LayoutObject m_items[kMenuItems];
};

// The layouts, or null while kinds 30 and 29 are not loaded.
LayoutGameover* GetGameover();
LayoutGameoverFont* GetGameoverFont();

}  // namespace Layout
