#include "layout/map_markers.h"

#include <algorithm>

namespace Map {
namespace {

struct MapScriptState {
    std::vector<MapMarker> markers;
    int32_t switchA = 0;
    int32_t switchB = 0;
};

MapScriptState& TheMapScriptState()
{
    static MapScriptState state;
    return state;
}

}  // namespace

void AddMarker(int32_t marker, int32_t value)
{
    // Negative numbers are refused too: no screen draws them.
    if (marker < 0 || marker > kMaxMapMarker)
        return;
    std::vector<MapMarker>& markers = TheMapScriptState().markers;
    for (const MapMarker& listed : markers)
        if (listed.marker == marker && listed.value == value)
            return;
    markers.push_back(MapMarker{marker, value});
}

void RemoveMarker(int32_t marker)
{
    std::vector<MapMarker>& markers = TheMapScriptState().markers;
    std::erase_if(markers, [marker](const MapMarker& listed) { return listed.marker == marker; });
}

const std::vector<MapMarker>& GetMarkers() { return TheMapScriptState().markers; }

void ClearMarkers() { TheMapScriptState().markers.clear(); }

void SetScriptSwitchA(int32_t flag) { TheMapScriptState().switchA = flag; }
void SetScriptSwitchB(int32_t flag) { TheMapScriptState().switchB = flag; }
int32_t GetScriptSwitchA() { return TheMapScriptState().switchA; }
int32_t GetScriptSwitchB() { return TheMapScriptState().switchB; }

}  // namespace Map
