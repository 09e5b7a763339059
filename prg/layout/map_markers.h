// Map markers and the map code's script switches: process-wide state the
// map screens read. A marker is a (number 0 .. 16, value) pair; the list
// holds each pair once.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

namespace Map {

// The highest marker number.
constexpr int32_t kMaxMapMarker = 16;

struct MapMarker {
    int32_t marker;
    int32_t value;
};

// Adds the pair unless it is listed; a marker outside 0 .. 16 is ignored.
void AddMarker(int32_t marker, int32_t value);
// Removes every pair of that marker.
void RemoveMarker(int32_t marker);
const std::vector<MapMarker>& GetMarkers();
void ClearMarkers();

void SetScriptSwitchA(int32_t flag);
void SetScriptSwitchB(int32_t flag);
int32_t GetScriptSwitchA();
int32_t GetScriptSwitchB();

}  // namespace Map
