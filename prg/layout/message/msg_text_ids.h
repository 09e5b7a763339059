// The message ids of the game values that layouts show in records (save
// slots, album photos, mission results). Each gives the id of its table's
// first row when the value is not in the table.
//
// Thread rules: constant tables; any thread.
#pragma once
#include <cstdint>

namespace Message {

int32_t GetCharacterNameTextId(int32_t character);
int32_t GetDifficultyTextId(int32_t difficulty);
int32_t GetFilmNameTextId(int32_t film);
int32_t GetLensNameTextId(int32_t lens);
int32_t GetPhotoCategoryTextId(int32_t category);
// Location code: stage x 100000 + floor x 1000 + room.
int32_t GetAreaNameTextId(int32_t location);
int32_t GetRoomNameTextId(int32_t location);

}  // namespace Message
