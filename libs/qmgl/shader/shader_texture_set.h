// What a draw tells a shader about its textures: the texture-set
// description, copied whole into the shader by SetTextureSet.
#pragma once
#include <cstdint>

namespace qmgl {

// Elements a description holds.
constexpr uint32_t kTextureSetElements = 16;

struct S_TEXTURE_SET_ELEMENT {
    uint16_t resourceIndex;  // into the bound texture set
    uint16_t texCoordSet;
    uint16_t firstBinding;   // binding id of the first kind
    uint16_t secondBinding;  // of the second kind; element 0's is also its format code
    int16_t layoutA;
    int16_t layoutB;
};
static_assert(sizeof(S_TEXTURE_SET_ELEMENT) == 12, "texture-set elements are 12 bytes");

struct S_TEXTURE_SET_DESC {
    uint16_t elementCount;  // at most 16
    uint16_t stageCount;    // elements 0 .. s-1 are stages; the rest bind through binding ids
    int16_t specialMap;     // index of the special-map element; -1 none
    uint16_t reserved;
    S_TEXTURE_SET_ELEMENT elements[kTextureSetElements];
};
static_assert(sizeof(S_TEXTURE_SET_DESC) == 200, "a texture-set description is 200 bytes");

}  // namespace qmgl
