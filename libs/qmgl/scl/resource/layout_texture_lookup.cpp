#include "qmgl/scl/resource/layout_texture_lookup.h"

#include <cstring>

#include "qmgl/scl/layout.h"
#include "qmgl/scl/resource/resource_value.h"
#include "qmgl/scl/resource/texture_part.h"

namespace qmgl::scl {

CTextureObject* LookUpLayoutTexture(const CLayout* layout, const S_RESOURCE_VALUE* value)
{
    if (value == nullptr || layout == nullptr || layout->GetResourceCount() == 0)
        return nullptr;
    return layout->GetResourceTexture(value, true);
}

void MapAtlasCorners(const S_RESOURCE_VALUE* value, float texCoords[4][2])
{
    const CTexturePart* part = value != nullptr ? value->AsTexturePart() : nullptr;
    if (part == nullptr)
        return;
    S_TEXCOORD topLeft{};
    S_TEXCOORD bottomRight{};
    part->MapTexCoord(&topLeft, S_TEXCOORD{texCoords[0][0], texCoords[0][1]});
    part->MapTexCoord(&bottomRight, S_TEXCOORD{texCoords[3][0], texCoords[3][1]});
    const float pairs[4][2] = {{topLeft.u, topLeft.v},
                               {bottomRight.u, topLeft.v},
                               {topLeft.u, bottomRight.v},
                               {bottomRight.u, bottomRight.v}};
    std::memcpy(texCoords, pairs, sizeof(pairs));
}

}  // namespace qmgl::scl
