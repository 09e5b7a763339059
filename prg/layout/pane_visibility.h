// Showing or hiding a pane that a layout may lack: a null pane (a layout
// built without it) is left alone.
//
// Thread rules: the layout's thread.
#pragma once

namespace qmgl::scl {
class CPane;
}

namespace Layout {

void ShowPaneIfAny(qmgl::scl::CPane* pane, bool visible);

}  // namespace Layout
