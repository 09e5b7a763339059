// Layout::MainFinderLayout, as far as the Finder uses it: the HUD layout's
// instance, the creators of the marker panes a circle's HUD object is built
// on, and the frame's HUD record. The markers are instances of template
// panes placed under "target_parts"; until the Finder HUD exists the
// creators answer the panes set here (null: no marker), and the record,
// visibility, reset and clear are only kept and counted.
//
// Update thread.
#pragma once
#include <cstdint>

#include "layout/finder_hud_record.h"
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

    // The frame's record, the HUD's visibility, its reset and the clear of
    // its state value.
    void SetHudRecord(const FinderHudRecord& record)
    {
        hudRecord = record;
        ++hudRecords;
    }
    void SetHudVisible(bool visible) { hudVisible = visible; }
    void Reset() { ++resets; }
    void Clear() { stateValue = 0; }

    FinderHudRecord hudRecord;
    int32_t hudRecords = 0;
    bool hudVisible = false;
    int32_t resets = 0;
    int32_t stateValue = 0;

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

// The Finder layout's display mode (0..3; 4 or more keeps the current one),
// which the HUD compares with its own every frame.
void SetFinderDisplayMode(int32_t mode);
int32_t GetFinderDisplayMode();

// The kind-3 Finder's HUD layout, registered while it is loaded (null: none).
MainFinderLayout* GetKind3FinderLayout();
void SetKind3FinderLayout(MainFinderLayout* layout);

}  // namespace Layout
