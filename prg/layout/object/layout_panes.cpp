#include "layout/object/layout_panes.h"

#include "layout/resource/layout_data_resource.h"
#include "layout/layout_manager.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"

namespace Layout {

qmgl::scl::CPane* FindLayoutPane(const LayoutInstance* instance, const char* name)
{
    const qmgl::scl::CLayout* layout = instance != nullptr ? instance->GetLayout() : nullptr;
    return layout != nullptr && name != nullptr ? layout->FindPane(name) : nullptr;
}

void ShowPaneIfAny(qmgl::scl::CPane* pane, bool visible)
{
    if (pane != nullptr)
        pane->SetVisible(visible);
}

}  // namespace Layout
