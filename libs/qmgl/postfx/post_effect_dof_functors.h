// Depth of field in two stages. The merge functor turns the camera's focal
// distance, field of view, aperture and clip planes into a lookup texture
// that maps a depth-buffer value to a blur weight (127 sharp, toward 0 blur
// in front of the focal distance, toward 255 behind it), and draws its
// entry into the scene's alpha channel only. The hexagonal blur spreads the
// scene by three rotated two-pass blurs added with weight 1/3.
//
// Thread rules: render thread only.
#pragma once
#include <cstdint>

#include "qmgl/postfx/post_effect_functor.h"
#include "qmgl/postfx/post_effect_functor_support.h"

namespace qmgl {

class CTexture;
struct S_POST_EFFECT_TARGET_SIZE;

// The camera values the lookup table is made from.
struct S_DOF_CAMERA {
    float focalDistance;  // F
    float fieldOfView;    // radians
    float aperture;       // A
    float nearClip;       // n
    float farClip;        // f
};

// False for a camera whose table would be NaN (a zero focal distance, field
// of view or clip plane, or equal clip planes).
bool IsDepthOfFieldCameraValid(const S_DOF_CAMERA& camera);
// Fills `texels` (count texels of `texelBytes` bytes) with the weight of
// each normalised depth value for the depth range [d0, d1] and a blur that
// scales with `screenHeight`. False, writing nothing, for a zero focal
// distance or field of view (the table would be NaN).
bool BuildDepthOfFieldWeights(uint8_t* texels, uint32_t count, uint32_t texelBytes, const S_DOF_CAMERA& camera,
                              float d0, float d1, float screenHeight);

class CPostEffectFunctorDOFMerge : public CPostEffectFunctorDefault {
public:
    ~CPostEffectFunctorDOFMerge() override;

    // Two lookup textures shaped like the package's "texWeight" target;
    // true without making any when the package has none.
    bool Initialize(CPostEffectInstance* instance, CPostEffectPackage* package, CPostEffectTargetPool* pool,
                    CGraphicsDevice* device) override;
    // Weights, then the draw into the scene, then the lookup texture toggles
    // and target 0's write mask comes back; false at the first failed step.
    bool Execute(CPostEffectParameterSet* parameters, CGraphicsDevice* device, CPostEffectPackage* package) override;

    bool PrepareWeights(CPostEffectParameterSet* parameters, CGraphicsDevice* device, CPostEffectPackage* package);
    bool DrawIntoScene(CPostEffectParameterSet* parameters, CGraphicsDevice* device, CPostEffectPackage* package);

    CTexture* GetLutTexture(uint32_t index) const { return index < 2 ? m_lutTextures[index] : nullptr; }
    int32_t GetLutIndex() const { return m_lutIndex; }

protected:
    // The height the blur scales with: the device's output height, or the
    // package's size override. A variant drawn at a fixed scale overrides it.
    virtual float GetBlurScreenHeight(CGraphicsDevice* device, CPostEffectPackage* package) const;
    // The declared size and format of the package's weight texture ("texWeight");
    // false when the package has none.
    virtual bool GetWeightTargetSize(const CPostEffectPackage* package, S_POST_EFFECT_TARGET_SIZE* size) const;
    // The format the lookup textures are made in, from the weight texture's.
    virtual int32_t GetLutFormat(uint32_t format) const;
    // The parameter the lookup texture is bound to each frame.
    virtual const char* GetWeightParameterName() const;
    // The scene texture the merge draws into: the table's "INPUT_SCENE"
    // item, or null (the current target).
    virtual CTexture* GetSceneOutput(CPostEffectPackage* package);

private:
    int32_t m_lutIndex = 0;
    CTexture* m_lutTextures[2] = {};  // one reference each, or null
    S_WRITE_FLAGS m_savedWrite = {};
};

class CPostEffectFunctorRenderHexDOF : public CPostEffectFunctorDefault {
public:
    ~CPostEffectFunctorRenderHexDOF() override;

    bool Initialize(CPostEffectInstance* instance, CPostEffectPackage* package, CPostEffectTargetPool* pool,
                    CGraphicsDevice* device) override;
    // Argument 0 the second output's id, 1 and 2 the two sources' ids.
    void SetArguments(const float* arguments) override;
    bool PreRender(CPostEffectParameterSet* parameters, CGraphicsDevice* device, CPostEffectPackage* package) override;
    bool Render(CPostEffectParameterSet* parameters, CGraphicsDevice* device, CPostEffectPackage* package) override;
    bool PostRender(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                    CPostEffectPackage* package) override;

    virtual bool Finish() { return true; }
    virtual CTexture* GetOutput(CPostEffectPackage* package) const;
    virtual CTexture* GetSecondOutput() const;
    virtual uint32_t GetTempTextureCount() const { return 2; }
    virtual void SetBlendOverride(CPostEffectPackage* package, uint8_t enable, uint32_t blendWord);

    CTexture* GetTempTexture(uint32_t index) const { return index < 8 ? m_tempTextures[index] : nullptr; }

private:
    CTexture* m_tempTextures[8] = {};  // one reference each, or null
    float m_inclination = 0.0f;        // degrees
    float m_scale = 1.0f;
    int32_t m_sourceIdA = 0;
    int32_t m_sourceIdB = 0;
    int32_t m_secondOutputId = 0;
    S_WRITE_FLAGS m_savedMasks[2] = {};
};

}  // namespace qmgl
