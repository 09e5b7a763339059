#include "layout/screen_data/survey_camera_data_manager.h"

#include "system/singleton_ptr.h"

namespace Layout {
namespace {

constexpr SurveyCameraRecord kCameras[SurveyCameraDataManager::kRecordCount] = {
    {0, 1, 1010, 2, "camera_dummy_02", "KOTTO_01_09h"},  {1, 2, 1012, 2, "camera_dummy_10", "KOTTO_01_11h"},
    {2, 3, 1007, 1, "camera_dummy_07", "KOTTO_00_08h"},  {3, 4, 1015, 2, "camera_dummy_09", "KOTTO_01_14h"},
    {4, 5, 1012, 2, "camera_dummy_03", "KOTTO_01_11h"},  {5, 6, 1006, 1, "camera_dummy_06", "KOTTO_00_06h"},
    {6, 7, 1004, 1, "camera_dummy_04", "KOTTO_00_04h"},  {7, 8, 1005, 1, "camera_dummy_05", "KOTTO_00_05h"},
    {8, 9, 1014, 2, "camera_dummy_08", "KOTTO_01_13h"},  {9, 10, 1002, 1, "camera_dummy_01", "KOTTO_00_01h"},
    {10, 11, 1013, 2, "camera_dummy_11", "KOTTO_01_12h"}, {11, 12, 1011, 2, "camera_dummy_12", "KOTTO_01_10h"}};

}  // namespace

SurveyCameraDataManager* SurveyCameraDataManager::GetInstance()
{
    return System::SingletonPtr<SurveyCameraDataManager>::GetInstance();
}

const SurveyCameraRecord& SurveyCameraDataManager::GetCamera(int32_t index)
{
    return kCameras[index >= 0 && index < kRecordCount ? index : 0];
}

const SurveyCameraRecord& SurveyCameraDataManager::FindCamera(int32_t id)
{
    for (const SurveyCameraRecord& record : kCameras)
        if (record.id == id)
            return record;
    return kCameras[0];
}

}  // namespace Layout
