#include "layout/map/detail/room_picture_kinds.h"

#include "layout/layout_kinds.h"

namespace Layout {
namespace {

RoomPictureRow g_roomPictureRows[kRoomPictureRowCapacity] = {};
int32_t g_roomPictureRowCount = 0;

}  // namespace

bool InstallRoomPictureRows(const RoomPictureRow* rows, int32_t count)
{
    if (count < 0 || count > kRoomPictureRowCapacity || (rows == nullptr && count > 0))
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (!IsImageLayoutKind(rows[i].kind))
            return false;
    for (int32_t i = 0; i < count; ++i)
        g_roomPictureRows[i] = rows[i];
    g_roomPictureRowCount = count;
    return true;
}

void ClearRoomPictureRows()
{
    g_roomPictureRowCount = 0;
}

int32_t GetRoomPictureRowCount()
{
    return g_roomPictureRowCount;
}

int32_t GetRoomPictureKind(int32_t locationCode)
{
    for (int32_t i = 0; i < g_roomPictureRowCount; ++i)
        if (g_roomPictureRows[i].locationCode == locationCode)
            return g_roomPictureRows[i].kind;
    return kDefaultRoomPictureKind;
}

}  // namespace Layout
