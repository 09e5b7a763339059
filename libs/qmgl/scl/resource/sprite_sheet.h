// Sprite sheets: the texture parts a texture list's sheet records make. A
// record carries two groups of four 32-bit words, each word a float: group
// A the (u, v) of corners 0 and 1, group B those of corners 2 and 3, in the
// texture's normalised coordinates (the default groups, A (0, 0, 1, 0) and
// B (0, 1, 1, 1), are the unit square: the whole texture).
//
// Thread rules: the thread that builds the layout; plain counts.
#pragma once
#include <cstdint>

namespace qmgl {
class CTextureObject;
class IMemoryAllocator;
}  // namespace qmgl

namespace qmgl::scl {

class CTexturePart;

// A sprite sheet named `name` on `texture` (which gains one count) from
// `allocator`, with one count; null without an allocator or a texture, for
// a degenerate rectangle (CTexturePart::Create) or a failed allocation.
CTexturePart* CreateSpriteSheet(IMemoryAllocator* allocator, const char* name, CTextureObject* texture,
                                const uint32_t groupA[4], const uint32_t groupB[4]);

}  // namespace qmgl::scl
