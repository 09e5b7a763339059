// How the layout renderer walks a pane tree: every pane draws itself (hands
// its draw items to the renderer) and then its subtree. What a pane hands
// over is an IDrawItem (draw_item.h).
//
// Thread rules: called on the thread that draws the layout (the owner of
// the draw list the context belongs to).
#pragma once

namespace qmgl::scl {

class CLayoutRenderer;

class IDrawTreeNode {
public:
    // Draws this node, then its children in order; false stops the walk.
    virtual bool DrawTree(CLayoutRenderer* context, bool flag) = 0;
    // Draws this node alone (submits its draw items).
    virtual bool Draw(CLayoutRenderer* context, bool flag) = 0;
    virtual ~IDrawTreeNode() = default;
};

}  // namespace qmgl::scl
