// The room picture of a location code: the texture kind (a map sheet
// picture of the texture layouts) that the detail map shows for a room.
// The rows are content that the game does not have yet: nothing installs
// any, so every room shows the default picture. A code is looked up in the
// installed rows, first row first, never derived from the code's range; a
// code without a row gives the default picture.
//
// Thread rules: install while no screen looks up (start-up, tests); look
// up from the update thread.
#pragma once
#include <cstdint>

namespace Layout {

struct RoomPictureRow {
    int32_t locationCode;  // stage x 100000 + area x 1000 + room
    int32_t kind;          // a texture kind
};

// Rows the table holds at most.
constexpr int32_t kRoomPictureRowCapacity = 406;
// The picture of a code without a row ("OIRAN_F1_001").
constexpr int32_t kDefaultRoomPictureKind = 949;

// Replaces the table with a copy of the rows; false, leaving the table as
// it was, for null rows with a count, a negative count or one above the
// capacity, or a row whose kind is no texture kind.
bool InstallRoomPictureRows(const RoomPictureRow* rows, int32_t count);
// Empties the table (every code then gives the default).
void ClearRoomPictureRows();
int32_t GetRoomPictureRowCount();
// The kind of the first row with the code; kDefaultRoomPictureKind when
// no row has it.
int32_t GetRoomPictureKind(int32_t locationCode);

}  // namespace Layout
