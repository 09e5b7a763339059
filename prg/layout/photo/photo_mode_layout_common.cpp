#include "layout/photo/photo_mode_layout_common.h"

#include "layout/resource/layout_data_resource.h"

namespace Layout {

void StepPhotoModeLayout(const LayoutInstance* instance)
{
    if (instance != nullptr)
        instance->AdvanceFrame();
}

}  // namespace Layout
