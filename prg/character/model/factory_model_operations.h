// The model operations of the factory-made models (plain, facial, cloth,
// cloth-facial), filled from each kind's control table, so that characters
// and motion objects drive a factory model through the same table as any
// other model.
//
// Motions sample track group 0; the masked blend takes each joint as its
// mask byte says (1 the source, 2 the motion, 3 the blend, else untouched).
// A shape motion drives the model's shape data (nothing without). The frame
// draw record comes from the frame's allocator with the model's light set
// and opacity. The pose hand-over takes a Graphics::ModelPoseRecord. Setting
// the model matrix places the joints under it at once; finishing runs the
// model's zero-time update (bounds, attached matrices, cloth link).
//
// Thread rules: those of the operations (model_reference.h).
#pragma once
#include <cstdint>

#include "character/model/model_reference.h"

namespace Graphics {

struct ModelObjectHandle;

// The table of a factory kind (0-3 by the control table's kind); null for
// another kind.
const ModelOperationTable* GetFactoryModelOperations(int32_t kind);
// The reference to a factory-made model (its handle's allocator owns it);
// empty for a handle without object.
ModelReference MakeFactoryModelReference(const ModelObjectHandle& handle);

}  // namespace Graphics
