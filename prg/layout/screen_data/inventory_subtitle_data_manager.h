// Layout::InventorySubtitleDataManager: the six recordings of the item menu
// (item, music stream, subtitle lines with their start frames).
// The lookup reads only the constant table and falls back to the first
// record for any index or id outside it; the manager object is there for
// the singleton's life cycle.
//
// Thread rules: constant data; any thread.
#pragma once
#include <cstdint>

namespace Layout {

struct SubtitleLine {
    int32_t messageId;  // -1 ends the list
    int32_t startFrame;
};

struct SubtitleRecord {
    int32_t itemId;
    int32_t streamId;
    const SubtitleLine* lines;
};

class InventorySubtitleDataManager {
public:
    static constexpr int32_t kRecordCount = 6;
    static InventorySubtitleDataManager* GetInstance();
    static const SubtitleRecord& FindSubtitle(int32_t itemId);
    static const SubtitleRecord& FindRecording(int32_t itemId) { return FindSubtitle(itemId); }
};

}  // namespace Layout
