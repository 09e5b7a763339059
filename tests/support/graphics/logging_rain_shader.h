// A rain shader for tests that begins every pass and logs, per pass, the
// technique with the particle texture, the noise texture, the width, the
// depth input and its texel size, the camera and the dirty mask of its
// shared set (which each pass end clears, as a commit would).
//
// Header-only, for the game's test program.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/shader/classes/mirror_rain_tear_shaders.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace testsupport {

class LoggingRainShader final : public Graphics::CTarq5RainShader {
public:
    struct Pass {
        int32_t technique;
        const qmgl::S_TEXTURE* texture;
        const qmgl::S_TEXTURE* noise;
        float width;
        const qmgl::S_TEXTURE* depth;
        Math::Vector4 texel;
        float cameraX;  // rainWorldToTexture row 3 x
        float cameraValue;
        uint64_t dirty;
    };
    bool Begin() override { return true; }
    bool BeginPass(int32_t technique) override
    {
        const qmgl::CShaderParameterSet* set = GetSharedSet(0);
        passes.push_back({technique, rainTexture128, rainTexture129, lineWidth, rainResource12, depthTextureSize,
                          rainWorldToTexture.r[3].x, rainCameraValue, set != nullptr ? set->m_dirtyMask : 0});
        return true;
    }
    void EndPass() override
    {
        if (qmgl::CShaderParameterSet* set = GetSharedSet(0))
            set->m_dirtyMask = 0;
    }
    void End() override {}
    void ApplyParameters() override {}
    std::vector<int32_t> Techniques() const
    {
        std::vector<int32_t> t;
        for (const Pass& p : passes)
            t.push_back(p.technique);
        return t;
    }
    std::vector<Pass> passes;
};

}  // namespace testsupport
