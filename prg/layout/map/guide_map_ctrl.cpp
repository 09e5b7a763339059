#include "layout/map/guide_map_ctrl.h"

#include "system/singleton_ptr.h"
#include "layout/layout_manager.h"
#include "layout/map/sub_screen_map_manager.h"

namespace Layout {
namespace {

// The kinds in request order, handed one by one to `take`; the map number
// is read once and the entry count before each entry.
template <class Take>
void ForEachGuideMapKind(Take take)
{
    const Map::SubScreenMapManager& map = Map::SubScreenMapManager::GetInstance();
    const int32_t shown = map.GetMapStageId();
    take(SubScreenGuideMapCtrl::kBackgroundKind);
    for (int32_t entry = 0; entry < map.GetMapTable().count; ++entry) {
        const int32_t kind = map.GetMapLayoutKind(shown, entry);
        if (kind != -1)
            take(kind);
    }
    take(SubScreenGuideMapCtrl::kFrameKind);
}

}  // namespace

GuideMapCtrl* SubScreenGuideMapCtrl::GetInstance()
{
    return System::SingletonPtr<SubScreenGuideMapCtrl>::Holder().Get();
}

void SubScreenGuideMapCtrl::RequestLayouts()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    if (manager != nullptr)
        ForEachGuideMapKind([manager](int32_t kind) { manager->RequestLoad(kind, false); });
}

void SubScreenGuideMapCtrl::ReleaseLayouts()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    if (manager != nullptr)
        ForEachGuideMapKind([manager](int32_t kind) { manager->RequestUnload(kind); });
}

}  // namespace Layout
