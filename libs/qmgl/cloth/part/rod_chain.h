// The rod chain of a cloth part: a chain of rigid segments, each with a full
// orientation frame, a rest length and an elliptical cross-section, and the
// chain routines a rod part steps it with (spring torques, length solves,
// advancing the frames, collision).
//
// Frames are in the part's root space, row vectors: row 0 is the segment
// direction, rows 1 and 2 its cross-section axes, row 3 the segment's start.
// A segment's end is the next segment's start; the last segment's end is the
// chain's end point e. With the tip flag the last end is held by the caller
// (it follows a joint) and the solves do not move it.
//
// Nothing here allocates: the routines take their scratch from the caller.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/model/pose/matrix_compose.h"

namespace qmgl {

class CG1MModel;
struct ClothContact;
struct ClothShapeStep;

// A node descriptor of a rod chain entry (32 bytes in the file).
struct ChainNodeDesc {
    int32_t joint;
    uint8_t unused0[12];
    float restLength;
    float widthA;  // scales the drag across the node's z axis
    float widthB;  // scales the drag across the node's y axis
    uint8_t unused1[4];

    // The joint's rest local matrix in the model's first skeleton (scale,
    // rotation, translation); false when the skeleton lacks the joint.
    bool GetRestLocalMatrix(const CG1MModel* model, Math::Matrix44* out) const;
};
static_assert(sizeof(ChainNodeDesc) == 32, "a node descriptor is 32 bytes");

struct ChainNode {
    Math::Matrix44 frame;
    Math::Matrix44 inverseFrame;      // always the rigid inverse of frame
    Math::Vector4 endVelocity;        // of the segment's end point
    float restLength;
    float widthA;
    float widthB;
    float currentLength;
    Math::Vector4 stiffness;          // twist, bend y, bend z, 1
    Math::Vector4 damping;            // twist, bend y, bend z, 1
    float implicitFactors[3];         // twist, bend y, bend z
    float rotationalDrag;
    float twistRate;                  // angular velocity about the segment
    float inverseMass;
    float inverseTwistInertia;
    int32_t joint;

    const Math::Vector4& Position() const { return frame.r[3]; }
    const Math::Vector4& Direction() const { return frame.r[0]; }
    Math::Vector4 End() const;
    // Turns the frame by the shortest arc so that row 0 points at `target`;
    // the current length becomes the distance (at least 1e-6).
    void AimAt(const Math::Vector4& target);
    // Turns rows 1 and 2 about row 0 by `angle` radians.
    void Twist(float angle);
    void UpdateInverse();
};

// An anchor spring that keeps the first segment's end away from a point.
struct ChainAnchor {
    Math::Vector4 position;
    uint32_t node;
    float stiffness;
    float damping;
    float restDistance;
};

// The force at a segment's end and the torque about its direction.
struct ChainForce {
    Math::Vector4 force;
    float twistTorque;
    float unused[3];
};

// Rest shape, masses, inertias, stiffness, damping and drag of the n nodes
// of a rod chain entry (cloth_nuno2_part.h has the entry layout); false
// when a descriptor's joint is not in the model's first skeleton.
bool ChainInitNodes(ChainNode* nodes, const uint8_t* entry, const CG1MModel* model, float drag);

// Bending and twisting springs toward the rest relations (identity
// relations when null); node 0 is held toward its rest frame in root space.
// Relation i is frame i x inverse frame i+1 at rest, so that
// frame i+1 x inverse frame i x relation i is the identity at rest.
void ChainBendTwistSprings(uint32_t n, ChainForce* forces, const ChainNode* nodes, float h,
                           const Math::Matrix44& firstRestInverse, const Math::Matrix44* restRelations);
// The spring that turns the last node toward the tip target frame.
void ChainTipSpring(uint32_t n, ChainForce* forces, const ChainNode* nodes, float h, const Math::Matrix44& target);
// End velocities that bring every segment back to its rest length in one
// step of h (the last toward e); h <= 0 gives zero velocities.
void ChainRestoreLengths(uint32_t n, ChainNode* nodes, float h, const Math::Vector4& e);
// Corrects the end velocities so that the predicted segments have their
// rest lengths. `vectors` holds one vector per node, `scratch`
// ChainSolveScratchBytes(n).
void ChainSolveLengths(uint32_t n, ChainNode* nodes, float h, Math::Vector4* vectors, bool tip, void* scratch);
// Removes the relative velocity along each segment (a single free segment
// only loses a shortening one); same scratch as ChainSolveLengths.
void ChainRemoveAxialVelocities(uint32_t n, ChainNode* nodes, Math::Vector4* vectors, bool tip, void* scratch);
// The solver rows and right sides of the two solves.
constexpr uint64_t ChainSolveScratchBytes(uint64_t n)
{
    return n * 16 + n * 4;
}
// Moves the frames by one step of h; the free end point e moves with the
// last segment.
void ChainAdvance(uint32_t n, ChainNode* nodes, float h, Math::Vector4* e, bool tip, float stretchLimit);
// Re-orthonormalises every frame.
void ChainOrthonormalize(uint32_t n, ChainNode* nodes);
// The swept collision of every segment end with the active shapes over one
// step of h: `contacts` holds one record per node.
void ChainCollide(uint32_t n, ChainNode* nodes, uint32_t shapeCount, ClothContact* contacts,
                  ClothShapeStep* shapes, float h, float friction, Math::Vector4* e, bool tip);
// At a reset: moves the segment starts (and a free end) out of the shapes
// along the preceding segment, re-aiming it.
void ChainCollideAtReset(uint32_t n, ChainNode* nodes, uint32_t shapeCount, ClothShapeStep* shapes, bool tip);

}  // namespace qmgl
