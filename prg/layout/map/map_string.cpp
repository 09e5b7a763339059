#include "layout/map/map_string.h"

#include <cstdio>
#include <iterator>

#include "system/singleton_ptr.h"
#include "layout/map/map_tables.h"

namespace Map {
namespace {

// The place part of each map's names, in map order.
constexpr const char* kPlaceNames[] = {
    "OIRAN", "TNNEL", "HITAN", "JYUKA", "CBCAR00", "CBCAR", "CBCAR01", "CBCAR", "CBCAR02", "CBCAR", "CBCAR",
    "RYOKA", "RYOKA", "RYOKA", "YAMAM", "KOYAS",   "KOYAS", "KOTTO",   "KOTTO", "MYIGL",   "MYIGL", "MYIGM",
    "MYIGM", "MYIGS", "MYIGS", "NINGY", "NINGY",   "SUIJO", "RENNO",   "ZARNE", "BOCHI",
};
static_assert(std::size(kPlaceNames) == kLastMapId - kFirstMapId + 1);
// Room for one name, terminator included.
constexpr size_t kNameSize = 32;

std::string MakeName(const char* format, const char* place, int32_t floor, int32_t number)
{
    char name[kNameSize];
    const int written = std::snprintf(name, sizeof(name), format, place, floor + 1, number + 1);
    return written > 0 && static_cast<size_t>(written) < sizeof(name) ? std::string(name) : std::string();
}

}  // namespace

MapString* MapString::GetInstance()
{
    return System::SingletonPtr<MapString>::GetInstance();
}

const char* MapString::FindRoomName(int32_t positionId) const
{
    const auto found = m_rooms.find(positionId);
    return found != m_rooms.end() ? found->second.c_str() : nullptr;
}

const char* MapString::FindDoorName(int32_t doorId) const
{
    const auto found = m_doors.find(doorId);
    return found != m_doors.end() ? found->second.c_str() : nullptr;
}

void MapString::Fill()
{
    m_rooms.clear();
    m_doors.clear();
    for (int32_t i = 0; i < GetMapRecordCount(); ++i) {
        const FloorInfo* map = GetMapRecord(i);
        const int32_t named = map->mapId - kFirstMapId;
        int32_t stage = 0;
        int32_t floor = 0;
        if (named < 0 || named >= static_cast<int32_t>(std::size(kPlaceNames)) ||
            !FindFirstListing(map->mapId, &stage, &floor))
            continue;
        const char* place = kPlaceNames[named];
        for (int32_t r = 0; r < map->roomCount; ++r)
            m_rooms.emplace(MakePosition(stage, floor, r), MakeName("%s_F%d_R%03d", place, floor, r));
        for (int32_t d = 0; d < map->doorCount; ++d)
            m_doors.emplace(MakePosition(stage, floor, d), MakeName("%s_F%d_%03d", place, floor, d));
    }
}

void InitializeMapString()
{
    MapString* strings = MapString::GetInstance();
    if (strings->m_initialized)
        return;
    strings->Fill();
    strings->m_initialized = true;
}

}  // namespace Map
