#include "layout/finder/finder_parts.h"

#include "layout/resource/layout_data_resource.h"
#include "layout/layout_manager.h"
#include "qmgl/scl/layout.h"

namespace Layout {

int32_t GetFinderMissionKind()
{
    const LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetMissionKind() : 0;
}

}  // namespace Layout
