// Graphics::GameShaderConstants: the two operations a pass that draws the
// game's shaders outside the frame's own passes uses on the constant block
// every extended shader shares (Graphics::ShaderExtensionState): Reset puts
// the block back to its defaults (no flash light, identity texture matrix),
// SetMatrix gives it a world-to-shadow matrix with no shadow map bound.
//
// Thread rules: the render thread only, like the block.
#pragma once

namespace Math {
struct Matrix44;
}

namespace Graphics {

class GameShaderConstants {
public:
    static void Reset();
    static void SetMatrix(const Math::Matrix44& matrix);
};

}  // namespace Graphics
