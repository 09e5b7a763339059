// The view terms the water shaders take once per drawn water model: the
// frame camera's screen-texture mapping and projection terms, and those of
// a camera mirrored about the model's water height (the top of its bound,
// the height the water pass reflects at). The water binders of
// shader_binders.cpp hand them to the water shader classes.
//
// Thread rules: the render thread.
#pragma once

#include "qmgl/core/math/math_types.h"
#include "qmgl/device/texture/target_stack_entry.h"

namespace qmgl {
class CModelObject;
class CShaderParameterSet;
}  // namespace qmgl

namespace Graphics {

class Renderer;
class RenderFrame;

struct WaterViewTerms {
    qmgl::S_VIEWPORT viewport{};           // the device's current viewport
    Math::Matrix44 frameViewProjection;    // the frame's main camera
    Math::Matrix44 reflectionViewProjection;
    // Clip-to-texture of each view-projection, transposed, row 2 replaced by row 3.
    Math::Matrix44 frameScreenRows;
    Math::Matrix44 reflectionScreenRows;
    Math::Vector4 viewDepth;               // (-P22, P32, P23, -P33) of the frame projection
    Math::Vector4 viewXY;
    Math::Vector4 viewXYOption;
    Math::Matrix44 frameView;
};

// False (nothing to set up) without a device, a frame or the model's bound.
bool BuildWaterViewTerms(Renderer* renderer, const RenderFrame* frame, qmgl::CModelObject* model,
                         WaterViewTerms* terms);

// The first three rows of `rows` into the three-row parameter `name` of
// `set`: stored, marked changed from row 0. Nothing without the parameter.
void WriteWaterScreenRows(qmgl::CShaderParameterSet* set, const char* name, const Math::Matrix44& rows);

}  // namespace Graphics
