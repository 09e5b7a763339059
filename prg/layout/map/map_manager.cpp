// The cursor and its floor queries.
#include "layout/map/map_manager.h"

#include "layout/map/map_state.h"
#include "layout/map/map_tables.h"

namespace Map {
namespace {

// The stage whose floors page in pairs.
constexpr int32_t kPairedStage = 13;
// The layout kind of map 0.
constexpr int32_t kMapLayoutKindBase = 31;

}  // namespace

MapManager::MapManager()
{
    ResetMapState();
}

void MapManager::SetPosition(int32_t id)
{
    const PositionParts parts = SplitPosition(id);
    m_stage = parts.stage;
    m_floor = parts.floor;
    m_room = parts.index;
}

int32_t MapManager::GetPartnerFloor(int32_t floor)
{
    switch (floor) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 4;
    case 4: return 3;
    default: return 0;
    }
}

void MapManager::ChangeFloor(int32_t step)
{
    const int32_t count = GetStageRow().count;
    if (count < 2)
        return;
    if (m_stage == kPairedStage)
        m_floor = GetPartnerFloor(m_floor);
    else
        m_floor = static_cast<int32_t>(((int64_t{m_floor} + step) % count + count) % count);
    m_room = 0;
}

void MapManager::NextFloor() { ChangeFloor(1); }
void MapManager::PreviousFloor() { ChangeFloor(-1); }

bool MapManager::IsSameFloor(const MapPoint& point) const
{
    return point.stage == m_stage && point.floor == m_floor;
}

StageRow MapManager::GetStageRow() const { return GetStageRowOf(m_stage); }

FloorInfo* MapManager::ResolveFloor(int32_t stage, int32_t floor) const
{
    return FindFloorRecord(stage == 0 ? m_stage : stage, floor < 0 ? m_floor : floor);
}

void MapManager::GetFloorInfo(FloorInfo* out) const { GetFloorInfo(out, m_stage, m_floor); }

void MapManager::GetFloorInfo(FloorInfo* out, int32_t stage, int32_t floor) const
{
    if (out == nullptr)
        return;
    const FloorInfo* record = ResolveFloor(stage, floor);
    *out = record != nullptr ? *record : GetDefaultFloorRecord();
}

int32_t MapManager::GetFloorLayoutKind() const
{
    const int32_t map = GetMapId(m_stage, m_floor);
    return map >= kFirstMapId && map <= kLastMapId ? map + kMapLayoutKindBase : -1;
}

int32_t MapManager::GetMapId(int32_t stage, int32_t floor) const
{
    const FloorInfo* record = ResolveFloor(stage, floor);
    return record != nullptr ? record->mapId : GetDefaultFloorRecord().mapId;
}

int32_t MapManager::GetMapLayoutKind(int32_t stage, int32_t floor) const
{
    const int32_t map = GetMapId(stage, floor);
    return map >= kFirstMapId && map <= kLastMapId ? map : -1;
}

int32_t MapManager::GetRoomCount(int32_t stage, int32_t floor) const
{
    const FloorInfo* record = ResolveFloor(stage, floor);
    return record != nullptr ? record->roomCount : 0;
}

int32_t MapManager::GetDoorCount(int32_t stage, int32_t floor) const
{
    const FloorInfo* record = ResolveFloor(stage, floor);
    return record != nullptr ? record->doorCount : 0;
}

int32_t MapManager::GetPointCount(int32_t stage, int32_t floor) const
{
    const FloorInfo* record = ResolveFloor(stage, floor);
    return record != nullptr ? record->pointCount : 0;
}

bool MapManager::GetAreaFlag(int32_t index) const { return Map::GetAreaFlag(index); }

const MapPoint& MapManager::FindMapPoint(int32_t key)
{
    for (int32_t i = 0; i < kMapPointCount; ++i)
        if (GetMapPointRecord(i)->key == key)
            return *GetMapPointRecord(i);
    return *GetMapPointRecord(0);
}

}  // namespace Map
