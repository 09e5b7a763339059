#include "layout/screen_data/hint_photo_data_manager.h"

#include "system/singleton_ptr.h"

namespace Layout {
namespace {

constexpr HintPhotoRecord kHintPhotos[HintPhotoDataManager::kRecordCount] = {
    {375, false, 0.0f}, {377, false, 0.0f}, {378, false, 0.0f}, {379, false, 0.0f}, {380, false, 0.0f},
    {381, true, 90.0f}, {382, false, 0.0f}, {383, false, 0.0f}, {384, false, 0.0f}, {385, false, 0.0f},
    {386, true, 90.0f}, {388, false, 0.0f}, {389, true, 90.0f}, {390, true, 90.0f}, {391, false, 0.0f},
    {392, true, 90.0f}, {393, false, 0.0f}, {395, false, 0.0f}, {396, false, 0.0f}, {397, false, 0.0f},
    {398, false, 0.0f}, {399, false, 0.0f}};

}  // namespace

HintPhotoDataManager* HintPhotoDataManager::GetInstance()
{
    return System::SingletonPtr<HintPhotoDataManager>::GetInstance();
}

const HintPhotoRecord& HintPhotoDataManager::FindPhoto(int32_t pictureId)
{
    for (const HintPhotoRecord& record : kHintPhotos)
        if (record.pictureId == pictureId)
            return record;
    return kHintPhotos[0];
}

}  // namespace Layout
