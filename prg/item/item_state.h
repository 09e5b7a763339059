// Item::ItemState: the player's item counts and score points, as the Finder
// customisation reads and spends them, and the item slots, collection
// entries and memos as the screens show them. Until the item state is
// built this is a stand-in: film counts, points and the rows are settable,
// and every film and point call is written into a log that tests read.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

namespace Item {

class ItemState {
public:
    static constexpr int32_t kFilmCount = 5;
    static constexpr int32_t kItemSlotCount = 27;
    static constexpr int32_t kCollectionCount = 310;
    static constexpr int32_t kMemoCount = 101;

    struct ItemSlotRow {
        int32_t nameTextId = 0;
        int32_t pictureNumber = 0;
        int32_t imageKind = -1;
    };
    struct CollectionRow {
        int32_t kind = 0;  // 1 item frame, 3 hint photograph, 4 full-window text
        int32_t captionId = 0;
        int32_t textId = 0;
        int32_t pictureNumber = 0;
        int32_t imageKind = -1;
    };
    struct MemoRow {
        int32_t captionId = 0;
        int32_t textId = 0;
    };

    enum CallKind : int32_t { kGetFilmCount, kUseFilm, kGetPoints, kAddPoints };
    struct Call {
        CallKind kind;
        int32_t argument;
    };

    static ItemState* GetInstance();

    // Shots left of a film; 0 for a film outside 0..4.
    int32_t GetFilmCount(int32_t film);
    // One shot of the film used (never below 0).
    void UseFilm(int32_t film);
    int32_t GetPoints();
    // Adds `delta` (negative to spend).
    void AddPoints(int32_t delta);

    // Item slots 0-26: 0, 0 and -1 outside.
    int32_t GetItemNameTextId(int32_t slot) const { return IsSlot(slot) ? m_slots[slot].nameTextId : 0; }
    int32_t GetItemPictureNumber(int32_t slot) const { return IsSlot(slot) ? m_slots[slot].pictureNumber : 0; }
    int32_t GetItemImageKind(int32_t slot) const { return IsSlot(slot) ? m_slots[slot].imageKind : -1; }
    // Collection entries 0-309: 0, 0, 0, 0 and -1 outside.
    int32_t GetCollectionKind(int32_t entry) const { return IsEntry(entry) ? m_entries[entry].kind : 0; }
    int32_t GetCollectionCaptionId(int32_t entry) const { return IsEntry(entry) ? m_entries[entry].captionId : 0; }
    int32_t GetCollectionTextId(int32_t entry) const { return IsEntry(entry) ? m_entries[entry].textId : 0; }
    int32_t GetCollectionPictureNumber(int32_t entry) const
    {
        return IsEntry(entry) ? m_entries[entry].pictureNumber : 0;
    }
    int32_t GetCollectionImageKind(int32_t entry) const { return IsEntry(entry) ? m_entries[entry].imageKind : -1; }
    // Memos 0-100: 0 outside.
    int32_t GetMemoCaptionId(int32_t memo) const { return IsMemo(memo) ? m_memos[memo].captionId : 0; }
    int32_t GetMemoTextId(int32_t memo) const { return IsMemo(memo) ? m_memos[memo].textId : 0; }

    // Test set-up, not logged; rows outside the tables are ignored.
    void SetItemSlot(int32_t slot, const ItemSlotRow& row)
    {
        if (IsSlot(slot))
            m_slots[slot] = row;
    }
    void SetCollection(int32_t entry, const CollectionRow& row)
    {
        if (IsEntry(entry))
            m_entries[entry] = row;
    }
    void SetMemo(int32_t memo, const MemoRow& row)
    {
        if (IsMemo(memo))
            m_memos[memo] = row;
    }
    // Every row back to its empty value.
    void ClearRows();
    void SetFilmCount(int32_t film, int32_t count);
    void SetPoints(int32_t points) { m_points = points; }
    const std::vector<Call>& GetCalls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }

private:
    static bool IsSlot(int32_t slot) { return slot >= 0 && slot < kItemSlotCount; }
    static bool IsEntry(int32_t entry) { return entry >= 0 && entry < kCollectionCount; }
    static bool IsMemo(int32_t memo) { return memo >= 0 && memo < kMemoCount; }

    int32_t m_films[kFilmCount] = {};
    ItemSlotRow m_slots[kItemSlotCount];
    CollectionRow m_entries[kCollectionCount];
    MemoRow m_memos[kMemoCount];
    int32_t m_points = 0;
    std::vector<Call> m_calls;
};

}  // namespace Item

namespace Game::Baggage {

// The inventory singleton the screens ask the item state through.
class BaggageManager {
public:
    static Item::ItemState* GetInstance() { return Item::ItemState::GetInstance(); }
};

}  // namespace Game::Baggage
