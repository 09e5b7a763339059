// Where a pane lies on the render target: its rectangle (size and origin
// byte) through its world matrix and the target's view-projection, as a
// pixel rectangle and as the four corners' texture coordinates on the
// target. The blur and filter panes hand both to their items.
#pragma once
#include "qmgl/scl/draw/blur_draw_items.h"
#include "qmgl/scl/geometry/geometry_writer.h"
#include "qmgl/scl/render/layout_renderer.h"

namespace qmgl::scl {

class CPane;

// Corners top-left, top-right, bottom-left, bottom-right; the rectangle is
// the rounded bounds of the four. A target without a size gives corners 0.
void ComputeScreenRect(const CPane& pane, const S_DRAW_TARGET& target, S_PIXEL_RECT* rect,
                       S_TEXCOORD corners[kQuadCorners]);

}  // namespace qmgl::scl
