// The effect render queue's camera: a copy of the frame's camera whose
// projection is divided by the far distance, so that the clip w of a view
// point at depth -z is z / far: the effect shaders get a linear depth in
// [0, 1] along with the usual clip coordinates.
//
// Thread rules: the render queue's, like any camera (one thread at a time).
#pragma once

#include "qmgl/model/camera.h"

namespace qmgl {

struct EffectViewRecord;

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

// The camera record the particle types cull against, from a camera whose
// matrices are up to date: the eye, the camera's axes and position as rows
// (its attachment matrix, not the view matrix the camera keeps in that
// place), near and far, the projection and the view-projection. The rest of
// the record is zero.
void FillEffectViewRecord(const CCamera& camera, EffectViewRecord* record);

}  // namespace qmgl
