// The joint source a mesh part's skeleton segments are placed by at build:
// the id tables of the model's first skeleton (and of the parent model's,
// for ids with bit 31), with one joint matrix per table position and the
// root joint's matrix, all taken from the part's attachment as rest
// transforms (the space the mesh data's rest positions are given in).
#pragma once
#include <cstdint>

#include "qmgl/cloth/solver/cloth_solver_mesh.h"

namespace qmgl {

class CG1MModel;
class IMemoryAllocator;
class IModelAttachment;

// Owns the matrices its source points to.
struct ClothMeshJoints {
    ClothJointSource source;
    Math::Matrix44* block = nullptr;  // root, then the primary and secondary matrices
    IMemoryAllocator* allocator = nullptr;

    // The source when there is one: null without an attachment or without
    // an id table in the model, so that the segments keep no joints.
    const ClothJointSource* Get() const { return source.table != nullptr ? &source : nullptr; }
};

// Fills `out` for a part on `rootJoint`; false only when the matrices
// cannot be allocated. An empty `out` (Get() null) is a success.
bool MakeClothMeshJoints(IMemoryAllocator* allocator, const CG1MModel* model, const CG1MModel* parentModel,
                         const IModelAttachment* attachment, int32_t rootJoint, ClothMeshJoints* out);
void ReleaseClothMeshJoints(ClothMeshJoints* joints);

}  // namespace qmgl
