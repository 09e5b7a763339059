// The stencil states of layout masks, shared by the layout renderer and the
// layout compositor: mask number n is stencil bit n (0-7), so at most eight
// masks can be told apart in one target.
#pragma once
#include <cstdint>

namespace qmgl {
class CGraphicsDevice;
}

namespace qmgl::scl {

inline constexpr int32_t kLayoutMaskBits = 8;

// The states that make the next quads write stencil bit `bit` (no colour,
// no depth); false, nothing recorded, for a bit outside 0-7.
bool RecordMaskWriteStates(CGraphicsDevice* device, int32_t bit);
// The states that draw only where stencil bit `bit` is set (`inside`) or
// clear (not `inside`); false, nothing recorded, for a bit outside 0-7.
bool RecordMaskTestStates(CGraphicsDevice* device, int32_t bit, bool inside);

}  // namespace qmgl::scl
