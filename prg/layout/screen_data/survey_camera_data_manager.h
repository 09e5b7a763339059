// Layout::SurveyCameraDataManager: the 12 survey cameras (number, place,
// floor, marker pane and the room pane it watches).
// The lookup reads only the constant table and falls back to the first
// record for any index or id outside it; the manager object is there for
// the singleton's life cycle.
//
// Thread rules: constant data; any thread.
#pragma once
#include <cstdint>

namespace Layout {

struct SurveyCameraRecord {
    int32_t id;
    int32_t number;
    int32_t place;
    int32_t floor;
    const char* markerPane;
    const char* roomPane;
};

class SurveyCameraDataManager {
public:
    static constexpr int32_t kRecordCount = 12;
    static SurveyCameraDataManager* GetInstance();
    static int32_t GetCameraCount() { return kRecordCount; }
    static const SurveyCameraRecord& GetCamera(int32_t index);
    static const SurveyCameraRecord& FindCamera(int32_t id);
};

}  // namespace Layout
