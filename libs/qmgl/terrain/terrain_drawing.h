// Which draw ranges a selected patch draws in each draw mode
// (TerrainDrawMode in terrain_renderer.h).
//
// Thread rules: none (a pure function).
#pragma once
#include <cstdint>

namespace qmgl {

struct S_TERRAIN_PATCH;

// The run [*first, *end) of draw-range indices that `patch` draws in `mode`
// with LOD `zone` (1-3; 0 without zones); false when the patch lacks a flag
// the mode needs or the run is empty. Mode 0 resolves to 6, 7 or 8 from the
// patch's zone-group flags.
bool TerrainRangeRun(const S_TERRAIN_PATCH& patch, uint32_t mode, uint32_t zone, uint32_t* first, uint32_t* end);

}  // namespace qmgl
