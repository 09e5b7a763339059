// Graphics::ConstantColorShader: the engine's constant colour shader with
// one stencil rule: while it is active, each pixel it draws that passes the
// depth test gets 0 in stencil bits 6-7 (mask 0xC0), the bits the G-buffer
// pass sets under opaque geometry. End puts the previous stencil state
// back. Every state is set only where it differs from the current one.
//
// Thread rules: the render thread, like every shader.
#pragma once
#include <cstdint>

#include "qmgl/shader/classes/small_shader_classes.h"

namespace Graphics {

class ConstantColorShader : public qmgl::CConstantColorShader {
public:
    bool Begin() override;
    void End() override;

private:
    // The stencil state Begin found.
    bool savedStencilEnable = false;
    uint32_t savedFunction = 0;
    uint32_t savedReference = 0;
    uint32_t savedReadMask = 0;
    uint32_t savedOperations[3] = {};
    uint32_t savedWriteMask = 0;
};

}  // namespace Graphics
