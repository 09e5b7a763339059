// Layout::MainFinderLayout, as far as the Finder uses it: the HUD layout's
// instance, the creators of the marker panes a circle's HUD object is built
// on, and the frame's HUD record. The markers are instances of template
// panes placed under "target_parts" (InstantiateMarker). Until the Finder
// HUD parts exist the record, visibility, reset and clear are only kept and
// counted, and a layout without an instance answers the marker panes set
// here (null: no marker).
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

    // The root of a free instance of "target_all", "main_lock_marker",
    // "slow_marker", "sub_target_all" or "sub_lock_marker" under
    // "target_parts"; null when none could be made.
    qmgl::scl::CPane* CreateTargetMarker() { return Count(targetMarker, "target_all"); }
    qmgl::scl::CPane* CreateMainLockMarker() { return Count(mainLockMarker, "main_lock_marker"); }
    qmgl::scl::CPane* CreateSlowMarker() { return Count(slowMarker, "slow_marker"); }
    qmgl::scl::CPane* CreateSubTargetMarker() { return CreateMarker("sub_target_all", 0); }
    qmgl::scl::CPane* CreateSubLockMarker() { return CreateMarker("sub_lock_marker", 0); }
    qmgl::scl::CPane* CreateMarker(const char* templateName, int32_t firstIndex);
    // Instance n of the template for the lowest n from `firstIndex`: a
    // released one (its root-null has no parent) is put back under the
    // parent, else the first missing index is cloned.
    qmgl::scl::CPane* InstantiateMarker(const char* parentName, const char* templateName, int32_t firstIndex);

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
    qmgl::scl::CPane* Count(qmgl::scl::CPane* pane, const char* templateName)
    {
        ++markersCreated;
        return GetLayoutInstance() != nullptr ? CreateMarker(templateName, 0) : pane;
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
