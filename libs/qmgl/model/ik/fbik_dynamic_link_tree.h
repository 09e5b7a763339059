// CFbIkDynamicLinkTree: the link tree of a character's IK rig. Every link
// also has a mass, a centre of mass and principal moments; the tree keeps
// each subtree's centre and mass and two 3 x DOF matrices (the change of the
// mass-weighted centre, and of the angular momentum about the whole-body
// centre, per unit DOF velocity). Balance targets add rows from them to the
// same task as the kinematic targets, so the body's centre of mass can be
// held while hands and feet follow theirs.
//
// Thread rules as CFbIkLinkTree.
#pragma once
#include <cstdint>

#include "qmgl/model/ik/fbik_link_tree.h"

namespace qmgl {

class CFbIkDynamicLink : public CFbIkLink {
public:
    CFbIkDynamicLink(CFbIkLinkTree* tree, int32_t index, int32_t parent, int32_t joint, CFbIkJoint* kind,
                     const S_FBIK_MASS& mass);

    Math::Vector4 comOffset;     // in the joint's space, scaled by its scale
    Math::Vector4 com;           // in model space
    Math::Vector4 subtreeCom;
    Math::Vector4 positionSum;   // mass-weighted, over the subtree
    float moments[3];
    Math::Vector4 tensor[3];     // subtree inertia about the subtree centre
    float subtreeMass = 0.0f;
    float mass;
};

class CFbIkDynamicLinkTree final : public CFbIkLinkTree {
public:
    static CFbIkDynamicLinkTree* Create(IMemoryAllocator* allocator);

    const char* GetTypeName() const override { return "CFbIkDynamicLinkTree"; }
    int32_t GetTreeKind() const override { return 2; }
    int32_t GetBalanceRowCount() const override { return m_balanceRows; }

    // As CFbIkLinkTree::Build; also refused when a link has no mass record
    // or a mass that is not positive. `masses` holds linkCount records.
    bool Build(CPose* pose, const int32_t* joints, int32_t linkCount, const S_FBIK_SETTINGS& settings,
               const S_FBIK_LINK_DESC* descriptions, const S_FBIK_MASS* masses);

    // Build with the arguments of one record, its mass table included.
    bool BuildFromDescription(CPose* pose, const S_FBIK_TREE_DESC& record);

    void EnforceJointConstraints() override;
    void WriteBack() override;

    bool Iterate(const S_FBIK_TARGET* targets, int32_t count, const S_FBIK_BALANCE_TARGET* balance,
                 int32_t balanceCount);
    bool Step(const S_FBIK_TARGET* targets, int32_t count, const S_FBIK_BALANCE_TARGET* balance,
              int32_t balanceCount);
    void SetTargets(const S_FBIK_TARGET* targets, int32_t count, const S_FBIK_BALANCE_TARGET* balance,
                    int32_t balanceCount);
    void PostIterate(const S_FBIK_TARGET* targets, int32_t count, const S_FBIK_BALANCE_TARGET* balance,
                     int32_t balanceCount);
    bool RunJob() override;
    bool AddBalanceTargets(const S_FBIK_BALANCE_TARGET* targets, int32_t count);

    void UpdateMassProperties(bool withInertia);
    // The whole-body centre of the tree's pose; the total mass when asked.
    void GetCenterOfMass(Math::Vector4* centre, float* totalMass);
    // The same for another pose of the skeleton.
    void GetCenterOfMassOf(CPose* pose, Math::Vector4* centre);
    // The centre-of-mass and angular momentum matrices times the solution.
    void GetComVelocity(Math::Vector4* out);
    void GetAngularMomentum(Math::Vector4* out);
    // The centre of link 0's subtree (the whole body's) from the mass properties.
    Math::Vector4 GetRootCenterOfMass();
    // Linear and angular momentum (about the whole-body centre) summed link
    // by link from each link's velocity at its centre, beside the same two
    // from the momentum matrices, for comparing the two ways.
    void GetMomenta(Math::Vector4* linearSum, Math::Vector4* angularSum, Math::Vector4* linearMatrix,
                    Math::Vector4* angularMatrix);
    const CFbIkMatrix& GetComMatrix() const { return m_comMatrix; }
    const CFbIkMatrix& GetMomentumMatrix() const { return m_momentumMatrix; }
    float GetMassScale() const { return m_massScale; }
    // Links whose subtrees give zero centre-of-mass columns (-1: none).
    void SetExcludedLinks(int32_t first, int32_t second);
    bool CheckConvergence(const S_FBIK_BALANCE_TARGET* target);

protected:
    explicit CFbIkDynamicLinkTree(IMemoryAllocator* allocator);
    ~CFbIkDynamicLinkTree() override = default;

    int32_t AllocateMatrices() override;
    void OnLinkBuilt(int32_t link, int32_t parent, const int32_t* joints) override;
    void OnSolved() override { MarkStale(); }
    uint64_t GetLinkSize() const override { return sizeof(CFbIkDynamicLink); }
    CFbIkLink* CreateLink(void* memory, int32_t index, int32_t parent, int32_t joint, CFbIkJoint* kind) override;
    bool CheckBuild(const int32_t* joints, int32_t linkCount) const override;

private:
    CFbIkDynamicLink* Dynamic(int32_t link) const { return static_cast<CFbIkDynamicLink*>(m_links[link]); }
    const S_FBIK_MASS* FindMass(int32_t link) const;
    void MarkStale() { m_comStale = m_inertiaStale = true; }
    bool IsExcluded(int32_t link) const;
    void BuildComMatrix();
    void BuildMomentumMatrix();
    // Copies the matrix's columns into the chain scratch and `scale` x them
    // into the task at `row`, then the target rows from `value`.
    void FillRows(int32_t row, const CFbIkMatrix& matrix, const S_FBIK_AXIS_SELECT& select, float scale,
                  const Math::Vector4& value);

    const S_FBIK_MASS* m_masses = nullptr;
    int32_t m_massCount = 0;
    const S_FBIK_BALANCE_TARGET* m_storedBalance = nullptr;
    int32_t m_storedBalanceCount = 0;
    float m_massScale = kFbIkUnsetScale;
    bool m_comStale = true;
    bool m_inertiaStale = true;
    CFbIkMatrix m_comMatrix;
    CFbIkMatrix m_momentumMatrix;
    float m_lastCentreError = kFbIkUnsetScale;
    float m_lastMomentumError = kFbIkUnsetScale;
    int32_t m_balanceRows = 0;
    int32_t m_excluded[2] = {-1, -1};
};

}  // namespace qmgl
