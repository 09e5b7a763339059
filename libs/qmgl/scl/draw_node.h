// How the layout renderer walks a pane tree: every pane is a draw node that
// draws itself and then its subtree.
//
// Thread rules: called on the thread that draws the layout (the owner of
// the draw list the context belongs to).
#pragma once

namespace qmgl::scl {

class CLayoutRenderer;

class IDrawNode {
public:
    // Draws this node, then its children in order; false stops the walk.
    virtual bool DrawTree(CLayoutRenderer* context, bool flag) = 0;
    // Draws this node alone (submits its draw items).
    virtual bool Draw(CLayoutRenderer* context, bool flag) = 0;
    virtual ~IDrawNode() = default;
};

}  // namespace qmgl::scl
