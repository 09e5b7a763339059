// qmgl::CBlendMapTerrainShader: the engine shader the terrain's colour
// passes draw with. What it holds so far is what binding it to a terrain
// needs: the terrain renderer interface (with the interface's own bodies),
// its terrain kind (compared with the terrain's description) and
// its variation keys, the 4-byte entries of the file's variation table read
// as little-endian words.
//
// The terrain texture slots hold, for one draw, what the terrain hands the
// shader (each slot keeps one reference); the draw empties them again.
//
// Thread rules: the render thread only, like every shader.
#pragma once
#include <cstdint>

#include "qmgl/shader/shader.h"
#include "qmgl/terrain/terrain_renderer.h"

namespace qmgl {

// The key of a variation index that the shader does not have.
constexpr uint32_t kNoTerrainVariationKey = 0xFFFFFFFFu;

// The terrain texture slots.
enum TerrainTextureSlot : uint32_t {
    kTerrainSlotLayerPack = 0,
    kTerrainSlotPackA = 1,
    kTerrainSlotPackB = 2,
    kTerrainSlotCaller0 = 3,  // caller textures 0-3 in slots 3-6
    kTerrainSlotPackC = 7,
    kTerrainTextureSlots = 8,
};
constexpr uint32_t kTerrainCallerTextures = 4;

class CBlendMapTerrainShader : public CShader, public ITerrainRenderer {
public:
    ~CBlendMapTerrainShader() override;

    // Reference-counted replace; slots outside the table are ignored.
    void SetTerrainTexture(uint32_t slot, CResource* texture);
    CResource* GetTerrainTexture(uint32_t slot) const
    {
        return slot < kTerrainTextureSlots ? m_terrainTextures[slot] : nullptr;
    }
    // The depth offset the screen-buffer pass draws with (0: none); the
    // offset view-projection is derived from it.
    void SetDepthOffset(float offset) { m_depthOffset = offset; }
    float GetDepthOffset() const { return m_depthOffset; }

    // The kind CTerrainData::SetShader compares with the low four bits of
    // the terrain description's shader-kind byte.
    virtual int32_t GetTerrainKind() const { return 0; }

    uint32_t GetVariationCount() const;
    // kNoTerrainVariationKey for an index outside the table.
    uint32_t GetVariationKey(int32_t index) const;
    // The first index whose key equals `key`, or -1.
    int32_t FindVariationKey(uint32_t key) const;

private:
    CResource* m_terrainTextures[kTerrainTextureSlots] = {};
    float m_depthOffset = 0.0f;
};

}  // namespace qmgl
