#include "qmgl/scl/resource/sprite_sheet.h"

#include <cstring>

#include "qmgl/scl/resource/texture_part.h"

namespace qmgl::scl {

CTexturePart* CreateSpriteSheet(IMemoryAllocator* allocator, const char* name, CTextureObject* texture,
                                const uint32_t groupA[4], const uint32_t groupB[4])
{
    if (allocator == nullptr || texture == nullptr || groupA == nullptr || groupB == nullptr)
        return nullptr;
    // The words are the floats' bits: A holds corners 0 and 1, B corners 2 and 3.
    float corners[8];
    std::memcpy(corners, groupA, sizeof(float) * 4);
    std::memcpy(corners + 4, groupB, sizeof(float) * 4);
    return CTexturePart::Create(allocator, name, texture, corners);
}

}  // namespace qmgl::scl
