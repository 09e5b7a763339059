#include "layout/map/map_snapshot.h"

#include <algorithm>
#include <cstring>

#include "layout/map/map_state.h"
#include "layout/map/map_tables.h"
#include "system/milestone_report.h"
#include "system/save/save_image.h"

namespace Map {
namespace {

// The value of an empty pin entry.
constexpr int32_t kEmptyPin = -1;

uint8_t* SlotRooms(MapSnapshot& s, size_t slot)
{
    return s.bytes + MapSnapshot::kRoomsOffset + MapSnapshot::kRoomsPerSlot * slot;
}
uint8_t* SlotDoors(MapSnapshot& s, size_t slot)
{
    return s.bytes + MapSnapshot::kDoorsOffset + MapSnapshot::kDoorBytesPerSlot * slot;
}
uint8_t* SlotPoints(MapSnapshot& s, size_t slot)
{
    return s.bytes + MapSnapshot::kPointsOffset + MapSnapshot::kPointBytesPerSlot * slot;
}
uint8_t* PinEntry(MapSnapshot& s, size_t index)
{
    return s.bytes + MapSnapshot::kPinsOffset + MapSnapshot::kBytesPerPin * index;
}

MapSnapshot g_current{};
MapSnapshot g_checkpoint{};

}  // namespace

MapSnapshot& GetCurrentSnapshot() { return g_current; }
MapSnapshot& GetCheckpointSnapshot() { return g_checkpoint; }

void SerializeSnapshot()
{
    MapSnapshot& s = g_current;
    for (int32_t slot = 0; slot < kUsedSlotCount; ++slot) {
        const FloorInfo* floor = GetSlotFloor(slot);
        uint8_t* rooms = SlotRooms(s, static_cast<size_t>(slot));
        for (int32_t r = 0; r < floor->roomCount; ++r)
            rooms[r] = static_cast<uint8_t>(floor->rooms[r]);
        uint8_t* doors = SlotDoors(s, static_cast<size_t>(slot));
        for (int32_t d = 0; d < floor->doorCount; ++d) {
            uint8_t* door = doors + MapSnapshot::kBytesPerDoor * static_cast<size_t>(d);
            door[0] = floor->doors[d].discovered;
            door[1] = floor->doors[d].locked;
            door[2] = floor->doors[d].opened;
            door[3] = 0;
        }
        uint8_t* points = SlotPoints(s, static_cast<size_t>(slot));
        for (int32_t p = 0; p < floor->pointCount; ++p) {
            points[MapSnapshot::kBytesPerPoint * static_cast<size_t>(p)] = floor->points[p].discovered;
            points[MapSnapshot::kBytesPerPoint * static_cast<size_t>(p) + 1] = floor->points[p].marked;
        }
    }
    for (size_t i = 0; i < MapSnapshot::kSavedPins; ++i)
        System::WriteI32(PinEntry(s, i) + 4, kEmptyPin);
    const size_t saved = std::min(static_cast<size_t>(GetPinCount()), MapSnapshot::kSavedPins);
    for (size_t i = 0; i < saved; ++i) {
        const MapPin pin = GetPin(static_cast<int32_t>(i));
        System::WriteI32(PinEntry(s, i), pin.key);
        System::WriteI32(PinEntry(s, i) + 4, pin.value);
    }
    for (int32_t i = 0; i < kAreaFlagCount; ++i)
        s.bytes[MapSnapshot::kAreaFlagsOffset + static_cast<size_t>(i)] = GetAreaFlag(i);
}

void ApplySnapshot()
{
    MapSnapshot& s = g_current;
    for (int32_t slot = 0; slot < kUsedSlotCount; ++slot) {
        FloorInfo* floor = GetSlotFloor(slot);
        const uint8_t* rooms = SlotRooms(s, static_cast<size_t>(slot));
        for (int32_t r = 0; r < floor->roomCount; ++r)
            floor->rooms[r] = rooms[r] != 0 ? 1 : 0;  // a stray byte still reads as visited, never as a count
        const uint8_t* doors = SlotDoors(s, static_cast<size_t>(slot));
        for (int32_t d = 0; d < floor->doorCount; ++d) {
            const uint8_t* door = doors + MapSnapshot::kBytesPerDoor * static_cast<size_t>(d);
            floor->doors[d].discovered = door[0] != 0;
            floor->doors[d].locked = door[1] != 0;
            floor->doors[d].opened = door[2] != 0;
        }
        const uint8_t* points = SlotPoints(s, static_cast<size_t>(slot));
        for (int32_t p = 0; p < floor->pointCount; ++p) {
            floor->points[p].discovered = points[MapSnapshot::kBytesPerPoint * static_cast<size_t>(p)] != 0;
            floor->points[p].marked = points[MapSnapshot::kBytesPerPoint * static_cast<size_t>(p) + 1] != 0;
        }
    }
    ClearPins();
    for (size_t i = 0; i < MapSnapshot::kSavedPins; ++i) {
        const int32_t key = System::ReadI32(PinEntry(s, i));
        const int32_t value = System::ReadI32(PinEntry(s, i) + 4);
        // A negative key names no map point either: the entry is dropped.
        if (value != kEmptyPin && key >= 0 && key <= kMaxPointKey)
            AddPin(key, value);
    }
    for (int32_t i = 0; i < kAreaFlagCount; ++i)
        SetAreaFlag(i, s.bytes[MapSnapshot::kAreaFlagsOffset + static_cast<size_t>(i)] != 0);
}

void TakeCheckpoint() { g_checkpoint = g_current; }

void RestoreCheckpoint()
{
    g_current = g_checkpoint;
    ApplySnapshot();
}

// The map's part of the record ends inside the game data block.
static_assert(kEnabledSaveOffset < System::kGameDataSize);

void WriteSave(uint8_t* record)
{
    if (record == nullptr)
        return;
    SerializeSnapshot();
    std::memcpy(record + kCheckpointSaveOffset, g_checkpoint.bytes, MapSnapshot::kSize);
    std::memcpy(record + kCurrentSaveOffset, g_current.bytes, MapSnapshot::kSize);
    record[kEnabledSaveOffset] = IsMapEnabled();
}

bool IsSaveReadable(const uint8_t* record)
{
    for (size_t at : {kCheckpointSaveOffset, kCurrentSaveOffset}) {
        const uint8_t* pins = record + at + MapSnapshot::kPinsOffset;
        for (size_t i = 0; i < MapSnapshot::kSavedPins; ++i) {
            const int32_t key = System::ReadI32(pins + MapSnapshot::kBytesPerPin * i);
            const int32_t value = System::ReadI32(pins + MapSnapshot::kBytesPerPin * i + 4);
            if (value != kEmptyPin && (key < 0 || key > kMaxPointKey))
                return false;
        }
    }
    return true;
}

void ReadSave(const uint8_t* record)
{
    if (record == nullptr)
        return;
    std::memcpy(g_checkpoint.bytes, record + kCheckpointSaveOffset, MapSnapshot::kSize);
    std::memcpy(g_current.bytes, record + kCurrentSaveOffset, MapSnapshot::kSize);
    ApplySnapshot();
    SetMapEnabled(record[kEnabledSaveOffset] != 0);
    if (GetPinCount() > 0)
        System::ReportMilestone("map: %d saved pin(s) read, the first on map point %d", GetPinCount(), GetPin(0).key);
}

void ResetSave(uint8_t* record)
{
    if (record == nullptr)
        return;
    for (size_t at : {kCheckpointSaveOffset, kCurrentSaveOffset}) {
        uint8_t* snapshot = record + at;
        std::memset(snapshot, 0, MapSnapshot::kAreaFlagsOffset);
        for (int32_t i = 0; i < kAreaFlagCount; ++i)
            snapshot[MapSnapshot::kAreaFlagsOffset + static_cast<size_t>(i)] = GetInitialAreaFlag(i);
        for (size_t i = 0; i < MapSnapshot::kSavedPins; ++i)
            System::WriteI32(snapshot + MapSnapshot::kPinsOffset + MapSnapshot::kBytesPerPin * i + 4, kEmptyPin);
    }
    record[kEnabledSaveOffset] = 1;
}

}  // namespace Map
