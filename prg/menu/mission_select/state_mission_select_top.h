// Menu::StateMissionSelectTop (state 17): the whole mission select screen in
// one state with four sub-screens of its own: 0 the mission list, 1 the
// difficulty panel, 2 the loadout panel, 3 costume select (entered from the
// list or the difficulty panel with action 13, and left back to where it was
// entered from). It draws through the mission select layout (kind 24), the
// costume select layout (kind 26) and the common background. The scene reads
// the chosen start point once the stack is empty: -1 returns to the title.
//
// Costume sub-modes: 0 browsing, 2 a message window is open, 3 a purchase
// question is open. Costume choices stay in the work record until the player
// confirms leaving; purchases go to the live costume data and points at once.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "menu/menu_state_base.h"
#include "menu/mission_select/costume_work_record.h"
#include "menu/mission_select/mission_select_menus.h"
#include "menu/mission_select/preview/preview_entry.h"
#include "menu/mission_select/preview/preview_view.h"
#include "system/memory/arenas.h"
#include "system/memory/byte_allocator.h"

namespace Character {
class CharacterObject;
}
namespace Graphics {
class RenderFrame;
}

namespace Layout {
class CommonBackground;
class LayoutCostumeSelect;
class LayoutMissionSelect;
}  // namespace Layout

namespace Menu {

class CostumeTextureResource;
class PreviewReleaseQueue;

class StateMissionSelectTop final : public MenuStateBase, public HandlerMissionSelectTop {
public:
    enum SubScreen : int32_t { kMissionList = 0, kDifficulty = 1, kLoadout = 2, kCostume = 3 };
    enum CostumeMode : int32_t { kBrowsing = 0, kMessageOpen = 2, kPurchaseAsked = 3 };
    enum PurchaseStep : int32_t { kNoPurchase = 0, kAsked = 1, kPointsShort = 2, kBought = 3 };

    StateMissionSelectTop();
    ~StateMissionSelectTop() override;

    void Enter() override;
    void Exit() override;
    void Resume() override { m_backPending = false; }
    void Suspend() override {}
    void OnEntered() override {}
    void Update() override;

    // Layouts to use in place of the layout manager's (tools and tests);
    // null leaves the lookup to Enter.
    void UseLayouts(Layout::LayoutMissionSelect* missions, Layout::LayoutCostumeSelect* costumes,
                    Layout::CommonBackground* background)
    {
        m_missionOverride = missions;
        m_costumeOverride = costumes;
        m_backgroundOverride = background;
    }
    int32_t GetChosenStartPoint() const { return m_chosenStartPoint; }
    // The item counts of the chosen mission's loadout; with `pay` the extra
    // units are paid from the points (all of them when the cost exceeds them).
    void ApplyLoadout(bool pay);
    void CaptureSelections() { m_work.Capture(); }
    bool HasUnsavedChanges() const { return m_work.HasChanges(); }
    bool IsEntryEquipped(int32_t character, int32_t entry) const { return m_work.IsEntryEquipped(character, entry); }
    bool IsCategoryEntryEquipped(int32_t character, int32_t category, int32_t row) const
    {
        return m_work.IsCategoryEntryEquipped(character, category, row);
    }
    // The costume sub-screen's leaving steps without a sound; nothing on
    // other sub-screens.
    void LeaveCostumeSelect();

    // ---- the costume preview (preview/state_preview_list.cpp) ----
    // Makes the entry part of what the preview shows: releases what another
    // costume or accessory choice no longer needs and loads the entry.
    void RequestPreview(int32_t character, int32_t entry);
    // Re-marks the character's equipped accessories as wanted and attaches
    // those already loaded.
    void RefreshAccessoryPreviews(int32_t character);
    // Releases every preview and empties the list.
    void ReleasePreviews();
    // Each browsing update of costume select: advances the loads and makes
    // what has loaded.
    void PollPreviews();
    // ---- (preview/state_preview_update.cpp) ----
    // Each update step after the machine's, with the update-side record:
    // only on the costume sub-screen, updates the preview character and its
    // items, moves the view and queues the preview's draw once the texture
    // is set up.
    void UpdatePreview(Graphics::RenderFrame* frame);
    // The preview character on show: type 24, else 26, else 25 (id 0); one
    // being released does not count. Null when none.
    Character::CharacterObject* FindPreviewCharacter() const;

    int32_t GetSubScreen() const { return m_subScreen; }
    int32_t GetCostumeMode() const { return m_costumeMode; }
    int32_t GetPurchaseStep() const { return m_purchaseStep; }
    int32_t GetCurrentCharacter() const { return m_character; }
    float GetViewAngle() const { return m_view.angle; }
    int32_t GetZoom() const { return m_view.zoom; }
    const PreviewView& GetPreviewView() const { return m_view; }
    const PreviewEntry* GetPreviews() const { return m_previews.data(); }
    int32_t GetPreviewCount() const { return static_cast<int32_t>(m_previews.size()); }
    CostumeTextureResource* GetTextureResource() const { return m_texture; }
    PreviewReleaseQueue* GetReleaseQueue() const { return m_releases; }
    const CostumeWorkRecord& GetWorkRecord() const { return m_work; }
    CostumeWorkRecord& WorkRecord() { return m_work; }
    MenuMissionSelectTop& MissionMenu() { return m_missions; }
    MenuMissionDetail& DifficultyMenu() { return m_difficulty; }
    MenuMissionItem& LoadoutMenu() { return m_loadout; }
    MenuCostumeSelect& CostumeMenu() { return m_costume; }

    // ---- HandlerMissionSelectTop ----
    void OnMissionCursorMoved(int32_t row, bool movedUp, bool wrapped) override;
    void OnAddMission(int32_t startPoint) override;
    void OnMissionDecided(int32_t startPoint) override;
    void OnDifficultyChanged(int32_t difficulty, bool movedLeft) override;
    void OnStartMission(int32_t difficulty) override;
    void OnOpenItems() override;
    void OnAddItem(int32_t slot, int32_t freeCount) override;
    void OnItemCursorMoved(int32_t row, bool movedUp, bool wrapped) override;
    void OnStartRowSelected(bool byDecide) override;
    bool OnItemCountChanged(int32_t newCount, int32_t oldCount, bool movedLeft) override;
    void OnOpenCostumeSelect() override;
    void OnCancel() override;
    void OnCostumeLeaveAsked() override;
    void OnCostumeCursorMoved(int32_t character, int32_t entry) override;
    void OnCostumeEntryDecided(int32_t character, int32_t entry, bool silent) override;
    void OnCostumeCharacterChanged(int32_t character, int32_t entry) override;
    void OnPreviewViewChanged(float angle, int32_t zoom) override;

private:
    // state_mission_select_top.cpp
    bool IsAnyLayoutBusy() const;
    void Reopen();
    void StartMission(int32_t difficulty);
    // state_mission_select_costume.cpp
    void LeaveCostumeSteps();
    void UpdatePurchaseAnswer();
    void UpdateMessageWindow();
    void ResetPurchase();
    void ResetView();
    void RequestEquippedPreviews(int32_t character);
    // preview/state_preview_list.cpp
    PreviewEntry* FindPreview(int32_t character, int32_t entry);
    void StartPreviewLoad(PreviewEntry& preview);
    void DropPreviewLoad(PreviewEntry& preview);
    bool LoadPreviewCharacter(PreviewEntry& preview);
    bool LoadAccessoryPreview(PreviewEntry& preview);
    void ReleasePreviewCharacter(PreviewEntry& preview);
    void ReleasePreviewItems(int32_t character);
    Character::CharacterObject* FindPreviewCharacterOf(int32_t character) const;
    bool IsPreviewReleasing(const Character::CharacterObject* character) const;
    // A new texture resource queued for set-up in place of the held one.
    void RenewTextureResource();

    MenuMissionSelectTop m_missions;
    MenuMissionDetail m_difficulty;
    MenuMissionItem m_loadout;
    MenuCostumeSelect m_costume;
    int32_t m_subScreen = kMissionList;
    int32_t m_savedSubScreen = kMissionList;
    bool m_backPending = false;
    bool m_reopen = false;
    int32_t m_chosenStartPoint = -1;
    Layout::CommonBackground* m_background = nullptr;
    Layout::LayoutMissionSelect* m_missionLayout = nullptr;
    Layout::LayoutCostumeSelect* m_costumeLayout = nullptr;
    Layout::LayoutMissionSelect* m_missionOverride = nullptr;
    Layout::LayoutCostumeSelect* m_costumeOverride = nullptr;
    Layout::CommonBackground* m_backgroundOverride = nullptr;
    int32_t m_costumeMode = kBrowsing;
    CostumeWorkRecord m_work;
    // The preview: its view, the character on show, its entries, its
    // render target (one reference) and the queue its releases wait in (one
    // reference).
    PreviewView m_view;
    int32_t m_character = 0;
    std::vector<PreviewEntry, System::arena_allocator<PreviewEntry, System::get_game_allocator>> m_previews;
    CostumeTextureResource* m_texture = nullptr;
    PreviewReleaseQueue* m_releases = nullptr;
    // The purchase on offer.
    int32_t m_purchaseEntry = -1;
    int32_t m_purchaseStep = kNoPurchase;
    int32_t m_purchaseCharacter = -1;
    int32_t m_purchaseCategory = -1;
    int32_t m_purchaseName = -1;
    bool m_affordable = false;
};

}  // namespace Menu
