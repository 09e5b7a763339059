// Menu::StateDigitalArtBookSoundTrack (state 22): the art book's sound track
// page. Its list model has one column per art book category, each holding
// the category's tracks; the shoulder actions change the category (the
// base cursor ignores left and right), up and down move over the tracks,
// decide plays, action 4 toggles the loop and cancel goes back to the page
// that pushed it. Playing is the sound track layout's (kind 160).
//
// Steps: 1 waiting for the layouts, 2 running, 3 closing, 4 leaving.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "menu/menu_base.h"
#include "menu/menu_state_base.h"

namespace Layout {
class DABSoundTrackBaseLayout;
}

namespace Menu {

class HandlerDigitalArtBookSoundTrack {
public:
    virtual void OnAlbumChanged(int32_t category, int32_t row, bool leftward) = 0;
    virtual void OnTrackCursorMoved(int32_t row, bool movedUp) = 0;
    virtual void OnSoundTrackCancel() = 0;
    virtual void OnTrackDecided(int32_t stream, int32_t secondId) = 0;
    virtual void OnLoopToggled() = 0;

protected:
    ~HandlerDigitalArtBookSoundTrack() = default;
};

class MenuDigitalArtBookSoundTrack final : public MenuBase {
public:
    // The single item of a category without tracks.
    static constexpr int32_t kEmptyColumn = -2;

    MenuDigitalArtBookSoundTrack();
    // Handler, rebuild, and the cursor on row 0 of the category.
    void Setup(HandlerDigitalArtBookSoundTrack* handler, int32_t category);
    void BuildItems() override;
    void ProcessInput() override { UpdateInput(); }
    void OnCursorEvent() override;

private:
    HandlerDigitalArtBookSoundTrack* m_handler = nullptr;
    bool m_changedByShoulder = false;
};

class StateDigitalArtBookSoundTrack final : public MenuStateBase, public HandlerDigitalArtBookSoundTrack {
public:
    enum Step : int32_t { kNone = 0, kWaiting = 1, kRunning = 2, kClosing = 3, kLeaving = 4 };

    StateDigitalArtBookSoundTrack();
    ~StateDigitalArtBookSoundTrack() override { m_menu.Clear(); }

    void Enter() override;
    void Exit() override { m_menu.Clear(); }
    void OnEntered() override {}
    void Update() override;

    int32_t GetStep() const { return m_step; }
    MenuDigitalArtBookSoundTrack& GetMenu() { return m_menu; }

    void OnAlbumChanged(int32_t category, int32_t row, bool leftward) override;
    void OnTrackCursorMoved(int32_t row, bool movedUp) override;
    void OnSoundTrackCancel() override;
    void OnTrackDecided(int32_t stream, int32_t secondId) override;
    void OnLoopToggled() override;

private:
    int32_t m_step = kNone;
    bool m_applyRequest = false;
    MenuDigitalArtBookSoundTrack m_menu;
    Layout::DABSoundTrackBaseLayout* m_layout = nullptr;
};

}  // namespace Menu
