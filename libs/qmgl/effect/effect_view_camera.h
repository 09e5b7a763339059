// The effect render queue's camera: a copy of the frame's camera whose
// projection is divided by the far distance, so that the clip w of a view
// point at depth -z is z / far: the effect shaders get a linear depth in
// [0, 1] along with the usual clip coordinates.
//
// Thread rules: the render queue's, like any camera (one thread at a time).
#pragma once

#include "qmgl/model/camera.h"

namespace qmgl {

class CEffectViewCamera : public CCamera {
public:
    CEffectViewCamera() = default;

    // Nothing for a null view; else copies the view's camera values, updates
    // both matrices, replaces the projection with the far-normalised one and
    // recomputes the view-projection from the rolled view.
    void SetFromView(const CCamera* view);
};

// The far-normalised right-handed perspective (row vectors): the usual
// perspective matrix divided by the far distance.
Math::Matrix44 FarNormalisedPerspective(float nearDistance, float farDistance, float fieldOfView, float aspect);

}  // namespace qmgl
