#include "qmgl/shader/shadow/fit/cascade_shadow_layout.h"

#include <algorithm>

namespace qmgl {

S_CASCADE_GRID CascadeAtlasGrid(uint32_t tileCount, int32_t width, int32_t height)
{
    switch (tileCount) {
    case 2:
        return height < width ? S_CASCADE_GRID{2, 1} : S_CASCADE_GRID{1, 2};
    case 3:
        return height < width ? S_CASCADE_GRID{3, 1} : S_CASCADE_GRID{1, 3};
    case 4: {
        // The side of the largest square tile each layout allows.
        const int32_t row = std::min(width / 4, height);
        const int32_t column = std::min(width, height / 4);
        const int32_t square = std::min(width / 2, height / 2);
        if (column < row && square < row)
            return {4, 1};
        if (row >= column || square >= column)
            return {2, 2};
        return {1, 4};
    }
    default:
        return {1, 1};
    }
}

S_SHADOW_RECT CascadeTileRect(const S_CASCADE_GRID& grid, int32_t width, int32_t height, int32_t index)
{
    const int32_t tileWidth = width / grid.columns;
    const int32_t tileHeight = height / grid.rows;
    // A tile too small for its border would give a negative scissor and viewport.
    if (tileWidth < kMinShadowTargetTexels || tileHeight < kMinShadowTargetTexels)
        return kEmptyCascadeRect;
    const int32_t column = index % grid.columns;
    const int32_t row = index / grid.columns;
    return {1 + column * tileWidth, 1 + row * tileHeight, tileWidth - 2, tileHeight - 2};
}

bool LayoutCascadeAtlas(int32_t width, int32_t height, uint32_t cascadeCount, uint32_t visibleMask,
                        S_SHADOW_RECT* rects)
{
    if (width <= 0 || height <= 0)
        return false;
    cascadeCount = std::min(cascadeCount, kMaxShadowCascades);
    uint32_t visible = 0;
    for (uint32_t i = 0; i < cascadeCount; ++i)
        visible += (visibleMask >> i) & 1u;
    const S_CASCADE_GRID grid = CascadeAtlasGrid(visible, width, height);
    int32_t rank = 0;
    for (uint32_t i = 0; i < cascadeCount; ++i)
        rects[i] = ((visibleMask >> i) & 1u) != 0 ? CascadeTileRect(grid, width, height, rank++) : kEmptyCascadeRect;
    return true;
}

Math::Vector4 CascadeUvTransform(const S_SHADOW_RECT& rect, int32_t width, int32_t height, bool halfTexel)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float c = halfTexel ? 0.5f : 0.0f;
    return {static_cast<float>(rect.w + 2) / w, static_cast<float>(rect.h + 2) / h,
            (static_cast<float>(rect.x - 1) + c) / w, (static_cast<float>(rect.y - 1) + c) / h};
}

}  // namespace qmgl
