// System::LoadSetIdHelper: answers what the load-set id tables
// (system/load_set_id_tables.h) say, by index (row readers, constant time)
// and by id or name (five ordered maps, built once at start-up by
// System::InitializeLoadSetIdHelper and emptied by the load-set manager's
// ReleaseAll).
//
// Nothing fails loudly: a row reader asked for an index outside 0 to 943
// answers its neutral value (noted beside it); a lookup that matches
// nothing answers kNoLoadSet (0xFFFF).
//
// Thread rules: update thread only. The maps are written only at start-up
// and teardown.
#pragma once
#include <cstdint>
#include <map>
#include <string_view>

#include "system/memory/arenas.h"
#include "system/memory/byte_allocator.h"
#include "system/loadset/load_set_id_tables.h"
#include "system/loadset/loadset_list.h"

namespace System {

class LoadSetIdHelper {
public:
    // Built on first use (update thread); destroyed at shutdown.
    static LoadSetIdHelper* GetInstance();

    LoadSetIdHelper() = default;
    ~LoadSetIdHelper() = default;
    LoadSetIdHelper(const LoadSetIdHelper&) = delete;
    LoadSetIdHelper& operator=(const LoadSetIdHelper&) = delete;

    // Installs the tables (null: the built-in ones), which must outlive
    // their use, and empties the maps: call BuildMaps again.
    void SetTables(const LoadSetIdTables* tables);

    int32_t GetParentIndex(int32_t index) const;        // else 0xFFFF
    int32_t GetSlotCount(int32_t index) const;          // else 1
    int32_t GetCharacterId(int32_t index) const;        // else 0
    int32_t GetItemId(int32_t index) const;             // else kNoItemId
    int32_t GetItemOwner(int32_t index) const;          // else 0xFFFF
    uint32_t GetStageId(int32_t index) const;           // else 0
    uint8_t GetStageFlag(int32_t index) const;          // else 0
    int32_t GetStageGroup(int32_t index) const;         // else 0
    int32_t GetCutsceneEffectPackSet(int32_t index) const;  // else 0xFFFF
    int32_t GetCutsceneMotionPackSet(int32_t index) const;  // else 0xFFFF
    int32_t GetObjectCharacterId(int32_t index) const;  // else 0
    const char* GetObjectName(int32_t index) const;     // else null

    int32_t FindStageLoadSet(uint32_t stageId) const;
    int32_t FindCharacterLoadSet(int32_t characterId) const;
    int32_t FindItemLoadSet(int32_t itemId) const;
    int32_t FindZoneLoadSet(int32_t zoneId, int32_t variant) const;
    // Content file index of the zone's route file (that of its variant-0
    // set), or 0xFFFF.
    int32_t GetZoneRouteFile(int32_t zoneId) const;
    // The first route file of the id's sets (index order) whose content
    // record stands for itself (no override link), or 0xFFFF; the map
    // pages open it as the stage's route file.
    int32_t FindFileIndex(int32_t id) const;
    // Case-sensitive.
    int32_t FindObjectLoadSet(const char* name) const;

    // Appends the item sets that belong to the character sets of the list
    // (item-id order per character set, character sets in list order). When
    // the nodes cannot be allocated the list is left as it was.
    void AddDependentItemSets(LoadsetList& list) const;

    // Empties and fills the five maps. When the game arena runs out the maps
    // keep what fitted.
    void BuildMaps();
    void ClearMaps();

private:
    template <class Key>
    using IndexMap = std::map<Key, int32_t, std::less<Key>,
                              arena_allocator<std::pair<const Key, int32_t>, get_game_allocator>>;
    struct NameLess {
        bool operator()(std::string_view a, std::string_view b) const;
    };
    using NameMap = std::map<std::string_view, int32_t, NameLess,
                             arena_allocator<std::pair<const std::string_view, int32_t>, get_game_allocator>>;
    using ZoneMap = std::multimap<int32_t, int32_t, std::less<int32_t>,
                                  arena_allocator<std::pair<const int32_t, int32_t>, get_game_allocator>>;

    const LoadSetIdTables& Tables() const;
    void FillMaps();

    const LoadSetIdTables* m_tables = nullptr;  // null: the built-in tables
    IndexMap<uint32_t> m_stages;
    IndexMap<int32_t> m_characters;
    IndexMap<int32_t> m_items;
    ZoneMap m_zones;
    // Keys point into the tables' names.
    NameMap m_names;
};

// Start-up: builds the helper's maps.
void InitializeLoadSetIdHelper();

}  // namespace System
