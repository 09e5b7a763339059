// Finding and showing the panes of a layout instance that may lack them: a
// missing instance, scene, name or pane answers null, and a null pane is
// left alone.
//
// Thread rules: the layout's thread.
#pragma once

namespace qmgl::scl {
class CPane;
}

namespace Layout {

class LayoutInstance;

qmgl::scl::CPane* FindLayoutPane(const LayoutInstance* instance, const char* name);
void ShowPaneIfAny(qmgl::scl::CPane* pane, bool visible);

}  // namespace Layout
