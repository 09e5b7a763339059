// Layout::HintPhotoDataManager: the 22 hint photos (picture, turned, angle).
// The lookup reads only the constant table and falls back to the first
// record for any index or id outside it; the manager object is there for
// the singleton's life cycle.
//
// Thread rules: constant data; any thread.
#pragma once
#include <cstdint>

namespace Layout {

struct HintPhotoRecord {
    int32_t pictureId;  // also the layout kind of the picture
    bool turned;
    float angle;  // degrees
};

class HintPhotoDataManager {
public:
    static constexpr int32_t kRecordCount = 22;
    static HintPhotoDataManager* GetInstance();
    static const HintPhotoRecord& FindPhoto(int32_t pictureId);
};

}  // namespace Layout
