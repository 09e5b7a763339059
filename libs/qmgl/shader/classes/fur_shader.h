// Fur drawn as a stack of shells: the object is drawn once per layer, each
// layer further out along the surface. CFurShader shades each shell with
// colours interpolated from root ("furRt") to tip ("furEnd") and can map a
// pore pattern ("mIndPore"); it writes the material colours of the render
// context ("cDiff", "cAmb", "cSpec") per layer and EndPasses puts them back.
//
// Passes: BeginPasses answers 65,535 and BeginPass refuses the first pass
// beyond "nLayer", which ends the caller's loop there: pass 0 draws the
// base with file pass 0, passes 1 .. nLayer the shells with file pass 1.
// State block: {pore flag, ...}.
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/shader/shader.h"

namespace qmgl {

const S_SHADER_PARAMETER_TABLE* GetFurParameterTable();
// Passes a fur shader offers; the layer count ends the loop before.
constexpr int32_t kFurOpenPassCount = 65535;

class CFurShader : public CShader {
public:
    CFurShader();
    int32_t BeginPasses() override;
    void EndPasses() override;
    bool BeginPass(int32_t pass) override;
    void ApplyParameters() override;
    bool InitParameters() override;
    bool IsStateBlockEqual(const void* a, const void* b) const override;

    void SetPoreFlag(bool on);
    bool GetPoreFlag() const;
    // current pass / nLayer, raised to 0.6 unless "bEqInt".
    float GetLayerFraction() const;
    int32_t GetProtocolPass() const { return m_pass; }
    const float* GetPoreMatrix() const { return m_pore[0]; }

private:
    int32_t LayerCount() const;

    float m_pore[2][4] = {};  // two rows of three, padded to float4
    Math::Vector4 m_savedColours[3];
    int32_t m_savedLayers = 0;
    int32_t m_pass = -1;
};

}  // namespace qmgl
