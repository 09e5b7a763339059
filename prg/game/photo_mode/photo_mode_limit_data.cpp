#include "game/photo_mode/photo_mode_limit_data.h"

#include <cstring>

#include "system/singleton_ptr.h"

namespace Game::PhotoMode {
namespace {

const PhotoModeLimitTables* g_limitTables = nullptr;

uint32_t FloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

template <class Map>
void Fill(Map* map, const LimitTable& table)
{
    for (size_t i = 0; i < table.count; ++i)
        map->emplace(table.rows[i].key, table.rows[i].value);  // an existing key keeps its first value
}

}  // namespace

void SetLimitTables(const PhotoModeLimitTables* tables)
{
    g_limitTables = tables;
}

bool PhotoModeLimitData::NameLess::operator()(const char* a, const char* b) const
{
    return std::strcmp(a, b) < 0;
}

PhotoModeLimitData* PhotoModeLimitData::GetInstance()
{
    return System::SingletonPtr<PhotoModeLimitData>::GetInstance();
}

void PhotoModeLimitData::Clear()
{
    for (auto& map : m_stage)
        map.clear();
    for (auto& map : m_room)
        map.clear();
    m_names.clear();
}

void PhotoModeLimitData::Build()
{
    Clear();
    const PhotoModeLimitTables& tables = g_limitTables != nullptr ? *g_limitTables : GetShippedLimitTables();
    for (int32_t i = 0; i < PhotoModeLimitTables::kStageMapCount; ++i)
        Fill(&m_stage[i], tables.stage[i]);
    for (int32_t i = 0; i < PhotoModeLimitTables::kRoomMapCount; ++i)
        Fill(&m_room[i], tables.room[i]);
    for (size_t i = 0; i < tables.nameCount; ++i) {
        if (tables.names[i].name != nullptr)
            m_names.emplace(tables.names[i].name, tables.names[i].value);
    }
}

bool PhotoModeLimitData::FindByStage(int32_t map, int32_t stage, float* out) const
{
    *out = 0.0f;
    if (static_cast<uint32_t>(map) >= PhotoModeLimitTables::kStageMapCount)
        return false;
    const auto found = m_stage[map].find(stage);
    if (found == m_stage[map].end())
        return false;
    *out = found->second;
    return true;
}

bool PhotoModeLimitData::FindByZone(int32_t map, int32_t room, uint32_t* out) const
{
    *out = 0;
    if (static_cast<uint32_t>(map) >= PhotoModeLimitTables::kRoomMapCount)
        return false;
    const auto found = m_room[map].find(room);
    if (found == m_room[map].end())
        return false;
    *out = FloatBits(found->second);
    return true;
}

bool PhotoModeLimitData::FindZoneLimit(int32_t map, int32_t room, float* out) const
{
    uint32_t bits = 0;
    if (!FindByZone(map, room, &bits))
        return false;
    std::memcpy(out, &bits, sizeof(*out));
    return true;
}

bool PhotoModeLimitData::FindByName(const char* name, uint32_t* out) const
{
    if (name == nullptr)
        return false;
    *out = 0;
    const auto found = m_names.find(name);
    if (found == m_names.end())
        return false;
    *out = FloatBits(found->second);
    return true;
}

}  // namespace Game::PhotoMode
