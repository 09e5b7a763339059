#include "graphics/water_shader_extension.h"

namespace Graphics {
namespace {

constexpr uint8_t kWaterExtensionPixel = 2;
const qmgl::S_SHADER_PARAMETER_DESC kWaterExtensionParameters[kWaterExtensionParameterCount] = {
    {"vSP2T", kWaterExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vBuildViewDepthParam", kWaterExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vBuildViewXYFromUVParam", kWaterExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vBuildViewXYFromUVParamOpt", kWaterExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vWaterHeightParam", kWaterExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vInteractionParam", kWaterExtensionPixel, qmgl::kParameterFloat3, 0},
    {"vRefractAmpDampParam", kWaterExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vReflectAmpDampParam", kWaterExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vReflectColDampParam", kWaterExtensionPixel, qmgl::kParameterFloat4, 0},
};

}  // namespace

const qmgl::S_SHADER_PARAMETER_DESC* GetWaterExtensionParameters() { return kWaterExtensionParameters; }

}  // namespace Graphics
