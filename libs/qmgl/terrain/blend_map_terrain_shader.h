// qmgl::CBlendMapTerrainShader: the engine shader the terrain's colour
// passes draw with. What it holds so far is what binding it to a terrain
// needs: the terrain renderer interface (with the interface's own bodies),
// its terrain kind (compared with the terrain's description) and
// its variation keys, the 4-byte entries of the file's variation table read
// as little-endian words.
//
// Thread rules: the render thread only, like every shader.
#pragma once
#include <cstdint>

#include "qmgl/shader/shader.h"
#include "qmgl/terrain/terrain_renderer.h"

namespace qmgl {

// The key of a variation index that the shader does not have.
constexpr uint32_t kNoTerrainVariationKey = 0xFFFFFFFFu;

class CBlendMapTerrainShader : public CShader, public ITerrainRenderer {
public:
    // The kind CTerrainData::SetShader compares with the low four bits of
    // the terrain description's shader-kind byte.
    virtual int32_t GetTerrainKind() const { return 0; }

    uint32_t GetVariationCount() const;
    // kNoTerrainVariationKey for an index outside the table.
    uint32_t GetVariationKey(int32_t index) const;
    // The first index whose key equals `key`, or -1.
    int32_t FindVariationKey(uint32_t key) const;
};

}  // namespace qmgl
