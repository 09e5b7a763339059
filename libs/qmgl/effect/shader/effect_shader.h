// The effect shader: the shader the effect system draws its particle
// batches with. The object begins with the effect interface part (what the
// effect system calls), followed by the shader part; a shader created in
// one block therefore starts at the interface part, not at its CShader.
//
// CQMGLEffectShaderBase carries the interface plumbing, the scene-depth
// texture, the extra-parameter pass masks and the per-pass program caching;
// CQMGLEffectShader adds the 22 effect parameters (always indices 0-21: a
// game class chains its own list in front, numbered from 22), the texture
// hand-over (environment map, emission map, scene copy, secondary texture),
// the extra sampler and the per-batch options.
//
// Thread rules: the render thread. Texture setters are called outside a
// draw (between EndDraw and the next BeginDraw).
#pragma once
#include <cstdint>

#include "qmgl/effect/shader/effect_draw_routines.h"
#include "qmgl/effect/shader/effect_noise_fields.h"
#include "qmgl/effect/shader/effect_shader_interface.h"
#include "qmgl/model/light_view.h"
#include "qmgl/shader/shader.h"

namespace qmgl {

class CEffectDrawContext;
class CLightSet;
class CQMGLEffectShader;
class CShaderParameterSet;
class CTextureObject;
struct S_EFFECT_DRAW_BATCH;
struct S_SHADER_PARAMETER_TABLE;
struct S_TEXTURE;
struct S_VIEWPORT;

// Parameters of the effect shader.
constexpr uint32_t kEffectShaderParameterCount = 22;

// The effect parameters by index.
enum EffectShaderParameter : int32_t {
    kEffectViewToWorld = 0,        // "mV2W"
    kEffectEnvScale = 1,           // "envscale"
    kEffectDepthDecode = 2,        // "vDDot"
    kEffectZBias = 3,              // "zbias"
    kEffectZReverse = 4,           // "bZReverse"
    kEffectDepthPort = 5,          // "vDPort"
    kEffectScenePort = 6,          // "vSPort"
    kEffectDepthOfField = 7,       // "fxdof"
    kEffectShadingCorrection = 8,  // "bShadingCorrection"
    kEffectColorScale = 9,         // "vColorScale"
    kEffectTimer = 10,             // "vFxTimer"
    kEffectEnableDissolve = 11,    // "bEnableDissolve"
    kEffectMotionVectorScale = 12, // "fMotionVectorScale"
    kEffectFieldApplyType0 = 13,   // "nFieldApplyType0"; 15, 17, 19 the others
    kEffectNoiseFreq0 = 14,        // "vNoiseFreq0"; 16, 18, 20 the others
    kEffectZOffset = 21,           // "zoffset"
};

// Texture binding ids the effect shader binds.
constexpr int32_t kEffectEnvMapBinding = 6;
constexpr int32_t kEffectSceneCopyBinding = 34;
constexpr int32_t kEffectSceneDepthBinding = 35;
constexpr int32_t kEffectEmissionBinding = 65;
constexpr int32_t kEffectSecondaryBinding = 81;

// Accessory notification kinds the effect shader takes.
constexpr int32_t kEffectNotifyEnvMap = 6;
constexpr int32_t kEffectNotifyEmission = 65;

// The oldest program data the effect shader draws with ("0038").
constexpr uint32_t kEffectMinContentVersion = 0x30303338;

// Extra-parameter pass sets: nine words, pass indices 0-287.
constexpr uint32_t kEffectPassSetWords = 9;
constexpr uint32_t kEffectPassSetBits = kEffectPassSetWords * 32;

// Grab mode bit: grab the scene before every scene-copy batch.
constexpr uint32_t kGrabEveryBatch = 1u << 2;
// Grab mode bits of the render-target restore after a grab: bit 16 after
// every grab but the first of a draw, bit 17 after every grab.
constexpr uint32_t kGrabRestoreAfterFirst = 1u << 16;
constexpr uint32_t kGrabRestoreAlways = 1u << 17;
// The blend-table entry the scene-copy techniques draw with.
constexpr uint32_t kSceneCopyBlendEntry = 14;

// Light scratch of the effect shader: 48 vectors of four floats.
constexpr uint32_t kEffectLightScratchVectors = 48;

// What the effect readers take of the light set a draw hands over (a
// qmgl::CLightSet, passed on as `const void*`): its record area and two
// words. The layout word is the set's descriptor, counting the stored
// records of each kind (32-byte bits 0-3, 64-byte 4-7, 96-byte 8-11, 48-byte
// 12-14; bit 15 a 16-byte ambient record follows the records; bit 24 scale
// arrays follow that, one float per 32-, 64- and 96-byte record). The active
// word is the set's in-use word: the records to use in the same nibbles, and
// its bit 15 says whether the ambient record is used.
struct S_EFFECT_LIGHT_SET {
    const uint8_t* records;
    uint32_t layout;
    uint32_t active;
};
// The words of a light set, read from the set itself: the handed-over
// pointer is the game's CLightSet, never a record of this layout.
S_EFFECT_LIGHT_SET EffectLightSetOf(const CLightSet& set);
constexpr uint32_t kEffectLightAmbientBit = 1u << 15;
constexpr uint32_t kEffectLightScalesBit = 1u << 24;

// Vectors the light arrays need for the shader's light capacities
// (32-, 64-, 96- and 48-byte lights); what must fit the light scratch.
uint32_t EffectLightArrayVectors(const uint32_t capacities[4]);

// The render context's light-set entry of the first light array ("litDir");
// the seven arrays follow it.
constexpr int32_t kFirstLightArrayEntry = 3;

// Flag bits of CQMGLEffectShaderBase.
enum EffectShaderFlag : uint32_t {
    kEffectSceneGrabbed = 1u << 0,      // the scene copy was grabbed during this draw
    kEffectDepthFullRect = 1u << 1,     // the depth sub-rectangle is the whole texture
    kEffectDepthClipRange = 1u << 2,    // depth normalised by the camera's clip range
    kEffectSceneFullRect = 1u << 3,     // the scene-copy sub-rectangle is the whole texture
    kEffectExtraParameters = 1u << 4,   // extra-parameter masks enabled
    kEffectSceneGrabbedOnce = 1u << 5,  // a scene copy was grabbed once during this draw
    kEffectDissolveAllowed = 1u << 7,   // feeds bEnableDissolve
    kEffectNoLightData = 1u << 16,      // the draw has no light data at all
};

// A sub-rectangle of a texture: left, top, right, bottom.
struct S_EFFECT_TEXTURE_RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Rows of the camera record (21 rows of four floats) the draw reads: the
// view's three axes and translation (rows 7-10), near and far distance
// (row 19) and the flag word (row 20, third word; bit 1 reversed depth).
constexpr uint32_t kCameraRows = 21;
constexpr uint32_t kCameraRowViewAxes = 7;
constexpr uint32_t kCameraRowClip = 19;
constexpr uint32_t kCameraFlagReversedDepth = 1u << 1;
// The alpha-test comparison the effect draws start from (reference 0).
constexpr uint32_t kEffectAlphaFunction = 6;

// The depth decode vector of a depth encoding kind (1-8; others zero) for
// near n and far f (already swapped for reversed depth); with `clipRange`
// normalised by the viewport's depth range.
void EffectDepthDecode(int32_t kind, float n, float f, bool clipRange, float minDepth, float maxDepth, float out[4]);
// A texture's viewport vector for the screen vector (sx, ox, sy, oy) and the
// sub-rectangle (x, y, width, height); the fixed (0.5, 0.5, -0.5, 0.5) for a
// full-texture rectangle; zero without a texture.
void EffectTexturePort(const float screen[4], const CTextureObject* texture, const int32_t rect[4], bool fullRect,
                       float out[4]);

class CQMGLEffectShaderBase : public IEffectShader, public CShader {
public:
    CQMGLEffectShaderBase();
    ~CQMGLEffectShaderBase() override;

    // --- the effect interface ---------------------------------------------------------------
    bool BeginDraw(CEffectDrawContext* context, const float* view, const float* environment, const void* lights,
                   void* attachment, uint32_t multiViewMask) override;
    void EndDraw(CEffectDrawContext* context) override;
    int32_t AddRef() override;
    int32_t Release() override;

    // --- the shader -------------------------------------------------------------------------
    bool BeginPass(int32_t pass) override;
    bool InitParameters() override;
    bool IsStateBlockEqual(const void* a, const void* b) const override;
    bool SelectRenderState(int32_t index) override;
    bool SelectVariation(int32_t index) override;

    // Takes a reference to `texture` before releasing the old one; the
    // rectangle (or the texture's size at 0, 0; 1 x 1 without a texture)
    // and flags bits 1 and 2 follow the arguments.
    void SetDepthTexture(CTextureObject* texture, int32_t encodingKind, const S_EFFECT_TEXTURE_RECT* rect,
                         bool fullRect, bool clipRange);
    // Recomputes the vertex and pixel extra-parameter masks.
    void RecomputeExtraParameterMasks();

    uint32_t GetEffectFlags() const { return m_effectFlags; }
    void SetEffectFlags(uint32_t flags) { m_effectFlags = flags; }
    const uint32_t* GetExtraMask(bool pixel) const { return m_extraMask[pixel ? 1 : 0]; }
    const uint32_t* GetBoundPasses(bool pixel) const { return m_boundPasses[pixel ? 1 : 0]; }
    uint32_t GetVertexConstantBase() const { return m_constantBase[0]; }
    uint32_t GetPixelConstantBase() const { return m_constantBase[1]; }
    int32_t GetDepthEncoding() const { return m_depthEncoding; }
    int32_t GetZBiasMode() const { return m_zbiasMode; }
    void SetZBiasMode(int32_t mode) { m_zbiasMode = mode; }
    CTextureObject* GetDepthTexture() const { return m_depthTexture; }
    const int32_t* GetDepthRect() const { return m_depthRect; }
    const S_TEXTURE* GetDefaultTexture() const { return m_defaultTexture; }
    const float* GetViewToWorld() const { return m_viewToWorld; }
    const float* GetCameraCopy() const { return m_camera[0]; }
    const float* GetEnvironment() const { return m_environment[0]; }
    // The light environment this draw unpacked (the render context's
    // alternate environment between BeginDraw and EndDraw).
    const S_LIGHT_VIEW& GetLightEnvironment() const { return m_lights; }

    static bool PassInSet(const uint32_t* set, int32_t pass)
    {
        return pass >= 0 && static_cast<uint32_t>(pass) < kEffectPassSetBits && ((set[pass >> 5] >> (pass & 31)) & 1) != 0;
    }
    static void AddPassToSet(uint32_t* set, int32_t pass)
    {
        if (pass >= 0 && static_cast<uint32_t>(pass) < kEffectPassSetBits)
            set[pass >> 5] |= 1u << (pass & 31);
    }

protected:
    // Unbinds the render context's six program stages and the shader.
    void ReleaseRenderContext();
    // Puts back the render context's two light environments that BeginDraw
    // found (neither may keep pointing into this shader).
    void RestoreLightEnvironments();
    // Binds a texture to the sampler slot of a binding id; false (nothing
    // bound) when the shader has no slot for it.
    bool BindSemantic(int32_t id, const S_TEXTURE* texture);

    uint32_t m_effectFlags = 0x80;
    uint32_t m_extraMask[2][kEffectPassSetWords] = {};    // vertex, pixel
    uint32_t m_boundPasses[2][kEffectPassSetWords] = {};  // vertex, pixel
    uint32_t m_constantBase[2] = {};                      // vertex, pixel
    int32_t m_depthEncoding = 3;
    int32_t m_zbiasMode = 2;
    CTextureObject* m_depthTexture = nullptr;
    const S_TEXTURE* m_defaultTexture = nullptr;
    const void* m_streamCache = nullptr;
    alignas(16) float m_viewToWorld[16] = {};
    int32_t m_depthRect[4] = {0, 0, 1, 1};  // x, y, width, height
    float m_camera[kCameraRows][4] = {};
    float m_environment[6][4] = {};
    S_LIGHT_VIEW m_lights{};
    const S_LIGHT_VIEW* m_savedCurrent = nullptr;
    const S_LIGHT_VIEW* m_savedAlternate = nullptr;
    bool m_environmentsSaved = false;
};

class CQMGLEffectShader : public CQMGLEffectShaderBase {
public:
    CQMGLEffectShader();
    ~CQMGLEffectShader() override;

    // Parameters 0-21 of the shader's own set.
    static const S_SHADER_PARAMETER_TABLE* GetParameterRange();

    // --- the effect interface ---------------------------------------------------------------
    bool BeginDraw(CEffectDrawContext* context, const float* view, const float* environment, const void* lights,
                   void* attachment, uint32_t multiViewMask) override;
    void SelectDrawRoutine(CEffectDrawContext* context, int32_t technique) override;
    void EndBatch(CEffectDrawContext* context) override;
    // Runs the routine of the last SelectDrawRoutine (effect_shader_routines.cpp).
    void DrawBatch(CEffectDrawContext* context, const S_EFFECT_DRAW_BATCH* batch) override;
    // Colour-scale switch (bit 4), re-grab (bit 1 under grab mode 2), the
    // dissolve parameter (bit 5), nMtrID (techniques 175-178), the noise
    // fields and the four state-block options; an option change switches
    // the extra-parameter masks off. True when anything changed.
    bool PrepareBatch(const S_EFFECT_DRAW_BATCH* batch, const void* vertexSource, uint32_t stride) override;

    // --- the shader -------------------------------------------------------------------------
    bool Begin() override;
    void End() override;
    void ApplyParameters() override;
    void NotifyAccessories(int32_t kind, const void* binding, void* texture) override;
    bool InitParameters() override;
    bool IsStateBlockEqual(const void* a, const void* b) const override;
    void EndDraw(CEffectDrawContext* context) override;

    // Packs the unpacked lights into the light scratch and binds the render
    // context's light arrays to it (the ambient record as "ambLit"). Each
    // kind uses its active count up to the shader's capacity; the rest of a
    // kind's slots hold the array's filler.
    void UploadLights();

    // --- settings ---------------------------------------------------------------------------
    void SetSceneCopyTexture(CTextureObject* texture, uint32_t grabMode, const S_EFFECT_TEXTURE_RECT* rect,
                             bool fullRect);
    void SetSecondaryTexture(const S_TEXTURE* binding, CTextureObject* texture);
    void SetColorScale(float r, float g, float b, float a);
    void SetShadingCorrection(bool on) { m_shadingCorrection = on ? 1 : 0; }
    void SetZOffset(float value) { m_zoffset = value; }
    void SetMotionVectorScale(float value) { m_motionVectorScale = value; }
    // Option n (0-3) of the pending state block, when the file's block holds
    // it; true when the value changed (the block is then matched again).
    bool SetOption(uint32_t option, uint32_t value);
    // The noise-field list (effect_noise_fields.h) of the batches drawn next
    // with flag bit 10; the batch layout has no room for it, so the owner of
    // the effect data hands it over. Kept by address: it must outlive the
    // draws (null: none).
    void SetNoiseFieldList(const void* list, uint64_t bytes)
    {
        m_noiseList = list;
        m_noiseListBytes = list != nullptr ? bytes : 0;
    }
    // Drives the named bool parameter from batch flag bit 5; false (and
    // forgotten) when the shader has no such parameter.
    bool SetDissolveParameter(const char* name);
    // fxdof = (d / |row 1 - row 0|, d) with d = height * v / (2 tan(fov / 2)).
    void SetDepthOfFieldParameter(const float* camera, float viewportHeight);
    void SetExtraParametersEnabled(bool on);

    uint32_t GetMultiViewMask() const { return m_multiViewMask; }
    // The routine the last SelectDrawRoutine chose (kNothing after a failed pass).
    EffectDrawRoutineKind GetDrawRoutineKind() const { return m_routineKind; }
    uint32_t GetGrabMode() const { return m_grabMode; }
    CTextureObject* GetSceneCopyTexture() const { return m_sceneCopy; }
    const int32_t* GetSceneRect() const { return m_sceneRect; }
    const S_TEXTURE* GetSecondaryBinding() const { return m_secondaryBinding; }
    const S_TEXTURE* GetEnvMapBinding() const { return m_envBinding; }
    const S_TEXTURE* GetEmissionBinding() const { return m_emissionBinding; }
    CTextureObject* GetEnvMapTexture() const { return m_envTexture; }
    CTextureObject* GetEmissionTexture() const { return m_emissionTexture; }
    const float* GetColorScale() const { return m_colorScale; }
    bool HasColorScale() const { return m_hasColorScale != 0; }
    int32_t GetExtraSampler() const { return m_extraSampler; }
    int32_t GetMaterialIdParameter() const { return m_materialIdIndex; }
    int32_t GetDissolveParameter() const { return m_dissolveKnown != 0 ? m_dissolveIndex : -1; }
    float* LightScratch() { return m_lightScratch[0]; }

protected:
    // Binds light-set entry `entry` to `vectors` rows of the scratch.
    static void BindLightArray(CShaderParameterSet& set, int32_t entry, const Math::Vector4* rows, uint32_t vectors);
    void WriteViewToWorld();
    void WriteDepthParameters(const S_VIEWPORT& viewport);
    void WriteViewports(const S_VIEWPORT& viewport, int32_t targetWidth, int32_t targetHeight);
    // --- draw routines (effect_shader_routines.cpp) ---------------------------------------
    // Batch entry `index` (the default texture past the list) at a semantic's
    // slot; false when the shader has no slot for it.
    bool BindEntry(int32_t semantic, const S_EFFECT_DRAW_BATCH* batch, int32_t index);
    void BindPixelSlot(uint32_t slot, const S_EFFECT_DRAW_BATCH* batch, int32_t index);
    // The two overlay textures from entry first + offset; the offset after them.
    int32_t BindOverlayTextures(const S_EFFECT_DRAW_BATCH* batch, int32_t first, int32_t offset);
    // Slot 0 <- f, 3 <- f + 1, 2 <- f + 2, 21 <- f + 3, 19 after it.
    void BindFourMaps(const S_EFFECT_DRAW_BATCH* batch, int32_t f);
    // Slots 0 and 1 <- f, f + 1; 3 and 5 <- f + 2, f + 3; then 41, 19 and 130
    // from f + 4 on, each advancing when bound; the offset after them.
    int32_t BindDetailedMaps(const S_EFFECT_DRAW_BATCH* batch, int32_t f);
    // Blend entry of the sprite word (+7 in the alternate routines) and the alpha test.
    void SetSpriteState(CEffectDrawContext* context, const S_EFFECT_DRAW_BATCH* batch, bool alternate);
    void SetMeshBlend(CEffectDrawContext* context, const S_EFFECT_DRAW_BATCH* batch, bool alternate);
    // Depth write, alpha test by mode, and the mesh's input layout, index and
    // vertex streams unless they are the cached ones; false without a mesh.
    bool BindMeshStream(const S_EFFECT_DRAW_BATCH* batch, uint32_t mode);
    void DrawMeshWithCull(const S_EFFECT_DRAW_BATCH* batch);
    void DrawMeshRoutine(CEffectDrawContext* context, const S_EFFECT_DRAW_BATCH* batch);
    void DrawSpriteRoutine(CEffectDrawContext* context, const S_EFFECT_DRAW_BATCH* batch);
    void DrawSceneCopyTwoPass(CEffectDrawContext* context, const S_EFFECT_DRAW_BATCH* batch);

    // Copies render target 0's viewport into the scene-copy texture (its
    // sub-rectangle, or the viewport mapped into it) and counts the grab.
    void GrabSceneCopy();

    // Pixel-stage resource slot of the extra sampler.
    uint32_t ExtraSamplerSlot() const { return 16u + static_cast<uint32_t>(m_extraSampler); }

    uint32_t m_multiViewMask = 0;
    uint32_t m_multiViewLowBits = 0;  // the rotating stencil reference of the multi-view routine
    uint32_t m_streamLayoutChoice = 0;
    EffectDrawRoutineKind m_routineKind = EffectDrawRoutineKind::kNothing;
    uint32_t m_grabMode = 0;
    uint32_t m_grabCount = 0;
    CTextureObject* m_sceneCopy = nullptr;
    const S_TEXTURE* m_secondaryBinding = nullptr;
    CTextureObject* m_secondaryTexture = nullptr;
    const S_TEXTURE* m_envBinding = nullptr;
    CTextureObject* m_envTexture = nullptr;
    const S_TEXTURE* m_emissionBinding = nullptr;
    CTextureObject* m_emissionTexture = nullptr;
    alignas(16) float m_lightScratch[kEffectLightScratchVectors][4] = {};
    float m_colorScale[4] = {1, 1, 1, 1};
    uint8_t m_hasColorScale = 0;
    uint8_t m_lastColorScaleSwitch = 0;
    int32_t m_sceneRect[4] = {0, 0, 1, 1};
    uint8_t m_shadingCorrection = 0;
    float m_motionVectorScale = 0.25f;
    int32_t m_extraSampler = -1;
    float m_zoffset = 100.0f;
    S_EFFECT_NOISE_FIELDS m_noiseFields;
    const void* m_noiseList = nullptr;
    uint64_t m_noiseListBytes = 0;
    int32_t m_dissolveIndex = -1;
    uint8_t m_dissolveKnown = 0;
    uint8_t m_dissolveLast = 0;
    int32_t m_materialIdIndex = -1;
    uint8_t m_lastMaterialId = 0xFF;
};

}  // namespace qmgl
