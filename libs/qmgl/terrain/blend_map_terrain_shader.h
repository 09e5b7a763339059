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

#include "qmgl/core/math/math_types.h"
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

class CShaderBindingTable;
struct S_CAMERA;
struct S_SHADER_PARAMETER_TABLE;
struct S_TEXTURE;

// The shader's own parameters, in their index order (kBlendMapTerrainParameters).
enum BlendMapTerrainParameter : int32_t {
    kTerrainParamScale = 0,       // "scale": per patch
    kTerrainParamMorphRange,      // "gMrpRng": the patch's morph plane
    kTerrainParamTexSize0,        // "texsize0": layer 0 (a, b), layer 1 (b, a)
    kTerrainParamTexSize1,        // "texsize1": layer 2 (a, b)
    kTerrainParamBlendMapSize,    // "bmsize": patch vector 2
    kTerrainParamClipToTarget,    // "clipToRTT"
    kTerrainParamSpec0,           // "spec0": the range's first layer's constant
    kTerrainParamSpec1,           // "spec1": the second layer's
    kTerrainParamTexSizeFar,      // "texsizeFar": patch vector 1
    kTerrainParamNormalL2V,       // "mNormalL2V": three rows
    kTerrainParamHeightmapScale,  // "heightmapScale": layers 0 and 1's extensions
    kBlendMapTerrainParameterCount,
};
extern const S_SHADER_PARAMETER_TABLE kBlendMapTerrainParameters;

// The draw textures of a range: T0-T2 the layers', T3 and T4 their second
// textures, T5 from pack A, T6 the caller's texture 0, T7 pack B, T8 pack C.
constexpr uint32_t kTerrainDrawTextures = 9;
// Where draw texture `texture` (0-7) binds for a variation of class
// `variationClass` (key & 0x7000): 1-7 an entry of the sequential texture
// inputs, 0 the secondary entry, -1 not bound. Files before version 0002
// order their inputs differently.
int32_t TerrainDrawTextureEntry(uint32_t texture, bool olderFile, uint32_t variationClass);
// The camera's view times its projection with the depth translation (row 3,
// column 2) moved by 2·offset·far·near / (far − near): subtracted when bit 1
// of the camera's flags is set, added otherwise. An offset of 0 or less, or
// a camera without depth range, gives the camera's plain view × projection.
Math::Matrix44 TerrainOffsetViewProjection(const S_CAMERA& camera, float offset);

// The last version word of a file that takes the older input order ("1000").
constexpr uint32_t kTerrainOlderFileVersion = 0x30303031;

// The option dimensions the binding-table build walks, besides the variations.
constexpr uint32_t kTerrainBuildDimensions[4] = {kOptionRenderState, kOptionSkinning, kOptionInputFormat,
                                                 kOptionTextureLayout};

class CBlendMapTerrainShader : public CShader, public ITerrainRenderer {
public:
    ~CBlendMapTerrainShader() override;

    // The own parameters the creation lays out (shader_creation.h).
    static const S_SHADER_PARAMETER_TABLE* GetParameterRange() { return &kBlendMapTerrainParameters; }

    // Reference-counted replace; slots outside the table are ignored.
    void SetTerrainTexture(uint32_t slot, CResource* texture);
    CResource* GetTerrainTexture(uint32_t slot) const
    {
        return slot < kTerrainTextureSlots ? m_terrainTextures[slot] : nullptr;
    }
    // The depth offset the screen-buffer pass draws with (0: none). Takes
    // the render context's view-projection as the plain one and derives the
    // offset one from the current view's camera (TerrainOffsetViewProjection).
    void SetDepthOffset(float offset);
    float GetDepthOffset() const { return m_depthOffset; }

    // The kind CTerrainData::SetShader compares with the low four bits of
    // the terrain description's shader-kind byte.
    virtual int32_t GetTerrainKind() const { return 0; }

    uint32_t GetVariationCount() const;
    // kNoTerrainVariationKey for an index outside the table.
    uint32_t GetVariationKey(int32_t index) const;
    // The first index whose key equals `key`, or -1.
    int32_t FindVariationKey(uint32_t key) const;
    // Selects variation `index` when it exists and is not current.
    void SelectVariationIfNew(int32_t index);

    // Fills `table` with the register placement every hull, domain and
    // geometry program agrees on, over every combination of the options
    // in kTerrainBuildDimensions and every variation of the class `choice`
    // (1: the variations of class 0x1000; 0: the others; keys above 0xFFFF
    // always). False for a null table or at the first placement that
    // conflicts; option 0 of every dimension and variation 0 are selected
    // again either way.
    bool BuildBindingTable(CShaderBindingTable* table, uint32_t choice);

    // --- the terrain renderer ------------------------------------------------------------
    void BeginTerrain() override { m_worldInverseValid = false; }
    // Mode 1 (the screen buffer) switches blending of target 0 and the alpha
    // test on, with blend word 0x111100 for all targets and alpha mode 4
    // against 0; mode 0 switches the alpha test off.
    void BeginTerrainPass(CGraphicsDevice* device, uint32_t mode, int32_t pass) override;
    // Matches the description's vertex input flags (no material colours)
    // and re-evaluates the input variant with no skinning.
    void SetDescription(const S_TERRAIN_DESC& description) override;
    void SetLayers(CTextureSet* pack, const S_TERRAIN_LAYER* layers, const S_TERRAIN_LAYER_EX* extensions) override;
    void SetPatch(const S_TERRAIN_PATCH_PARAM& parameters, const Math::Matrix44& world, float drawConstant,
                  float nearDistance) override;
    void SetMorph(const Math::Vector4& plane, uint32_t level) override;
    void SetDrawRange(const S_TERRAIN_DRAW_RANGE& range, const S_TERRAIN_PATCH_PARAM& parameters) override;
    // In mode 1 the first range of a run writes depth unblended, the others
    // blend and alpha-test over it without writing depth.
    bool BeginDrawRange(CGraphicsDevice* device, const S_TERRAIN_DRAW_RANGE& range, uint32_t position) override;

    // Binds the draw textures for the current variation's class, then sets
    // "texsize0", "texsize1" and "heightmapScale"; variations of the lit
    // classes (0x2000-0x4000) send the light lists moved into the terrain's
    // space (unless the lights are in world space); then applies as the base.
    void ApplyParameters() override;

    // Creates the two binding tables (variations of class 0x1000 in the
    // second) and fills them; a build that fails keeps its table. Later
    // variation selections refresh the program options at once.
    bool InitParameters() override;
    // State blocks are equal as the base finds them and with equal first words.
    bool IsStateBlockEqual(const void* a, const void* b) const override;
    // Moves the view's eye into the terrain's space (the inverse world of
    // the last patch; identity before the first), sends "mNormalL2V" and
    // saves the device states the passes change. End clears the pixel
    // stage's texture slots, puts the eye back, records back the states
    // that differ, puts the plain view-projection back, removes the render
    // context's binding table and forgets the draw textures.
    bool Begin() override;
    void End() override;
    // Mode 0 or 1: selects the base variation (key 0x10000000) and installs
    // that mode's binding table in the render context.
    void SelectBaseVariation(uint32_t mode);
    CShaderBindingTable* GetModeBindingTable(uint32_t mode) const { return mode < 2 ? m_bindingTables[mode] : nullptr; }

    // "clipToRTT" from colour target 0 and viewport 0 of the device:
    // (w / 2W, w / 2W, -h / 2H, h / 2H) for a viewport w x h on a W x H
    // surface; nothing without a target.
    void SetTargetSizeConstant(CGraphicsDevice* device);

    // -1 lets each range choose its variation.
    void SetForcedVariation(int32_t index) { m_forcedVariation = index; }
    int32_t GetForcedVariation() const { return m_forcedVariation; }
    // The file takes the inputs' older order: its content version word is at
    // most "1000" (the loader keeps the layout's version word only as the
    // layout it converted to).
    bool IsOlderFile() const;
    const S_TEXTURE* GetDrawTexture(uint32_t n) const { return n < kTerrainDrawTextures ? m_drawTextures[n] : nullptr; }
    const float* GetLayerValues(uint32_t layer) const { return layer < 3 ? m_layerValues[layer] : nullptr; }
    uint32_t GetDrawMode() const { return m_drawMode; }
    uint32_t GetPatchLevel() const { return m_patchLevel; }
    const Math::Matrix44& GetLightTransform() const { return m_lightTransform; }
    bool UsesOffsetProjection() const { return m_offsetProjectionInUse; }
    const Math::Matrix44& GetOffsetViewProjection() const { return m_offsetViewProjection; }
    const Math::Matrix44& GetPlainViewProjection() const { return m_plainViewProjection; }
    // The first three rows are what "mNormalL2V" sends.
    const Math::Matrix44& GetNormalLocalToView() const { return m_normalL2V; }
    // A shader whose name holds "L2w" lights in world space: the eye and
    // the light lists are not moved into the terrain's space.
    bool LightsInWorldSpace() const { return m_worldSpaceLights; }

private:
    void SelectOptionIfNew(uint32_t dimension, uint32_t index);
    // The camera of the render context's current view, or null.
    const S_CAMERA* ViewCamera() const;
    // Parameter 0 of the context's eye set: the eye moved by the light
    // transform, or as the view has it.
    void SetEyeParameter(bool transformed);
    void UpdateNormalLocalToView();

    void SetOwnVector(int32_t index, const float* value);
    const S_TEXTURE* PackTexture(uint32_t slot, int32_t index) const;

    CResource* m_terrainTextures[kTerrainTextureSlots] = {};
    float m_depthOffset = 0.0f;
    const S_TERRAIN_LAYER* m_layers = nullptr;
    const S_TERRAIN_LAYER_EX* m_layerExtensions = nullptr;
    bool m_worldInverseValid = false;
    bool m_offsetProjectionInUse = false;
    Math::Matrix44 m_lightTransform{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    const S_TEXTURE* m_drawTextures[kTerrainDrawTextures] = {};
    float m_layerValues[3][4] = {};
    uint32_t m_drawMode = 0;
    uint32_t m_patchLevel = 0;
    int32_t m_forcedVariation = -1;
    float m_nearDistance = 0.0f;
    CShaderBindingTable* m_bindingTables[2] = {};
    Math::Matrix44 m_offsetViewProjection{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    Math::Matrix44 m_plainViewProjection{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    Math::Matrix44 m_normalL2V{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    bool m_worldSpaceLights = false;
    // Device states saved by Begin.
    struct S_SAVED_STATES {
        uint32_t alphaFunction, alphaReference, blendFunction;
        bool alphaTest, blend, depthWrite;
    } m_saved{};
};

}  // namespace qmgl
