// What panes see of the layout renderer while they draw: the submit of one
// draw item (with the geometry builder that writes its vertices, or null).
// The renderer appends the item to its current draw list; in deferred mode
// it replaces the item (and, when asked and the builder is ready, the
// builder) by snapshots in the frame arena. It answers false when the list
// is full or the arena cannot take the snapshot; a pane stops drawing then.
//
// Thread rules: called on the thread that draws the layout.
#pragma once
#include <cstdint>

namespace qmgl::scl {

class IDrawItem;
class IQuadGeometry;

class CLayoutRenderer {
public:
    // `renderSideCopy`: the builder is copied too (the pane's flag 0x80).
    // `maskNumber`, when not null, receives the mask number given to the item.
    virtual bool AddQuad(IQuadGeometry* geometry, IDrawItem* item, bool renderSideCopy, int32_t* maskNumber) = 0;

protected:
    CLayoutRenderer() = default;
    ~CLayoutRenderer() = default;
    CLayoutRenderer(const CLayoutRenderer&) = default;
    CLayoutRenderer& operator=(const CLayoutRenderer&) = default;
};

}  // namespace qmgl::scl
