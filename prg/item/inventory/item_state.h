// Game::Baggage::BaggageManager (also Item::ItemState): the player's
// inventory. The singleton holds only the points pair; the 27 item slots and
// the collection, movie and memo records are module state that outlives the
// singleton (invalidating it does not reset them). Every index is signed and
// compared unsigned with the last index: out of range, a getter answers the
// fixed default of its table and a setter does nothing. Counts stay within
// 0..max at every write; points within 0..99,999,999.
//
// Save block: ReadSave and WriteSave use bytes 584..2391 of the game-data
// block (item slots at 584, collection flags at 944, movie flags at 1944,
// memo flags at 2144, points at 2384 and 2388); the gaps between those
// ranges and the 3 tail bytes of each slot record belong to others.
//
// Thread rules: update thread only; the save-data manager calls the save
// operations on that thread too.
#pragma once
#include <cstdint>

namespace Game::Baggage {

class BaggageManager {
public:
    static constexpr int32_t kItemSlotCount = 27;
    static constexpr int32_t kFilmCount = 5;
    static constexpr int32_t kCollectionCount = 310;
    static constexpr int32_t kMovieCount = 45;
    static constexpr int32_t kMemoCount = 101;
    static constexpr int32_t kMaxPoints = 99999999;

    BaggageManager() = default;
    static BaggageManager* GetInstance();

    // --- item slots ---
    static bool IsValidItemSlot(int32_t slot) { return static_cast<uint32_t>(slot) < kItemSlotCount; }
    int32_t GetItemCategory(int32_t slot) const;
    int32_t GetItemNameTextId(int32_t slot) const;
    int32_t GetItemDescriptionTextId(int32_t slot) const;
    int32_t GetItemHelpTextId(int32_t slot) const;
    int32_t GetItemMaxCount(int32_t slot) const;
    int32_t GetItemValue(int32_t slot, int32_t difficulty) const;
    int32_t GetItemImageId(int32_t slot) const;
    int32_t GetItemIconId(int32_t slot) const;
    // Slot 4 (the default film) reads its max count, or 0 for player kind 3.
    int32_t GetItemCount(int32_t slot) const;
    int32_t GetItemBoughtCount(int32_t slot) const;
    int32_t GetBoughtCount(int32_t slot) const { return GetItemBoughtCount(slot); }
    bool IsItemSeen(int32_t slot) const;
    void SetItemSeen(int32_t slot, uint8_t seen);
    void SetItemBoughtCount(int32_t slot, int32_t count);
    void SetItemCount(int32_t slot, int32_t count);
    // The change actually applied (new minus old). A rise is an item taken,
    // and told in the run's log ("item: slot S taken, N more, H held").
    int32_t AddItemCount(int32_t slot, int32_t delta);
    // SetItemCount for an item the player gets: a rise is told as
    // AddItemCount tells it (a write that keeps or lowers the count is not).
    void SetTakenItemCount(int32_t slot, int32_t count);
    void ClearItemCounts();
    void RegisterFilm(int32_t slot);
    void EquipFilmOfItem(int32_t slot);

    // --- films (a film missing from the film table stands for slot 4) ---
    void ConsumeFilm(int32_t film);
    int32_t GetFilmCount(int32_t film) const;
    int32_t GetFilmNameTextId(int32_t film) const;
    int32_t GetFilmDescriptionTextId(int32_t film) const;
    int32_t GetFilmMaxCount(int32_t film) const;
    static int32_t GetItemSlotOfFilm(int32_t film);
    static int32_t GetFilmOfItemSlot(int32_t slot);

    // --- points ---
    int32_t GetPoints() const { return m_points; }
    int32_t GetTotalPoints() const { return m_totalPoints; }
    void AddPoints(int32_t delta);
    void AddTotalPoints(int32_t delta);
    void SetPoints(int32_t points);
    void SetTotalPoints(int32_t points);

    // --- uses (update thread, with the player) ---
    bool UseItem(int32_t slot);
    bool UseReviveItem();
    void PrepareMissionItems(int32_t startPoint, int32_t difficulty);

    // --- collection records ---
    static bool IsValidCollectionIndex(int32_t index) { return static_cast<uint32_t>(index) < kCollectionCount; }
    int32_t GetCollectionKind(int32_t index) const;
    int32_t GetCollectionNameTextId(int32_t index) const;
    int32_t GetCollectionDescriptionTextId(int32_t index) const;
    int32_t GetCollectionBodyTextId(int32_t index) const;
    int32_t GetCollectionImageId(int32_t index) const;
    int32_t GetCollectionIconId(int32_t index) const;
    bool IsYosugaCollection(int32_t index) const;
    bool IsCollectionObtained(int32_t index) const;
    // A lens (kind 2) or Finder part (kind 5) record also owns its lens or
    // part when the flag is set; clearing never takes one away.
    void SetCollectionObtained(int32_t index, uint8_t obtained);
    bool IsCollectionSeen(int32_t index) const;
    void SetCollectionSeen(int32_t index, uint8_t seen);
    // Obtained documents (kind 4) over all documents.
    float GetCollectionCompletionRate() const;
    static int32_t GetLensOfCollection(int32_t index);
    static int32_t GetPartOfCollection(int32_t index);

    // --- movie records ---
    static bool IsValidMovieIndex(int32_t index) { return static_cast<uint32_t>(index) < kMovieCount; }
    // kMovieCount when no record carries the id.
    int32_t FindMovieByPlayedId(int32_t playedId) const;
    int32_t GetMovieRequestId(int32_t index) const;
    int32_t GetMovieNameTextId(int32_t index) const;
    int32_t GetMovieDescriptionTextId(int32_t index) const;
    int32_t GetMovieImageId(int32_t index) const;
    bool IsMovieWatched(int32_t index) const;
    void SetMovieWatched(int32_t index, uint8_t watched);
    // Marks watched the movie whose played id is `playedId`; nothing when
    // no record carries it.
    void MarkMovieWatchedByPlayedId(int32_t playedId);
    bool IsMovieSeen(int32_t index) const;
    void SetMovieSeen(int32_t index, uint8_t seen);

    // --- memo records ---
    static bool IsValidMemoIndex(int32_t index) { return static_cast<uint32_t>(index) < kMemoCount; }
    int32_t GetMemoNameTextId(int32_t index) const;
    // The body with the keyboard texts substituted while pad device 0 is closed.
    int32_t GetMemoBodyTextId(int32_t index) const;
    int32_t GetMemoDescriptionTextId(int32_t index) const;
    int32_t GetMemoImageId(int32_t index) const;
    bool IsMemoObtained(int32_t index) const;
    void SetMemoObtained(int32_t index, uint8_t obtained);
    bool IsMemoSeen(int32_t index) const;
    void SetMemoSeen(int32_t index, uint8_t seen);

    // --- save block (the game-data block, at least kSaveEnd bytes) ---
    static constexpr uint32_t kSaveSlotsOffset = 584;
    static constexpr uint32_t kSaveSlotStride = 12;
    static constexpr uint32_t kSaveCollectionOffset = 944;
    static constexpr uint32_t kSaveMovieOffset = 1944;
    static constexpr uint32_t kSaveMemoOffset = 2144;
    static constexpr uint32_t kSavePointsOffset = 2384;
    static constexpr uint32_t kSaveTotalPointsOffset = 2388;
    static constexpr uint32_t kSaveEnd = 2392;
    void ReadSave(const uint8_t* gameData);
    void WriteSave(uint8_t* gameData) const;
    // True when every saved count lies within its slot's 0..maximum, no
    // bought count is negative and both point words lie within
    // 0..kMaxPoints, so that ReadSave clamps nothing.
    static bool IsSaveReadable(const uint8_t* gameData);
    void WritePointsToSave(uint8_t* gameData) const;

    // The slot and record tables as at program start (a new run; tests).
    static void ResetTables();

private:
    int32_t m_points = 0;
    int32_t m_totalPoints = 0;
};

}  // namespace Game::Baggage

namespace Item {

// The item state is the baggage manager under its inventory name.
using ItemState = Game::Baggage::BaggageManager;

}  // namespace Item
