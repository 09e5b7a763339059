// The build inputs of a stage from its published load set: the stage object
// file (slot 8) gives the model node chain, the collision data file (slot
// 10) its parsed data, the terrain file (slot 14) the draw object and the
// height map its reader embedded; the motion package is used as it is.
// A factory fills its Stage::StageContent from these.
//
// Thread rules: update thread, while the load set is published.
#pragma once

#include "game/stage/stage_build.h"

namespace qmgl {
class CCollisionWorld;
class CSafeResource;
}  // namespace qmgl

namespace Stage {

// Any resource may be null; each must be of its slot's type. Entries get
// no model objects until a model creator is set on the result.
StageBuildParams MakeStageBuildParams(qmgl::CSafeResource* objectData,
                                      const System::MotionPackageResource* motionPackage,
                                      qmgl::CSafeResource* terrainData, qmgl::CSafeResource* collisionData,
                                      qmgl::CCollisionWorld* world);

}  // namespace Stage
