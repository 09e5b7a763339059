// Glare streaks from a bright-pass texture. Each streak grows in three
// passes of eight samples whose spacing is multiplied by 8 from pass to
// pass, ping-ponging between two work textures, and the last pass adds it
// into the entry's target. The star draws `lineCount` lines around the
// circle; the anamorphic star draws one horizontal streak to both sides.
//
// Parameters come from the parameter set by semantic every frame; absent
// ones keep their last value. The entry's vertex program takes the sample
// offsets (a kind with four offset vectors) and its pixel shader the
// "g_vStarWeight" and "g_fStarMergeWeight" constants.
//
// Thread rules: render thread only.
#pragma once
#include <cstdint>

#include "qmgl/postfx/post_effect_functor.h"

namespace qmgl {

class CTexture;

// Samples per pass and passes per streak.
constexpr uint32_t kStarSamples = 8;
constexpr uint32_t kStarPasses = 3;

// What both star functors share: the work textures, the source, and the
// slots a derived star may replace.
class CPostEffectStarFunctorBase : public CPostEffectFunctor {
public:
    ~CPostEffectStarFunctorBase() override;

    // Asks the pool for GetTempTextureCount textures like the source.
    bool Initialize(CPostEffectInstance* instance, CPostEffectPackage* package, CPostEffectTargetPool* pool,
                    CGraphicsDevice* device) override;

    virtual bool Finish() { return true; }
    // The table's texture of the entry's own target, or null.
    virtual CTexture* GetOutput(CPostEffectPackage* package) const;
    virtual uint32_t GetTempTextureCount() const { return 2; }
    virtual void SetBlendOverride(CPostEffectPackage* package, uint8_t enable, uint32_t blendWord);

    CTexture* GetTempTexture(uint32_t index) const { return index < kMaxTemp ? m_tempTextures[index] : nullptr; }
    int32_t GetSourceId() const { return m_sourceId; }

protected:
    static constexpr uint32_t kMaxTemp = 8;
    // A texture like the source from the pool; null when it cannot be had.
    CTexture* AcquireLikeSource(CPostEffectTargetPool* pool) const;
    // One pass of eight samples from `previous` into `output`; false when
    // the begin fails or a constant is missing.
    bool DrawPass(CPostEffectParameterSet* parameters, CPostEffectPackage* package, CTexture* output,
                  CTexture* previous, bool clearPermitted, const float (*offsets)[4], const float (*weights)[4],
                  float mergeWeight);

    CTexture* m_tempTextures[kMaxTemp] = {};  // one reference each, or null
    int32_t m_sourceId = 0;
    int32_t m_pingPong = 0;
};

class CPostEffectFunctorRenderStar : public CPostEffectStarFunctorBase {
public:
    bool Execute(CPostEffectParameterSet* parameters, CGraphicsDevice* device, CPostEffectPackage* package) override;
    // Argument 0 (when not 0) sets both the line count and its maximum; a
    // negative count is refused and one above 64 is cut to 64. Argument 1
    // is the source id.
    void SetArguments(const float* arguments) override;

    uint32_t GetLineCount() const { return m_lineCount; }
    uint32_t GetMaxLineCount() const { return m_maxLineCount; }

private:
    uint32_t m_maxLineCount = 4;
    uint32_t m_lineCount = 4;
    float m_length = 1.0f;
    float m_attenuation = 0.95f;
    float m_inclination = 25.0f;  // degrees
};

class CPostEffectFunctorRenderAnamorphicStar : public CPostEffectStarFunctorBase {
public:
    bool Execute(CPostEffectParameterSet* parameters, CGraphicsDevice* device, CPostEffectPackage* package) override;
    // Argument 0 asks for the work-texture count; other notifications are
    // answered 0 (the textures are handed over with HandOverTextures).
    int32_t Notify(CPostEffectInstance* instance, CPostEffectPackage* package, CPostEffectTargetPool* pool,
                   CGraphicsDevice* device, int32_t argument, int32_t value) override;
    // Puts every work texture (its reference passes to the caller) into the
    // first null element of `textures` and takes a new one from the pool:
    // 0, or -1 when one cannot be had or the array has no room.
    int32_t HandOverTextures(CTexture** textures, int32_t count, CPostEffectTargetPool* pool);
    void SetArguments(const float* arguments) override;

private:
    float m_length = 1.0f;
    float m_attenuation[4] = {0.95f, 0.95f, 0.95f, 1.0f};
};

}  // namespace qmgl
