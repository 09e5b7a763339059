// The solver-object cloth part (NUNO kinds 3 and 5; list 4 of a cloth set):
// position-based nodes joined by distance, bend, triangle and long-range
// constraints, with angle frames, attach pairs and a collision pass
// against its shape records. One object under two names: the kind's
// (CClothNuno3Part) and the solver's (CClothSolverPart, the alias below).
//
// Memory: the object and every per-node and constraint array live in one
// block from the set's allocator, laid out once by the build and never
// reallocated. Allocated apart, through the same allocator, and freed by
// Destroy: the shape records, the order list and a long-range array the
// part computed itself.
//
// Threads: every call comes from the thread that updates the set. A part
// built for double buffering owns the base's lock, taken around every
// change of the flags, the settle override and the shape records.
#pragma once
#include <atomic>
#include <cstdint>

#include "qmgl/cloth/cloth_part.h"
#include "qmgl/cloth/solver/cloth_solver_parameters.h"
#include "qmgl/cloth/solver/cloth_solver_records.h"
#include "qmgl/cloth/solver/cloth_solver_shapes.h"

namespace qmgl {

constexpr float kClothPiercePushFactor = 1.8f;  // a pierced corner's push, at most 0.35 x radius before it
constexpr uint32_t kClothRayPushBit = 1u << 3;  // contact word: leave capsules along the push direction

// The node numbers under which the force callback is asked for the forces
// of the cell masks and for the single force of a step.
constexpr uint32_t kClothCellForceNode = 0x80000000u;
constexpr uint32_t kClothSingleForceNode = 0xFFFFFFFFu;

class CClothProfiler;
class CCollisionObject;
struct ClothCurvePlacement;
struct ClothJointTransform;
struct ClothLinkRecord;
class CWindGrid;
struct NunvNodeLinks;
struct ClothMeshSource;
struct ClothMeshState;
struct ClothJointSource;
struct ClothSegment;
struct ClothStepForces;
struct ClothBodyShape;
struct ClothHairState;
struct ClothStrand;
struct ClothStrandCurve;
struct ClothStrandParameters;
struct S_JOINT_RECORD;

// The part's own flag word.
namespace ClothSolverFlag {
constexpr uint32_t kScaledTime = 0x2;               // the step differs from 1/60 s
constexpr uint32_t kOwnsLongRange = 0x4;            // the long-range array was allocated apart
constexpr uint32_t kLargeRootMotion = 0x8;
constexpr uint32_t kAlwaysLimitDisplacement = 0x10;
constexpr uint32_t kScaledSettle = 0x20;
constexpr uint32_t kBlendRequested = 0x40;
constexpr uint32_t kBlendRunning = 0x80;
constexpr uint32_t kFirstRowRing = 0x100;
constexpr uint32_t kOwnsOrderList = 0x200;
constexpr uint32_t kFirstRowOpen = 0x400;
constexpr uint32_t kBuilt = 0x800;
constexpr uint32_t kOptionBit1 = 0x1000;
constexpr uint32_t kNodeRecordMode = 0x2000;        // mesh data (NUNO 5)
constexpr uint32_t kKinematic = 0x4000;
constexpr uint32_t kLodOverride = 0x8000;
constexpr uint32_t kAngleLimits = 0x10000;
constexpr uint32_t kPoseOnly = 0x20000;
constexpr uint32_t kStateCopied = 0x40000;
constexpr uint32_t kRootInterpolated = 0x80000;
constexpr uint32_t kNotLastSubstep = 0x100000;
constexpr uint32_t kGlobalOption = 0x200000;
constexpr uint32_t kInitShapeRecords = 0x400000;    // the next refresh makes previous = current
}  // namespace ClothSolverFlag

// The profile scope ids of the part's passes.
namespace ClothSolverScope {
constexpr int32_t kBend = 16;
constexpr int32_t kJointOutput = 96;
constexpr int32_t kSegments = 112;
constexpr int32_t kFinishStep = 128;
constexpr int32_t kSkinPinned = 144;
constexpr int32_t kTethers = 384;
constexpr int32_t kBodyShapes = 640;
constexpr int32_t kAnchorLimits = 896;
constexpr int32_t kPoseBlend = 1152;
constexpr int32_t kCurvePlacements = 1408;
}  // namespace ClothSolverScope

// The grid data a part is built from: the arrays of a NUNO 3 entry.
struct ClothGridSource {
    uint32_t nodeCount = 0;
    uint32_t fixedCount = 0;
    const uint32_t* ranges = nullptr;  // {first, last} pairs: the simulated nodes
    uint32_t rangeCount = 0;
    const Math::Vector4* rest = nullptr;
    const NunvNodeLinks* nodes = nullptr;
    const ClothLongRangeSource* longRange = nullptr;
    uint32_t longRangeCount = 0;
    const ClothAttachPair* attachPairs = nullptr;
    uint32_t attachPairCount = 0;
    int32_t angleLimitMarker = 0;      // negative: build angle frames
};

// Every index of the grid data inside its arrays: links in [-1, n),
// ranges with first <= last < n, long-range nodes and anchors and attach
// nodes in [0, n), n at most kClothSolverMaximumNodes, fixed count at most n.
bool ClothGridSourceUsable(const ClothGridSource& source);

class CClothNuno3Part final : public CClothPart {
public:
    static constexpr uint32_t kEntryBytes = 280;
    static constexpr float kDefaultStepRate = 60.0f;

    // A part for a NUNO 3 entry as the model loader holds it; null when the
    // entry's data does not hold together or memory runs out.
    static CClothPart* CreateFromNuno3(CClothSet* set, const uint8_t* entry, CG1MModel* modelData,
                                       IModelAttachment* attachment, CG1MModel* parentModelData,
                                       int32_t extraShapeSlots, bool doubleBuffering);
    // The bytes CreateFromNuno3 allocates for the part before its shape block.
    static uint64_t Nuno3BlockBytes(const uint8_t* entry, const CG1MModel* modelData, bool doubleBuffering);
    static ClothGridSource GridSourceOf(const uint8_t* entry);

    void Destroy() override;
    bool GetBounds(Math::Vector4* maximum, Math::Vector4* minimum, bool transformed) override;
    void ResetMotion() override;
    // The base's variants, then those lacking either joint of a record of
    // the part's joint-link list.
    void UpdateVariantMask() override;

    // Three banks of one record per shape (current, previous, sub-step
    // start); a count equal to the capacity allocates nothing. A failed
    // allocation keeps the old records. Raises kInitShapeRecords.
    bool ResizeShapeRecords();
    void RemoveShapeAndResize(const uint8_t* source);

    // The main part of a NUNO 5 group as the model loader holds it (its
    // main variant), holding a counted reference to each other variant's
    // part; null when any variant cannot be built.
    static CClothPart* CreateFromNuno5(CClothSet* set, const uint8_t* group, CG1MModel* modelData,
                                       IModelAttachment* attachment, CG1MModel* parentModelData,
                                       int32_t extraShapeSlots, bool doubleBuffering);
    // Of a group's main part: a part for every other variant record of
    // `group`, each kept with a reference and made a level-of-detail child
    // (the main variant is the part's own level). False when a creation
    // fails, for a part that keeps no variants, or past kClothMaxLodLevels.
    bool CreateLodChildren(CClothSet* set, const uint8_t* group, CG1MModel* modelData, IModelAttachment* attachment,
                           CG1MModel* parentModelData, int32_t extraShapeSlots, bool doubleBuffering);
    // The part of one variant record of `group`; `variantCount` is the
    // group's count for the main part (room for the variant references)
    // and 0 for the others.
    static CClothNuno3Part* CreateVariant(CClothSet* set, const uint8_t* group, const uint8_t* variant,
                                          CG1MModel* modelData, IModelAttachment* attachment,
                                          CG1MModel* parentModelData, int32_t extraShapeSlots,
                                          bool doubleBuffering, uint32_t variantCount);
    // The mesh data of a variant record of `group`.
    static ClothMeshSource MeshSourceOfVariant(const uint8_t* group, const uint8_t* variant);
    // The bytes the size rule of a variant gives before its shape block, and
    // its strand chains' share of them.
    static uint64_t Nuno5BlockBytes(const uint8_t* group, const uint8_t* variant, const CG1MModel* modelData,
                                    bool doubleBuffering, uint32_t variantCount);
    static uint64_t ComputeStrandBlockSize(const uint8_t* variant);
    // The main part's variants: their count, the main index, the group's
    // value and the part of variant `index` (null for the main one itself
    // and past the count).
    uint32_t GetVariantCount() const;
    uint32_t GetMainVariant() const;
    uint32_t GetGroupValue() const;
    CClothNuno3Part* GetVariant(uint32_t index) const;

    // A part for one mesh variant; null when its data does not hold
    // together or memory runs out. The source's arrays must outlive the
    // part (they stay in the model data).
    static CClothPart* CreateFromMesh(CClothSet* set, const ClothMeshSource& source, CG1MModel* modelData,
                                      IModelAttachment* attachment, CG1MModel* parentModelData,
                                      int32_t extraShapeSlots, bool doubleBuffering);
    // The bytes CreateFromMesh allocates for the part before its shape block.
    static uint64_t MeshBlockBytes(const ClothMeshSource& source, const CG1MModel* modelData, bool doubleBuffering);

    // Mesh set-up, in the order the build runs them.
    void InitMeshNodes(const ClothMeshSource& source);
    // Nodes outside the runs are fixed (depth 0); a weight source gives its
    // node depth int(distance / largest x 100) and the same ratio as weight.
    void BuildMeshDepth(const ClothMeshSource& source);
    void CopyCapsules(const ClothMeshSource& source);
    void BuildMeshDistanceConstraints(const ClothMeshSource& source);
    void BuildMeshBendConstraints(const ClothMeshSource& source);
    void BuildMeshTriangles();
    void BuildMeshLongRange(const ClothMeshSource& source);
    void CopyMeshAttachPairs(const ClothMeshSource& source);
    void BuildChains(const ClothMeshSource& source);
    // The root, tip and middle ranges of every chain as fractions of its
    // length (each clamped to [0, 1]); the last node is always tip. Marks
    // the node records and measures each chain's root height.
    void SetChainRanges(float a, float b, float c, float d);
    const ClothMeshState* GetMeshState() const { return m_mesh; }
    ClothMeshState* GetMeshState() { return m_mesh; }
    // Skeleton segments of mesh parts: the records from the data (joint
    // positions and matrices from `joints`, or at the origin without), then
    // the node binding. A part without segments succeeds at once.
    bool BuildSegments(const ClothMeshSource& source, const ClothJointSource* joints);
    // Parents, chains and every node's one or two nearest segments, measured
    // in the pose of `joints` (the stored one without); the segments keep
    // their matrices. False when the scratch cannot be had.
    bool BindNodesToSegments(const ClothJointSource* joints);
    // Replaces segment `index`'s radius profile and extra floats from a
    // source record and binds the nodes again; false, changing nothing, for
    // an index at or past the segment count.
    bool SetSegmentProfile(uint32_t index, const uint8_t* sourceRecord);
    // The distance between the joints' translations (divided by the root
    // scale when that is not 1); stores them as the segment's start and end.
    float MeasureSegment(ClothSegment& segment, const Math::Matrix44& a, const Math::Matrix44& b) const;
    // A segment follows its joints' pose: length, matrices (the previous
    // kept), the twist limit, the bend against its parent and verticality.
    // Below a length of 1e-6 the bend is 0 about (1, 0, 0) and the
    // verticality 0.
    void UpdateSegment(float dt, ClothSegment& segment, const Math::Matrix44& a, const Math::Matrix44& b);
    // With the fourth option byte set: the roll of joint A about the
    // segment, measured in the root frame against the rest direction, is
    // eased towards its excess over a 20-degree dead zone (at most 90
    // degrees), a quarter of the way per 1/60 s, and turned back out of A.
    void ApplyTwistLimit(float dt, ClothSegment& segment, const Math::Matrix44& root, Math::Matrix44* a);
    // Every segment from the matrix lists (secondary for joints of the
    // secondary table); a segment naming an index at or past its list's
    // length keeps its pose.
    void UpdateSegmentsFromMatrices(float dt, const Math::Matrix44* joints, uint32_t jointCount,
                                    const Math::Matrix44* secondary, uint32_t secondaryCount);

    // Parameters. ApplyCoreParameters takes bytes 0-175 of the record and
    // what derives from them (settle, gravity, the order list once built,
    // flags 0x10 and 0x1000); ApplyParameters also re-applies the angle
    // limits, the weight curve and the chain ranges, each only when one of
    // its values moved by more than 1.1920929e-5, and keeps the record.
    void ApplyCoreParameters(const ClothSolverParameters& record);
    void ApplyParameters(const ClothSolverParameters& record);
    // Mesh parts: each node's weight from the weight sources, blended with
    // its segment binding by `blend`, then mapped through the Bezier curve
    // (x1, y1), (x2, y2); fixed nodes weigh 0. Grid parts return at once.
    void SetWeightCurve(float x1, float y1, float x2, float y2, float blend);

    // Root tracking before a step's node passes: takes `newRoot` as the
    // root, fills the step's forces, and moves the nodes of the ranges back
    // through the root's motion by (depth / depthLimit)^3 (nodes at or past
    // the limit, or of negative depth, keep their world place). A move of
    // more than 0.4 half-sizes of the node box or a turn beyond pi/8 sets
    // kLargeRootMotion and the nodes move with the root; a move beyond 4
    // half-sizes counts as 4. The snap flag makes the root at once. *jump
    // reports a step that must not carry root motion; `delta`, when given,
    // receives the old-to-new part space transform. Always true.
    bool TrackRootMotion(ClothStepForces* forces, float dt, float invDt, IModelAttachment* attachment, bool* jump,
                         const Math::Matrix44& newRoot, Math::Matrix44* delta);

    // Grid set-up, in the order the build runs them.
    void InitGridPositions(const ClothGridSource& source);
    void BuildGridDepth(const ClothGridSource& source);
    void BuildGridDistanceConstraints(const ClothGridSource& source);
    void BuildGridBendConstraints(const ClothGridSource& source);
    void BuildGridTriangles(const ClothGridSource& source);
    bool BuildGridLongRange(const ClothGridSource& source);
    void BuildGridAngleFrames(const ClothGridSource& source);
    void CopyGridAttachPairs(const ClothGridSource& source);
    // The order list of a grid part (nothing for mesh parts).
    void BuildOrderList(const ClothGridSource& source);
    bool IsFirstRowRing(const ClothGridSource& source) const;
    // Fills the angle limits of every frame from the parameters.
    void SetAngleLimits(const float* limitsDegrees, float scale);
    // The node box, enlarged 1.1 times about its centre, with 10 cells
    // across it on every axis; an axis of no extent gets a cell scale of 0,
    // so all its nodes lie in cell 0.
    void UpdateBounds();

    // Collision broad phase and the collider-by-collider pass. A node's
    // mask holds bit x, 10 + y and 20 + z of its cell; a node is tested
    // against a collider only when its mask lies inside the collider's.
    uint32_t CellMaskOf(const Math::Vector4& position) const;
    // The box, then the masks of the nodes of the ranges and their union.
    void UpdateCellGrid();
    // The part-space cell mask of a collider (0 when inactive).
    uint32_t ComputeShapeCellMask(const ClothSolverShapeRecord& collider) const;
    // The node tests of one collider in place over the nodes of the ranges,
    // then, when asked, its edge tests over the distance constraints (box
    // edges only when both ends lie in its cells). Touched nodes get bit 0
    // of their contact word and a fresh mask.
    void CollideCollider(ClothSolverShapeRecord& collider, bool withEdges);
    void CollideAllColliders(uint32_t count, ClothSolverShapeRecord* colliders, bool withEdges);
    // Node tests run by the passes so far (the broad phase's yield).
    uint64_t GetNodeTestCount() const { return m_nodeTests; }
    uint32_t GetCellUnion() const { return m_cellUnion; }
    const int32_t* GetNodeCellMasks() const { return m_nodeCellMask; }
    uint32_t* GetContactFlags() { return m_nodeScratch; }

    // Piercing: whether the capsule's axis passes through the triangle
    // (its corners within the half length, not degenerate in the plane
    // across the axis). The corners on the wrong side of the reference
    // (owner) node are pushed back (at most 0.35 x radius x pushFactor;
    // marked only in contact-reset mode); all three get contact bit 1.
    bool PierceTriangle(Math::Vector4* positions, const ClothTriangle& triangle,
                        const ClothSolverShapeRecord& capsule, float pushFactor);
    // Every triangle against every active capsule whose cells meet the
    // nodes', then in contact-reset mode the chain pull (PullPiercedChains).
    void PierceRepair(uint32_t count, ClothSolverShapeRecord* colliders);

    // Position constraints. A distance constraint moves its movable ends
    // (w as well) by (length - rest) x stiffness x their weights; groups
    // 0-2 take the given stiffness (clamped to [0, 1], skipped at 0), group
    // 3 runs at 0.8. A triangle constraint moves its movable nodes along
    // the middle node's offset from the centre when 1 - rest / |offset|^2
    // exceeds the threshold. A tether pulls a node back onto its anchor's
    // sphere (fixed nodes too). With a step of another length than 1/60 s
    // every stiffness s becomes 1 - (1 - s)^e.
    void SolveDistanceConstraint(Math::Vector4* positions, const ClothDistanceConstraint& c, float stiffness) const;
    void SolveDistanceConstraints(uint32_t iterations, const float* groupStiffness);
    void SolveTriangleConstraint(Math::Vector4* positions, const ClothBendConstraint& c, float stiffness,
                                 float threshold) const;
    void ApplyTethers();
    float StepStiffness(float stiffness) const;
    void SetStiffnessExponent(float exponent) { m_stiffnessExponent = exponent; }
    // In node-record mode: node i against the candidate colliders whose
    // cells hold it, out of place; with contacts it takes the mean of the
    // corrected positions (w 1). True on a contact.
    bool CollideNodeAveraged(uint32_t candidateCount, const uint32_t* candidates,
                             ClothSolverShapeRecord* colliders, uint32_t node);

    // Collision and constraint passes of the solver step.
    // The collision pass: with colliders, a contact reset (or the refresh
    // flag) first rebuilds the cell grid and the collider masks and runs
    // the piercing repair (not with body shapes); then `iterations` passes,
    // node by node in node-record mode, collider by collider otherwise,
    // with edge tests in every pass (only the first with body shapes).
    void CollideNodes(uint32_t iterations, uint32_t count, ClothSolverShapeRecord* colliders, bool refresh);
    // The node-by-node pass: every free node against the active colliders
    // whose cells meet the nodes', averaged; then the external objects.
    void CollideAllCollidersPerNode(uint32_t count, ClothSolverShapeRecord* colliders);
    // The sweep of moving colliders through three poses between the
    // previous and the current shape records (banks 1 and 0, bank 2 the
    // scratch), without edges.
    void CollideSubsteps();
    // Collision objects of the world the pass meets besides the colliders
    // (boxes, spheres, cylinders, capsules; other shapes are skipped). The
    // objects must outlive the list; null or 0 clears it.
    void SetExternalObjects(const CCollisionObject* const* objects, uint32_t count);
    // The collider of an external object (active, mask from the bounds);
    // false for shapes no collider has.
    bool ExternalCollider(const CCollisionObject& object, ClothSolverShapeRecord* out) const;
    // Contact-reset mode: the collision pass clears every contact word and
    // the piercing repair only marks.
    void SetContactReset(bool on) { m_contactResetHeld = on; }
    // Raises or clears bits of the flag word (the step's mode bits).
    void SetPartFlagBits(uint32_t bits, bool on) { m_partFlags = on ? m_partFlags | bits : m_partFlags & ~bits; }
    // Body shapes limit the edge tests and switch the piercing repair off.
    void SetBodyShapeCount(uint32_t count) { m_bodyShapeCount = count; }
    uint32_t GetBodyShapeCount() const { return m_bodyShapeCount; }
    // The hair passes' records; the part keeps the pointers (null clears).
    void SetBodyShapes(ClothBodyShape* shapes, uint32_t count);
    void SetStrands(ClothStrand* strands, uint32_t count);
    void SetStrandParameters(const ClothStrandParameters& parameters);
    // The animated positions the anchor limits hold nodes to (null: none).
    void SetAnchorPositions(const Math::Vector4* anchors);
    // Moves `node` onto the plane through `point` with unit `normal` when it
    // is behind it, part of the way when less than `margin` in front; true
    // on contact.
    static bool PushToSurfacePlane(Math::Vector4& node, const Math::Vector4& point, const Math::Vector4& normal,
                                   float margin);
    // Each strand's basis from its root, middle and tip nodes.
    void UpdateStrandBases(bool useAlternate);
    static Math::Vector4 EvaluateStrandCurve(const ClothStrandCurve& curve, float s);
    // The post-step hair passes, in their order.
    void LayerStrands();
    void ApplyBodyShapes();
    void ApplyAnchorLimits();
    void PostStep();
    // Chain repair after piercing and contact. Push directions: one vector
    // per node that the caller provides for a step (null: nodes are pulled
    // without the ray push); chain heads: the first node of each chain to
    // walk (null: every node without an upper, or left, neighbour).
    void SetPushDirections(Math::Vector4* directions) { m_pushDirections = directions; }
    Math::Vector4* GetPushDirections() const { return m_pushDirections; }
    void SetChainHeads(const uint32_t* heads, uint32_t count);
    // In contact-reset mode: every chain that holds pierced nodes is pulled
    // 98 % of the way towards its first or last pierced node (down chains,
    // or right chains with kFirstRowOpen), the pulled nodes marked for the
    // ray push along their pull. Mesh parts pull along their chains (root
    // to tip, as down chains).
    void PullPiercedChains();
    // Pinned nodes yield to capsules on joints above 2 (not 9, not the
    // root joint): pushed along x by the depth, squashed along y. Only
    // with kAlwaysLimitDisplacement, and not on a sub-step that is not the
    // last unless in inverse interpolation.
    void RootSquash(uint32_t count, ClothSolverShapeRecord* colliders);
    // CollideSubsteps, then the root squash over the current colliders.
    // The step's external forces come first and are the caller's.
    void CollideContinuous();
    // After a collision pass: below each pinned node, from the first node
    // that touched a collider (from the second node down), links longer
    // than (1.3 + 0.2 x (1 - group2Stiffness)) x rest are pulled back
    // between their straight and their continued direction. Only with
    // kAlwaysLimitDisplacement; with kOptionBit1 a still-moving part whose
    // colliders on joints 3 and 4 and root move below 75 per second is
    // left alone. Grid parts walk their `down` links, mesh parts their
    // chains from a pinned first node (rest lengths of the rest pose).
    void LimitStretchAfterContact(float dt, float group2Stiffness);
    // Cone limits: a link outside its frame's cone is turned 90 % of the
    // way back; SolveDistanceConstraints runs them under kAngleLimits.
    void ApplyConeLimit(Math::Vector4* positions, const ClothAngleFrame& cone) const;
    void ApplyConeLimits();
    // Curve placements: every enabled placement puts its node on the
    // B-spline through its four curve nodes, offset along the side normal.
    void ApplyCurvePlacements(const ClothCurvePlacement* placements, uint32_t count);
    // Every node a placement names lies inside the part (others are skipped).
    bool CurvePlacementUsable(const ClothCurvePlacement& placement) const;
    // The joint transforms (scale, rotation, translation) of every output
    // whose joint lies below `count`.
    void WriteJointTransforms(ClothJointTransform* transforms, uint32_t count) const;
    // Nodes of linked parts copied into this one, record by record (the
    // part with the record's id, not this one); never past either part's
    // nodes. Nothing without link records.
    void SetLinkRecords(const ClothLinkRecord* records, uint32_t count);
    void CopyLinkedNodes(CClothNuno3Part* const* parts, uint32_t count);
    // The set's form over its list of base pointers (other kinds are skipped).
    void CopyLinkedNodeRanges(CClothPart* const* parts, uint32_t count) override;
    CClothNuno3Part* AsSolverPart() override { return this; }
    void SetPartId(uint32_t id) { m_partId = id; }
    uint32_t GetPartId() const { return m_partId; }
    // Small queries of the part's arrays. The longest chain along `right`
    // (or `down`) links: the most nodes met from any node until -1 or the
    // node again (a loop elsewhere ends the walk after every node). The
    // number of `up` links from a node to the top (capped the same way).
    // Of three nodes, the contact word of the one with the smallest depth
    // (ties: i over j, k over the winner). The distance from the centroid
    // of a, b, c to c. Grid parts; 0 without links.
    uint32_t LongestChain(bool alongRight) const;
    uint32_t ChainDepth(uint32_t node) const;
    uint32_t PinnedContactChoice(uint32_t i, uint32_t j, uint32_t k) const;
    float CentroidDistance(uint32_t a, uint32_t b, uint32_t c) const;
    const Math::Vector4* GetRestNormals() const;
    // The pinned nodes follow the joints: the joint-link list's skinning
    // matrices into the part's joint matrix array, then in node-record mode
    // every node's rest position through its blended matrix (written out
    // for pinned nodes, for all with `writeAll` or a kinematic part), else
    // every pinned node through its skin record. Normals, when asked, from
    // the rest or bind normals. A record naming a slot past the list is
    // skipped.
    void SkinPinnedNodes(Math::Vector4* positions, Math::Vector4* normals, const ClothPartSnapshot* snapshot,
                         bool writeAll);
    // Force sampling through the force callback, which receives a world
    // point in its vector and replaces it with the force there (its index
    // is the sample's): mode 1 fills the 27 cell forces (9x + 3y + z, cell
    // centres of a 3 x 3 x 3 division of the node box), mode 2 returns one
    // sample at the box centre; both turned into part space. False for
    // other modes and without a callback.
    bool SampleForceField(Math::Vector4* out);

    // The normal of every free node from its grid neighbours (a missing one
    // is the node itself): (down - up) x (right - left), or +y when that is
    // too short.
    void UpdateNodeNormals();
    // With a pose blend requested: the positions into the blend source and
    // the blend marked running; while it runs, the saved pose back into the
    // positions.
    void SnapshotOrRestore();
    void RequestPoseBlend() { m_partFlags |= ClothSolverFlag::kBlendRequested; }
    Math::Vector4* GetBlendSource() { return m_blendSource; }
    Math::Vector4* GetBlendSaved() { return m_blendSaved; }

    // Joint outputs: the matrix of node e in world space (x along its lower
    // neighbour, z towards its left one, orthonormal), and every output
    // written to its joint; the top bit of an output's joint names the
    // second array. Indices at or past an array's count are skipped.
    Math::Matrix44 JointMatrixOfNode(uint32_t node) const;
    void WriteJointMatrices(Math::Matrix44* joints, uint32_t count, Math::Matrix44* secondJoints,
                            uint32_t secondCount) const;

    // --- Node integration ---
    // One step of every simulated node before the constraint passes:
    // previous = the step's start, external accelerations (gravity, or
    // gravity along the normal; the root's acceleration with a large root
    // motion; wind with noise or gusts; user forces by force mode; the
    // wind grid; the rotating frame, whose angular velocity in `forces` is
    // scaled down here), velocity damped and limited, the new position,
    // and drag against the air along the normals. A dt that is not finite
    // or negative integrates nothing forward. Clears the node scratch.
    void IntegrateNodes(ClothStepForces& forces, float dt);
    // The user forces of force modes 1 (one per cell mask, asked of the
    // callback as node kClothCellForceNode + cell) and 2 (`single`, asked
    // as node kClothSingleForceNode), turned into part space.
    void PrepareUserForces(Math::Vector4* single);
    float GetWindClock() const { return m_windClock; }
    void SetWindClock(float clock) { m_windClock = clock; }
    Math::Vector4* GetPositionsB() { return m_positionsB; }

    // --- Frame update ---
    // `attachment` is the snapshot of a double-buffered update (its root
    // and shape matrices), or null to read the joints through the model
    // attachment. Always true. A dt that is not positive (or not finite)
    // only moves the root, as do a held or pose-only part; a longer one
    // than kClothMaxFrameTime is cut to it. A reset request resets and
    // settles first; otherwise by the kind word: 0 follows the root, 1 one
    // step, else substeps.
    using CClothPart::Update;
    bool Update(float dt, const ClothPartSnapshot* attachment);
    void FollowRootOnly(float dt, const ClothPartSnapshot* attachment);
    // The root from the attachment or the root joint (w column fixed), the
    // old one kept as the previous root and the uniform scale refreshed.
    Math::Matrix44 FetchRootMatrix(const ClothPartSnapshot* attachment);
    // Nodes back to rest (grid) or skinned (mesh), still, then settled for
    // the settle time (or its override) in substeps of the settle step and
    // one more of dt. Nothing while a reset runs.
    void ResetAndSettle(const ClothPartSnapshot* attachment, bool useOverride, float dt);
    void StepSingle(const ClothPartSnapshot* attachment, float dt);
    // The single step's body for forces the caller tracked: shape records,
    // integration, one distance and one collision pass and the step's end;
    // no root tracking and no lock.
    void StepBody(ClothStepForces& forces, const ClothPartSnapshot* attachment, float dt);
    // The kinematic frame: the root fetched and committed, velocities from
    // the skinned pose the step starts from, the pose blend and the upload
    // copy of node-record parts.
    void FollowPose(const ClothPartSnapshot* attachment, float dt);
    // One substep of the node solver: integration, the continuous
    // collision, then per iteration the bend, distance and collision
    // passes and the stretch limit, and the step's end.
    void SolveSubstep(ClothStepForces& forces, const ClothPartSnapshot* attachment, float dt);
    // Splits dt into substeps of at most 1/60 s; a root that moved during
    // the frame is interpolated, with its shapes, across them.
    void StepSubsteps(const ClothPartSnapshot* attachment, float dt);
    // The end of a step: tethers, velocities, the pose blend, and the copy
    // of the positions of node-record parts.
    void FinishStep(float dt);
    // Velocity from the step's displacement, limited to the step limit
    // (not for nodes that touched a collider, unless flag 0x10 is set).
    void VelocitiesFromPositions(float dt);
    // While a pose blend runs: the simulated positions saved, then shown
    // blended from the blend source by elapsed / duration.
    void ApplyPoseBlend(float dt);
    // Mesh parts (and their level-of-detail children): follow the skinned
    // pose instead of simulating; a change with blendTime > 0 blends.
    void SetKinematic(bool on, float blendTime);
    // The compute path's root tracking: the step's forces and the old to
    // new part space transform.
    struct GpuRootOutput {
        Math::Vector4 forces[6];  // as ClothStepForces
        Math::Matrix44 delta;
    };
    void UpdateRootForGpu(GpuRootOutput* out, float dt);
    // Shape records: bank 1 takes bank 0, bank 0 the shapes' world matrices
    // (from the attachment's shape matrices or the shapes' joints); a fresh
    // resize makes bank 1 equal to the new bank 0. `count` is at most the
    // capacity.
    void UpdateShapeRecords(uint32_t count, ClothSolverShapeRecord* records, const ClothPartSnapshot* attachment);
    // Bank 0's part matrices: world x m, inverses refreshed.
    void TransformShapeRecords(uint32_t count, ClothSolverShapeRecord* records, const Math::Matrix44& m);
    // The compute path's shape refresh: with active collision and records,
    // bank 0 updated and carried into part space; returns it, else null.
    ClothSolverShapeRecord* RefreshShapeRecords();
    bool HasShapeRecords() const { return m_shapeRecords != nullptr && m_shapeRecordCapacity != 0; }
    const Math::Matrix44& GetPreviousRootMatrix() const { return m_previousRootMatrix; }
    float GetBlendElapsed() const { return m_blendElapsed; }
    void StartPoseBlend(float duration);
    // Settle substeps run by the last reset (for diagnostics and tests).
    uint32_t GetLastSettleSubsteps() const { return m_lastSettleSubsteps; }
    // Substeps run by the last StepSubsteps.
    uint32_t GetLastSubstepCount() const { return m_lastSubstepCount; }
    // Curve placements the step's end applies; they must outlive the part.
    void SetCurvePlacements(const ClothCurvePlacement* placements, uint32_t count);

    // --- Frame entry ---
    // The part's frame: with a level-of-detail child selected, the child
    // runs and its nodes come through the map; otherwise the skeleton
    // segments follow the joints and Update runs. Then the attach pairs'
    // node matrices go to their joints. Indices at or past a list's length
    // are skipped. False when a selected child's result cannot be copied.
    bool FrameUpdate(float dt, const ClothPartSnapshot* attachment, Math::Matrix44* joints, uint32_t jointCount,
                     Math::Matrix44* secondary, uint32_t secondaryCount);
    // The same driven by joint records (scale, rotation, translation) in
    // place of matrices: each record is composed into a matrix of a scratch
    // list (joints at or past `poseCount` are skipped, as in FrameUpdate)
    // and Update runs without a snapshot. False when the scratch list
    // cannot be had, before anything moves.
    bool FrameUpdateFromPoses(float dt, const S_JOINT_RECORD* poses, uint32_t poseCount);
    // The segment loop alone, from joint records (no secondary list).
    void UpdateSegmentsFromPoses(float dt, const S_JOINT_RECORD* poses, uint32_t poseCount);
    void SolverStep(float dt, Math::Matrix44* joints, uint32_t jointCount, Math::Matrix44* parentJoints,
                    uint32_t parentJointCount) override;
    void SolverStepFromSnapshot(float dt, const ClothPartSnapshot* snapshot) override;
    // Level-of-detail children: entry i of the sibling list (this part's own
    // entry `base` is null). Each child is referenced; at most
    // kClothMaxLodLevels entries. False, changing nothing, beyond that or
    // when memory runs out.
    static constexpr uint32_t kClothMaxLodLevels = 8;
    bool SetLodChildren(CClothNuno3Part* const* children, uint32_t count, uint32_t base);
    // The map that builds this part's nodes from the next finer child's:
    // one record per node of this part (the map must outlive the part).
    struct LodMapEntry {
        float w[3];
        int32_t index[3];
    };
    // False when the map is shorter than the part's nodes.
    bool SetLodMap(const LodMapEntry* map, uint32_t count);
    bool CopyFromLodChildren(float dt, const ClothPartSnapshot* attachment);
    // One level of that copy: this part's free nodes from `source`'s
    // positions through the map (entries naming a node outside `source`
    // are skipped). False without a map.
    bool CopyFromPart(const CClothNuno3Part& source);
    void SelectLod(uint32_t level, float blendTime);
    void ClearLodOverride(float blendTime);
    uint32_t GetLodSelected() const { return m_lod != nullptr ? m_lod->selected : 0; }

    // Entry `index` of the sibling list takes a counted reference to `part`
    // (taken before the old one is released; null clears). False, changing
    // nothing, without a list from SetLodChildren, at or past its count, or
    // for the part itself.
    bool SetLodChild(uint32_t index, CClothNuno3Part* part);
    // Releases every child and forgets the list.
    void ReleaseLodChildren();

    // --- Services the cloth set and the compute path call ---
    // The names the part kind's side uses for the shape record operations.
    bool ResizeColliders() { return ResizeShapeRecords(); }
    uint32_t ComputeColliderMask(const ClothSolverShapeRecord& c) const { return ComputeShapeCellMask(c); }
    // UpdateShapeRecords, then TransformShapeRecords with the inverse root.
    void RefreshColliders(uint32_t count, ClothSolverShapeRecord* records, const ClothPartSnapshot* pose);
    // Every record's cell mask against the part's box.
    void ComputeShapeCellMasks(uint32_t count, ClothSolverShapeRecord* records) const;
    // The 27 region masks of the part (the forces stay).
    void BuildCellMasks();
    // Double-buffered mesh parts: the positions into the upload copy, its
    // first w -1 (the compute path's mark of fresh data).
    void CopyToUpload();
    // Asks the set for the shared scratch of a step: room for the shape
    // records and the nodes, or for the joint-link matrices.
    bool ReserveSetScratch();
    // The parameters from their stored forms: a block (`available` bytes
    // of it in the data; null does nothing), a file record, or what the
    // part's data names (its block, else the 176 header bytes of grid data
    // or zero for mesh data, over the file defaults). Each ends in
    // ApplyParameters.
    void ApplyParameterBlock(const uint8_t* block, uint64_t available);
    void ApplyFileParameters(const ClothParameterBlock& block);
    void ApplyDataParameters();

    // --- Shape list changes ---
    // The base's shape operations end here: the shape records follow the
    // list (ResizeShapeRecords).
    bool ShapesChanged() override { return ResizeShapeRecords(); }
    // Records laid out as `count` current then `count` previous ones: every
    // enabled capsule that moved carries the movable nodes whose previous
    // positions lie within its radius + 0.8 of its swept quad onto its
    // surface (radially in its previous frame, the axis point clamped to
    // the half length) and along to its current pose.
    void SweepCapsules(uint32_t count, const ClothSolverShapeRecord* records);

    // Accessors and settings.
    bool IsKinematic() const { return (m_partFlags & ClothSolverFlag::kKinematic) != 0; }
    bool IsLodOverride() const { return (m_partFlags & ClothSolverFlag::kLodOverride) != 0; }
    bool IsStateCopied() const { return (m_partFlags & ClothSolverFlag::kStateCopied) != 0; }
    bool IsPoseOnly() const { return (m_partFlags & ClothSolverFlag::kPoseOnly) != 0; }
    void SetForceMode(int32_t mode) { m_forceMode = mode; }
    static void SetGlobalSetupOption(const uint8_t* option);
    bool StartProfiling(uint32_t index);
    void StopProfiling();
    void SetProfilingSuspended(bool suspended);
    void SetWindGrid(CWindGrid* grid);
    void FreeOrderList();
    void RequestSettle(float time);
    // The mean length of the matrix's first three rows, 1 within 0.999 ..
    // 1.001; stored when it moved by more than 1.1920929e-5.
    void UpdateRootScale(const Math::Matrix44& matrix);

    uint32_t GetPartFlags() const { return m_partFlags; }
    uint32_t GetNodeCount() const { return m_nodeCount; }
    uint32_t GetFixedCount() const { return m_fixedCount; }
    uint32_t GetJointMatrixCount() const { return m_jointMatrixCount; }
    Math::Matrix44* GetJointMatrices() const { return m_jointMatrices; }
    int32_t GetJointLinkList() const { return m_jointLinkList; }
    const ClothSolverParameters& GetParameters() const { return m_parameters; }
    const Math::Vector4& GetLocalGravity() const { return m_localGravity; }
    bool IsCollisionOn() const { return m_collisionOn; }
    float GetUniformScale() const { return m_uniformScale; }
    float GetSettleTimeOverride() const { return m_settleTimeOverride; }
    float GetStepDisplacementLimit() const { return m_stepDisplacementLimit; }
    int32_t GetDepthLimit() const { return m_depthLimit; }
    int32_t GetForceMode() const { return m_forceMode; }
    const Math::Vector4& GetBoundsMin() const { return m_boundsMin; }
    const Math::Vector4& GetBoundsMax() const { return m_boundsMax; }
    const Math::Vector4& GetCellScale() const { return m_cellScale; }
    Math::Vector4* GetPositions() { return m_positions; }
    Math::Vector4* GetPreviousPositions() { return m_previous; }
    Math::Vector4* GetVelocities() { return m_velocities; }
    Math::Vector4* GetNormals() { return m_normals; }
    const int32_t* GetDepths() const { return m_depth; }
    const uint32_t* GetNodeScratch() const { return m_nodeScratch; }
    const uint32_t* GetFixedNodes() const { return m_fixedNodes; }
    uint32_t GetFixedNodeCount() const { return m_fixedFound; }
    const ClothDistanceConstraint* GetDistanceConstraints() const { return m_distance; }
    uint32_t GetDistanceCount() const { return m_distanceCount; }
    const ClothBendConstraint* GetBendConstraints() const { return m_bend; }
    uint32_t GetBendCount() const { return m_bendCount; }
    const ClothTriangle* GetTriangles() const { return m_triangles; }
    uint32_t GetTriangleCount() const { return m_triangleCount; }
    const ClothLongRangeConstraint* GetLongRange() const { return m_longRange; }
    uint32_t GetLongRangeCount() const { return m_longRangeCount; }
    const ClothAngleFrame* GetAngleFrames() const { return m_angleFrames; }
    uint32_t GetAngleFrameCount() const { return m_angleFrameCount; }
    const ClothAttachPair* GetAttachPairs() const { return m_attachPairs; }
    uint32_t GetAttachPairCount() const { return m_attachPairCount; }
    const ClothCellMaskEntry* GetCellMasks() const { return m_cellMasks; }
    const int32_t* GetOrderList() const { return m_orderList; }
    uint32_t GetOrderCount() const { return m_orderCount; }
    ClothSolverShapeRecord* GetShapeRecords(uint32_t bank) const;
    uint32_t GetShapeRecordCapacity() const { return m_shapeRecordCapacity; }
    CClothProfiler* GetProfiler() const { return m_profiler; }
    CWindGrid* GetWindGrid() const { return m_windGrid; }
    // Where the laid-out arrays end: inside the block.
    const uint8_t* GetLayoutEnd() const { return m_layoutEnd; }

private:
    CClothNuno3Part() = default;
    ~CClothNuno3Part() override = default;

    // Allocates the block (own bytes, then the shape block), constructs the
    // part in it and runs `build`; null, with everything freed, on failure.
    struct BlockRequest {
        uint64_t own;
        uint64_t total;
        int32_t rootJoint;
    };
    using BuildStep = bool (*)(CClothNuno3Part* part, const void* data, bool doubleBuffering);
    static CClothNuno3Part* CreateInBlock(CClothSet* set, const BlockRequest& request, CG1MModel* modelData,
                                          IModelAttachment* attachment, CG1MModel* parentModelData,
                                          bool doubleBuffering, BuildStep build, const void* data);
    // The constraint records both set-ups write; MakeBend is false (and
    // writes nothing) when all three nodes are fixed.
    void MakeDistance(ClothDistanceConstraint* out, uint32_t a, uint32_t b, float rest, uint16_t kind) const;
    bool MakeBend(ClothBendConstraint* out, uint32_t a, uint32_t b, uint32_t c, const Math::Vector4& pa,
                  const Math::Vector4& pb, const Math::Vector4& pc) const;
    void MakeTriangle(ClothTriangle* out, uint32_t a, uint32_t b, uint32_t c, uint16_t kind) const;
    bool BuildFromNuno3(const uint8_t* entry, bool doubleBuffering);
    bool BuildFromMesh(const ClothMeshSource& source, bool doubleBuffering);
    void LayOutMesh(const ClothMeshSource& source, bool doubleBuffering);
    // The record from a stored block, and what the build derives from it.
    void TakeParameters(const ClothParameterBlock& block);
    void LayOut(const uint8_t* entry, uint32_t linkCount, bool doubleBuffering);
    bool IsMovable(uint32_t node) const { return m_depth[node] != 0; }
    void ApplyLocalGravity();
    bool RequestBuildScratch(uint32_t linkCount);
    static bool ReadGlobalSetupOption();
    // Frees what the part allocated apart from its block.
    void ReleaseOwned();

    const uint8_t* m_entry = nullptr;
    uint32_t m_partFlags = 0;
    float m_stepRate = kDefaultStepRate;
    float m_settleTime = 0.0f;
    float m_settleStep = 1.0f / kDefaultStepRate;
    float m_windClock = 0.0f;
    float m_blendDuration = 0.0f;
    float m_blendElapsed = 0.0f;
    float m_settleTimeOverride = -1.0f;
    float m_rootVelocityScale = 1.0f;
    float m_timeScale = 1.0f;
    float m_stepDisplacementLimit = 0.0f;
    float m_uniformScale = 1.0f;
    float m_stiffnessExponent = 1.0f;
    int32_t m_depthLimit = 0;
    int32_t m_forceMode = 0;
    int32_t m_angleLimitMarker = 0;
    int32_t m_jointLinkList = -1;  // the model's joint-link list of the part, -1 for none
    uint32_t m_nodeCount = 0;
    uint32_t m_fixedCount = 0;
    uint32_t m_fixedFound = 0;
    uint32_t m_distanceCount = 0;
    uint32_t m_bendCount = 0;
    uint32_t m_triangleCount = 0;
    uint32_t m_longRangeCount = 0;
    uint32_t m_angleFrameCount = 0;
    uint32_t m_attachPairCount = 0;
    uint32_t m_shapeRecordCapacity = 0;
    uint32_t m_orderCount = 0;
    uint32_t m_jointMatrixCount = 0;
    uint32_t m_cellUnion = 0;
    uint32_t m_rangeCount = 0;
    const uint32_t* m_ranges = nullptr;  // {first, last} pairs of simulated nodes
    const NunvNodeLinks* m_links = nullptr;
    uint64_t m_nodeTests = 0;
    // The entry's own switches, apart from the flag word's bits.
    bool m_collisionOn = false;
    bool m_contactResetHeld = false;
    ClothSolverParameters m_parameters{};
    Math::Vector4 m_localGravity{};
    Math::Vector4 m_boundsMin{};
    Math::Vector4 m_boundsMax{};
    Math::Vector4 m_cellScale{};
    Math::Matrix44 m_previousRootMatrix{};
    Math::Vector4* m_positions = nullptr;
    Math::Vector4* m_positionsB = nullptr;
    Math::Vector4* m_previous = nullptr;
    Math::Vector4* m_normals = nullptr;
    Math::Vector4* m_velocities = nullptr;
    Math::Vector4* m_blendSaved = nullptr;
    Math::Vector4* m_blendSource = nullptr;
    Math::Matrix44* m_jointMatrices = nullptr;
    ClothCellMaskEntry* m_cellMasks = nullptr;
    ClothAngleFrame* m_angleFrames = nullptr;
    ClothDistanceConstraint* m_distance = nullptr;
    ClothBendConstraint* m_bend = nullptr;
    ClothTriangle* m_triangles = nullptr;
    ClothLongRangeConstraint* m_longRange = nullptr;
    ClothAttachPair* m_attachPairs = nullptr;
    uint32_t* m_fixedNodes = nullptr;
    int32_t* m_depth = nullptr;
    uint32_t* m_nodeScratch = nullptr;
    int32_t* m_nodeCellMask = nullptr;
    ClothSolverShapeRecord* m_shapeRecords = nullptr;
    int32_t* m_orderList = nullptr;
    CClothProfiler* m_profiler = nullptr;
    CWindGrid* m_windGrid = nullptr;
    ClothMeshState* m_mesh = nullptr;      // mesh parts only, inside the block
    const uint8_t* m_layoutEnd = nullptr;  // the first byte after the laid-out arrays
    // The collision and link passes' own state. Whether a capsule pushes a
    // node along its push direction, and that direction.
    bool RayMode(uint32_t node) const;
    Math::Vector4 PushDirection(uint32_t node) const;
    const CCollisionObject* const* m_externalObjects = nullptr;
    const ClothLinkRecord* m_linkRecords = nullptr;
    uint32_t m_externalObjectCount = 0;
    uint32_t m_linkRecordCount = 0;
    // The body shape pass's phases and lookups.
    const ClothBodyShape* BodyShapeAt(int64_t index) const;
    bool BodyShapeExcluded(uint32_t node) const;
    void BodyShapeLimits();
    void BodyShapeSpread();
    void BodyShapeCaps();
    uint32_t m_partId = 0;
    Math::Vector4* m_pushDirections = nullptr;
    const uint32_t* m_chainHeads = nullptr;
    uint32_t m_chainHeadCount = 0;
    // The frame update's own state.
    // A scratch list of one matrix per joint record (the set's allocator;
    // the caller frees it), or null when there is none or no memory.
    Math::Matrix44* ComposePoseMatrices(const S_JOINT_RECORD* poses, uint32_t poseCount);
    void SwapPositionBuffers();
    void ResetNodesToRest();
    void ComputeStepNormals();
    void NormalsFrom(const Math::Vector4* positions);
    void RunBendPass();
    void IntegratePass(ClothStepForces& forces, float dt);
    void InterpolateShapeRecords(float f);
    template <typename Find>
    void CopyLinked(Find find);
    // The stretch limit along one chain from its pinned `root`; `next`
    // yields the following node (-1 at the end), `rest` a link's length.
    template <typename Next, typename Rest>
    void LimitChainStretch(int32_t root, float k, Next next, Rest rest);
    // The pull of one chain from head `s`; `next` (node, position) yields
    // the following node or -1. `carried` links a chain to the one before.
    template <typename Next>
    void PullChain(int32_t s, bool alongRight, int64_t* carried, Next next);
    const ClothCurvePlacement* m_curvePlacements = nullptr;
    uint32_t m_curvePlacementCount = 0;
    uint32_t m_lastSettleSubsteps = 0;
    uint32_t m_lastSubstepCount = 0;
    uint32_t m_bodyShapeCount = 0;
    // Level-of-detail children, allocated apart only by the parts that
    // have them (the part's own block has no room to spare).
    struct LodState {
        CClothNuno3Part* children[kClothMaxLodLevels];
        uint32_t count;
        uint32_t base;
        uint32_t selected;
        bool applying;  // parameters are being passed to the children
    };
    LodState* m_lod = nullptr;
    const LodMapEntry* m_lodMap = nullptr;
    // The hair passes' records and switches, allocated apart on the first
    // set (the part's block has no room to spare); null: no hair passes.
    ClothHairState* m_hair = nullptr;
    ClothHairState* Hair();
};

// The longest frame a part simulates: a longer hitch is cut to this.
constexpr float kClothMaxFrameTime = 0.5f;

using CClothSolverPart = CClothNuno3Part;

}  // namespace qmgl
