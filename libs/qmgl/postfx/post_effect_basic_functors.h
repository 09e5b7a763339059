// The engine's small functors: an entry drawn once, a ping-pong of two
// private targets, an entry drawn into up to four targets at once, the two
// colour functors that derive constants after drawing, and the lens flare.
//
// Thread rules: render thread only, like every functor.
#pragma once
#include <cstdint>

#include "qmgl/postfx/post_effect_functor.h"
#include "qmgl/postfx/post_effect_functor_support.h"

namespace qmgl {

// Draws its entry in the first frame only, until OnHook rearms it.
class CPostEffectFunctorOnce final : public CPostEffectFunctorDefault {
public:
    bool PreRender(CPostEffectParameterSet* parameters, CGraphicsDevice* device, CPostEffectPackage* package) override;
    bool PostRender(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                    CPostEffectPackage* package) override;
    void OnHook(int32_t argument) override;
    bool IsDone() const { return m_done != 0; }

private:
    uint8_t m_done = 0;
};

// Draws, then exchanges the render-target indices of the parameter set's
// private targets `indexA` and `indexB` (arguments 0 and 1).
class CPostEffectFunctorSwitchTex final : public CPostEffectFunctorDefault {
public:
    void SetArguments(const float* arguments) override;
    bool PostRender(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                    CPostEffectPackage* package) override;

private:
    int32_t m_indexA = INT_MAX;
    int32_t m_indexB = INT_MAX;
};

// Draws its entry into its own target and up to three more (arguments 1-3
// name their render-target indices), with the colour-write flags of target
// 0 copied to the others while it draws.
class CPostEffectFunctorMRT final : public CPostEffectFunctorDefault {
public:
    // Argument 0 is the target count, clamped to 1-4 (the ids it reads and
    // the masks it saves hold four).
    void SetArguments(const float* arguments) override;
    bool PreRender(CPostEffectParameterSet* parameters, CGraphicsDevice* device, CPostEffectPackage* package) override;
    bool Render(CPostEffectParameterSet* parameters, CGraphicsDevice* device, CPostEffectPackage* package) override;
    bool PostRender(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                    CPostEffectPackage* package) override;
    int32_t GetTargetCount() const { return m_targetCount; }

private:
    int32_t m_targetCount = 0;
    int32_t m_extraTargetIds[3] = {INT_MAX, 0, 0};
    S_WRITE_FLAGS m_savedMasks[4] = {};
};

// Draws, then writes "ccSc" and "ccOff" from "cBrightness", "cContrast"
// and "cAverage"; the values reach the constants in the next frame.
class CPostEffectFunctorBrightnessAndContrast final : public CPostEffectFunctorDefault {
public:
    bool Render(CPostEffectParameterSet* parameters, CGraphicsDevice* device, CPostEffectPackage* package) override;
};

// Draws, then writes "z2w" from "NearFar" (one frame later in the constants).
class CPostEffectFunctorImabeBasedColorCorrect final : public CPostEffectFunctorDefault {
public:
    bool Render(CPostEffectParameterSet* parameters, CGraphicsDevice* device, CPostEffectPackage* package) override;
};

// Thirteen ghosts of the source target (argument 0) drawn as 2D quads,
// additively, into the entry's target.
class CPostEffectFunctorRenderLensFlare final : public CPostEffectFunctor {
public:
    bool Execute(CPostEffectParameterSet* parameters, CGraphicsDevice* device, CPostEffectPackage* package) override;
    void SetArguments(const float* arguments) override;

private:
    int32_t m_sourceId = 0;
};

}  // namespace qmgl
