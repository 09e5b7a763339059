// The layout shader: the one shader a 2D layout is drawn through. Its mode
// is the pass of the shader file a draw uses; a few modes wrap that pass in
// render-target work:
//   0  quads with up to two blended textures
//   1  first pass of the two-pass blur: copies the screen into the source
//      texture when asked, fits the source into the work texture when the
//      effect rectangle is not the whole target, then draws into the work
//      texture; EndPass switches to mode 2
//   2  second pass of the blur: draws into the source texture (a sub-area
//      blur) and composes it back onto the target
//   3  quads with variant switch 0 on
//   4, 5  an effect over a copy of the screen into the third texture (pass 0 only)
//   6  an effect reading the texture an accessory hands in (kind 128)
//
// Constants: the 24 registers of layout_shader_constants.h; the own
// parameter set is built from GetLayoutShaderParameterTable. Switches: the
// seven words of the state block (s0, s4, ..., s24), matched against the
// file's variants when changed.
//
// Thread rules: the render thread, like every shader.
#pragma once
#include <cstdint>

#include "qmgl/scl/shader/layout_shader_constants.h"
#include "qmgl/shader/shader.h"

namespace qmgl {
class CGraphicsDevice;
class CResource;
class CShaderFile;
class CShaderParameterSet;
class CTextureObject;
class IMemoryAllocator;
struct S_SHADER_PARAMETER_TABLE;
}  // namespace qmgl

namespace qmgl::scl {

// The own parameters of the layout shader: the 24 constants, register = index.
const S_SHADER_PARAMETER_TABLE* GetLayoutShaderParameterTable();

class CLayoutShader : public CShader {
public:
    static constexpr int32_t kModeNone = -1;
    static constexpr int32_t kModeCount = 7;
    // The accessory kind the shader takes (the depth-of-field texture).
    static constexpr int32_t kAccessoryKind = 128;
    // Words of the state block: s0, s4, ..., s24.
    static constexpr uint32_t kSwitchCount = 7;
    // Blend words of the blur's composition (opaque device codes).
    static constexpr uint32_t kOverlayBlendWord = 0x19000u;
    static constexpr uint32_t kSubAreaBlendWord = 0x554400u;
    static constexpr uint32_t kComposeBlendWord = 0x500100u;

    // A layout shader from a shader file (decorated when the file asks for
    // it), with `accessoryCount` further parameter sets (at most 4 in all,
    // with the file's own), from `allocator`. With `check` the file must
    // also have pass `pass`. Takes over the file's reference; one reference
    // for the caller, or null (nothing kept).
    static CLayoutShader* Create(CGraphicsDevice* device, CShaderFile* file, uint32_t accessoryCount,
                                 CShaderParameterSet* const* accessories, IMemoryAllocator* allocator, bool check,
                                 int32_t pass, void* extra);
    // The own parameter table, for the shader creation routine.
    static const S_SHADER_PARAMETER_TABLE* GetParameterRange() { return GetLayoutShaderParameterTable(); }

    // --- CShader ----------------------------------------------------------------
    void Destroy() override;
    // Modes 1 and 2 need the source and work textures, modes 4-6 the third.
    bool Begin() override;
    // The mode's render-target work, then the file pass of the mode; false
    // when a required target cannot be pushed.
    bool BeginPass(int32_t pass) override;
    void EndPass() override;
    void ApplyParameters() override;
    void NotifyAccessories(int32_t kind, const void* data, void* object) override;
    bool InitParameters() override;
    bool IsStateBlockEqual(const void* a, const void* b) const override;

    // --- mode presets -------------------------------------------------------------
    void SetMode0() { SelectPreset(0, 1, 0, 0); }
    void SetMode0With(int32_t a, int32_t b) { SelectPreset(0, a, b, 0); }
    void SetMode1(int32_t flag) { SelectPreset(1, 0, 0, flag); }
    void SetMode3() { SelectPreset(3, 0, 0, 0); }
    void SetMode4() { SelectPreset(4, 0, 0, 0); }
    void SetMode5() { SelectPreset(5, 0, 0, 0); }
    void SetMode6() { SelectPreset(6, 0, 0, 0); }
    int32_t GetMode() const { return m_mode; }

    // --- constants (uploaded at once unless noted) -------------------------------------
    void SetBlendModes(const S_LAYOUT_BLEND_MODES* texture1, const S_LAYOUT_BLEND_MODES* texture2);
    void SetScaleForIndirect(const float pair[2]);
    void SetSaturation(float value);
    void SetGaussianSigma(float sigma);
    void SetContrast(int32_t a, int32_t b, int32_t c);
    void SetDistortionFrequency(float value);
    void SetDistortionAmplitude(float value);
    void SetDistortionSpeed(float value);
    void SetEffectStrength(float value);
    void SetEffectTime(float value);
    // Steps from the third texture's size, its size, and the four values.
    void SetFxaa(float a, float b, float c, float d);
    void SetRadialBlur(float a, float b);
    void SetFocalDepth(float value);
    void SetDepthOfField(float a, float b, float c, float d);
    // Uploaded at the next ApplyParameters.
    void SetWhiteColour(uint32_t rgb);
    void SetBlackColour(uint32_t rgb);
    void SetGamma(float gamma);
    void SetTexelScale(float scale) { m_texelScale = scale; }
    void SetBlurRegion(bool flag);
    // Switch n (0-6: s0 ... s24) alone.
    void SetSwitch(uint32_t n, int32_t value);
    int32_t GetSwitch(uint32_t n) const;

    // --- set-up -----------------------------------------------------------------
    // Counts the new textures, releases the old ones and takes the source size.
    bool SetTextures(CTextureObject* source, CTextureObject* work, bool copySource);
    void SetThirdTexture(CTextureObject* texture) { m_third = texture; }
    void SetOverlay(bool subArea, const int32_t rect[4], CTextureObject* overlay);
    void SetRectangle(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void SetTargetSize(int32_t width, int32_t height);
    // The sub-area scaled into source-texture pixels, or the whole source.
    void GetSourceRect(int32_t out[4]) const;

    // --- state, for the renderer's adapter and tests -----------------------------------
    CTextureObject* GetSourceTexture() const { return m_source; }
    CTextureObject* GetWorkTexture() const { return m_work; }
    CTextureObject* GetThirdTexture() const { return m_third; }
    CResource* GetAccessoryObject() const { return m_accessory; }
    const void* GetAccessoryData() const { return m_accessoryData; }
    const int32_t* GetRectangle() const { return m_rectangle; }
    const int32_t* GetTargetSize() const { return m_targetSize; }
    float GetGamma() const { return m_gamma; }
    float GetTexelScale() const { return m_texelScale; }
    const float* GetGaussianWeights() const { return m_weights; }
    const float* GetBlurRegion() const { return m_region; }
    bool AreColoursDirty() const { return m_coloursDirty != 0; }
    const float* GetCachedWhite() const { return m_cachedWhite; }
    const float* GetCachedBlack() const { return m_cachedBlack; }
    // The sampler slot mode 6 binds the accessory texture to (16: none).
    void SetAccessorySlot(int32_t slot) { m_accessorySlot = slot; }

private:
    void SelectPreset(int32_t mode, int32_t a, int32_t b, int32_t flag);
    void WriteSwitches(const S_LAYOUT_SHADER_SWITCHES& switches);
    S_LAYOUT_SHADER_SWITCHES ReadSwitches() const;
    void Upload(int32_t reg, const void* value);
    void UploadColours();
    bool BeginBlurPass();
    void EndComposePass();
    void RecordBlend(bool on);
    void RecordAlphaTestOff();
    void RecordBlendWord(uint32_t word);
    bool PushTarget(CTextureObject* texture, uint32_t clearFlags, uint32_t clearColour);
    void DrawTargetQuad(const int32_t rect[4], const float uv[4]);

    int32_t m_mode = kModeNone;
    int32_t m_rectangle[4] = {};
    int32_t m_targetSize[2] = {};
    uint8_t m_coloursDirty = 0;
    float m_gamma = 1.0f;
    uint32_t m_white = 0xFFFFFF;
    uint32_t m_black = 0;
    float m_cachedWhite[4] = {};
    float m_cachedBlack[4] = {};
    CTextureObject* m_source = nullptr;  // counted
    CTextureObject* m_work = nullptr;    // counted
    uint8_t m_copySource = 1;
    uint32_t m_sourceSize[2] = {};
    float m_texelScale = 1.0f;
    uint8_t m_regionFlag = 0;
    float m_region[4] = {};
    float m_weights[10] = {};
    CTextureObject* m_third = nullptr;
    CResource* m_accessory = nullptr;  // counted
    const void* m_accessoryData = nullptr;
    int32_t m_accessorySlot = kNoSamplerSlot;
    uint8_t m_subArea = 0;
    int32_t m_subRect[4] = {};
    CTextureObject* m_overlay = nullptr;
};

}  // namespace qmgl::scl
