// The map state's save bytes for tests: a game-data record filled with the
// 0xA5 canary (SaveImageBuilder), the offsets of a slot's room, door and
// point bytes inside a snapshot (slot s: rooms at 60 s, doors at
// 2640 + 80 s, points at 6160 + 20 s) and inside the record, a byte-diff
// helper, and a reset that puts the process-wide map state back to a new
// game's (both cursors released, then a new-game record read).
//
// Header-only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "layout/map/inventory_map_manager.h"
#include "layout/map/map_snapshot.h"
#include "layout/map/map_state.h"
#include "layout/map/sub_screen_map_manager.h"
#include "support/save/save_image_builder.h"

namespace testsupport {

// The map's bytes of the record: 14208 to 28464 inclusive.
constexpr size_t kMapSaveBegin = 14208;
constexpr size_t kMapSaveEnd = 28465;  // one past the enabled byte
constexpr size_t kCheckpointSnapshot = 14208;
constexpr size_t kCurrentSnapshot = 21336;
constexpr size_t kMapEnabledByte = 28464;

// Offsets inside one snapshot.
constexpr size_t SnapshotRoom(size_t slot, size_t room) { return 60 * slot + room; }
constexpr size_t SnapshotDoor(size_t slot, size_t door) { return 2640 + 80 * slot + 4 * door; }
constexpr size_t SnapshotPoint(size_t slot, size_t point) { return 6160 + 20 * slot + 2 * point; }
constexpr size_t SnapshotAreaFlag(size_t index) { return 7040 + index; }
constexpr size_t SnapshotPin(size_t index) { return 7064 + 8 * index; }

// The offsets at which two byte lists differ (the shorter length).
inline std::vector<size_t> ChangedBytes(const uint8_t* before, const uint8_t* after, size_t size)
{
    std::vector<size_t> changed;
    for (size_t i = 0; i < size; ++i)
        if (before[i] != after[i])
            changed.push_back(i);
    return changed;
}

// A game-data record of canary bytes.
class MapSaveRecord : public SaveImageBuilder {
public:
    // The offsets whose byte is no longer the canary.
    std::vector<size_t> ChangedFromCanary() const
    {
        const std::vector<uint8_t> canary(Size(), kCanary);
        return ChangedBytes(canary.data(), GameData(), Size());
    }
    uint8_t Byte(size_t offset) const { return GameData()[offset]; }
};

// Both cursors released (pins emptied), the live rooms, doors, points,
// area flags and both snapshots as a new game has them, reveal-all and
// hidden off. The next GetInstance builds fresh cursors.
inline void ResetMapForTest()
{
    Map::SubScreenMapManager::Release();
    Map::InventoryMapManager::Release();
    std::vector<uint8_t> record(SaveImageBuilder::kGameDataSize, 0);
    Map::ResetSave(record.data());
    Map::ReadSave(record.data());
    Map::SetRevealAll(false);
    Map::SetMapHidden(false);
}

}  // namespace testsupport
