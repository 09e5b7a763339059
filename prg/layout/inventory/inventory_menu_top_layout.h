// Layout::InventoryMenuTopLayout (kind 10): the inventory's top page. A
// column of four or five page entries (map, items, camera, photographs,
// ghost list; the camera only where IsCameraMenuAvailable), a caption, a
// message window describing the highlighted entry, a title plate (page
// title, play time, score and mission name) and the player status panel.
// It stays loaded while any inventory page is open: the pages drive its
// title plate, caption, window and status panel through the operations
// below. Part slots in variant order: 0 message window (120), 1 status
// (127), 2 title (123), 3 caption (129).
//
// States: 0 closed, 1 opening, 2 idle, 3 closing, 4 leaving to a page,
// 5 resuming, 6/7 page title in/out, 8/9 map title in/out, 10/11 map
// title open/close, 12-14 life, wet and hide-gauge recovery. Entries start
// their in-animations one every second update and their out-animations one
// every update.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"
#include "layout/panel/layout_status_panel.h"

namespace Layout {

// The camera page is offered: not in mission kind 3, and the player
// object's control mode is on (taken as on without a player object).
bool IsCameraMenuAvailable();

class InventoryMenuTopLayout : public LayoutBase {
public:
    static constexpr int32_t kKind = 10;
    static constexpr int32_t kMaxEntries = 5;
    enum State : int32_t {
        kClosed = 0,
        kOpening = 1,
        kIdle = 2,
        kClosing = 3,
        kLeavingToPage = 4,
        kResuming = 5,
        kPageTitleIn = 6,
        kPageTitleOut = 7,
        kMapTitleIn = 8,
        kMapTitleOut = 9,
        kMapTitleOpen = 10,
        kMapTitleClose = 11,
        kLifeRecovery = 12,
        kWetRecovery = 13,
        kHideGaugeRecovery = 14,
    };
    // Pages (the numbers of the page titles).
    enum Page : int32_t { kPageMap = 0, kPageItems = 1, kPageCamera = 2, kPagePhotos = 3, kPageGhostList = 4 };

    explicit InventoryMenuTopLayout(LayoutInstance* instance) : LayoutBase(instance) {}
    ~InventoryMenuTopLayout() override = default;

    void Setup() override;
    void Cleanup() override { m_state = kClosed; }
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    void Open(int32_t selected);
    void Close();
    void LeaveToPage(bool hideWindow, bool hideStatus);
    void Resume();
    void SetSelection(int32_t index, bool animate);
    void ShowPageTitle(int32_t page, bool withCaption);
    void HidePageTitle(bool withCaption);
    void ShowMapTitle(bool withCaption);
    void HideMapTitle(bool withCaption);
    void OpenMapTitle();
    void CloseMapTitle();
    void PlayLifeRecovery();
    void PlayWetRecovery();
    void PlayHideGaugeRecovery();
    void ShowText();
    void HideText(bool wholeWindow, bool hideStatus);
    void FadeTextIn();
    void FadeTextOut();
    void PlayCaptionIn();
    void PlayCaptionOut();
    void SetCaptionText(const char16_t* text);
    // The caption of the decide and back button labels.
    void FillCaption();
    void SetMessage(int32_t id);
    void RefreshFilm() { m_status.RefreshFilm(); }
    void RefreshLens() { m_status.RefreshLens(); }
    void RefreshStatus() { m_status.Refresh(); }
    void PlayLensLevelUp(int32_t lens) { m_status.PlayLensLevelUp(lens); }
    void FillMissionInfo();

    bool IsBusy() const { return m_state != kClosed && m_state != kIdle; }
    int32_t GetEntryCount() const { return m_entryCount; }
    int32_t GetState() const { return m_state; }
    int32_t GetSelectedEntry() const { return m_selected; }
    bool IsTextMode() const { return m_textMode; }
    bool IsStatusHidden() const { return m_statusHidden; }

    // Handles of entry position 0-4.
    LayoutObject& NormalEntry(int32_t i) { return m_normal[i]; }
    LayoutObject& SelectedEntry(int32_t i) { return m_selectedCopy[i]; }
    LayoutObject& LightEntry(int32_t i) { return m_light[i]; }
    LayoutObject& Caption() { return m_caption; }
    LayoutObject& Window() { return m_window; }
    LayoutObject& Title() { return m_title; }
    LayoutStatusPanel& StatusPanel() { return m_status; }

private:
    void StartEntryIn(int32_t entry);
    void StartEntryOut(int32_t entry);
    bool LastEntryDone() const;
    void SetTitleTexture(const char* texture);

    int32_t m_state = kClosed;
    int32_t m_entryCounter = 0;
    int32_t m_selected = 0;
    int32_t m_frameCounter = 0;
    bool m_textMode = false;
    bool m_statusHidden = false;
    int32_t m_entryCount = kMaxEntries;
    int32_t m_textureCase = 0;
    LayoutObject m_normal[kMaxEntries];
    LayoutObject m_selectedCopy[kMaxEntries];
    LayoutObject m_light[kMaxEntries];
    LayoutObject m_caption;
    LayoutObject m_window;
    LayoutObject m_title;
    PlayerStatusParts m_status;
};

// The layout, or null while kind 10 is not loaded.
InventoryMenuTopLayout* GetInventoryMenuTop();

}  // namespace Layout
