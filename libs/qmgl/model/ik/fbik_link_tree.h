// CFbIkLinkTree: a full-body IK tree over chosen joints of a pose. Each
// chosen joint is a link with a joint kind (its DOF); link 0 is the root and
// has the free kind, and a parent link always has a smaller index than its
// children. The tree owns the pose it solves on: every update copies the
// animated pose's unmapped joints in (SyncFromPose), Iterate turns targets
// into DOF velocities by weighted, damped least squares and integrates them
// into the local records of the mapped joints.
//
// Thread rules: everything runs on the caller's thread, except a posted
// iteration (PostIterate), which the tree's worker runs under the tree's
// mutex. While a posted job may run, the caller touches nothing of the tree
// but WaitJob; the stored targets stay unchanged until WaitJob returns.
//
// Inputs: joint indices of the build lie in the pose; descriptions exist for
// links 1 .. count - 1 and every link's joint lies below link 0's joint.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/model/ik/fbik_link_desc.h"
#include "qmgl/model/ik/fbik_lu.h"
#include "qmgl/model/ik/fbik_matrix.h"
#include "qmgl/model/ik/fbik_targets.h"
#include "qmgl/model/ik/fbik_worker.h"
#include "qmgl/model/pose/joint_record.h"

namespace qmgl {

class CFbIkJoint;
class CFbIkLinkTree;
class CPose;
class IMemoryAllocator;

// The damping scale a build sets: the error-proportional damping is divided by it.
constexpr float kFbIkTreeDampingScale = 30.0f;
// The default integration and limit step, seconds.
constexpr float kFbIkDefaultStep = 0.016666668f;
// The linear scale of a tree without a link of measurable length.
constexpr float kFbIkUnsetScale = 1.0e20f;

// One link: its joint kind (constructed in the tree's kind block) and where
// it sits in the pose and the tree.
class CFbIkLink {
public:
    CFbIkLink(CFbIkLinkTree* tree, int32_t index, int32_t parent, int32_t joint, CFbIkJoint* kind)
        : m_tree(tree), m_kind(kind), m_index(index), m_parent(parent), m_joint(joint)
    {
    }
    CFbIkJoint* GetKind() const { return m_kind; }
    int32_t GetIndex() const { return m_index; }
    int32_t GetParentIndex() const { return m_parent; }
    int32_t GetJoint() const { return m_joint; }
    bool IsLocked() const { return m_locked != 0; }
    void SetLocked(bool locked) { m_locked = locked ? 1 : 0; }
    // The resolved model records of the joint and of its pose parent (the
    // identity record when the joint has none).
    void GetTransforms(S_POSE_JOINT* joint, S_POSE_JOINT* parent) const;
    CFbIkLink* GetParentLink() const;
    // Whether the joint lies below the joint of link `link` of the owning
    // tree (not the link itself; false for -1 or a link the tree lacks).
    bool IsDescendantOf(int32_t link) const;
    // Evaluates the kind's limits (gain 1, no clamp); the kind's DOF count.
    int32_t EvaluateLimits(float step) const;

    float lastPositionError = kFbIkUnsetScale;
    float lastOrientationError = kFbIkUnsetScale;

protected:
    CFbIkLinkTree* m_tree;
    CFbIkJoint* m_kind;
    int32_t m_index;
    int32_t m_parent;
    int32_t m_joint;
    uint8_t m_locked = 0;
};

class CFbIkLinkTree : public CResource, public IFbIkJob {
public:
    // A tree with its worker started (count 1); null when an allocation or
    // the worker fails. Needs an engine context (the worker's thread).
    static CFbIkLinkTree* Create(IMemoryAllocator* allocator);
    void Destroy() override;

    virtual const char* GetTypeName() const { return "CFbIkLinkTree"; }
    virtual int32_t GetTreeKind() const { return 1; }
    virtual int32_t GetBalanceRowCount() const { return 0; }

    // Builds the links over `pose` (a reference is taken). False, and the
    // tree empty, when a description is missing or names an unknown kind,
    // a joint index lies outside the pose, or an allocation fails.
    // `descriptions` holds linkCount - 1 records, searched by link index.
    bool Build(CPose* pose, const int32_t* joints, int32_t linkCount, const S_FBIK_SETTINGS& settings,
               const S_FBIK_LINK_DESC* descriptions);
    // Build with the arguments of one record (its mass table is not read).
    bool BuildFromDescription(CPose* pose, const S_FBIK_TREE_DESC& record);
    // Drops the links, the pose and the index arrays, and a branch's source.
    void Release();

    // A tree for link `link` of this tree and every link below it, sharing
    // this tree's pose, links and kinds (count 1); null when `link` is not
    // a link of a built tree or an allocation fails. A branch keeps its
    // source alive; rebuild the source only once its branches are gone.
    CFbIkLinkTree* CreateBranch(int32_t link);
    // Makes this tree such a branch of `source`; false (and this tree
    // empty) when `link` is not one of the source's links.
    bool InitBranch(CFbIkLinkTree* source, int32_t link);
    int32_t GetBranchRoot() const { return m_branchRoot; }

    // Per link, the DOF velocities that carry the local records of `from`
    // into those of `to` in `step` seconds: the rotation difference (axis
    // times angle over the step) and, for translating kinds, the joint
    // origin's move over the step, each dotted with the DOF's local axis.
    // `out` holds one value per DOF (absent links' DOF are not written).
    // False when a pose does not fit the tree or the step is not positive.
    bool VelocitiesFromPoses(CPose* from, CPose* to, float step, float* out) const;
    // The same with the move of the kind's pivot point in place of the
    // joint origin's, so that WriteBack over the step gives `to` again.
    bool VelocitiesFromPosesLocal(CPose* from, CPose* to, float step, float* out) const;
    // The linear and angular velocity that the solution's DOF velocities of
    // the link and its ancestors give the model-space `point`; false for a
    // link the tree lacks.
    bool LinkVelocity(int32_t link, const Math::Vector4& point, Math::Vector4* linear,
                      Math::Vector4* angular) const;
    // Moves the root link's model record by `a` followed by the inverse of
    // `b` (row-vector matrices, rigid); with `withVelocity` the root
    // pivot's velocity, turned by the same rotation, becomes the solution's
    // first three entries. False without a root link or for a singular `b`.
    bool SetRootTransform(const Math::Matrix44& a, const Math::Matrix44& b, bool withVelocity);
    // Limits every link's absolute angular velocity (its parent's limited
    // one plus its own) to `limit` and rewrites the rotational DOF
    // velocities of the solution from each link's limited own part. False
    // when the scratch cannot be allocated.
    bool ClampChainAngularVelocity(float limit);

    // Copies the animated pose's unmapped joints (never joint 0) into the
    // tree's pose and captures every link's reference rotation from it. A
    // pose of another joint count is ignored.
    void SyncFromPose(CPose* animated);
    void CopyUnmappedJoints(CPose* animated);
    void CaptureReference();
    // Turns every link back into what its kind allows.
    virtual void EnforceJointConstraints();

    // Up to the iteration count of Step; true when every one solved. A step
    // of 0 or less (a stopped character) solves nothing: false, pose unchanged.
    bool Iterate(const S_FBIK_TARGET* targets, int32_t count);
    bool Step(const S_FBIK_TARGET* targets, int32_t count);
    // Hands one Iterate over the given targets to the worker; the targets
    // must stay unchanged until WaitJob returns.
    void SetTargets(const S_FBIK_TARGET* targets, int32_t count);
    void PostIterate(const S_FBIK_TARGET* targets, int32_t count);
    void WaitJob();
    bool RunJob() override;

    // The solver's stages, public for the rig and the tests.
    bool BuildTaskRows(const S_FBIK_TARGET* targets, int32_t count);
    bool AddTarget(const S_FBIK_TARGET& target, float step);
    bool AddRows(int32_t count, int32_t* firstRow);
    void ResetRows();
    bool SolveAndApply();
    virtual bool Solve();
    virtual void WriteBack();
    void ComputeSecondaryVelocities(float step);
    // Whether one target's error settled since the last call; null resets
    // the stored errors and answers false.
    bool CheckConvergence(const S_FBIK_TARGET* target);

    CPose* GetPose() const { return m_pose; }
    int32_t GetLinkCount() const { return m_linkCount; }
    int32_t GetDofCount() const { return m_dofCount; }
    CFbIkLink* GetLink(int32_t index) const;
    int32_t GetDofStart(int32_t link) const { return m_dofStart[link]; }
    int32_t GetLinkOfJoint(int32_t joint) const { return m_jointMap[joint]; }
    float GetLinearScale() const { return m_linearScale; }
    const CFbIkMatrix& GetTaskMatrix() const { return m_task; }
    const CFbIkMatrix& GetTaskTargets() const { return m_targets; }
    CFbIkMatrix& GetSolution() { return m_solution; }
    const CFbIkMatrix& GetSolution() const { return m_solution; }
    CFbIkMatrix& GetSecondary() { return m_secondary; }
    const CFbIkMatrix& GetWeights() const { return m_weights; }
    const CFbIkMatrix& GetMultipliers() const { return m_multipliers; }
    float GetBaseWeight(int32_t dof) const { return m_baseWeights[dof]; }
    void SetActive(int32_t dof, bool active);

    int32_t iterationCount = 1;
    float maxLinearSpeed = 0.0f;
    float maxAngularSpeed = 0.0f;
    float dampingScale = kFbIkTreeDampingScale;
    float postureGain = 0.0f;
    float integrationStep = kFbIkDefaultStep;
    float limitStep = kFbIkDefaultStep;
    bool addLimitVelocities = true;
    bool plainWeights = false;
    bool posturePull = true;
    bool rootRotationSecondary = true;
    bool writeBack = true;
    int32_t solveMethod = 1;  // 1: LU factorisation; 0: relaxed Gauss-Seidel from the last multipliers

protected:
    explicit CFbIkLinkTree(IMemoryAllocator* allocator);
    ~CFbIkLinkTree() override;
    // The tree's memory (null allocator: the engine context's) and, after
    // construction, its worker; FinishCreate destroys a tree whose worker fails.
    static void* AllocateTree(IMemoryAllocator** allocator, uint64_t bytes, uint64_t alignment);
    static CFbIkLinkTree* FinishCreate(CFbIkLinkTree* tree);

    virtual int32_t AllocateMatrices();
    virtual void OnLinkBuilt(int32_t link, int32_t parent, const int32_t* joints);
    virtual void OnSolved() {}
    virtual uint64_t GetLinkSize() const { return sizeof(CFbIkLink); }
    virtual CFbIkLink* CreateLink(void* memory, int32_t index, int32_t parent, int32_t joint, CFbIkJoint* kind);
    // Refuses a build the derived tree cannot carry out (its mass records).
    virtual bool CheckBuild(const int32_t*, int32_t) const { return true; }

    // The model-space point of `local` on the link's joint.
    Math::Vector4 PointOnLink(int32_t link, const Math::Vector4& local) const;
    // Writes `scale` x the selected components of `column` (through the frame
    // when used) into the task matrix at `row` ... in `column`'s DOF column.
    void WriteColumn(int32_t row, int32_t dof, const S_FBIK_AXIS_SELECT& select, float scale,
                     const Math::Vector4& column);
    // C[row ...] = `value` minus the selected rows of A times F.
    void WriteTargetRows(int32_t row, const S_FBIK_AXIS_SELECT& select, const Math::Vector4& value);
    void FillJacobian(int32_t row, const S_FBIK_TARGET& target, float scale, bool linear);
    bool SolveWeighted();

    // Allocates the index block for the link and DOF counts set and points
    // the five index arrays into it; false when the allocation fails.
    bool LayoutIndexBlock(int32_t jointCount);
    // The pivot of the link's kind in model space.
    Math::Vector4 PivotOnLink(const CFbIkLink& link, const S_POSE_JOINT& joint) const;
    bool PoseVelocities(CPose* from, CPose* to, float step, bool pivotMotion, float* out) const;

    IMemoryAllocator* m_allocator;
    CFbIkLinkTree* m_source = nullptr;  // the tree a branch shares its links with (counted)
    int32_t m_branchRoot = 0;
    CPose* m_pose = nullptr;
    void* m_kindBlock = nullptr;
    void* m_linkBlock = nullptr;
    void* m_indexBlock = nullptr;
    CFbIkLink** m_links = nullptr;
    int32_t* m_dofStart = nullptr;
    int32_t* m_jointMap = nullptr;
    float* m_baseWeights = nullptr;
    uint8_t* m_active = nullptr;
    int32_t m_linkCount = 0;
    int32_t m_dofCount = 0;
    int32_t m_activeDofCount = 0;
    float m_linearScale = kFbIkUnsetScale;
    const S_FBIK_TARGET* m_storedTargets = nullptr;
    int32_t m_storedCount = 0;

    CFbIkMatrix m_task;         // A: task rows x DOF
    CFbIkMatrix m_chain;        // B: 3 x DOF, the last target's raw columns
    CFbIkMatrix m_targets;      // C: task rows x 1
    CFbIkMatrix m_solution;     // E: DOF velocities
    CFbIkMatrix m_secondary;    // F: secondary DOF velocities
    CFbIkMatrix m_weights;      // W: effective DOF weights
    CFbIkMatrix m_multipliers;  // Y: the last reduced solution (warm start)
    // Scratch of the weighted solve, kept so that its storage settles.
    CFbIkMatrix m_activeTask;
    CFbIkMatrix m_weightedTranspose;
    CFbIkMatrix m_reduced;
    CFbIkMatrix m_reducedSolution;
    CFbIkMatrix m_activeSolution;
    CFbIkLuDecomposition m_lu;
    CFbIkWorker* m_worker = nullptr;
};

}  // namespace qmgl
