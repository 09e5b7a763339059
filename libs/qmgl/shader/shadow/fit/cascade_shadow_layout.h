// How the cascades of a parallel-light mapper share one atlas texture:
// the grid for n visible cascades, each cascade's inner rectangle (its tile
// less a one-texel border) and the UV transform that maps the cascade's
// 0-1 coordinates into its tile.
//
// Pure functions; any thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/shader/shadow/fit/cascade_shadow_fit.h"
#include "qmgl/shader/shadow/shadow_target_rules.h"

namespace qmgl {

// The rectangle of a cascade without casters (and of any tile too small to
// keep a border): one texel that is never drawn.
constexpr S_SHADOW_RECT kEmptyCascadeRect = {0, 0, 1, 1};

struct S_CASCADE_GRID {
    int32_t columns;
    int32_t rows;
};
// Columns x rows for n tiles in a W x H atlas: side by side along the longer
// side for 2 and 3, for 4 the layout that gives the largest square tile.
S_CASCADE_GRID CascadeAtlasGrid(uint32_t tileCount, int32_t width, int32_t height);

// The inner rectangle of tile `index` of the grid; a tile narrower or
// shorter than 3 texels gives kEmptyCascadeRect instead of a negative size.
S_SHADOW_RECT CascadeTileRect(const S_CASCADE_GRID& grid, int32_t width, int32_t height, int32_t index);

// Lays out the visible cascades (bits of visibleMask below cascadeCount) in
// the order of their rank; the others get kEmptyCascadeRect. False (rects
// untouched) for an atlas without a size.
bool LayoutCascadeAtlas(int32_t width, int32_t height, uint32_t cascadeCount, uint32_t visibleMask,
                        S_SHADOW_RECT* rects);

// {(w + 2) / W, (h + 2) / H, (x - 1 + c) / W, (y - 1 + c) / H}, c = 0.5 only
// when half-texel offsets are wanted.
Math::Vector4 CascadeUvTransform(const S_SHADOW_RECT& rect, int32_t width, int32_t height, bool halfTexel);

}  // namespace qmgl
