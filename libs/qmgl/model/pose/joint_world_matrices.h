// Local joint matrices to world matrices, in place, chain by chain.
//
// Skeleton layout: joints stored chain by chain; chain 0's root is joint 0,
// each further chain's root the joint after the previous chain; chain i is
// its root and chain-length(i) joints, whose parents have lower indices.
// The chain count is header bits 1-15 plus one, the lengths follow the id
// map in the header's table. ValidateJointChains checks all of that once, so
// that the workers never index past the joints or the matrices: a skeleton
// it refuses is left as it is.
//
// Two workers: plain (matrices multiplied as they are) and normalising
// (rotations kept orthonormal while propagating, each joint's accumulated
// per-axis scale carried in the w column and applied at the end, so that
// non-uniform scale never shears children). Both take optional per-joint
// scale records (a joint's scale moves its children's positions) and a skip
// mask (a nonzero byte leaves that joint's product out).
//
// No state; one thread per model object.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct S_G1M_JOINT;
struct S_G1M_SKELETON;
struct S_JOINT_RECORD;
struct S_MODEL_OBJECT;

struct S_JOINT_WORLD_INPUTS {
    const Math::Matrix44* root = nullptr;   // the chain roots' reference (identity when null)
    const Math::Vector4* scales = nullptr;  // per joint x, y, z (w not read), or null
    const uint8_t* mask = nullptr;          // per joint, or null
    // Attached: the roots' reference is a joint matrix of this model instead:
    // that of `attachJointId` (an id of its map) for every chain, or with -1
    // per chain from the root's parent field (bit 31 set: an id; else an
    // index below the parent's joint count). A joint it lacks gives identity.
    const S_MODEL_OBJECT* attachParent = nullptr;
    int32_t attachJointId = -1;
    bool normalising = false;
};

// The chain count the header states.
uint32_t JointChainCount(const S_G1M_SKELETON& header);
// True when the chain table lies inside the header's table, no length is
// negative, the chains hold no more joints than the skeleton and every
// joint that is no chain root has a parent before it.
bool ValidateJointChains(const S_G1M_SKELETON& header, const S_G1M_JOINT* joints);

// The workers; false (nothing written) for a skeleton ValidateJointChains refuses.
bool PropagateJointMatrices(Math::Matrix44* matrices, const S_G1M_SKELETON& header, const S_G1M_JOINT* joints,
                            const S_JOINT_WORLD_INPUTS& inputs);
// Rows 0-2 of every joint's matrix scaled by its own scale record, for the
// joints below the final-pass count (the header's, bounded by the joints).
void ApplyOwnJointScales(Math::Matrix44* matrices, const S_G1M_SKELETON& header, const Math::Vector4* scales);

// The inverse direction: each joint's matrix relative to its reference (the
// root matrix, identity when null, for chain roots; the parent's world
// matrix otherwise) as scale (row lengths), rotation (the trace method on
// the 3x3 part as it is, scale not divided out) and position (row 3). The
// records' fourth scale lane is not written. False for a refused skeleton.
bool DecomposeJointMatrices(const Math::Matrix44* world, const Math::Matrix44* root, const S_G1M_SKELETON& header,
                            const S_G1M_JOINT* joints, S_JOINT_RECORD* out);
// The trace-method quaternion of a 3x3 part, scale not divided out.
Math::Quaternion QuaternionFromMatrixTrace(const Math::Matrix44& m);

}  // namespace qmgl
