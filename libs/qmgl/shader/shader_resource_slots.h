// The marker of a shader's resource slot that nothing was assigned to since
// the last texture set (distinct from null, which unbinds the slot).
#pragma once

namespace qmgl {

struct S_TEXTURE;

const S_TEXTURE* UnassignedResourceSlot();

}  // namespace qmgl
