#include "layout/map/map_state.h"

#include <algorithm>
#include <vector>

#include "layout/layout_manager.h"
#include "layout/map/map_tables.h"

namespace Map {
namespace {

// The stage row whose floors start fully known.
constexpr int32_t kKnownStage = 1;
// The mission whose map shows nothing visited or discovered.
constexpr int32_t kBlankMapMission = 9;
// Missions in which the map records nothing.
constexpr int32_t kMaplessMissions[] = {9, 32, 33, 34, 35};

constexpr bool kInitialAreaFlags[kAreaFlagCount] = {true, true, true,  true,  true,  true, true,  false,
                                                    true, true, true,  false, true,  false, false, true,
                                                    true, true, true,  false, false, true, false, false};

struct SharedMapState {
    bool areaFlags[kAreaFlagCount] = {};
    std::vector<MapPin> pins;
    bool revealAll = false;
    bool mapHidden = false;
    bool mapEnabled = true;
};

SharedMapState MakeSharedState()
{
    SharedMapState state;
    std::copy(std::begin(kInitialAreaFlags), std::end(kInitialAreaFlags), state.areaFlags);
    return state;
}

// The process starts with the new-game area flags. The state is never
// destroyed: a cursor's destructor empties the pins, and the cursors' holders
// can go after it at exit.
SharedMapState& Shared()
{
    static SharedMapState* state = new SharedMapState(MakeSharedState());
    return *state;
}

int32_t CurrentMissionId()
{
    const Layout::LayoutManager* manager = Layout::LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetMissionId() : -1;
}

}  // namespace

bool IsMapActive()
{
    const int32_t mission = CurrentMissionId();
    if (std::find(std::begin(kMaplessMissions), std::end(kMaplessMissions), mission) != std::end(kMaplessMissions))
        return false;
    return !Shared().mapHidden;
}

bool IsBlankMapMission() { return CurrentMissionId() == kBlankMapMission; }

bool IsRevealAll() { return Shared().revealAll; }
void SetRevealAll(bool reveal) { Shared().revealAll = reveal; }
bool IsMapHidden() { return Shared().mapHidden; }
void SetMapHidden(bool hidden) { Shared().mapHidden = hidden; }
bool IsMapEnabled() { return Shared().mapEnabled; }
void SetMapEnabled(bool enabled) { Shared().mapEnabled = enabled; }

bool GetAreaFlag(int32_t index)
{
    return index >= 0 && index < kAreaFlagCount && Shared().areaFlags[index];
}

void SetAreaFlag(int32_t index, bool value)
{
    if (index >= 0 && index < kAreaFlagCount)
        Shared().areaFlags[index] = value;
}

bool GetInitialAreaFlag(int32_t index)
{
    return index >= 0 && index < kAreaFlagCount && kInitialAreaFlags[index];
}

void AddPin(int32_t key, int32_t value)
{
    // Negative keys are refused too: they name no map point.
    if (key < 0 || key > kMaxPointKey)
        return;
    std::vector<MapPin>& pins = Shared().pins;
    for (const MapPin& pin : pins)
        if (pin.key == key && pin.value == value)
            return;
    pins.push_back(MapPin{key, value});
}

void RemovePins(int32_t key)
{
    std::erase_if(Shared().pins, [key](const MapPin& pin) { return pin.key == key; });
}

int32_t GetPinCount() { return static_cast<int32_t>(Shared().pins.size()); }

MapPin GetPin(int32_t index)
{
    const std::vector<MapPin>& pins = Shared().pins;
    if (index < 0 || index >= static_cast<int32_t>(pins.size()))
        return MapPin{-1, -1};
    return pins[static_cast<size_t>(index)];
}

void ClearPins() { Shared().pins.clear(); }

namespace {

template <class Change>
void ForEachDoor(Change change)
{
    for (int32_t i = 0; i < GetMapRecordCount(); ++i) {
        FloorInfo* floor = GetMapRecord(i);
        for (int32_t d = 0; d < floor->doorCount; ++d)
            change(floor->doors[d]);
    }
}

}  // namespace

void ClearAllDoorsLocked()
{
    ForEachDoor([](DoorInfo& door) { door.locked = false; });
}

void ClearAllDoorsOpened()
{
    ForEachDoor([](DoorInfo& door) { door.opened = false; });
}

void ResetMapState()
{
    SharedMapState& state = Shared();
    state.revealAll = false;
    state.mapHidden = false;
    state.mapEnabled = true;
    const StageRow known = GetStageRowOf(kKnownStage);
    for (int32_t f = 0; f < known.count; ++f) {
        FloorInfo* floor = known.floors[f];
        std::fill(floor->rooms, floor->rooms + floor->roomCount, 1);
        for (int32_t d = 0; d < floor->doorCount; ++d)
            floor->doors[d].discovered = true;
        for (int32_t p = 0; p < floor->pointCount; ++p)
            floor->points[p].discovered = true;
    }
}

}  // namespace Map
