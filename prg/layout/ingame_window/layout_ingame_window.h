// Layout::LayoutIngameWindow (kinds 20, 21 and 22): the window through which
// story events, items, tutorials and menus put text in front of the player:
// a full-window reading text, the message window with a speaker name, the
// subtitle line, the item or photo picture, the next-place notice, the
// update notice with its queue and the place-name notice, all on one
// layout. Kind 20 is the in-game window, 21 the out-game one (menus and
// cutscene scripts), 22 a second window of the in-game scene.
//
// A raised window shows over menus (priority 7 instead of 5) and keeps
// running while the draw-context kind is 4 unless the game is paused; a
// window that is not raised runs only its notice while paused or under draw
// context 4. Under draw contexts 3 and 4 the window's text panes are left
// out of its draw item.
//
// GetIngameTextWindow asks the layout manager for kind 20; a window
// installed with SetIngameTextWindow takes its place (tools and tests that
// drive its callers without loading layout files).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/ingame_window/full_window_text.h"
#include "layout/ingame_window/ingame_notice_part.h"
#include "layout/ingame_window/ingame_place_parts.h"
#include "layout/ingame_window/ingame_still_part.h"
#include "layout/layout_base.h"
#include "layout/object/layout_object.h"
#include "layout/ingame_window/narration_text.h"
#include "layout/ingame_window/terop_text.h"

namespace Layout {

// The collection entry of a window with none pending.
constexpr int32_t kNoPendingCollection = 310;

class LayoutIngameWindow : public LayoutBase {
public:
    static constexpr int32_t kKind = 20;
    static constexpr int32_t kOutgameKind = 21;
    static constexpr int32_t kSecondKind = 22;
    static constexpr int32_t kItemTextCapacity = 128;
    // Draw priorities: over the menus, and the window's own.
    static constexpr int32_t kMenuModePriority = 7;
    static constexpr int32_t kNormalPriority = 5;

    explicit LayoutIngameWindow(LayoutInstance* instance = nullptr) : LayoutBase(instance) {}
    ~LayoutIngameWindow() override;

    void Setup() override;
    void Cleanup() override;
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    // ---- message ----
    void ShowMessage(int32_t id, bool lockInput);
    void ShowMessageMirrored(int32_t id, bool lockInput);
    // The item's name formatted with message 3011 (3007), then its picture.
    void ShowItemMessage(int32_t slot, int32_t extraId, int32_t count);
    void ShowItemMessage2(int32_t slot, int32_t extraId, int32_t count);
    void ShowFormattedMessage(int32_t nameId, int32_t formatId, int32_t count, int32_t extraId);
    void SetSpeakerName(int32_t id) { m_message.SetSpeakerName(id); }
    void CloseMessage() { m_message.Close(); }
    void ResetMessage() { m_message.Reset(); }
    void SetPictureCodesOff(bool off) { m_message.pictureCodesOff = off; }
    bool IsMessageOpen() const { return m_message.IsOpen(); }
    bool IsMessageShowing(int32_t id) const { return m_message.IsShowing(id); }
    bool IsItemMessageShowing(int32_t slot) const;
    const char16_t* GetItemText() const { return m_itemText; }

    // ---- full-window text ----
    void ShowFullText(int32_t id, bool closeAllowed, bool lockInput);
    // Only for a collection entry of kind 4.
    void ShowCollectionText(int32_t entry, bool closeAllowed, bool lockInput);
    void ShowMemoText(int32_t memo, bool closeAllowed, bool lockInput);
    void SetFullTextTitle(int32_t id) { m_fullText.SetTitle(id); }
    void CloseFullText() { m_fullText.Close(); }
    void ResetFullText() { m_fullText.Reset(); }
    bool IsFullTextOpen() const { return m_fullText.IsOpen(); }

    // ---- subtitle ----
    // The English line of 4001-4011 with English voices; raised one 50 lower.
    void ShowSubtitle(int32_t id);
    void CloseSubtitle() { m_subtitle.Close(); }
    void ResetSubtitle() { m_subtitle.Reset(); }
    bool IsSubtitleOpen() const { return m_subtitle.IsOpen(); }

    bool IsShowingMessage(int32_t id) const;
    void SetPendingCollection(int32_t entry) { m_pendingCollection = entry; }
    void ClearPendingCollection() { m_pendingCollection = kNoPendingCollection; }
    int32_t GetPendingCollection() const { return m_pendingCollection; }
    void SetRaised(bool raised);
    bool IsRaised() const { return m_raised; }
    void SetPlacePaneVisible(bool visible) { m_window.SetPaneVisible("PLACE", visible); }

    // ---- picture ----
    void ShowPictureByNumber(int32_t number) { m_picture.ShowByNumber(number, false); }
    void ShowItemPicture(int32_t slot) { m_picture.ShowItem(slot, false); }
    void ShowCollectionPicture(int32_t entry) { m_picture.ShowCollection(entry, false); }
    void ShowCollectionPictureOutgame(int32_t entry) { m_picture.ShowCollection(entry, true); }
    void ClosePicture() { m_picture.Close(); }
    void HidePicture() { m_picture.Hide(); }
    bool IsPictureBusy() const;
    bool IsPictureOpen() const { return m_picture.GetState() != IngameStillPart::kIdle; }
    bool IsPictureLoading() const { return m_picture.GetState() == IngameStillPart::kWaiting; }

    // ---- notices ----
    void ShowNextPlace(int32_t id) { m_nextPlace.Show(id); }
    void CloseNextPlace() { m_nextPlace.Close(); }
    void HideNextPlace() { m_nextPlace.Hide(); }
    void SetNextPlaceVisible(bool visible);
    bool IsNextPlaceOpen() const { return m_nextPlace.GetState() != IngameNextPlacePart::kIdle; }
    bool IsNextPlaceShowingOther(int32_t id) const { return IsNextPlaceOpen() && m_nextPlace.GetPlaceId() != id; }
    void ShowNotice(int32_t titleId, int32_t textId, bool playSound) { m_notice.Show(titleId, textId, playSound); }
    void CloseNotice(bool clearQueue) { m_notice.Close(clearQueue); }
    void ResetNotice() { m_notice.Reset(); }
    void SuspendNotice() { m_notice.Suspend(); }
    void ResumeNotice() { m_notice.Resume(); }
    bool IsNoticeBusy() const { return m_notice.IsBusy(); }
    bool IsNoticeShowingOther(int32_t id) const { return m_notice.IsShowingOther(id); }
    void ShowPlace(int32_t id) { m_place.Show(id); }
    void ClosePlace() { m_place.Close(); }
    void HidePlace() { m_place.Hide(); }
    bool IsPlaceOpen() const { return m_place.GetState() != IngamePlacePart::kIdle; }
    bool IsPlaceShowingOther(int32_t id) const { return IsPlaceOpen() && m_place.GetPlaceId() != id; }

    // ---- menus (the out-game window over the inventory pages) ----
    // A collection entry's picture and name in the still part.
    void ShowStill(int32_t entry) { m_picture.ShowCollection(entry, true); }
    void CloseStill() { m_picture.Close(); }
    bool IsStillBusy() const { return IsPictureBusy(); }
    // A document (collection kind 4) or a memo in the full-window part.
    void ShowCollectionDocument(int32_t entry, bool closeAllowed, bool lockInput)
    {
        ShowCollectionText(entry, closeAllowed, lockInput);
    }
    void ShowMemoDocument(int32_t memo, bool closeAllowed, bool lockInput) { ShowMemoText(memo, closeAllowed, lockInput); }
    // The menus' name for SetRaised: a window in menu mode draws over the
    // menus and keeps running under the menus' pause, so that its still and
    // full-window parts open and close there.
    void SetMenuMode(bool on) { SetRaised(on); }
    // False hides the "NEXT_PLACE" pane; true shows it, but only while the
    // still part is active.
    void SetNextPlaceShown(bool shown);

    // The parts, for inspection.
    const FullWindowText& GetFullText() const { return m_fullText; }
    const NarrationText& GetMessage() const { return m_message; }
    const TeropText& GetSubtitle() const { return m_subtitle; }
    const IngameStillPart& GetPicture() const { return m_picture; }
    const IngameNoticePart& GetNotice() const { return m_notice; }

private:
    void OpenFullText(int32_t captionId, int32_t textId, bool closeAllowed, bool lockInput);
    void ShowFormatted(int32_t nameId, int32_t formatId, int32_t count, int32_t extraId);

    bool m_ready = false;
    bool m_raised = false;
    bool m_mirrorToSecond = false;
    int32_t m_pendingCollection = kNoPendingCollection;
    FullWindowText m_fullText;
    IngameStillPart m_picture;
    NarrationText m_message;
    IngameNextPlacePart m_nextPlace;
    IngameNoticePart m_notice;
    IngamePlacePart m_place;
    TeropText m_subtitle;
    LayoutObject m_window;
    char16_t m_itemText[kItemTextCapacity] = {};
};

// Kind 20 (or the installed window), 21 and 22; null while not loaded.
LayoutIngameWindow* GetIngameTextWindow();
LayoutIngameWindow* GetOutgameTextWindow();
LayoutIngameWindow* GetIngameTextWindow2();
// Installs `window` in place of the manager's kind 20 (null takes it
// away); the caller keeps ownership.
void SetIngameTextWindow(LayoutIngameWindow* window);
// The in-game window exists and its full-window text or message is open.
bool IsTextWindowBusy();

}  // namespace Layout
