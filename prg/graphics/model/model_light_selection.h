// Light selection for one queued model: its reference point, and one of the
// frame record's selection profiles applied to its light set with the
// result handed to the model as its shadow caster.
//
// Thread rules: the render thread, while the frame record is drawn.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CLightSet;
class CModelObject;
class CShadowMapper;
}  // namespace qmgl

namespace Graphics {

class RenderFrame;

// One of RenderFrame's four selection profiles.
using FrameLightSelector = qmgl::CShadowMapper* (RenderFrame::*)(const Math::Vector4&, qmgl::CLightSet*);

// The centre of the box of the model's joint positions (joint 0 to the
// last), fourth component 0; the origin without joints or matrices.
Math::Vector4 ModelLightReference(const qmgl::CModelObject* model);

// Selects into the model's light set with `selector` and hands the caster
// (possibly null) to the model's SetShadowCaster when the model has the game
// model callbacks. Nothing for a model without a light set; answers the caster.
qmgl::CShadowMapper* SelectModelLightsFor(RenderFrame& frame, FrameLightSelector selector, qmgl::CModelObject* model);

}  // namespace Graphics
