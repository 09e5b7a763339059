#include "layout/pane_visibility.h"

#include "qmgl/scl/pane/pane.h"

namespace Layout {

void ShowPaneIfAny(qmgl::scl::CPane* pane, bool visible)
{
    if (pane != nullptr)
        pane->SetVisible(visible);
}

}  // namespace Layout
