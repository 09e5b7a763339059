// A glare from a pyramid of five levels. The functor draws its own entry
// five times to halve the image level by level (each level keeps a
// one-texel border), runs the three companion entries its option bytes name
// at every level (two ping-pong passes and a level result), and adds the
// level results into the third companion's target. For each step it swaps
// its own textures into the table items the entries read and write, and
// puts the table's textures back afterwards.
//
// Thread rules: render thread only.
#pragma once
#include <cstdint>

#include "qmgl/postfx/post_effect_functor.h"

namespace qmgl {

class CTexture;

// Levels of the pyramid and the records: four per level, then the final target.
constexpr uint32_t kGlareLevels = 5;
constexpr uint32_t kGlareRecords = 4 * kGlareLevels + 1;

struct S_GLARE_STEP {
    CTexture* input;   // one reference, or null
    CTexture* output;  // one reference, or null
    int32_t inputId;   // table id the input replaces (-1: none)
    int32_t outputId;  // table id the output replaces
};

class CPostEffectFunctorMGF final : public CPostEffectFunctorDefault {
public:
    ~CPostEffectFunctorMGF() override;

    // Builds the records; false when a pool request fails (its steps would
    // otherwise draw with null textures).
    bool Initialize(CPostEffectInstance* instance, CPostEffectPackage* package, CPostEffectTargetPool* pool,
                    CGraphicsDevice* device) override;
    // BuildPyramid, FilterLevels, Composite; false at the first failure.
    bool Execute(CPostEffectParameterSet* parameters, CGraphicsDevice* device, CPostEffectPackage* package) override;

    bool BuildPyramid(CPostEffectParameterSet* parameters, CGraphicsDevice* device, CPostEffectPackage* package);
    bool FilterLevels(CPostEffectParameterSet* parameters, CGraphicsDevice* device, CPostEffectPackage* package);
    bool Composite(CGraphicsDevice* device);

    const S_GLARE_STEP& GetStep(uint32_t index) const { return m_steps[index < kGlareRecords ? index : 0]; }
    // True when level L's textures were built (its result exists).
    bool IsLevelBuilt(uint32_t level) const
    {
        return level < kGlareLevels && m_steps[4 * level + 3].output != nullptr;
    }

private:
    // Runs `Render` with the record's textures in the table; they are put
    // back when it succeeded.
    bool RunStep(const S_GLARE_STEP& step, CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                 CPostEffectPackage* package);
    void ReleaseSteps();

    S_GLARE_STEP m_steps[kGlareRecords] = {};
};

}  // namespace qmgl
