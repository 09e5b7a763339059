#include "system/loadset/load_set_id_helper.h"

#include <cstring>
#include <new>
#include <type_traits>

#include "system/singleton_ptr.h"
#include "system/file/file_search_buffer.h"
#include "system/loadset/load_set_factory.h"
#include "system/string_less.h"

namespace System {
namespace {

bool IsLoadSetIndex(int32_t index)
{
    return index >= 0 && index < kLoadSetCount;
}

// One field of row `index` of a table, or `fallback` outside the table.
template <class Row, class Field>
Field ReadRow(const Row* rows, Field Row::*field, int32_t index, std::type_identity_t<Field> fallback)
{
    return IsLoadSetIndex(index) ? rows[index].*field : fallback;
}

// The answer of a unique map: the index filed under the key, or none.
template <class Map, class Key>
int32_t FindUnique(const Map& map, const Key& key)
{
    const auto found = map.find(key);
    return found != map.end() ? found->second : kNoLoadSet;
}

}  // namespace

bool LoadSetIdHelper::NameLess::operator()(std::string_view a, std::string_view b) const
{
    return StringLess(a, b);
}

LoadSetIdHelper* LoadSetIdHelper::GetInstance()
{
    return SingletonPtr<LoadSetIdHelper>::GetInstance();
}

void InitializeLoadSetIdHelper()
{
    LoadSetIdHelper::GetInstance()->BuildMaps();
}

void LoadSetIdHelper::SetTables(const LoadSetIdTables* tables)
{
    ClearMaps();
    m_tables = tables;
}

const LoadSetIdTables& LoadSetIdHelper::Tables() const
{
    return m_tables != nullptr ? *m_tables : GetBuiltInLoadSetIdTables();
}

int32_t LoadSetIdHelper::GetParentIndex(int32_t index) const
{
    return ReadRow(Tables().character, &LoadSetCharacterRow::parentIndex, index, kNoLoadSet);
}

int32_t LoadSetIdHelper::GetSlotCount(int32_t index) const
{
    return ReadRow(Tables().character, &LoadSetCharacterRow::slotCount, index, 1);
}

int32_t LoadSetIdHelper::GetCharacterId(int32_t index) const
{
    return ReadRow(Tables().character, &LoadSetCharacterRow::characterId, index, 0);
}

int32_t LoadSetIdHelper::GetItemId(int32_t index) const
{
    return ReadRow(Tables().item, &LoadSetItemRow::itemId, index, kNoItemId);
}

int32_t LoadSetIdHelper::GetItemOwner(int32_t index) const
{
    return ReadRow(Tables().item, &LoadSetItemRow::owner, index, kNoLoadSet);
}

uint32_t LoadSetIdHelper::GetStageId(int32_t index) const
{
    return ReadRow(Tables().stage, &LoadSetStageRow::stageId, index, 0);
}

uint8_t LoadSetIdHelper::GetStageFlag(int32_t index) const
{
    return ReadRow(Tables().stage, &LoadSetStageRow::flag, index, 0);
}

int32_t LoadSetIdHelper::GetStageGroup(int32_t index) const
{
    return ReadRow(Tables().stage, &LoadSetStageRow::group, index, 0);
}

int32_t LoadSetIdHelper::GetCutsceneEffectPackSet(int32_t index) const
{
    return ReadRow(Tables().cutscene, &LoadSetCutsceneRow::effectPackSet, index, kNoLoadSet);
}

int32_t LoadSetIdHelper::GetCutsceneMotionPackSet(int32_t index) const
{
    return ReadRow(Tables().cutscene, &LoadSetCutsceneRow::motionPackSet, index, kNoLoadSet);
}

int32_t LoadSetIdHelper::GetObjectCharacterId(int32_t index) const
{
    return ReadRow(Tables().object, &LoadSetObjectRow::characterId, index, 0);
}

const char* LoadSetIdHelper::GetObjectName(int32_t index) const
{
    return ReadRow(Tables().object, &LoadSetObjectRow::name, index, nullptr);
}

int32_t LoadSetIdHelper::FindStageLoadSet(uint32_t stageId) const
{
    return FindUnique(m_stages, stageId);
}

int32_t LoadSetIdHelper::FindCharacterLoadSet(int32_t characterId) const
{
    return FindUnique(m_characters, characterId);
}

int32_t LoadSetIdHelper::FindItemLoadSet(int32_t itemId) const
{
    return FindUnique(m_items, itemId);
}

int32_t LoadSetIdHelper::FindObjectLoadSet(const char* name) const
{
    return name != nullptr ? FindUnique(m_names, std::string_view(name)) : kNoLoadSet;
}

int32_t LoadSetIdHelper::FindZoneLoadSet(int32_t zoneId, int32_t variant) const
{
    if (zoneId == 0)
        return kNoLoadSet;
    const auto range = m_zones.equal_range(zoneId);
    for (auto it = range.first; it != range.second; ++it) {
        if (Tables().zone[it->second].variant == variant)
            return it->second;
    }
    return kNoLoadSet;
}

int32_t LoadSetIdHelper::GetZoneRouteFile(int32_t zoneId) const
{
    if (zoneId == 0)
        return kNoLoadSet;
    const auto range = m_zones.equal_range(zoneId);
    for (auto it = range.first; it != range.second; ++it) {
        const LoadSetZoneRow& row = Tables().zone[it->second];
        if (row.variant == 0)
            return row.routeFile;
    }
    return kNoLoadSet;
}

int32_t LoadSetIdHelper::FindFileIndex(int32_t id) const
{
    if (id == 0)
        return kNoLoadSet;
    const ContentFileTable table = CFileSearchBuffer::GetContentFileTable();
    const auto range = m_zones.equal_range(id);
    for (auto it = range.first; it != range.second; ++it) {
        const int32_t file = Tables().zone[it->second].routeFile;
        if (file < 0 || static_cast<uint32_t>(file) >= table.count)
            continue;
        if (table.records[file].link == -1)
            return file;
    }
    return kNoLoadSet;
}

void LoadSetIdHelper::AddDependentItemSets(LoadsetList& list) const
{
    try {
        LoadsetList found;
        // Only the entries present at the start: the found sets go to the
        // end in one splice.
        for (const int32_t set : list) {
            if (!IsLoadSetIndex(set) || GetCharacterId(set) == 0)
                continue;
            for (int32_t itemId = 0; itemId < kNoItemId; ++itemId) {
                const int32_t item = FindItemLoadSet(itemId);
                if (IsLoadSetIndex(item) && GetItemOwner(item) == set)
                    found.push_back(item);
            }
        }
        list.splice(list.end(), found);
    } catch (const std::bad_alloc&) {
        // No room for the temporary nodes: the list keeps what it had.
    }
}

void LoadSetIdHelper::BuildMaps()
{
    ClearMaps();
    try {
        FillMaps();
    } catch (const std::bad_alloc&) {
        // The game arena ran out: what was filed stays.
    }
}

void LoadSetIdHelper::FillMaps()
{
    const LoadSetIdTables& tables = Tables();
    for (int32_t i = 0; i < kLoadSetCount; ++i) {
        if (tables.stage[i].stageId != 0)
            m_stages.emplace(tables.stage[i].stageId, i);
    }
    for (int32_t i = 0; i < kLoadSetCount; ++i) {
        if (tables.character[i].characterId != 0)
            m_characters.emplace(tables.character[i].characterId, i);
    }
    for (int32_t i = 0; i < kLoadSetCount; ++i) {
        if (tables.item[i].itemId != kNoItemId)
            m_items.emplace(tables.item[i].itemId, i);
    }
    // Ascending index order, which a multimap keeps among equal keys.
    for (int32_t i = 0; i < kLoadSetCount; ++i) {
        if (tables.zone[i].zoneId != 0)
            m_zones.emplace(tables.zone[i].zoneId, i);
    }
    for (int32_t i = 0; i < kLoadSetCount; ++i) {
        if (tables.object[i].name != nullptr)
            m_names.emplace(std::string_view(tables.object[i].name), i);
    }
}

void LoadSetIdHelper::ClearMaps()
{
    m_stages.clear();
    m_characters.clear();
    m_items.clear();
    m_zones.clear();
    m_names.clear();
}

}  // namespace System
