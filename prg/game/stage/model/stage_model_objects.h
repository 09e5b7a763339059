// The model objects of stage model entries: made by the game's model
// factory from an entry's model data, driven through the factory's control
// table of the object's kind.
//
// Thread rules: update thread (stage build, update and draw).
#pragma once

#include "game/stage/model/stage_model_entry.h"

namespace qmgl {
class CG1MModel;
class CTextureSet;
}  // namespace qmgl

namespace Stage {

// A stage model creator (stage_build.h): the object of the model data from
// `allocator`; false when it cannot be made. The texture set stays with the
// model package.
bool CreateStageModelObject(StageModelHolder* out, qmgl::IMemoryAllocator* allocator, qmgl::CG1MModel* model,
                            qmgl::CTextureSet* texture);

// The operations of every object CreateStageModelObject makes.
const StageModelOperations& GetStageModelObjectOperations();

}  // namespace Stage
