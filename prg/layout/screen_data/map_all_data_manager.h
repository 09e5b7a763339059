// Layout::MapAllDataManager: the 24 areas of the whole-house map (their
// panes, spot name and picture, area id).
// The lookup reads only the constant table and falls back to the first
// record for any index or id outside it; the manager object is there for
// the singleton's life cycle.
//
// Thread rules: constant data; any thread.
#pragma once
#include <cstdint>

namespace Layout {

struct MapAreaRecord {
    int32_t area;
    const char* regionPane;
    const char* markerPane;
    const char* highlightPane;
    const char* spotPane;  // null: the area has no spot
    int32_t spotName;
    int32_t spotPicture;
    int32_t areaId;
};

class MapAllDataManager {
public:
    static constexpr int32_t kRecordCount = 24;
    static MapAllDataManager* GetInstance();
    static const MapAreaRecord& GetArea(int32_t index);
};

}  // namespace Layout
