// Layout::LayoutFinderParts, the plain base of some Finder parts, and the
// animation moves every Finder part makes on its whole-layout handles:
// forwards from the first frame, backwards from the last, and the stop that
// leaves the current animation where it is.
//
// Thread rules: the update thread.
#pragma once
#include "layout/layout_base.h"
#include "layout/layout_object.h"

namespace Layout {

class LayoutFinderParts : public LayoutParts {
public:
    explicit LayoutFinderParts(LayoutInstance* instance) : LayoutParts(instance) {}
};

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
