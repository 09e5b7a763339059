// Layout::MainFinderLayout, as far as the target circles use it: the HUD
// layout's instance and the creators of the marker panes a circle's HUD
// object is built on. The markers are instances of template panes placed
// under "target_parts"; until the Finder HUD exists the creators answer the
// panes set here (null: no marker).
//
// Update thread.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"

namespace qmgl::scl {
class CPane;
}

namespace Layout {

class MainFinderLayout : public LayoutBase {
public:
    explicit MainFinderLayout(LayoutInstance* instance) : LayoutBase(instance) {}

    // "target_all", "main_lock_marker", "slow_marker".
    qmgl::scl::CPane* CreateTargetMarker() { return Count(targetMarker); }
    qmgl::scl::CPane* CreateMainLockMarker() { return Count(mainLockMarker); }
    qmgl::scl::CPane* CreateSlowMarker() { return Count(slowMarker); }

    // The states of the film and lens parts: the Finder switches film only
    // while the film part is in state 1, and lenses while the lens part is
    // in state 2.
    int32_t filmPartState = 0;
    int32_t lensPartState = 0;

    qmgl::scl::CPane* targetMarker = nullptr;
    qmgl::scl::CPane* mainLockMarker = nullptr;
    qmgl::scl::CPane* slowMarker = nullptr;
    int32_t markersCreated = 0;

private:
    qmgl::scl::CPane* Count(qmgl::scl::CPane* pane)
    {
        ++markersCreated;
        return pane;
    }
};

}  // namespace Layout
