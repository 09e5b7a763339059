// The shared constant block's two operations for passes of their own: the
// reset drops a flash light's texture matrix, the matrix setter gives the
// world-to-shadow matrix with no shadow map bound.
#include "graphics/shader/game_shader_constants.h"

#include <gtest/gtest.h>

#include "graphics/shader/shader_extension_state.h"
#include "qmgl/core/math/math_constants.h"

namespace {

TEST(GameShaderConstants, ResetAndSetMatrixLeaveTheBlockAsAPassOfItsOwnNeedsIt)
{
    Graphics::FlashLightRecord light{};
    light.projection = Math::IdentityMatrix();
    light.projection.r[3].x = 7.0f;
    Graphics::ShaderExtensionState::SetFlashLight(&light);
    ASSERT_EQ(Graphics::ShaderExtensionState::GetTextureMatrix().r[3].x, 7.0f);
    Graphics::GameShaderConstants::Reset();
    EXPECT_EQ(Graphics::ShaderExtensionState::GetFlashLight(), nullptr);
    EXPECT_EQ(Graphics::ShaderExtensionState::GetTextureMatrix().r[3].x, 0.0f);

    Math::Matrix44 matrix = Math::IdentityMatrix();
    matrix.r[0].x = 2.0f;
    Graphics::GameShaderConstants::SetMatrix(matrix);
    EXPECT_EQ(Graphics::ShaderExtensionState::GetWorldToShadow().r[0].x, 2.0f);
    Graphics::GameShaderConstants::SetMatrix(Math::IdentityMatrix());
    EXPECT_EQ(Graphics::ShaderExtensionState::GetWorldToShadow().r[0].x, 1.0f);
}

}  // namespace
