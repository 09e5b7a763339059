#include "layout/screen_data/inventory_subtitle_data_manager.h"

#include "system/singleton_ptr.h"

namespace Layout {
namespace {

constexpr SubtitleLine kLines168[] = {{4005, 10}, {-1, 0}};
constexpr SubtitleLine kLines169[] = {{4007, 10}, {-1, 0}};
constexpr SubtitleLine kLines170[] = {{4009, 10}, {-1, 0}};
constexpr SubtitleLine kLines171[] = {{4011, 10}, {-1, 0}};
constexpr SubtitleLine kLines172[] = {{4001, 10}, {-1, 0}};
constexpr SubtitleLine kLines173[] = {{4003, 10}, {-1, 0}};

constexpr SubtitleRecord kRecordings[InventorySubtitleDataManager::kRecordCount] = {
    {168, 820, kLines168}, {169, 821, kLines169}, {170, 822, kLines170},
    {171, 823, kLines171}, {172, 824, kLines172}, {173, 825, kLines173}};

}  // namespace

InventorySubtitleDataManager* InventorySubtitleDataManager::GetInstance()
{
    return System::SingletonPtr<InventorySubtitleDataManager>::GetInstance();
}

const SubtitleRecord& InventorySubtitleDataManager::FindSubtitle(int32_t itemId)
{
    for (const SubtitleRecord& record : kRecordings)
        if (record.itemId == itemId)
            return record;
    return kRecordings[0];
}

}  // namespace Layout
