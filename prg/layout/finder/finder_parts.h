// Layout::LayoutFinderParts, the plain base of some Finder parts, and what
// every Finder part shares: the allocation tag of the parts, the mission
// kinds that change which parts exist, the root-pane lookup in the Finder
// layout, and the animation moves every part makes on its whole-layout
// handles: forwards from the first frame, backwards from the last, and the
// stop that leaves the current animation where it is.
//
// Thread rules: the update thread.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"
#include "layout/object/layout_panes.h"
#include "qmgl/core/allocation_tag.h"

namespace Layout {

// The layout data arena's tag for Finder parts.
inline constexpr qmgl::S_ALLOCATION_TAG kFinderPartTag = {48, 0};
// The hide mode: the guest character's Finder, with the hide gauge and
// without the regular parts.
inline constexpr int32_t kFinderHideMissionKind = 3;
// The two-lens missions: two fixed lens modes and no spirit gauge.
inline constexpr int32_t kFinderTwoLensMissionKind = 1;
// The Finder customisation part that shows the lens icons and the lens
// cost marker.
inline constexpr int32_t kFinderLensPart = 0;

class LayoutFinderParts : public LayoutParts {
public:
    explicit LayoutFinderParts(LayoutInstance* instance) : LayoutParts(instance) {}
};

// The layout manager's mission kind at the moment of use (0 without one).
int32_t GetFinderMissionKind();

// Kind 0: the whole Finder layout.
inline void SetupFinderHandle(LayoutObject* handle, LayoutInstance* instance)
{
    handle->Setup(instance, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr);
}
inline void StopFinderHandle(LayoutObject* handle) { handle->SetAnimationFrame(-1); }
// Stops the handle, then plays `name` forwards (or backwards from its end).
inline void RestartFinderAnimation(LayoutObject* handle, const char* name, bool forwards)
{
    StopFinderHandle(handle);
    handle->PlayAnimation(name, forwards ? 1.0f : -1.0f, true);
}

}  // namespace Layout
