// Layout::GhostDataManager: the ghost catalogue. 512 entry states (a ghost
// registered by photograph or defeat, viewed in the list, its profile
// revealed, its best shot score and where it was recorded) over a static
// table of 256 ghost rows (parameter index, category), the completion
// percentages and the two completion achievements, and the constant table
// of the ghosts' texts and pictures (ghost_data_table.cpp).
//
// The entry operations are static: the states are one array for the run.
// Every operation ignores an entry outside 0-511 (or answers false, 0 or
// -1). The save block is the 512 states, 12 bytes each, at byte 28,472 of
// the game block.
//
// The shipped ghost rows give categories only (rows 216-255 category 1, the
// rest 0, none with a parameter index); tests install their own rows.
//
// Thread rules: update thread only.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Layout {

struct GhostRow {
    int32_t parameterIndex;  // -1: none
    int32_t category;        // 1-3 count for completion, 0 does not
    int32_t extra;
};

// One ghost's texts and picture; record i has id i.
struct GhostRecord {
    int32_t id;
    int32_t name;             // message id (file 12)
    int32_t alternativeName;  // the name once revealed; 0 none
    int32_t profile;          // 0 none
    int32_t picture;          // layout kind of the ghost list picture
};

class GhostDataManager {
public:
    static constexpr int32_t kEntryCount = 512;
    static constexpr int32_t kRowCount = 256;
    static constexpr uint32_t kEntrySaveSize = 12;
    static constexpr uint32_t kSaveOffset = 28472;
    static constexpr uint32_t kSaveSize = kEntrySaveSize * kEntryCount;

    struct EntryState {
        uint8_t flags;     // bit 0 registered, bit 1 viewed
        uint8_t revealed;  // bit 0 the profile is revealed
        uint32_t bestScore;
        int32_t recordLocation;  // -1: none
    };

    static GhostDataManager* GetInstance();

    // Null goes back to the shipped rows (kRowCount rows are read).
    static void SetGhostTable(const GhostRow* rows);
    // The first record with the id; record 0 when none has it.
    static const GhostRecord& FindGhost(int32_t id);

    static bool IsEntryRegistered(int32_t entry);
    static bool IsEntryViewed(int32_t entry);
    static bool IsProfileRevealed(int32_t entry);
    static uint32_t GetBestScore(int32_t entry);
    static int32_t GetRecordLocation(int32_t entry);
    static int32_t GetCategory(int32_t entry);
    // 45 without a parameter index or outside 0-255.
    static int32_t GetGroup(int32_t entry);
    static int32_t CountGroups();
    // False for the entries that show no best score.
    static bool IsOrdinaryEntry(int32_t entry);
    // Revealed: the alternative name where the ghost has one; otherwise,
    // and unrevealed, its name.
    int32_t GetNameTextId(int32_t entry, bool revealed) const;
    int32_t GetProfileTextId(int32_t entry) const;

    static uint32_t SumBestScores(int32_t category);
    static int32_t GetCompletionPercent(int32_t category);
    static int32_t GetTotalCompletionPercent();

    static void MarkPhotographed(int32_t entry);
    // Marks the entry registered (a ghost met in the story): the mark a
    // photograph gives.
    static void RegisterEntry(int32_t entry) { MarkPhotographed(entry); }
    static void MarkViewed(int32_t entry);
    // The entry and every static entry of its group.
    static void RevealProfile(int32_t entry);
    // An entry with a fixed location records that instead.
    static void SetRecordLocation(int32_t entry, int32_t value);
    static void UpdateBestScore(int32_t entry, uint32_t score);
    // Registers every defeated ghost character not yet registered.
    static void RegisterDefeatedGhosts();
    // Records a special ghost: 60 or 99 (entry 246, with the profiles of
    // 250 and 251), 86 (entries 229 and 230) and 105 (entry 252); any other
    // value does nothing.
    static void RecordSpecialGhost(int32_t characterType);
    // A pre-rendered movie started (or an event was watched): the defeat
    // movies of the special ghosts, 60, 99, 86 and 105, record their ghosts;
    // other ids do nothing.
    static void NotifyMovieWatched(int32_t movieId);

    static void ReadSave(const uint8_t* gameData);
    static void WriteSave(uint8_t* gameData);
    // Writes the new-game states into a block of kEntryCount entries.
    static void InitSaveBlock(uint8_t* block);
};

}  // namespace Layout
