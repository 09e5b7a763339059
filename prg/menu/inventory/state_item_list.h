// Menu::StateItemList (state 6): the inventory's item page. It lists what
// the player holds and has found (five tabs, or the collection and memos in
// survey-camera mode) on the item layout, shows the selected entry's text
// in the top layout's window, and acts on a decided entry: a consumable is
// used and a film loaded after a yes/no question; a photograph, hint
// picture, document, voice recording with subtitles, movie or memo is
// shown until the player (or the end of the medium) returns to the list.
// Leaving marks what was shown seen.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "menu/inventory/item_list_menus.h"
#include "menu/menu_state_base.h"

namespace Layout {
class InventoryMenuTopLayout;
class LayoutInventoryItem;
class LayoutHintPicture;
class LayoutIngameWindow;
struct SubtitleLine;
}  // namespace Layout

namespace Menu {

// One frame of a recording's subtitles: `lines` are (message, start frame)
// pairs ended by message -1, `index` the next pair and `frame` the frames
// played. The message to show this frame (the pair's start reached), else
// -1; the frame count grows by one either way, and nothing moves past the
// end.
int32_t StepRecordingSubtitle(const Layout::SubtitleLine* lines, int32_t* index, int32_t* frame);

class StateItemList final : public MenuStateBase, public HandlerItemList {
public:
    enum ViewMode : int32_t {
        kViewList = 0,
        kViewPhoto = 1,
        kViewHintPicture = 2,
        kViewDocument = 3,
        kViewRecording = 4,
        kViewMovieRequested = 5,
        kViewMoviePlaying = 6,
        kViewMemo = 7,
    };
    enum ConfirmKind : int32_t { kConfirmNone = 0, kConfirmUseItem = 1, kConfirmLoadFilm = 2 };

    StateItemList() : MenuStateBase(kStateItemList) {}
    ~StateItemList() override;

    void Enter() override;
    void Exit() override;
    void OnEntered() override {}
    void Update() override;

    // Set before the state is entered: only the collection and the memos.
    void SetSurveyMode(bool on) { m_surveyMode = on; }
    // Tests: the layouts to drive in place of the layout manager's.
    void UseLayouts(Layout::InventoryMenuTopLayout* top, Layout::LayoutInventoryItem* item,
                    Layout::LayoutHintPicture* hint, Layout::LayoutIngameWindow* window)
    {
        m_topOverride = top;
        m_itemOverride = item;
        m_hintOverride = hint;
        m_windowOverride = window;
    }
    int32_t GetViewMode() const { return m_viewMode; }
    int32_t GetConfirmKind() const { return m_confirmKind; }
    MenuItemList& GetItemMenu() { return m_itemList; }

    void AddItemEntry(int32_t slot) override;
    void AddYosugaEntry(int32_t entry) override;
    void AddCollectionEntry(int32_t entry) override;
    void AddMovieEntry(int32_t entry) override;
    void AddMemoEntry(int32_t entry) override;
    void OnTabChanged(int32_t column, int32_t row) override;
    void OnCursorMoved(int32_t row, bool movedUp, bool wrapped) override;
    void OnUseItem(int32_t slot) override;
    void OnLoadFilm(int32_t slot) override;
    void OnViewPhoto(int32_t entry) override;
    void OnViewHintPicture(int32_t entry) override;
    void OnReadDocument(int32_t entry) override;
    void OnPlayRecording(int32_t entry) override;
    void OnPlayMovie(int32_t entry) override;
    void OnReadMemo(int32_t entry) override;
    void OnCancel() override;

private:
    ItemListMenuBase& ActiveMenu();
    void RefreshText();
    void StartView();
    void Confirm();
    void UpdateView();
    void EndRecording();
    void BeginView(int32_t mode, int32_t entry, bool wholeWindow);
    void AskAboutItem(int32_t slot, int32_t question, int32_t kind);
    Layout::LayoutIngameWindow* FindWindow();

    MenuItemList m_itemList;
    MenuItemSurveyCameraList m_surveyList;
    int32_t m_viewMode = kViewList;
    bool m_requestPending = false;
    bool m_surveyMode = false;
    bool m_startView = false;
    int32_t m_confirmSlot = 0;
    int32_t m_collectionEntry = 0;
    int32_t m_movieEntry = 0;
    int32_t m_memoEntry = 0;
    int32_t m_subtitleIndex = 0;
    int32_t m_subtitleFrame = 0;
    int32_t m_confirmKind = kConfirmNone;
    Layout::InventoryMenuTopLayout* m_top = nullptr;
    Layout::LayoutInventoryItem* m_item = nullptr;
    Layout::LayoutHintPicture* m_hint = nullptr;
    Layout::LayoutIngameWindow* m_window = nullptr;
    Layout::InventoryMenuTopLayout* m_topOverride = nullptr;
    Layout::LayoutInventoryItem* m_itemOverride = nullptr;
    Layout::LayoutHintPicture* m_hintOverride = nullptr;
    Layout::LayoutIngameWindow* m_windowOverride = nullptr;
};

}  // namespace Menu
