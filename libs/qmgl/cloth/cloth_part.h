// The base of every simulated part kind of a cloth set (sheets, spring
// sheets, rod chains, joint sheets, solver-object cloth): the root joint and
// its matrices, gravity and external force, the request flags the set and
// the scripts raise, the root-motion limits, the variant mask, and the
// collision shape instances the kind collides its nodes against.
//
// A part is one block from its set's allocator: the kind's object, then a
// trailing block with room for the shape instances its collision groups
// need (ComputeShapeBlockSize), the lock and the snapshot buffers. Kinds
// build their object in place, call Construct, and are returned to the set
// through Destroy when the set drops the last reference.
//
// Threads: without double buffering (the game's only use) there is no lock
// and every call comes from the thread that owns the model object. With
// double buffering every writer of flags and shapes takes the part's lock.
#pragma once
#include <cstdint>

#include "qmgl/cloth/collision/cloth_shape_step.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"

namespace qmgl {

class CClothColliderList;
class CClothNuno3Part;
class CClothSet;
class CG1MModel;
class IClothDebugWriter;
class IModelAttachment;
class NativeCriticalSection;
struct ClothRootMotion;

// One shape the part collides with.
struct ClothShapeInstance {
    const uint8_t* source = nullptr;          // a COLL shape record (cloth_shape_source.h)
    IModelAttachment* attachment = nullptr;   // owns the source's joint
    uint32_t enabled = 1;
    uint32_t reserved = 0;
    Math::Matrix44 partSpace{};               // the shape in the part's root space
    ClothShapeHistory history;                // the pose of the previous step
};

// One snapshot buffer of a double-buffered part: where the joint matrices
// and joint maps of an update were, so that a simulation thread can step on
// them while the owner fills the next one. One matrix pointer per shape
// follows the record.
struct ClothPartSnapshot {
    Math::Matrix44* ownerJoints;
    Math::Matrix44* parentJoints;  // null without a parent model
    int32_t ownerMapCount;
    int32_t parentMapCount;
    const int16_t* ownerMap;
    const int16_t* parentMap;
    int32_t ownerJointCount;
    int32_t parentJointCount;
    const Math::Matrix44* root;    // the part's own root joint matrix
    const Math::Matrix44** ShapeMatrices() { return reinterpret_cast<const Math::Matrix44**>(this + 1); }
    const Math::Matrix44* const* ShapeMatrices() const
    {
        return reinterpret_cast<const Math::Matrix44* const*>(this + 1);
    }
};

struct ClothModelLink;

// A per-node force callback and its user pointer.
struct ClothForceCallback {
    void (*callback)(void* user, uint32_t node, Math::Vector4* force) = nullptr;
    void* user = nullptr;
};

// Flags of a part.
namespace ClothPartFlag {
constexpr uint32_t kResetRequest = 1u << 0;       // the next update resets the nodes with warm-up
constexpr uint32_t kHeld = 1u << 1;               // frozen: shapes stay in the space captured at hold time
constexpr uint32_t kTeleportCheck = 1u << 2;      // teleport check of the root motion
constexpr uint32_t kAccelerationLimit = 1u << 3;  // soft limit of the root acceleration
constexpr uint32_t kRootCaptured = 1u << 4;       // the root matrix was read anew
constexpr uint32_t kNoAcceleration = 1u << 5;
constexpr uint32_t kRestartRootHistory = 1u << 6;
constexpr uint32_t kStepDisplacementLimit = 1u << 7;
constexpr uint32_t kResetting = 1u << 8;
constexpr uint32_t kScaledReset = 1u << 9;        // warm-up time times the warm-up factor
constexpr uint32_t kDoubleBufferedNodes = 1u << 10;
constexpr uint32_t kForceCallback = 1u << 11;
constexpr uint32_t kBoundsUpdate = 1u << 12;
}  // namespace ClothPartFlag

class CClothPart : public CResource {
public:
    // Bytes of the trailing block for `shapes` shape slots with `buffers`
    // snapshot buffers (1, or 2 when double buffered).
    static uint64_t ShapeBlockBytes(uint32_t shapes, uint32_t buffers);
    // The trailing block a creator reserves: the shapes of the entry's listed
    // groups plus the set's extra slots.
    static uint64_t ComputeShapeBlockSize(const CG1MModel* modelData, uint32_t groupCount, const int32_t* groups,
                                          uint32_t extraSlots, bool doubleBuffering);

    // Lowers the set's scratch users, runs the kind's destructor and returns
    // the block to the set's allocator.
    void Destroy() override;

    // The node bounds (max, min), transformed by the root matrix when asked;
    // false for kinds without nodes.
    virtual bool GetBounds(Math::Vector4* maximum, Math::Vector4* minimum, bool transformed);
    // Sets bit i for every variant i (mod 32) whose joint map lacks the root
    // joint or the joint of a shape of a listed group with id 1. Bits are
    // only ever set.
    virtual void UpdateVariantMask();

    // The kinds' steps, as the set drives them (default: nothing).
    virtual void Update(float dt);
    // Lists of rod chains: the nodes whose matrices the set writes back.
    virtual uint32_t GetOutputNodeCount() const { return 0; }
    // Node i's global joint id and its matrix in root space.
    virtual bool GetOutputNode(uint32_t index, int32_t* joint, Math::Matrix44* matrix) const;
    // Joint sheets write their own results.
    virtual void WriteJoints(Math::Matrix44* jointMatrices, uint32_t variant);
    // Solver-object cloth: the lists' lengths bound every joint index the
    // part reads or writes.
    virtual void SolverStep(float dt, Math::Matrix44* jointMatrices, uint32_t jointCount,
                            Math::Matrix44* parentJointMatrices, uint32_t parentJointCount);
    virtual void CopyLinkedNodeRanges(CClothPart* const* parts, uint32_t count);
    // The solver-object part behind this base, or null for other kinds:
    // the one safe way from a set's list entry to that kind.
    virtual CClothNuno3Part* AsSolverPart() { return nullptr; }
    virtual void SetColliderList(CClothColliderList* list);
    // Reads the root joint again and clears the node motion.
    virtual void ResetMotion();
    // The double-buffered forms: the update gets the snapshot it flipped to.
    virtual void UpdateFromSnapshot(float dt, const ClothPartSnapshot* snapshot);
    virtual void SolverStepFromSnapshot(float dt, const ClothPartSnapshot* snapshot);
    // Exchanges the kind's two buffer pointers and keeps the value.
    virtual void SwapBuffers(int32_t value);
    // Solver-object parts write their debug record (cloth_debug_text.h).
    virtual void WriteDebugText(IClothDebugWriter* writer);

    // Shapes. Every change of the list ends in ShapesChanged; a shape the
    // kind cannot take is removed again and AddCollisionShape answers null.
    bool SetHold(int release);
    void SetCollisionGroupEnabled(int32_t groupId, int32_t enabled);
    ClothShapeInstance* AddCollisionShape(const uint8_t* source, IModelAttachment* attachment);
    bool AddCollisionShapes(IModelAttachment* attachment, uint32_t count, const uint8_t* shapes);
    void AddCollisionGroup(IModelAttachment* attachment, int32_t groupId);
    void RemoveCollisionShapesOf(IModelAttachment* attachment);
    void RemoveCollisionGroup(int32_t groupId);
    void RemoveCollisionShapesFrom(const uint8_t* source);
    void ReleaseShapeStorage();
    ClothShapeInstance* FindShape(const uint8_t* source, IModelAttachment* attachment);
    bool HasShape(const uint8_t* source, IModelAttachment* attachment) { return FindShape(source, attachment) != nullptr; }
    bool HasActiveCollision() const;
    void RelocalizeShapes();
    // Every instance of `oldSource` takes `newSource` (a shape record of the
    // same layout) as its source, its part-space matrix re-expressed from
    // the old local matrix to the new one (a type 3 local matrix is inverted
    // as a rigid basis, others by the general affine inverse).
    void RebindShapeSource(const uint8_t* oldSource, const uint8_t* newSource);
    void SetListedGroups(uint32_t count, const int32_t* groups);

    // Root: reads the root joint's matrix (from the snapshot's root pointer,
    // its fourth column forced to (0, 0, 0, 1), when one is given), clears
    // the root motion, inverts it and raises the re-read flag.
    void CaptureRootMatrix(const ClothPartSnapshot* snapshot = nullptr);
    // The root motion of one simulated step of dt seconds (inverseDt =
    // 1 / dt) in root space, with the root history advanced. False when the
    // root moved too violently to follow (the teleport test; the caller then
    // resets); *restarted tells that the root history was restarted.
    bool ComputeRootMotion(ClothRootMotion* motion, float dt, float inverseDt, const ClothPartSnapshot* snapshot,
                           bool* restarted);
    // Tracks the root of a part that does not simulate this update: the
    // velocities follow the root over dt (when dt > 0).
    void FollowRoot(float dt, const ClothPartSnapshot* snapshot);
    // One step record per shape instance, in list order, for an update of
    // `span` seconds run as `steps` sub-steps (factor 1 / steps, contact
    // value steps / span); a disabled instance's record carries -1.
    void GatherCollisionShapes(uint32_t count, ClothShapeStep* records, float span, uint32_t steps,
                               const ClothPartSnapshot* snapshot);
    void SetParentModel(CG1MModel* parentModelData);
    // Drops the parent model data (no reset, mask unchanged).
    void ClearParentModel();

    // Requests and settings the set fans out.
    void SetFlags(uint32_t bits, bool on);
    void RequestReset() { SetFlags(ClothPartFlag::kResetRequest, true); }
    void RequestScaledReset(float factor);
    void RequestRootHistoryReset(float factor);
    void SetExternalForce(const Math::Vector4& force);
    void SetTeleportLimits(float linear, float angular);
    void SetAccelerationScales(float linear, float angular);
    void SetStepDisplacementLimit(float value);
    void SetForceCallback(const ClothForceCallback& callback);
    // Double-buffered parts only (false otherwise): fills the buffer named
    // by bit 0 of the snapshot index from the link (joint matrices, variant
    // joint maps, root and shape matrix pointers) and toggles that bit.
    bool TakeSnapshot(const ClothModelLink& link);
    // Toggles bit 1 of the snapshot index; returns the buffer it named.
    ClothPartSnapshot* FlipSnapshot();
    void SetCollisionSwitch(uint32_t on) { m_collisionSwitch = on; }
    // The owner's state word and cloth parameter: kept for the owner (the
    // character's cloth controls), read by nothing in the part itself.
    void SetOwnerState(int32_t state) { m_ownerState = state; }
    int32_t GetOwnerState() const { return m_ownerState; }
    void SetOwnerParameter(float value) { m_ownerParameter = value; }
    float GetOwnerParameter() const { return m_ownerParameter; }

    // The warm-up time of a reset: times the warm-up factor when a scaled
    // reset is requested and the factor is not negative.
    float WarmUpTime(float time) const;

    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetVariantMask() const { return m_variantMask; }
    void SetVariantBits(uint32_t bits) { m_variantMask |= bits; }
    uint32_t GetTotalSize() const { return m_totalSize; }
    int32_t GetRootJoint() const { return m_rootJoint; }
    const Math::Matrix44& GetRootMatrix() const { return m_rootMatrix; }
    const Math::Matrix44& GetRootInverse() const { return m_rootInverse; }
    const Math::Vector4& GetRootVelocity() const { return m_rootVelocity; }
    const Math::Vector4& GetRootAngularVelocity() const { return m_rootAngularVelocity; }
    const Math::Vector4& GetGravity() const { return m_gravity; }
    void SetGravity(const Math::Vector4& gravity) { m_gravity = gravity; }
    void SetMotionScale(float scale) { m_motionScale = scale; }
    const Math::Vector4& GetExternalForce() const { return m_externalForce; }
    uint32_t GetShapeCount() const { return m_shapeCount; }
    uint32_t GetShapeCapacity() const { return m_shapeCapacity; }
    ClothShapeInstance* GetShape(uint32_t i) { return i < m_shapeCount ? &m_shapes[i] : nullptr; }
    bool IsShapeStorageInside() const;
    float GetWarmUpFactor() const { return m_warmUpFactor; }
    float GetTeleportLinearLimit() const { return m_teleportLimits[0]; }
    float GetTeleportAngularLimit() const { return m_teleportLimits[1]; }
    float GetAccelerationLinearScale() const { return m_accelerationScales[0]; }
    // The depth-profile scale of the sheet kinds (0: no profile applies).
    float GetAccelerationScale() const { return m_accelerationScale; }
    void SetAccelerationScale(float scale) { m_accelerationScale = scale; }
    float GetAccelerationAngularScale() const { return m_accelerationScales[1]; }
    float GetStepDisplacementLimit() const { return m_stepDisplacementLimit; }
    float GetMotionScale() const { return m_motionScale; }
    const ClothForceCallback& GetForceCallback() const { return m_forceCallback; }
    CClothSet* GetSet() const { return m_set; }
    CG1MModel* GetModelData() const { return m_modelData; }
    CG1MModel* GetParentModelData() const { return m_parentModelData; }
    IModelAttachment* GetAttachment() const { return m_attachment; }
    // The step mode of the sheet kinds: 0 follows the root only, 1 the
    // cheaper line integrator where a kind has one, otherwise the full step.
    uint32_t GetKindWord() const { return m_kindWord; }
    void SetKindWord(uint32_t word) { m_kindWord = word; }
    uint32_t GetListedGroupCount() const { return m_listedGroupCount; }
    NativeCriticalSection* GetLock() const { return m_lock; }

protected:
    CClothPart() = default;
    ~CClothPart() override;
    // The root after a step's tracking: matrix (inverse refreshed) and velocities.
    void CommitRoot(const Math::Matrix44& root, const Math::Vector4& velocity, const Math::Vector4& angularVelocity)
    {
        StoreRoot(root);
        m_rootVelocity = velocity;
        m_rootAngularVelocity = angularVelocity;
    }

    // Fills the base: `totalSize` bytes were allocated for the object of
    // `objectSize` bytes and its trailing block. Takes references on the
    // model data and the parent model data; flags 0x0D.
    void Construct(uint32_t totalSize, uint32_t objectSize, CClothSet* set, CG1MModel* modelData,
                   IModelAttachment* attachment, int32_t rootJoint, CG1MModel* parentModelData,
                   bool doubleBuffering);
    // Sets the bit of every variant (of the parent model for ids with bit
    // 31) whose joint map lacks the joint or maps it to -1.
    void MarkVariantsLackingJoint(uint32_t joint);
    // The root joint's matrix from the snapshot's root (w column fixed),
    // the attachment, or the stored root without either.
    Math::Matrix44 ReadRootMatrix(const ClothPartSnapshot* snapshot) const;
    // The part lock, where the part has one.
    void Lock() const;
    void Unlock() const;
    // Called after every change of the shape list, outside the lock: kinds
    // that keep records per shape rebuild them here. False when they could
    // not, which makes AddCollisionShape take its shape back.
    virtual bool ShapesChanged() { return true; }

private:
    bool AddShape(const uint8_t* source, IModelAttachment* attachment, ClothShapeInstance** added);
    bool Reserve(uint32_t extra);
    bool GrowStorage(uint32_t slots);
    void ComputeShapeMatrix(ClothShapeInstance* instance);
    template <typename Match>
    void RemoveShapes(Match match);
    bool ListedGroup(uint32_t i, struct ClothShapeGroupView* out) const;
    void StoreRoot(const Math::Matrix44& m);

    uint32_t m_totalSize = 0;
    uint32_t m_variantMask = 0;
    Math::Matrix44 m_rootMatrix{};
    Math::Matrix44 m_rootInverse{};
    Math::Vector4 m_rootVelocity{};
    Math::Vector4 m_rootAngularVelocity{};
    uint32_t m_flags = 0;
    int32_t m_rootJoint = 0;
    uint32_t m_kindWord = 2;        // read by the kinds
    uint32_t m_collisionSwitch = 1; // shapes collide only while not 0
    NativeCriticalSection* m_lock = nullptr;
    uint32_t m_snapshotIndex = 0;
    void* m_snapshots[2] = {};
    Math::Vector4 m_gravity{};
    Math::Vector4 m_externalForce{};
    IModelAttachment* m_attachment = nullptr;
    CG1MModel* m_modelData = nullptr;
    CG1MModel* m_parentModelData = nullptr;
    ClothShapeInstance* m_shapes = nullptr;
    float m_teleportLimits[2] = {};
    float m_accelerationScales[2] = {};
    float m_motionScale = 1.0f;
    uint32_t m_shapeCount = 0;
    float m_warmUpFactor = -1.0f;
    float m_stepDisplacementLimit = 0.0f;
    float m_accelerationScale = 0.0f;
    uint32_t m_shapeCapacity = 0;
    uint32_t m_listedGroupCount = 0;
    uint32_t m_snapshotBuffers = 1;
    CClothSet* m_set = nullptr;
    const int32_t* m_listedGroups = nullptr;
    ClothForceCallback m_forceCallback;
    int32_t m_ownerState = 0;
    float m_ownerParameter = 0.0f;
};

}  // namespace qmgl
