#include "graphics/shader/classes/constant_color_shader.h"

#include "graphics/frame/render_state.h"
#include "qmgl/device/context/graphics_context.h"
#include "qmgl/device/graphics_device.h"

namespace Graphics {
namespace {

// The G-buffer's opaque-geometry bits.
constexpr uint32_t kOpaqueStencilBits = 0xC0;

}  // namespace

bool ConstantColorShader::Begin()
{
    if (qmgl::CGraphicsDevice* device = GetDevice()) {
        qmgl::CGraphicsContext& context = *device;
        savedStencilEnable = context.IsStencilEnabled();
        savedFunction = context.GetStencilFunction();
        savedReference = context.GetStencilReference();
        savedReadMask = context.GetStencilReadMask();
        for (uint32_t n = 0; n < 3; ++n)
            savedOperations[n] = context.GetStencilOperation(n);
        savedWriteMask = context.GetStencilWriteMask();
        // The setters record nothing for a value the context already holds.
        context.SetStencilEnable(true);
        context.SetStencilWriteMask(kOpaqueStencilBits);
        context.SetStencilOperations(kStencilKeep, kStencilKeep, kStencilReplace);
        context.SetStencilFunction(qmgl::kCompareAlways, 0, kOpaqueStencilBits);
    }
    return CConstantColorShader::Begin();
}

void ConstantColorShader::End()
{
    if (qmgl::CGraphicsDevice* device = GetDevice()) {
        qmgl::CGraphicsContext& context = *device;
        context.SetStencilEnable(savedStencilEnable);
        context.SetStencilWriteMask(savedWriteMask);
        context.SetStencilOperations(savedOperations[0], savedOperations[1], savedOperations[2]);
        context.SetStencilFunction(savedFunction, savedReference, savedReadMask);
    }
    CConstantColorShader::End();
}

}  // namespace Graphics
