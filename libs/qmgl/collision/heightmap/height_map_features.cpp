// The height map's feature geometry: a feature code of a terrain contact
// turned back into the points of its cell.
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/heightmap/height_map_query.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/shape/collision_lines.h"

namespace qmgl {

int CCollisionHeightMap::GetFeaturePoints(Math::Vector4 points[4], uint16_t* /*indices*/, Math::Vector4* normal,
                                          float* radius, uint64_t code) const
{
    *radius = 0.0f;
    if (resource == nullptr)
        return 0;
    S_HEIGHTMAP_CELL_WALKER walker;
    walker.cellIndex = (code >> kTerrainCellShift) & kTerrainCellMask;
    walker.selector = static_cast<int32_t>((code >> kTerrainTriangleShift) & kTerrainTriangleMask);
    // A code that no contact of this map wrote could name a cell past the
    // samples: answer no points rather than read beyond them.
    const uint64_t cells = static_cast<uint64_t>(resource->CellsX()) * static_cast<uint64_t>(resource->CellsZ());
    if (walker.cellIndex >= cells)
        return 0;
    resource->GetTriangleByIndex(&walker);
    for (int n = 0; n < 4; ++n)
        points[n] = walker.corners[n];
    *normal = Math::Vector4{walker.plane.plane.x, walker.plane.plane.y, walker.plane.plane.z, 0.0f};
    return 4;
}

}  // namespace qmgl
