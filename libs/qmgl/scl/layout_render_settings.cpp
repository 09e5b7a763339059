#include "qmgl/scl/layout_render_settings.h"

namespace qmgl::scl {

CLayoutRenderSettings& GetLayoutRenderSettings()
{
    static CLayoutRenderSettings settings;
    return settings;
}

}  // namespace qmgl::scl
