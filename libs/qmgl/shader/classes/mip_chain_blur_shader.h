// Fills a chain of render-target levels, each from the previous one (or
// from a source texture) with separable Gaussian weights.
//
// State block: word 0 the mode (1: two passes per level, the even one into
// the alternate target and the odd one back into the level; 2 and 3: one
// pass per level), word 1 the tap count c (clamped to 0-7 wherever it is
// read, so c + 1 taps always fit the eight-tap weight block).
//
// Without a source texture level 0 is the starting image and the passes
// fill levels 1 onwards; with one, the source is the starting image and the
// passes fill levels 0 onwards. Begin refuses an empty chain, one level
// without a source, and a chain of more than 16 levels (or more than the
// chain texture has targets); it saves the device states it changes and
// End puts them back.
//
// Parameters: 0 "mcTexel" the texel size of the level drawn, 1 "mcScale"
// the two-pass scale (mode 1), 2 "mcWeight" the weight block (tap i,
// component k = weight i of set k), 3 "mcLevel" the per-level vector
// (modes 2 and 3), 4 "mcInput" the input size (w, h, 1/w, 1/h).
//
// The layout's blur drives the same class under its own name (the setters
// below) and names the inputs the other way round:
//   its "source texture" (the mip chain being filled) is the target chain
//     here, and its level views are the level textures;
//   its "target" (an outside starting image) is the source here;
//   its intermediate texture is the alternate target.
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "qmgl/shader/shader.h"

namespace qmgl {

class CCamera;
class CTexture;
class CTextureObject;

constexpr uint32_t kMipChainMaxLevels = 16;
constexpr int32_t kMipChainMaxTaps = 7;
constexpr uint32_t kMipChainWeightSets = 4;

const S_SHADER_PARAMETER_TABLE* GetMipChainBlurParameterTable();

class CMipChainBlurShader : public CShader {
public:
    CMipChainBlurShader();
    void Destroy() override;
    bool Begin() override;
    void End() override;
    int32_t BeginPasses() override;
    bool BeginPass(int32_t pass) override;
    void EndPass() override;
    void ApplyParameters() override;
    bool InitParameters() override;
    bool IsStateBlockEqual(const void* a, const void* b) const override;

    // Weights of set k (0-3) for variance `variance` and a chain `size`
    // texels wide; other sets are ignored.
    void ComputeWeights(float variance, uint32_t set, int32_t size);

    // The inputs. The source is only borrowed; the chain, the alternate
    // target and the level textures are held by one reference each.
    void SetSource(CTextureObject* source) { m_source = source; }
    void SetTargetChain(CTextureObject* chain, uint32_t levelCount);
    void SetAlternateTarget(CTextureObject* alternate);
    void SetLevelTexture(uint32_t level, CTextureObject* texture);
    void SetLevelValues(uint32_t level, int32_t integer, float value);
    void SetVariance(uint32_t set, float variance);

    // ---- the layout's setters ----
    // The chain to fill and its level views: `count` is clamped to the
    // texture's mip count and to the 16 level slots (a null texture gives
    // 0); views of levels 0 .. count-2 are made on the device. The same
    // texture and count again change nothing. False when a view cannot be
    // made: the views made so far stay, and so do the previous chain and count.
    bool SetSourceTexture(CTexture* texture, uint32_t count);
    // As SetSourceTexture, with the caller's views (each gains a reference).
    bool SetSourceTextureWithViews(CTexture* texture, CTextureObject* const* views, uint32_t count);
    // 1 / tan(fov / 2) and the aspect ratio into the first two components
    // of the level vector, which modes 2 and 3 read.
    void SetProjection(const CCamera& camera);
    void SetMode(int32_t mode);
    void SetTapCount(int32_t count);
    void SetSpread(float value);
    void SetSpreads(float a, float b, float c, float d);
    void SetIntermediateTexture(CTextureObject* texture) { SetAlternateTarget(texture); }
    // An outside starting image, held by one reference; null clears it.
    void SetTargetTexture(CTextureObject* texture);
    // Level slots 0-15; a larger index asserts in debug builds and is ignored.
    void SetLevelInteger(uint32_t index, int32_t value);
    void SetAllLevelIntegers(int32_t value);
    void SetLevelFloat(uint32_t index, float value);
    // Every weight set from its spread for a chain `sourceWidth` texels wide;
    // marks taps 0 .. tap count of the weight block for upload.
    void ComputeWeights(int32_t sourceWidth);
    uint32_t GetLevelCount() const { return m_levelCount; }
    const CTextureObject* GetTargetChain() const { return m_chain; }
    const CTextureObject* GetLevelTexture(uint32_t level) const
    {
        return level < kMipChainMaxLevels ? m_levelTextures[level] : nullptr;
    }

    int32_t GetMode() const;
    int32_t GetTapCount() const;
    const Math::Vector4* GetWeights() const { return m_weights; }
    // The texture the current pass reads (null before ApplyParameters).
    const CTextureObject* GetInput() const { return m_input; }
    int32_t GetDrawnLevel() const { return m_level; }
    bool DrawsIntoAlternate() const { return m_intoAlternate; }

private:
    struct SavedStates {
        uint32_t colourMask;  // bits 0-2 red, green, blue of target 0
        uint32_t alphaMask;   // bit 3
        bool blend, alphaTest, depthTest;
        uint32_t cull;
        S_VIEWPORT viewport;
    };
    bool HasSource() const { return m_source != nullptr; }
    void RecordWriteMask(uint32_t mask);
    void ReleaseInputs();
    void ReleaseLevelTextures();

    CTextureObject* m_source = nullptr;
    CTextureObject* m_heldSource = nullptr;  // the reference SetTargetTexture holds
    CTextureObject* m_chain = nullptr;
    uint32_t m_levelCount = 0;
    CTextureObject* m_alternate = nullptr;
    CTextureObject* m_levelTextures[kMipChainMaxLevels] = {};
    int32_t m_levelIntegers[kMipChainMaxLevels] = {};
    float m_levelFloats[kMipChainMaxLevels] = {};
    float m_variances[kMipChainWeightSets] = {};
    Math::Vector4 m_weights[kMipChainMaxTaps + 1] = {};
    int32_t m_pass = -1;
    int32_t m_level = -1;
    bool m_intoAlternate = false;
    const CTextureObject* m_input = nullptr;
    SavedStates m_saved{};
};

}  // namespace qmgl
