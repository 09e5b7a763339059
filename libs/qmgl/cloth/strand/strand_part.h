// The hair-strand kind of cloth part: chains of point nodes (strands) that
// hang from one joint of the skeleton, each solved with position-based
// constraints (follow-the-leader by default, a rod solver with
// orientations as an option), kept out of the part's collision shapes and
// the set's collision-world objects, and given node frames for the joints
// they drive.
//
// Every node and record array lives in one block made by AllocateArrays
// and never changes size. Vectors are four lanes (x, y, z, w), w carried
// through every correction like a fourth coordinate; matrices are row
// vectors (rows 0-2 rotation, row 3 translation).
//
// One thread at a time (the cloth set's update); no lock of its own.
#pragma once
#include <cstdint>

#include "qmgl/cloth/strand/cloth_strand_object.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {

class CClothProfiler;
class CWindGrid;
class DebugTextWriter;

class CClothSet;
class CCollisionObject;
class IModelAttachment;
class CStrandVolumeGrid;
class CGraphicsDevice;
class IMemoryAllocator;
struct S_JOINT_RECORD;

// The part's flag word.
namespace StrandFlag {
constexpr uint32_t kDebugGrid = 0x1;
constexpr uint32_t kRootGhost = 0x2;             // one ghost node before each root (UseBending)
constexpr uint32_t kBending = 0x4;               // triangle bending in the follow-the-leader pass
constexpr uint32_t kTipGhosts = 0x8;             // two ghost nodes after each tip (UseTorsion)
constexpr uint32_t kGrid = 0x10;                 // volume grid for friction and repulsion
constexpr uint32_t kStarted = 0x20;
constexpr uint32_t kDisabled = 0x40;
constexpr uint32_t kUserForce = 0x80;
constexpr uint32_t kNoShapes = 0x100;            // shapes skipped; collision-world objects still tested
constexpr uint32_t kStepCorrected = 0x200;       // bending stiffness corrected for the step ratio
constexpr uint32_t kMoveWithRoot = 0x400;
constexpr uint32_t kReinitialise = 0x800;
constexpr uint32_t kPrewarm = 0x1000;
constexpr uint32_t kGravityAlignment = 0x2000;
constexpr uint32_t kRootWeights = 0x4000;
constexpr uint32_t kCentrifugal = 0x8000;
constexpr uint32_t kRotateRoot = 0x10000;        // the frames pass turns the root node's frame too
constexpr uint32_t kRodFrames = 0x20000;
constexpr uint32_t kCollideAfterDistance = 0x40000;
constexpr uint32_t kJointDriven = 0x80000;
constexpr uint32_t kFadeRequested = 0x100000;
constexpr uint32_t kFading = 0x200000;
constexpr uint32_t kRod = 0x400000;              // rod solver instead of follow-the-leader
constexpr uint32_t kLongRange = 0x800000;        // long-range limits (with kRod)
}  // namespace StrandFlag

// Per-node flags.
namespace StrandNodeFlag {
constexpr uint32_t kFirst = 0x1;       // first data node of its strand
constexpr uint32_t kLast = 0x2;        // last data node
constexpr uint32_t kRootGhost = 0x4;
constexpr uint32_t kCollided = 0x8;    // moved out of a shape in this step
constexpr uint32_t kTipGhost = 0x10;
constexpr uint32_t kPinned = 0x20;     // kinematic: never moved by constraints
constexpr uint32_t kBound = 0x40;      // bound to the parent joint
constexpr uint32_t kFollows = 0x80;    // follows another node
}  // namespace StrandNodeFlag

constexpr uint32_t kStrandHasPinned = 0x1;  // strand flag: pinned nodes inside the strand

// The part's parameter record as stored in the model's strand section:
// little-endian, up to kSize bytes. SetDefaults writes the constructor's
// values; a shorter stored record keeps them past its end.
struct StrandFileParameters {
    static constexpr uint32_t kSize = 132;
    uint8_t bytes[kSize];

    void SetDefaults();
    // The stored record over the defaults (at most kSize bytes of it).
    void Assign(const void* data, uint32_t size);
    float F32(uint32_t offset) const;
    uint32_t U32(uint32_t offset) const;
    bool Flag(uint32_t offset) const { return bytes[offset] == 1; }
};

// The working parameter block.
struct StrandParameters {
    Math::Vector4 gravity{0.0f, 0.0f, 0.0f, 0.0f};  // model space
    uint8_t UseBending = 0;
    uint8_t UseTorsion = 0;
    uint8_t UseFriction = 0;
    uint8_t UseRepulsion = 0;
    float damping = 0.0f;
    float followDamping = 0.0f;
    float frictionCoef = 0.0f;
    float repulsionCoef = 0.0f;
    float BendingCoef = 0.0f;      // away from the root, [0, 1]
    float RootBendingCoef = 0.0f;  // at the root, [0, 1]
    uint32_t gridResolution = 0;
    float windShielding = 0.0f;
    float windShieldingFactor = 0.0f;
    uint8_t options[4] = {};  // gravity alignment, root weights, centrifugal, rotate root
    float targetStiffnessRoot = 0.0f;
    float targetStiffnessTip = 0.0f;
    float rootWeightLength = 0.0f;
    float shapeBlendRoot = 0.1f;
    float shapeBlendTip = 0.05f;
    uint32_t shapeBlendCurve = 3;
    float centrifugalScale = 0.0f;
    float windDrag = 0.0f;
    float windGust = 0.0f;
    float windFrequency = 0.0f;
    float windTimeScale = 0.0f;
    float bendAngleLimit = 1.0f;
    float bendTwist = 1.0f;
    float bendSpring = 1.0f;
    int32_t rodFrameWord = -1;
    uint8_t rodFrameMode = 0;
    uint8_t collideAfterDistance = 0;
    uint8_t rodMode = 0;  // never from the file record
    float dragSpeedThreshold = 0.0f;
    int32_t maxSubsteps = 0;
    float windSourceInfluence = 1.0f;
    uint32_t rodIterations = 5;
    float bendStiffness = 1.0f;
    float twistStiffness = 1.0f;
    float stretchShearMassFactor = 1.0f;
    float longRangeBlend = 1.0f;

    // The file record's fields by their offsets; the two bending
    // coefficients clamped to [0, 1], the root's taking the other's value
    // when it is (nearly) 0. Fields the file does not hold keep their value.
    void FromFile(const StrandFileParameters& file);
};

struct alignas(16) StrandNode {
    Math::Vector4 position;
    Math::Vector4 correction;  // the last follow-the-leader correction
    Math::Vector4 velocity;
    Math::Vector4 force;  // the force accumulator, zero between passes
    Math::Vector4 previousPosition;
    Math::Vector4 restPosition;   // parent joint space
    Math::Vector4 restDirection;  // unit third row of the strand's rest frame
    Math::Vector4 targetPosition;
    Math::Vector4 bendState;  // rod frames: angle0, angle1, rate0, rate1
    Math::Vector4 fadeSaved;
    Math::Vector4 fadeSource;
    uint32_t nodeFlags;
    float strandParam;  // position along the strand in [0, 1]
    uint32_t index;
    float restLength;   // to the previous node
    float originalRestLength;
    float bendRest;     // squared distance of the parent from the triple's centroid
    uint32_t strand;
    float rootWeight;
    uint32_t attachment;
    uint32_t reserved2[3];
};
static_assert(sizeof(StrandNode) == 224, "eleven vectors and twelve words");

// A weighted distance constraint; also the tip constraints' record.
struct StrandDistanceConstraint {
    uint32_t nodeA;
    uint32_t nodeB;
    float weightA;
    float weightB;
    float restLength;
    uint32_t moveMask;  // bit 0 moves A, bit 1 moves B
};
using StrandTipConstraint = StrandDistanceConstraint;

struct alignas(16) StrandSegment {
    Math::Quaternion orientation;
    Math::Quaternion previousOrientation;
    float scratch[8];
    uint32_t segmentFlags;  // bit 0 first of its strand (orientation fixed), bit 1 last
    uint32_t index;
    uint32_t strand;
    uint32_t nodeA;
    uint32_t nodeB;
    float restLength;
    uint32_t reserved[2];
};
static_assert(sizeof(StrandSegment) == 96, "two quaternions, eight scratch floats, eight words");

struct alignas(16) StrandBendTwist {
    Math::Quaternion restDarboux;
    uint32_t segmentA;
    uint32_t segmentB;
    uint32_t reserved[2];
};

struct StrandLongRange {
    uint32_t node;
    uint32_t root;
    float maxDistanceSquared;
};

struct StrandJointBinding {
    uint32_t node;
    uint32_t joint;
};

struct StrandAttachmentItem {
    uint32_t joint;
    float weight;
};

struct StrandAttachment {
    uint32_t node;
    uint32_t attachFlags;  // bit 0 bound to a joint, bit 1 follows a node, bit 2 weighted joints
    uint32_t joint;
    uint32_t targetNode;
    float localOffset[3];
    float binding[12];  // 3x4, kept at run time
    uint32_t itemCount;
    StrandAttachmentItem* items;

    // The binding as a 4x4 matrix (w column 0 0 0 1), and set from one.
    Math::Matrix44 BindingMatrix() const;
    void SetBinding(const Math::Matrix44& m);
};

// Shape kinds of the part's collision table.
namespace StrandShapeKind {
constexpr uint32_t kBox = 2;       // half extents d0, d1, d2
constexpr uint32_t kCapsule = 5;   // along y: core half length d0, radius d1
constexpr uint32_t kSphere = 6;    // radius d0
constexpr uint32_t kCylinder = 8;  // along y, flat ends: half height d0, radius d1
}  // namespace StrandShapeKind

struct alignas(16) StrandShapeDescription {
    uint32_t kind;
    int32_t joint;
    uint32_t words[2];
    float dimensions[3];
    uint32_t word;
    Math::Matrix44 localOffset;
    uint32_t tail[4];
};
static_assert(sizeof(StrandShapeDescription) == 112, "the collision table's shape record");

struct alignas(16) StrandCollisionShape {
    uint32_t group;
    int32_t groupTag;
    uint32_t shapeFlags;  // bit 0 enabled
    uint32_t reserved;
    StrandShapeDescription description;
    Math::Matrix44 shapeToModel;
    Math::Matrix44 modelToShape;
    CCollisionObject* object;  // bound collision object or null
};

// The joints a strand part hangs from and drives.
class IStrandSkeleton {
public:
    virtual ~IStrandSkeleton() = default;
    // A joint's model matrix; false when the skeleton has no such joint.
    virtual bool GetJointMatrix(uint32_t joint, Math::Matrix44* out) = 0;
    // The joint's own matrix to read and write, or null.
    virtual Math::Matrix44* GetWritableJoint(uint32_t joint) = 0;
    // A joint's world matrix; false when the skeleton has no such joint
    // or keeps no world matrices.
    virtual bool GetJointWorldMatrix(uint32_t /*joint*/, Math::Matrix44* /*out*/) { return false; }
};

// A joint query taken as a callback by the blended joint frames: the
// skeleton, the joint, the matrix out; false when there is none.
using StrandJointQuery = bool (*)(IStrandSkeleton* skeleton, uint32_t joint, Math::Matrix44* out);
// The two queries over a skeleton: its world matrices and its model
// matrices. A null skeleton answers false.
bool StrandJointWorldMatrix(IStrandSkeleton* skeleton, uint32_t joint, Math::Matrix44* out);
bool StrandJointModelMatrix(IStrandSkeleton* skeleton, uint32_t joint, Math::Matrix44* out);

// The joints of a cloth set's model link as a strand skeleton: model and
// world matrices are both the link's joint matrices (the set simulates in
// model space), written in place. Joints past the variant's count, and a
// set without a link, have none.
class StrandSetJointSource final : public IStrandSkeleton {
public:
    void SetSet(CClothSet* set) { m_set = set; }
    CClothSet* GetSet() const { return m_set; }
    uint32_t JointCount() const;
    bool GetJointMatrix(uint32_t joint, Math::Matrix44* out) override;
    Math::Matrix44* GetWritableJoint(uint32_t joint) override;
    bool GetJointWorldMatrix(uint32_t joint, Math::Matrix44* out) override { return GetJointMatrix(joint, out); }

private:
    CClothSet* m_set = nullptr;
};

// True when b differs from a by more than 0.0001 in an axis component
// (rows 0-2, x, y, z) or 0.001 in a translation component; w is ignored.
bool MatricesDiffer(const Math::Matrix44& a, const Math::Matrix44& b);

// One group of the model's collision group table.
struct StrandCollisionGroup {
    int32_t tag;
    uint32_t shapeCount;
    const uint8_t* shapes;  // shapeCount descriptions of 112 bytes
};
static_assert(sizeof(StrandCollisionGroup) == 16, "the model's collision group record");

// The strand section record the model reader builds (160 bytes): words
// 0 parent joint, 4 data nodes, 8 strands, 12 listed collision groups,
// 16 joint bindings, 20 attachments, 24 the section word; the fixed
// parameters at 40; then 64-bit pointers to the arrays.
constexpr uint32_t kStrandSectionParameters = 40;
constexpr uint32_t kStrandSectionBlock = 104;        // sized parameter block or null
constexpr uint32_t kStrandSectionStarts = 112;       // u32 per strand
constexpr uint32_t kStrandSectionFrames = 120;       // 9 f32 per strand
constexpr uint32_t kStrandSectionNodes = 128;        // 28 bytes per data node
constexpr uint32_t kStrandSectionGroups = 136;       // u32 per listed group
constexpr uint32_t kStrandSectionBindings = 144;     // {data node, joint}
constexpr uint32_t kStrandSectionAttachments = 152;  // 16-byte items: 8-byte head, payload pointer
constexpr uint32_t kStrandSectionBytes = 160;

class CStrandPart final : public IClothStrandObject {
public:
    // An empty part with one reference from `allocator` (the engine's when
    // null); null when memory runs out.
    static CStrandPart* Create(IMemoryAllocator* allocator);
    void Destroy() override;

    // The part from a strand section (kStrandSection* layout) and the
    // model's collision groups: parameters (`parameters` whole when given),
    // nodes and ghosts in the parent joint's space, shapes, bindings,
    // attachments, constraints, grid, weights and frames. A section that
    // does not hold together (fewer than two data nodes in a strand,
    // strand starts that do not ascend from 0, an index past its table,
    // an attachment whose fields run past its payload) or memory that
    // runs out: false, with no arrays left.
    bool Setup(const uint8_t* section, const StrandCollisionGroup* groups, uint32_t groupCount,
               IStrandSkeleton* skeleton, const StrandParameters* parameters);
    float GetHalfMeanRestLength() const { return m_halfMeanRestLength; }
    // A profiler of the part's allocator started with the ids (1, 1,
    // `index`); a profiler held before is released first. False, with no
    // profiler kept, when it cannot be made or started. Passes bracket
    // their work in scopes of the profiler; without one they record
    // nothing.
    bool StartProfiling(uint32_t index);
    void StopProfiling();
    CClothProfiler* GetProfiler() const { return m_profiler; }
    // Seconds the last joint output (to the skeleton, matrices or poses)
    // took.
    float GetOutputSeconds() const { return m_outputSeconds; }
    // The cloth set's creator for strand sections (NUNO 4 entries): a part
    // set up from `entry` with the model's collision group table (a count,
    // four bytes, 16-byte group records); null when it cannot be made.
    static IClothStrandObject* CreateForSet(CClothSet* set, const uint8_t* entry, const uint8_t* collisionGroups,
                                            IModelAttachment* attachment);

    // The one block of arrays, zero-filled, for the counts given (segments,
    // bend-twist records and long-range limits follow from the nodes and
    // strands in rod mode, so the flags must be set first). Sizes are
    // computed in 64 bits; false, with no block, when they do not fit or
    // memory runs out. A block held before is released first.
    bool AllocateArrays(uint32_t strands, uint32_t nodes, uint32_t shapes, uint32_t jointBindings,
                        uint32_t attachments, uint32_t attachmentItems);
    void ReleaseArrays();

    // Parameters: the stored record (over the defaults) and the flags that
    // follow from it.
    void SetFileParameters(const void* data, uint32_t size);
    const StrandParameters& GetParameters() const { return m_parameters; }
    StrandParameters& Parameters() { return m_parameters; }
    const StrandFileParameters& GetFileParameters() const { return m_fileParameters; }

    void SetEnabled(bool on);
    // Ignored outside the part and for ghost nodes.
    void PinNode(uint32_t node, const Math::Vector4& position);
    void UnpinAll();
    void SetShapeEnabled(int32_t tag, bool enabled);
    void BindShapeObject(CCollisionObject* object, int32_t tag);
    void UnbindShapeObject(CCollisionObject* object);
    void DisableShapes(int32_t tag);
    // Flags, nodes, strand flags and node matrices of a part of the same
    // node count; nothing otherwise.
    void CopyStateFrom(const CStrandPart& other);
    // A file node number as a part node number; `fileStarts` has one entry
    // per strand.
    uint32_t FileNodeToPartNode(const uint32_t* fileStarts, uint32_t fileNode) const;
    // Segment k of strand s: from node i + 1 to node i (i = the strand's
    // first node, after its root ghost, plus k).
    float SegmentDirection(uint32_t strand, uint32_t k, Math::Vector4* out) const;
    float SegmentRestLength(uint32_t strand, uint32_t k) const;
    void SegmentMidpoint(uint32_t strand, uint32_t k, Math::Vector4* out) const;
    // The angle between gravity and the part's gravity direction carried
    // by the part matrix, as a fraction of a right angle (1 beyond it).
    float GravityAlignment() const;
    void BeginFadeStep();

    // --- Collision ---
    // Clears the node's collided flag, tests it against every shape
    // (unless kNoShapes) and every collision-world object; a test that
    // moves it sets the flag again.
    void CollideNode(uint32_t node);
    void CollideNodeWithShape(const StrandCollisionShape& shape, uint32_t node);
    // The same tests on `position`: the node is not moved; each move is
    // added to *displacement and sets the node's collided flag.
    void CollidePointAccumulate(uint32_t node, const Math::Vector4& position, Math::Vector4* displacement);
    void CollidePointWithShape(const StrandCollisionShape& shape, uint32_t node, const Math::Vector4& position,
                               Math::Vector4* displacement);
    // Point tests in shape space: true when the point was moved to the
    // surface by the shortest way out; w is never changed. A point on a
    // capsule's core goes out along +x.
    static bool PushOutOfBox(const float* d, const Math::Vector4& in, Math::Vector4* out);
    static bool PushOutOfCapsule(const float* d, const Math::Vector4& in, Math::Vector4* out);
    static bool PushOutOfCylinder(const float* d, const Math::Vector4& in, Math::Vector4* out);
    static bool PushOutOfSphere(const float* d, const Math::Vector4& in, Math::Vector4* out);
    // The user force: called with (data, node argument, force, part) to
    // fill the force; by mode 0 for every node, 1 or 2 once per strand,
    // other modes never.
    using UserForce = void (*)(void* data, const void* nodeArgument, Math::Vector4* force, CStrandPart* part);
    void SetUserForce(UserForce callback, void* data)
    {
        m_userForce = callback;
        m_userForceData = data;
    }
    void SetUserForceMode(uint32_t mode) { m_userForceMode = mode; }
    uint32_t GetUserForceMode() const { return m_userForceMode; }
    // Runs the callback into `force` as the mode allows (once per strand:
    // only while *onceFlag is 0, which it then sets to 1; a null flag
    // allows the call), then adds the force's x, y, z to `accumulator`
    // whether or not the callback ran.
    void CallUserForce(Math::Vector4* accumulator, const void* nodeArgument, Math::Vector4* force, uint8_t* onceFlag);
    // Wind drag and flutter of node `node` on the vector v: with
    // `recompute`, nA is the 3D gradient noise at t v + 0.01 position, t =
    // (strand x windFrequency + windClock) x 0.01; v is scaled by 1 -
    // windDrag nA. With strength > 0 (and `recompute`: nB the 1D noise at
    // strand x windFrequency + windClock + strandParam, W = (cos(2 pi nA) A
    // + sin(2 pi nA) B, 1)), v += W strength nB windGust. Otherwise nA, nB
    // and W are the values of the last call. A node past the nodes: nothing.
    void ApplyWindNoise(Math::Vector4* v, uint32_t node, bool recompute, float strength, const Math::Vector4& a,
                        const Math::Vector4& b, float* nA, float* nB, Math::Vector4* w) const;
    void SetWindClock(float clock) { m_windClock = clock; }
    float GetWindClock() const { return m_windClock; }
    // The set's collision-world objects (a counted reference is held).
    void SetColliderList(CClothColliderList* list) override;
    CClothColliderList* GetColliderList() const { return m_collisionWorld; }

    // --- Follow-the-leader ---
    // Each strand from root to tip: every child tested against the
    // shapes, bent towards its rest triangle, then put back at its rest
    // length from its parent (the rod solver instead with kRod).
    void SolveConstraints();
    void SolvePinnedStrand(uint32_t strand);
    void SolveDistanceConstraint(const StrandDistanceConstraint& c, float stiffness);
    void SolveTriangleBending(Math::Vector4* out, uint32_t a, uint32_t b, uint32_t c, float stiffness,
                              float threshold);

    // --- Frames ---
    // Node frames carried from each strand's root along its segments (from
    // the segment orientations in rod mode), twisted by the tip's angle
    // with UseTorsion.
    void UpdateFrames();
    void UpdateRodFrames();
    // The shortest turn from the strand's tip direction (first tip ghost
    // less the last data node) onto +x; the identity without tip ghosts.
    void TipTwistQuaternion(uint32_t strand, Math::Quaternion* out) const;
    float TipTwistAngle(uint32_t strand) const;
    // One node's frame from the part matrix, row 3 its position.
    void GetNodeFrame(uint32_t node, Math::Matrix44* out) const;
    // Keeps the two tip ghosts in shape (5 % of the turn onto +x a pass,
    // the second a quarter turn back about the last segment), then the tip
    // constraints once at stiffness 0.8.
    void SolveTipTwist();

    // --- Rod ---
    // Segments and their orientations from the positions (model space),
    // then the bend-twist records. False without kRod or the arrays.
    bool SetupRod();
    void SetupBendTwist();
    // Every node's reach from its strand's root: the straight rest
    // distance and the path along the strand, blended by longRangeBlend.
    void SetupLongRange();
    // Collision of all but the strands' first nodes, the iterations of
    // stretch-shear and bend-twist, then the long-range limits.
    void SolveRod();
    void SolveStretchShear();
    void SolveBendTwist();
    void SolveLongRange();
    // A node past `scale` times its reach goes back onto it along its
    // present direction from the root.
    void SolveLongRangeLimit(const StrandLongRange& limit, float scale);

    // --- Volume grid ---
    // With kGrid: a grid fitted around the strands' reach (their rest
    // roots +/- their lengths, a tenth of the mean length more), the
    // longest axis in gridResolution cells (at least 1). A grid that
    // cannot be built clears kGrid; false then. With kDebugGrid the grid
    // makes its debug mesh on the debug device, and fails without one.
    bool BuildGrid();
    // The device the grid's debug mesh goes on (the owner's, who also sets
    // kDebugGrid); not counted.
    void SetDebugDevice(CGraphicsDevice* device) { m_debugDevice = device; }
    void ReleaseGrid();
    CStrandVolumeGrid* GetGrid() const { return m_grid; }
    // The grid to the part matrix, cleared, every second node splatted
    // with its velocity, averaged, and its forces applied.
    void UpdateGrid(float dt);
    // Every second node of each strand's range (past the first data node)
    // splatted into `grid` (the part's own or a set's shared one).
    void SplatInto(CStrandVolumeGrid* grid) const;
    // Friction toward the grid's velocity and repulsion down its density
    // gradient for every free node of the ranges, sampled at every second
    // node; nodes outside the grid are left alone.
    void ApplyGridForces(const CStrandVolumeGrid* grid, float dt);

    // --- Root drive and output ---
    // Before a step, from the root matrix `m`: each strand's root (and the
    // first data node after a root ghost) and its frame, the pinned
    // joint-bound nodes, the target positions (with gravity alignment or
    // root weights), the attached nodes from their binding matrices, and
    // free nodes dragged along while the root moves faster than
    // dragSpeedThreshold.
    void DriveRoots(const Math::Matrix44& m, float dt);
    // Joint-driven mode: the root drive, then every joint-bound node's
    // frame and position from its joint. Joints at or past `count` (and
    // without a skeleton or array) are skipped.
    void ReadJointsFromSkeleton(float dt);
    void ReadJointsFromMatrices(float dt, const Math::Matrix44* matrices, uint32_t count);
    void ReadJointsFromPoses(float dt, const S_JOINT_RECORD* poses, uint32_t count);
    // After a step: every joint binding's node frame (rows scaled by the
    // output scale, copied exactly when it is 1) and position into its
    // joint; joints at or past `count` are skipped.
    void WriteJointsToSkeleton();
    void WriteJointsToMatrices(Math::Matrix44* matrices, uint32_t count) const;
    void WriteJointsToPoses(S_JOINT_RECORD* poses, uint32_t count) const;
    void SetRootVelocity(const Math::Vector4& v) { m_rootVelocity = v; }
    void SetOutputScale(float s) { m_outputScale = s; }
    // Rest frames per node (parent joint space) and relative to the
    // previous node, one block; false when memory runs out.
    bool AllocateRestFrames();
    Math::Matrix44* GetRestFrames() { return m_restFrames; }
    Math::Matrix44* GetRestRelativeFrames() { return m_restRelativeFrames; }

    // The skeleton (null: every joint the identity) and the joint the part
    // hangs from.
    void SetSkeleton(IStrandSkeleton* skeleton, uint32_t parentJoint)
    {
        m_skeleton = skeleton;
        m_parentJoint = parentJoint;
    }
    Math::Matrix44 ParentJointMatrix() const;

    // --- Root tracking (strand_root.cpp) ---
    // The root history and matrix from the parent joint's world matrix,
    // attachments and shapes from theirs, the root's scale, and the first
    // placement. Paused (dt <= 0) or with kMoveWithRoot, the nodes are
    // carried rigidly with the root instead of refreshing the attachments.
    void UpdateRoot(float dt);
    // Root velocity and acceleration (unit direction, magnitude in w) from
    // the last three root matrices, and with kCentrifugal or kRodFrames the
    // smoothed spin axis and the spin rate.
    void EstimateRootMotion(float dt);
    // Every node from its rest data carried by `m`, velocities cleared;
    // `m` becomes the root matrix.
    void PlaceNodes(const Math::Matrix44& m);
    // PlaceNodes from the parent joint's present matrix, the root history
    // left as it is.
    void Reset() override;
    void ApplyRootScale();
    void UpdateAttachments();
    void ClearBendStates();
    // An attachment's frame from the weighted joints of its items: the
    // weighted rows made square, scaled by the weighted mean axis length,
    // the weighted translation. `modelSpace` reads model matrices instead
    // of world matrices.
    void BlendWeightedJoints(Math::Matrix44* out, const StrandAttachment& a, bool modelSpace) const;
    const Math::Matrix44& GetPreviousMatrix() const { return m_previousMatrix; }
    const Math::Matrix44& GetEarlierMatrix() const { return m_earlierMatrix; }
    void SetPreviousMatrix(const Math::Matrix44& m) { m_previousMatrix = m; }
    const Math::Vector4& GetRootVelocity() const { return m_rootVelocity; }
    const Math::Vector4& GetRootAcceleration() const { return m_rootAcceleration; }
    const Math::Vector4& GetRootSpin() const { return m_rootSpin; }
    void SetRootAcceleration(const Math::Vector4& a) { m_rootAcceleration = a; }
    void SetRootSpin(const Math::Vector4& s) { m_rootSpin = s; }
    float GetOutputScale() const { return m_outputScale; }

    // --- Node integration (strand_integrate.cpp) ---
    // Forces of every free node (wind, user force, noise drag and flutter,
    // the wind grid, target and spin pulls), a semi-implicit step and the
    // root-distance blend toward the targets; the segment orientations too
    // with kRod.
    void IntegrateNodes(float h);
    void IntegrateSegments(float h);
    // Velocities from the step's position change, less the follow-the-
    // leader correction, within the speed limit halfMeanRestLength / h.
    void UpdateVelocities(float h);
    void UpdateSegmentVelocities(float h);
    // The shape-blend curve of the root weights (0 off, 1 and 2 square,
    // 3 smoothstep, 4 arctangent step) at x; x >= 1 is returned unchanged.
    static float ShapeBlendCurve(uint32_t curve, float x);
    void SetLocalWind(const Math::Vector4& wind) { m_localWind = wind; }
    const Math::Vector4& GetLocalWind() const { return m_localWind; }

    // --- Rod-frame integration (strand_rod_frames.cpp) ---
    // The whole substep in kRodFrames mode: bend angles driven by the
    // forces in the parent's frame, frames carried from the root outward.
    void IntegrateRodFrames(float h);

    // --- Frame update (strand_frame_update.cpp) ---
    // One frame: the fade start, joint-driven input or the substeps, the
    // fade blend and the joint output. They return true.
    bool UpdateFromSkeleton(float dt);
    bool UpdateFromMatrices(float dt, Math::Matrix44* matrices, uint32_t count);
    bool UpdateFromPoses(float dt, S_JOINT_RECORD* poses, uint32_t count);
    // The root update and the substeps of at most 1/60 s (nothing when
    // joint-driven).
    void Simulate(float dt);
    void StepSubstep(float h);
    void StepRodSubstep(float h);
    void ApplyFade(float dt);
    void AdvanceWindClock(float dt);
    // Substeps taken for dt (count and length), as Simulate takes them.
    static void SubstepsFor(float dt, int32_t maxSubsteps, uint32_t* count, float* length);
    // The prewarm's substeps: ceil(time / h), at most kStrandMaxPrewarmSteps
    // (then the length grows so that the whole time is still covered).
    static void PrewarmSteps(float time, float h, uint32_t* count, float* length);
    static constexpr uint32_t kStrandMaxPrewarmSteps = 1200;
    float GetFadeDuration() const { return m_fadeDuration; }
    float GetFadeElapsed() const { return m_fadeElapsed; }
    float GetPrewarmTime() const { return m_prewarmTime; }

    // The cloth set's calls.
    void Step(float dt, Math::Matrix44* jointMatrices) override;
    void WriteJointOutputs(Math::Matrix44* jointMatrices) override;
    void SetExternalForce(const Math::Vector4& force) override { m_localWind = force; }
    void RequestScaledReset(float factor) override;
    void RequestRootHistoryReset() override { m_flags |= StrandFlag::kMoveWithRoot; }
    void WriteDebugText(IClothDebugWriter* writer) override;
    Math::Matrix44 GetRootMatrix() const override { return m_partMatrix; }
    void SplatToSharedGrid(CStrandVolumeGrid* grid) const override { SplatInto(grid); }
    void CollideWithSharedGrid(const CStrandVolumeGrid* grid, float dt) override { ApplyGridForces(grid, dt); }
    // The record of kind 7: node count, the four structural options, the
    // two bending coefficients and the profiler's report. Nothing without
    // a writer or a profiler.
    void WriteDebugRecord(DebugTextWriter* writer);
    // The joint matrices the cloth set steps with: Step reads the parent
    // joint and the joint-driven nodes from them. `count` bounds every
    // joint index.
    void SetJointMatrixCount(uint32_t count) { m_jointMatrixCount = count; }

    // --- Parameters, controls and lifetime (strand_controls.cpp) ---
    // Replaces the working block; rebuilds the part (its set-up over the
    // kept section, groups and skeleton) when a structural option changed.
    // False when the rebuild's set-up failed: the part is then left empty.
    bool ApplyParameters(const StrandParameters& p);
    bool RebuildParameters();
    // A blob {u32 size, 4 bytes, file record}: the record over the
    // defaults, converted and applied; the stored record is kept.
    bool SetFileParameters(const void* blob);
    // The first 44 bytes of a file record over the current block.
    bool SetBasicParameters(const void* record);
    void SetJointDriven(bool driven, float fadeTime);
    void RequestReinitialise(float prewarmTime);
    // Counted: the new grid's reference is taken before the old one goes.
    void SetWindSource(CWindGrid* grid);
    CWindGrid* GetWindSource() const { return m_windSource; }
    void SplatToGrid(CStrandVolumeGrid* grid) const { SplatInto(grid); }
    void SetProfilingSuspended(bool suspended);
    // The node (no ghosts) nearest the origin along the ray among those
    // within `radius` of it; false when none is, or for a zero direction.
    bool FindNodeNearRay(const float origin[3], const float direction[3], uint32_t* out, float radius) const;
    // Everything the part owns released; parameters back to the defaults.
    void ReleaseContents();
    // The block ReleaseContents leaves.
    static void DefaultParameters(StrandParameters* p);

    // --- Accessors ---
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t bits, bool on) { m_flags = on ? (m_flags | bits) : (m_flags & ~bits); }
    uint32_t GetNodeCount() const { return m_nodeCount; }
    uint32_t GetStrandCount() const { return m_strandCount; }
    uint32_t GetSegmentCount() const { return m_segmentCount; }
    uint32_t GetBendTwistCount() const { return m_bendTwistCount; }
    uint32_t GetLongRangeCount() const { return m_longRangeCount; }
    uint32_t GetShapeCount() const { return m_shapeCount; }
    uint32_t GetJointBindingCount() const { return m_jointBindingCount; }
    uint32_t GetAttachmentCount() const { return m_attachmentCount; }
    StrandNode* GetNodes() { return m_nodes; }
    const StrandNode* GetNodes() const { return m_nodes; }
    uint32_t* GetStrandStart() { return m_strandStart; }
    uint32_t* GetStrandFlags() { return m_strandFlags; }
    StrandTipConstraint* GetTipConstraints() { return m_tipConstraints; }
    StrandSegment* GetSegments() { return m_segments; }
    uint32_t* GetSegmentStart() { return m_segmentStart; }
    StrandBendTwist* GetBendTwist() { return m_bendTwist; }
    uint32_t* GetBendTwistStart() { return m_bendTwistStart; }
    StrandLongRange* GetLongRange() { return m_longRange; }
    Math::Matrix44* GetStrandMatrices() { return m_strandMatrices; }
    Math::Matrix44* GetNodeMatrices() { return m_nodeMatrices; }
    StrandJointBinding* GetJointBindings() { return m_jointBindings; }
    StrandAttachment* GetAttachments() { return m_attachments; }
    StrandAttachmentItem* GetAttachmentItems() { return m_attachmentItems; }
    StrandCollisionShape* GetShapes() { return m_shapes; }
    const Math::Matrix44& GetPartMatrix() const { return m_partMatrix; }
    void SetPartMatrix(const Math::Matrix44& m) { m_partMatrix = m; }
    void SetGravityDirection(const Math::Vector4& d) { m_gravityDirection = d; }
    float GetStepRatio() const { return m_stepRatio; }
    void SetStepRatio(float r) { m_stepRatio = r; }
    uint64_t GetBlockSize() const { return m_blockSize; }

    // The working range of strand s: its nodes without ghosts, [first, end).
    uint32_t WorkingBegin(uint32_t strand) const;
    uint32_t WorkingEnd(uint32_t strand) const;

private:
    CStrandPart() = default;
    ~CStrandPart() override = default;

    float BendStiffnessOf(uint32_t a) const;
    bool BendingOn() const;
    void SolveStrandFrom(uint32_t strand, uint32_t first, uint32_t end, bool collideAgain);
    void CollidePoint(uint32_t node, const Math::Vector4& position, Math::Vector4* displacement);
    void SplatRange(uint32_t strand, uint32_t* first, uint32_t* end) const;
    void TakeJoint(const StrandJointBinding& binding, const Math::Matrix44& joint);
    Math::Matrix44 OutputMatrix(uint32_t node) const;
    Math::Matrix44 BindingJointMatrix(const StrandAttachment& a) const;
    void WeighPinnedStrand(uint32_t strand);
    // Every attached node (bound to a joint or weighted joints) placed from
    // its binding, with its target and, given rest frames, its frame.
    void PlaceAttachedNodes();
    // The parent-joint query of the root tracking: the world matrix, the
    // model matrix when the skeleton keeps no world matrices, the
    // identity without either.
    bool JointWorld(uint32_t joint, Math::Matrix44* out) const;

    IMemoryAllocator* m_allocator = nullptr;
    IStrandSkeleton* m_skeleton = nullptr;
    StrandParameters m_parameters;
    StrandFileParameters m_fileParameters{};
    uint32_t m_nodeCount = 0;
    uint32_t m_strandCount = 0;
    uint32_t m_segmentCount = 0;
    uint32_t m_bendTwistCount = 0;
    uint32_t m_jointBindingCount = 0;
    uint32_t m_attachmentCount = 0;
    uint32_t m_attachmentItemCount = 0;
    uint32_t m_longRangeCount = 0;
    uint32_t m_shapeCount = 0;
    uint32_t m_flags = 0;
    uint32_t m_parentJoint = 0;
    float m_stepRatio = 1.0f;
    float m_halfMeanRestLength = 3.4028235e38f;
    uint32_t m_sectionWord = 0;
    float m_outputScale = 1.0f;
    mutable float m_outputSeconds = 0.0f;
    float m_windClock = 0.0f;
    uint32_t m_userForceMode = 0;
    UserForce m_userForce = nullptr;
    void* m_userForceData = nullptr;
    CClothProfiler* m_profiler = nullptr;
    Math::Vector4 m_rootVelocity{};
    Math::Vector4 m_rootAcceleration{};
    Math::Vector4 m_rootSpin{0.0f, 1.0f, 0.0f, 0.0f};
    Math::Vector4 m_localWind{};
    Math::Matrix44 m_partMatrix{};
    Math::Matrix44 m_previousMatrix{};
    Math::Matrix44 m_earlierMatrix{};
    float m_fadeDuration = 0.0f;
    float m_fadeElapsed = 0.0f;
    float m_prewarmTime = 0.0f;
    uint32_t m_jointMatrixCount = 0;
    Math::Matrix44* m_jointMatrices = nullptr;  // the set's, during Step
    CWindGrid* m_windSource = nullptr;
    const uint8_t* m_sectionRecord = nullptr;
    const StrandCollisionGroup* m_collisionTable = nullptr;
    uint32_t m_collisionGroupCount = 0;
    StrandSetJointSource m_setJoints;
    Math::Vector4 m_gravityDirection{0.0f, -1.0f, 0.0f, 0.0f};

    void* m_block = nullptr;
    uint64_t m_blockSize = 0;
    StrandNode* m_nodes = nullptr;
    uint32_t* m_strandStart = nullptr;
    uint32_t* m_segmentStart = nullptr;
    uint32_t* m_bendTwistStart = nullptr;
    uint32_t* m_strandFlags = nullptr;
    StrandTipConstraint* m_tipConstraints = nullptr;
    StrandLongRange* m_longRange = nullptr;
    StrandJointBinding* m_jointBindings = nullptr;
    StrandAttachment* m_attachments = nullptr;
    StrandAttachmentItem* m_attachmentItems = nullptr;
    StrandCollisionShape* m_shapes = nullptr;
    StrandSegment* m_segments = nullptr;
    StrandBendTwist* m_bendTwist = nullptr;
    Math::Matrix44* m_strandMatrices = nullptr;
    Math::Matrix44* m_nodeMatrices = nullptr;
    CClothColliderList* m_collisionWorld = nullptr;
    CStrandVolumeGrid* m_grid = nullptr;
    CGraphicsDevice* m_debugDevice = nullptr;
    Math::Matrix44* m_restFrames = nullptr;
    Math::Matrix44* m_restRelativeFrames = nullptr;
};

}  // namespace qmgl
