// The shape data of the game's model objects (game_model_object.h): binding
// a G1H morph-target resource to a model, driving it, and letting it go
// either at once (the destructor) or once the render side of the resource
// setup queue has passed it (a re-bind, ReleaseResources), when no frame
// being drawn reads the model's copy of the model data any more.
//
// Thread rules: update thread; the deferred release waits out the render
// side's destruction passes and finishes in the update side's (the shape's
// memory comes from arenas of the update thread).
#pragma once

namespace qmgl {
class CG1MModel;
class CModelObject;
}

namespace Graphics {

struct GameModelState;
struct ModelShapeAnimation;

// The model data shared by every model of the file: the source of the
// model's own copy, or the model data itself without shape data.
qmgl::CG1MModel* SharedModelData(const qmgl::CModelObject* object, const GameModelState& state);
// Lets the shape go now (the destructor): the model draws the shared model
// data again.
void ReleaseShapeDataNow(qmgl::CModelObject* object, GameModelState& state);
// Hands copy, instance and resource to the resource setup queue: through
// the render side's destruction passes, then let go by the update side's
// (at once without a queue or without memory for the carriers). The
// model's model-data reference stays for the engine base to release.
void ReleaseShapeDataLater(GameModelState& state);
// The shape's weights into the buffer table the model draws from.
void DriveShapeData(qmgl::CModelObject* object, const GameModelState& state, const ModelShapeAnimation& weights,
                    float time);

}  // namespace Graphics
