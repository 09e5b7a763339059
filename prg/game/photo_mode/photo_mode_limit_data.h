// Game::PhotoMode::PhotoModeLimitData: where the photo-mode camera may go,
// as fixed tables keyed by stage number (three maps), by room id (seven
// maps) and by stage-object name (one map; the names are not copied and are
// ordered byte-wise). Build fills the maps from the tables, the first row of
// a key winning; outside play the maps are empty and every look-up fails.
//
// The tables hold the rows the game's data is known to have; tests install
// tables of their own with SetLimitTables.
//
// Thread rules: update thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>

#include "system/memory/byte_allocator.h"

namespace Game::PhotoMode {

struct LimitRow {
    int32_t key;
    float value;
};
struct NamedLimitRow {
    const char* name;
    float value;
};
struct LimitTable {
    const LimitRow* rows = nullptr;
    size_t count = 0;
};

struct PhotoModeLimitTables {
    static constexpr int32_t kStageMapCount = 3;
    static constexpr int32_t kRoomMapCount = 7;
    LimitTable stage[kStageMapCount];
    LimitTable room[kRoomMapCount];
    const NamedLimitRow* names = nullptr;
    size_t nameCount = 0;
};

// The shipped tables.
const PhotoModeLimitTables& GetShippedLimitTables();
// The tables Build reads from now on; null goes back to the shipped ones.
void SetLimitTables(const PhotoModeLimitTables* tables);

class PhotoModeLimitData {
public:
    static PhotoModeLimitData* GetInstance();

    void Build();
    void Clear();

    // The out value is set to 0, then to the value when the key is found.
    bool FindByStage(int32_t map, int32_t stage, float* out) const;
    // The value's 32 bits.
    bool FindByZone(int32_t map, int32_t room, uint32_t* out) const;
    // The same value as the float it holds (out untouched when not found).
    bool FindZoneLimit(int32_t map, int32_t room, float* out) const;
    // A null name answers false and leaves the out value alone.
    bool FindByName(const char* name, uint32_t* out) const;

private:
    struct NameLess {
        bool operator()(const char* a, const char* b) const;
    };
    template <class Key, class Less = std::less<Key>>
    using LimitMap = std::map<Key, float, Less,
                              System::arena_allocator<std::pair<const Key, float>, System::get_game_allocator>>;

    LimitMap<int32_t> m_stage[PhotoModeLimitTables::kStageMapCount];
    LimitMap<int32_t> m_room[PhotoModeLimitTables::kRoomMapCount];
    LimitMap<const char*, NameLess> m_names;
};

}  // namespace Game::PhotoMode
