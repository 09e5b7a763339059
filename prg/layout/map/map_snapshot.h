// Map::MapSnapshot: the serialised map state, the unit that is checkpointed
// and saved, and the save-data operations on the game-data record.
//
// Layout (bytes): slot s (every floor of every stage row in order, 44
// slots, the last unused) has its room bytes at 60 s, its door bytes (four
// per door: discovered, locked, opened, 0) at 2640 + 80 s and its point
// bytes (discovered, marked) at 6160 + 20 s; the 24 area flags at 7040;
// eight pins {i32 key, i32 value, value -1 empty} at 7064.
//
// In the game-data record the map owns bytes 14208 to 28464: the checkpoint
// snapshot, the current snapshot and the enabled byte.
//
// Thread rules: update thread only (the save code composes and reads its
// record there).
#pragma once
#include <cstddef>
#include <cstdint>

namespace Map {

struct MapSnapshot {
    static constexpr size_t kSize = 7128;
    static constexpr size_t kSlotCount = 44;
    static constexpr size_t kRoomsOffset = 0;
    static constexpr size_t kRoomsPerSlot = 60;
    static constexpr size_t kDoorsOffset = 2640;
    static constexpr size_t kDoorBytesPerSlot = 80;
    static constexpr size_t kBytesPerDoor = 4;
    static constexpr size_t kPointsOffset = 6160;
    static constexpr size_t kPointBytesPerSlot = 20;
    static constexpr size_t kBytesPerPoint = 2;
    static constexpr size_t kAreaFlagsOffset = 7040;
    static constexpr size_t kPinsOffset = 7064;
    static constexpr size_t kSavedPins = 8;
    static constexpr size_t kBytesPerPin = 8;

    uint8_t bytes[kSize];
};

// Where the map's bytes sit in the game-data record.
constexpr size_t kCheckpointSaveOffset = 14208;
constexpr size_t kCurrentSaveOffset = kCheckpointSaveOffset + MapSnapshot::kSize;  // 21336
constexpr size_t kEnabledSaveOffset = kCurrentSaveOffset + MapSnapshot::kSize;     // 28464

// The two snapshots; neither follows the live state by itself.
MapSnapshot& GetCurrentSnapshot();
MapSnapshot& GetCheckpointSnapshot();

// The live rooms, doors, points, first 8 pins and area flags into the
// current snapshot.
void SerializeSnapshot();
// The current snapshot into the live state; the pins become the saved
// entries whose value is not -1 and whose key is 0-16.
void ApplySnapshot();
void TakeCheckpoint();
void RestoreCheckpoint();

// Save-data record (the game-data block): serialise, then both snapshots
// and the enabled byte into it.
void WriteSave(uint8_t* record);
void ReadSave(const uint8_t* record);
// True when every pin of both snapshots is empty (value -1) or names a map
// point key 0-16.
bool IsSaveReadable(const uint8_t* record);
// A new game's map bytes: rooms, doors and points 0, the initial area
// flags, pin values -1 (keys unwritten), enabled 1.
void ResetSave(uint8_t* record);

}  // namespace Map
