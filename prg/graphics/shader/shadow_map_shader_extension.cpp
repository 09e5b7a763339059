#include "graphics/shader/shadow_map_shader_extension.h"

namespace Graphics {
namespace {

constexpr uint8_t kShadowVertex = 1, kShadowPixel = 2;
const qmgl::S_SHADER_PARAMETER_DESC kShadowMapExtensionParameters[kShadowMapExtensionParameterCount] = {
    {"fTransparency", kShadowPixel, qmgl::kParameterFloat, 0},
    {"fNormalPushRate", kShadowVertex, qmgl::kParameterFloat, 0},
};

}  // namespace

bool ShadowMapSwitches::pointLight = false;
bool ShadowMapSwitches::translucencyDepth = false;
bool ShadowMapSwitches::contactShadow = false;
float ShadowMapSwitches::contactValue = 0.0f;

const qmgl::S_SHADER_PARAMETER_DESC* GetShadowMapExtensionParameters() { return kShadowMapExtensionParameters; }

}  // namespace Graphics
