// The animation instance kind that plays one animation resource on a set of
// panes (one pane, a group's panes, every pane of a layout or a list of
// named panes): Apply writes the current frame into each pane's tracks.
// CreateAnimationFor is how the layout makes instances; the package reader's
// instance kinds replace this one when they arrive.
//
// Thread rules: the layout's thread; plain counts.
#pragma once
#include <cstdint>

#include "qmgl/scl/animation/animation.h"
#include "qmgl/scl/container/scl_array.h"

namespace qmgl::scl {

class CAllocatorHolder;
class CAnimationData;
class CPane;

class CPaneSetAnimation final : public CAnimation {
public:
    CPaneSetAnimation(const LayoutArena* owner, int32_t ownerMode, CAllocatorHolder* holder,
                      CAnimationData* resource);
    ~CPaneSetAnimation() override;

    void Apply() override;
    // Takes a count on the pane; false when the list cannot take it.
    bool AddPane(CPane* pane);
    uint32_t GetPaneCount() const { return m_panes.GetCount(); }
    CPane* GetPane(uint32_t index) const { return *m_panes.At(index); }

private:
    prvt::S_SCL_ARRAY_EX<CPane*> m_panes;  // counted
};

// An instance of `resource` over `count` panes (null entries skipped), from
// `owner`, playing the resource's full range, with count 1. Null when the
// owner has no memory or a pane cannot be added.
CAnimation* CreateAnimationFor(LayoutArena* owner, CAllocatorHolder* holder, CAnimationData* resource,
                               CPane* const* panes, uint32_t count);

}  // namespace qmgl::scl
