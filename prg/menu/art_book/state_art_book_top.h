// Menu::StateDigitalArtBookTop (state 20): the art book's top page. Its
// category menu (one row of the four categories, moved by the shoulder
// actions) and chapter menu (the three chapters, a gap, the sound track)
// run together; a chapter opens the art work pages (state 21), the sound
// track row its page (state 22), and cancel asks before the art book ends.
//
// Steps: 1 loading screen, 2 request sets, 3 open, 7 running, 5 leave
// confirmation, 4 leaving to a child state, 6 leaving the art book.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "menu/menu_base.h"
#include "menu/menu_state_base.h"

namespace Layout {
class DABTopLayout;
class DABCaptionLayout;
class DABSoundTrackBaseLayout;
}  // namespace Layout

namespace Menu {

class HandlerDigitalArtBook {
public:
    virtual void OnCategoryMoved(int32_t column) = 0;
    virtual void OnCategoryDecided() = 0;
    virtual void OnTopCancel() = 0;
    virtual void OnChapterMoved(int32_t row) = 0;
    virtual void OnChapter0Decided() = 0;
    virtual void OnChapter1Decided() = 0;
    virtual void OnChapter2Decided() = 0;
    virtual void OnSoundTrackChosen() = 0;
    // Not raised by the top's menus.
    virtual void OnTopRefresh() = 0;

protected:
    ~HandlerDigitalArtBook() = default;
};

class MenuDigitalArtBookTop final : public MenuBase {
public:
    MenuDigitalArtBookTop();
    // Forgets the cursor, rebuilds: the first category.
    void Setup(HandlerDigitalArtBook* handler);
    void BuildItems() override;
    // The shoulder actions move the column; the base cursor's left and
    // right are locked out.
    void ProcessInput() override;
    void OnCursorEvent() override;

private:
    HandlerDigitalArtBook* m_handler = nullptr;
    bool m_shoulderMoved = false;
};

class MenuDigitalArtBookChapter final : public MenuBase {
public:
    // Row 3 is a gap; row 4 is the sound track.
    static constexpr int32_t kSoundTrackRow = 4;

    MenuDigitalArtBookChapter();
    void Setup(HandlerDigitalArtBook* handler);
    void BuildItems() override;
    void ProcessInput() override { UpdateInput(); }
    void OnCursorEvent() override;

private:
    HandlerDigitalArtBook* m_handler = nullptr;
};

class StateDigitalArtBookTop final : public MenuStateBase, public HandlerDigitalArtBook {
public:
    enum Step : int32_t {
        kNone = 0,
        kLoadingScreen = 1,
        kRequestSets = 2,
        kOpen = 3,
        kLeavingToChild = 4,
        kLeaveConfirmation = 5,
        kLeavingArtBook = 6,
        kRunning = 7,
    };
    // The choice handed to the child state.
    static constexpr int32_t kNoChoice = -1;
    static constexpr int32_t kSoundTrackChoice = 4;

    StateDigitalArtBookTop();
    ~StateDigitalArtBookTop() override;

    void Enter() override;
    void Exit() override;
    void Resume() override { m_step = kOpen; }
    void OnEntered() override {}
    void Update() override;

    int32_t GetStep() const { return m_step; }
    int32_t GetChoice() const { return m_choice; }
    // While set, the art book scene waits before it leaves once the stack
    // has emptied. None of the art book's menus sets it.
    bool IsLeaveDelayed() const { return m_leaveDelayed; }
    void SetLeaveDelayed(bool delayed) { m_leaveDelayed = delayed; }
    MenuDigitalArtBookTop& GetCategoryMenu() { return m_categories; }
    MenuDigitalArtBookChapter& GetChapterMenu() { return m_chapters; }

    void OnCategoryMoved(int32_t column) override;
    void OnCategoryDecided() override {}
    void OnTopCancel() override;
    void OnChapterMoved(int32_t row) override;
    void OnChapter0Decided() override { DecideChapter(0); }
    void OnChapter1Decided() override { DecideChapter(1); }
    void OnChapter2Decided() override { DecideChapter(2); }
    void OnSoundTrackChosen() override;
    // The layouts have no category replay nor a hidden chapter cursor, so
    // it does nothing; no menu raises it.
    void OnTopRefresh() override {}

private:
    void OpenLayouts();
    void UpdateLeaveConfirmation();
    void DecideChapter(int32_t row);
    void CloseForChild();
    void SetNoticeEnabled(bool enabled);

    MenuDigitalArtBookTop m_categories;
    MenuDigitalArtBookChapter m_chapters;
    int32_t m_step = kNone;
    int32_t m_choice = kNoChoice;
    bool m_applyRequest = false;
    int32_t m_loadingFrames = 0;
    bool m_leaveDelayed = false;
    Layout::DABTopLayout* m_topLayout = nullptr;
    Layout::DABCaptionLayout* m_captionLayout = nullptr;
    Layout::DABSoundTrackBaseLayout* m_soundTrackLayout = nullptr;
};

}  // namespace Menu
