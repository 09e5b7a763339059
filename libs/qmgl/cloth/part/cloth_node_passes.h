// Loops over a range [first, end) of cloth nodes that the part kinds run
// inside their fixed-rate steps: per-node accelerations of a moving part
// (gravity, noisy wind, drag against the air), the collision of a node
// range with the shape step records with per-node contact records, the
// push-out of nodes from the unit shapes along a direction, and the probes
// of capsule shapes. Every pass works on arrays the caller owns and keeps
// no state; nodes are four lanes each (positions w 1).
//
// Node normals, padded bounds and the bounds of a transformed box are the
// sheet helpers' (cloth_sheet_helpers.h); the names below forward to them.
#pragma once
#include <cstdint>

#include "qmgl/cloth/part/cloth_sheet_helpers.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct ClothContact;
struct ClothForceCallback;
struct ClothShapeStep;
struct ClothStepForces;

inline void ComputeNodeNormals(uint32_t first, uint32_t end, Math::Vector4* normals, const Math::Vector4* positions,
                               const void* neighbours, uint32_t stride)
{
    ClothNodeNormals(first, end, normals, positions, neighbours, stride);
}
inline void ComputePaddedBounds(const Math::Vector4* positions, uint32_t count, Math::Vector4* minimum,
                                Math::Vector4* maximum, Math::Vector4* size)
{
    ClothPositionBounds(positions, count, minimum, maximum, size);
}
inline void TransformedBoxBounds(Math::Vector4* maximum, Math::Vector4* minimum, const Math::Vector4& boxMaximum,
                                 const Math::Vector4& boxMinimum, const Math::Matrix44& m)
{
    TransformBounds(maximum, minimum, boxMaximum, boxMinimum, m);
}

// How strongly the air and the moving frame act on a node: a part's drag
// scale times a curve over the node's depth (parent hops to a root).
struct ClothDragCurve {
    float scale = 1.0f;
    const float* samples = nullptr;    // the curve, one value per depth
    uint32_t sampleCount = 0;
    const int32_t* parents = nullptr;  // per node; negative (or out of range) at a root
    uint32_t nodeCount = 0;
};

// The scale times the sample at the node's depth (the last sample past the
// curve's end); the scale alone when the curve has fewer than two samples.
// A node outside the part, or one whose links run in a circle, counts its
// hops only up to the node count.
float ClothNodeDragWeight(const ClothDragCurve& part, uint32_t node);
// The weight of every node of the part into `weights` (nodeCount values),
// for `ClothNodeForceSource::dragWeights`.
void ClothNodeDragWeights(const ClothDragCurve& part, float* weights);

// What the acceleration pass reads of the part it runs for.
struct ClothNodeForceSource {
    const float* dragWeights = nullptr;           // per node; null weighs every node 1
    const ClothForceCallback* air = nullptr;      // user air, world force per node; null for none
    Math::Matrix44 worldToPart{{Math::Vector4{1.0f, 0.0f, 0.0f, 0.0f}, Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f},
                                Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f}, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}}};
};

// accelerations[i] for the nodes of the range: the step forces' gravity
// less the frame's angular, centrifugal and Coriolis terms, and drag
// against the air's motion relative to the node (`normalDrag` along the
// normal, `tangentDrag` across it), the whole scaled by the node's drag
// weight. The wind is modulated per node by gradient noise scrolling with
// it at `noiseFrequency` x 0.01 (a negative noise value with an amplitude
// of 1 or more uses 1, so the wind never turns round).
void ComputeNodeAccelerations(uint32_t first, uint32_t end, Math::Vector4* accelerations,
                              const Math::Vector4* positions, const Math::Vector4* velocities,
                              const Math::Vector4* normals, const ClothStepForces& forces, float normalDrag,
                              float tangentDrag, float noiseAmplitude, float noiseFrequency,
                              const Math::Matrix44& partMatrix, float time, const ClothNodeForceSource& source);

struct ClothNodeCollideOptions {
    bool refreshShapes = false;    // advance each shape to its next sub-step first
    bool keepPrevious = false;     // a contact moves the node but leaves its previous position
    bool clearContacts = false;    // clear the range's contact records first
    bool onlyUncontacted = false;  // skip nodes an earlier shape already holds
    float capsuleFriction = 1.0f;  // the two values of the swept capsule test
    float capsuleMargin = 0.0f;
};

// The range swept from previous to current positions against every active
// shape in order. A node that hit ends at its corrected position (w 1) and,
// unless kept, its previous position becomes corrected - displacement,
// which gives its velocity. A capsule contact that would move an earlier
// contact more than 20 units against its own normal, with both normals
// alike (dot above 0.8), is rejected: the earlier contact stays. The node
// radius is carried by the shapes' matrices (their records are written
// grown by it), so the unit-shape tests do not read one.
void CollideNodes(uint32_t first, uint32_t end, Math::Vector4* previous, Math::Vector4* positions,
                  uint32_t shapeCount, ClothShapeStep* shapes, ClothContact* contacts,
                  const ClothNodeCollideOptions& options);

// Moves every node of the range that lies inside an active shape (advanced
// first) along its direction until it leaves it (the inside sphere: until
// it is back inside), solving for the exit point in the shape's unit
// space. A direction shorter than 0.001 moves nothing; a half-space node
// whose direction points down more than 45 degrees is lifted along the
// reversed direction, one that runs almost flat along the plane at 45
// degrees.
void PushNodesOutOfShapes(uint32_t first, uint32_t end, Math::Vector4* positions, const Math::Vector4* directions,
                          uint32_t shapeCount, ClothShapeStep* shapes);

// The push-out of one unit-space point q along the unit-space direction d
// for shape kinds 0, 1, 3 and 4 (other kinds: false). True when q moved.
bool PushOutOfUnitShape(uint32_t kind, Math::Vector4* q, Math::Vector4 d);

// Every node of the range inside an active capsule moved onto its surface.
void CollideNodesSwept(uint32_t first, uint32_t end, Math::Vector4* positions, uint32_t shapeCount,
                       ClothShapeStep* shapes);

// What a probe of the range against the active capsules found, apart for
// nodes whose contact record already holds a contact and for the others.
struct ClothProbeResult {
    float contactedRadius = 0.0f;
    int32_t contactedNode = -1;
    float freeRadius = 0.0f;
    int32_t freeNode = -1;
};
// A node hits when it lies within `radius` of a capsule's surface (or
// inside it); the group's radius becomes the larger of itself and
// `radius`, its node the last that hit. True when any node hit.
bool ProbeNodeContacts(uint32_t first, uint32_t end, const Math::Vector4* positions, const ClothContact* contacts,
                       uint32_t shapeCount, const ClothShapeStep* shapes, float radius, ClothProbeResult* result);

}  // namespace qmgl
