#include "graphics/shader_extension.h"

namespace Graphics {
namespace {

constexpr uint8_t kExtensionPixel = 2;
const qmgl::S_SHADER_PARAMETER_DESC kShaderExtensionParameters[kShaderExtensionParameterCount] = {
    {"vDeferredFogParam", kExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vHeightFog", kExtensionPixel, qmgl::kParameterFloat2, 0},
    {"vHeightFogColor", kExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vFLDir", kExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vFLPos", kExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vFLColor", kExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vFLAtt", kExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vFLCos", kExtensionPixel, qmgl::kParameterFloat4, 0},
    {"mFLTexMat", kExtensionPixel, qmgl::kParameterMatrix, 0},
    {"mW2SFlashLight", kExtensionPixel, qmgl::kParameterMatrix, 0},
    {"scFLSM", kExtensionPixel, qmgl::kParameterFloat4, 0},
    {"scFLSM2", kExtensionPixel, qmgl::kParameterFloat4, 0},
};

}  // namespace

const qmgl::S_SHADER_PARAMETER_DESC* GetShaderExtensionParameters() { return kShaderExtensionParameters; }

}  // namespace Graphics
