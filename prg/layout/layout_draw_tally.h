// What the frames' layouts handed the layout renderer, counted by the kind
// of draw node each pane made: plain quads (pictures, window parts), text
// boxes, mask quads, blurs, effect pictures, lines, meshes (cylinders and
// mesh panes), laid-out texts, screen filters, render-target groups and
// canvas command lists. The `--stats` figures print it, so a route shows
// which pane kinds its screens drew.
//
// Thread rules: counted on the render thread as each list closes; read from
// any thread (relaxed counts).
#pragma once
#include <cstdint>

namespace qmgl::scl {
class CLayoutDrawList;
}

namespace Layout {

enum class DrawNodeKind : uint32_t {
    kQuad,
    kTextBox,
    kMask,
    kBlur,
    kEffectPicture,
    kLine,
    kMesh,
    kText,
    kScreenFilter,
    kRenderTarget,
    kCanvas,
    kCount,
};

// Adds every node of a closed draw list to the counts.
void TallyDrawList(const qmgl::scl::CLayoutDrawList& list);
uint64_t GetDrawnNodes(DrawNodeKind kind);
// The kind's name in the figures ("blur", "text box", ...).
const char* DrawNodeKindName(DrawNodeKind kind);

}  // namespace Layout
