#include "graphics/shader/game_shader_constants.h"

#include "graphics/shader/shader_extension_state.h"

namespace Graphics {

void GameShaderConstants::Reset()
{
    ShaderExtensionState::SetFlashLight(nullptr);
}

void GameShaderConstants::SetMatrix(const Math::Matrix44& matrix)
{
    ShaderExtensionState::SetShadowMatrix(matrix);
}

}  // namespace Graphics
