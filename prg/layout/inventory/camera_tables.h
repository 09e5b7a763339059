// The constant tables of the camera page: the package entry names set into
// its panes, the message ids it shows, the help line ids, the lens slot
// rotation of its display rows and the digits of its points counter.
//
// Thread rules: constant data and pure functions; any thread.
#pragma once
#include <cstdint>

namespace Layout {

struct InventoryCameraTables {
    static constexpr int32_t kFilmCount = 5;
    static constexpr int32_t kLensCount = 12;
    static constexpr int32_t kLensGroupCount = 3;
    static constexpr int32_t kPartCount = 5;
    static constexpr int32_t kFunctionCount = 4;
    static constexpr int32_t kMaxLevel = 3;
    static constexpr int32_t kPointDigits = 8;
    static constexpr int32_t kLensSlotCount = 3;

    // Menu entry names: equip tab (film, lens, parts), level-up tab
    // (camera functions, lens enhancement); normal then selected.
    static const char* const kEquipEntries[3][2];
    static const char* const kLevelUpEntries[2][2];
    static const char* const kCamera2FunctionsEntry[2];
    // Tab names (equip, level up); normal then selected.
    static const char* const kTabNames[2][2];
    // Two image panes per film.
    static const char* const kFilmImages[kFilmCount][2];
    static const char* const kLensIcons[kLensCount];
    static const char* const kLensLevelColours[kLensGroupCount];
    // Part names, inactive then active.
    static const char* const kPartNames[kPartCount][2];
    // Level stones (index level - 1), two lists each.
    static const char* const kFunctionStones[2][kMaxLevel];
    static const char* const kLensStones[2][kMaxLevel];
    // Level marks (index level - 1) in the slot parts and the list parts.
    static const char* const kSlotLevelMarks[kMaxLevel];
    static const char* const kListLevelMarks[kMaxLevel];
    // Digit panes of the points counter, units first.
    static const char* const kPointDigitPanes[kPointDigits];

    // Messages.
    static constexpr int32_t kCostLabel = 584;
    static constexpr int32_t kAvailablePointsLabel = 600;
    static constexpr int32_t kPointsLabel = 84;
    static constexpr int32_t kMaxLevelText = 585;
    // Film 0 has no count.
    static constexpr int32_t kNoCountText = 80;
    // The confirmation questions: a function's next level, a lens's.
    static constexpr int32_t kFunctionQuestion = 582;
    static constexpr int32_t kLensQuestion = 583;
};

// The camera function's name message; the second camera (mission kind 1)
// names function 3 differently. 0 outside 0-3.
int32_t GetCameraFunctionNameTextId(int32_t function, int32_t missionKind);

// Help line ids. While the cursor is in the menu column, by page (0 film,
// 1 lens slots, 2 lens list, 3 parts, 4 camera functions, 5 lens
// enhancement; 0 for the lens list). Everything outside its table gives 0.
int32_t GetCameraMenuHelpId(int32_t page);
int32_t GetFilmHelpId(int32_t film);
// Lens -1 (an empty slot) gives 0.
int32_t GetLensHelpId(int32_t lens);
int32_t GetPartHelpId(int32_t part, int32_t missionKind);
int32_t GetCameraFunctionHelpId(int32_t function, int32_t level, int32_t missionKind);
int32_t GetLensEnhancementHelpId(int32_t lens, int32_t level);

// The lens slot display row 0-2 shows: the framed middle row the selected
// slot, the top row the slot after it, the bottom row the one after that.
int32_t GetLensSlotOfDisplayRow(int32_t row, int32_t selectedSlot);

// The points counter: digit i (units first) of the points, and how many
// digit panes show (up to the highest digit that is not 0; one for 0).
int32_t GetPointDigit(int32_t points, int32_t index);
int32_t CountShownPointDigits(int32_t points);

}  // namespace Layout
