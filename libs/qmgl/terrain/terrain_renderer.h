// qmgl::ITerrainRenderer: what a terrain draw tells the shader it draws
// with, patch by patch and range by range (CTerrainData::DrawPatches). The
// terrain shaders implement it as their second base; the interface's own
// bodies do nothing and accept every range.
//
// Thread rules: the render thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

class CGraphicsDevice;
class CTextureSet;
struct S_TERRAIN_DESC;
struct S_TERRAIN_DRAW_RANGE;
struct S_TERRAIN_LAYER;
struct S_TERRAIN_LAYER_EX;
struct S_TERRAIN_PATCH_PARAM;

// Draw modes: which run of draw ranges each patch draws.
enum TerrainDrawMode : uint32_t {
    kTerrainDrawMain = 0,          // the full kind's main pass: becomes 6, 7 or 8 per patch
    kTerrainDrawScreenBuffer = 1,  // the detail group
    kTerrainDrawShadow = 2,        // the base range
    kTerrainDrawSimple = 3,        // the simple kind's main pass
    kTerrainDrawBase = 4,          // the base range
    kTerrainDrawMask = 5,          // the base range
    kTerrainDrawZonesAB = 6,
    kTerrainDrawZoneC = 7,
    kTerrainDrawByZone = 8,
};

// Begin and BeginPass carry the word "Terrain": the shaders that implement
// the interface have their own Begin and BeginPass with other signatures.
class ITerrainRenderer {
public:
    virtual void BeginTerrain() {}
    virtual void BeginTerrainPass(CGraphicsDevice*, uint32_t /*mode*/, int32_t /*pass*/) {}
    virtual void SetDescription(const S_TERRAIN_DESC&) {}
    // Each may be null; the draw ends with all three null.
    virtual void SetLayers(CTextureSet*, const S_TERRAIN_LAYER*, const S_TERRAIN_LAYER_EX*) {}
    virtual void SetPatch(const S_TERRAIN_PATCH_PARAM&, const Math::Matrix44& /*world*/, float /*drawConstant*/,
                          float /*nearDistance*/)
    {
    }
    virtual void SetMorph(const Math::Vector4& /*plane*/, uint32_t /*level*/) {}
    virtual void SetDrawRange(const S_TERRAIN_DRAW_RANGE&, const S_TERRAIN_PATCH_PARAM&) {}
    // `position` counts the ranges of the patch's run from 0; false skips
    // the range's draw.
    virtual bool BeginDrawRange(CGraphicsDevice*, const S_TERRAIN_DRAW_RANGE&, uint32_t /*position*/)
    {
        return true;
    }
    virtual void EndDrawRange(CGraphicsDevice*) {}

protected:
    ~ITerrainRenderer() = default;
};

}  // namespace qmgl
