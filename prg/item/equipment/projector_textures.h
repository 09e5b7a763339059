// The textures the hand lights project: the texture list of the common load
// set 476 (its texture file "RES:/texture/common/common.g1t"), or of the
// nearest parent that has one. Each light samples one entry of it (the
// flash light 0, the spiritual light 4); the weather's rain draws with the
// same list.
//
// Thread rules: update thread (the load-set manager's lookups).
#pragma once
#include <cstdint>

namespace qmgl {
class CTextureSet;
}

namespace Item {

// The common load set, instance 0, that carries the projected textures.
constexpr int32_t kProjectorTextureLoadSet = 476;

// Null while the set is not loaded or its texture file is not set up: the
// lights then shine without a projected texture. Not const: the weather
// keeps it as its rain textures.
qmgl::CTextureSet* FindProjectorTextureList();

// The size of entry `index` of the list. False, the outputs untouched, for
// a null list, an index past it, an empty slot or a texture without area:
// no projector matrix can be made for it.
bool GetProjectorTextureSize(const qmgl::CTextureSet* list, int32_t index, uint32_t* width, uint32_t* height);

}  // namespace Item
