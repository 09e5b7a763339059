// The characters the photo-mode character pages offer for the NPC slots:
// 52 rows of {character type, name message, unlocking story record, cost},
// in the order the choice list shows them.
//
// Thread rules: constant data, any thread.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Game::PhotoMode {

struct PhotoModeNpcRow {
    int32_t characterType;
    int32_t npcName;      // message id of the character's name
    int32_t storyRecord;  // the story progress record that unlocks the row; -1 none
    int32_t cost;         // counts against kNpcCostLimit over the five NPC slots
};

constexpr size_t kPhotoModeNpcRowCount = 52;
// The NPC slots the rows are chosen for.
constexpr int32_t kPhotoModeNpcSlotCount = 5;
// The most the five NPC slots' rows may cost together.
constexpr int32_t kNpcCostLimit = 14;
// A row that no story record unlocks.
constexpr int32_t kNoStoryRecord = -1;

// The table's rows, kPhotoModeNpcRowCount of them.
const PhotoModeNpcRow* GetPhotoModeNpcTable();
// The row of `characterType`, or null.
const PhotoModeNpcRow* FindPhotoModeNpcRow(int32_t characterType);

}  // namespace Game::PhotoMode
