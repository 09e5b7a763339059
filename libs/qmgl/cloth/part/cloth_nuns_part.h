// The joint sheet part (NUNS kind 1): a sheet of nodes in rows and columns
// where every node drives a joint of the skeleton. The fixed nodes are
// placed at weighted positions of joints or of fixed nodes placed before
// them; the nodes of the entry's ranges move as the vertex sheet's do
// (Verlet, drag, noisy wind, distance, shear and angle constraints,
// collision), blended with their previous positions by optional per-node
// motion weights, and after each step every node's neighbours give it a
// full matrix that the set writes into the model's joints.
//
// Entry (256 bytes): 0 root joint, 4 node count n, 8 default range end, 12
// collision groups, 16 fixed records, 20 extension records, 24 extension
// bytes, 28 ranges, 48 the parameter record (ClothParameters), 192 rest
// positions, 200 link records (NunsNodeLinks), 208 joint ids, 216 group
// indices, 224 fixed records (NunsFixedNode), 232 extension records, 240
// extension data, 248 ranges {first, last}.
//
// The build refuses (null, nothing kept) an entry whose links, fixed
// records, ranges or motion weights point outside their arrays, whose `up`
// links form a cycle, or whose step rate is not positive and finite.
// Updates allocate nothing.
#pragma once
#include <cstdint>

#include "qmgl/cloth/part/cloth_parameters.h"
#include "qmgl/cloth/part/cloth_sheet_nodes.h"
#include "qmgl/cloth/part/cloth_sheet_part.h"

namespace qmgl {

struct NunsNodeLinks {
    NunvNodeLinks links;
    uint8_t flags;  // bit 0: a fixed node
    uint8_t unused[7];
};
static_assert(sizeof(NunsNodeLinks) == 32, "a joint sheet link record is 32 bytes");

// A fixed node at the weighted sum of up to four influences: a weight above
// 0 names a joint (top bit: the parent model's), one of 0 or below a node
// of this part weighted by minus the weight.
struct NunsFixedNode {
    uint32_t node;
    uint32_t influenceCount;
    int32_t ids[4];
    float weights[4];
    uint8_t unused[8];
};
static_assert(sizeof(NunsFixedNode) == 48, "a fixed node record is 48 bytes");

class CClothNunsPart final : public CClothSheetPart {
public:
    static constexpr uint32_t kMaximumNodes = 65535;
    static constexpr uint32_t kMaximumWarmUpCalls = 600;
    static constexpr uint32_t kEntryBytes = 256;
    // The extension tag of the per-node motion weights ("0WLB" in the file).
    static constexpr uint32_t kMotionWeightTag = 0x424C5730;

    static CClothPart* Create(CClothSet* set, const uint8_t* entry, CG1MModel* modelData,
                              IModelAttachment* attachment, CG1MModel* parentModelData, int32_t extraShapeSlots,
                              bool doubleBuffering);

    // Each node's matrix times the root matrix, into the joint the variant's
    // map gives for the node's joint id; unmapped joints stay untouched.
    void WriteJoints(Math::Matrix44* jointMatrices, uint32_t variant) override;
    void UpdateVariantMask() override;

    void SetAccelerationProfile(uint32_t count, const float* values);

    const Math::Vector4* GetPreviousPositions() const { return m_previous; }
    const Math::Matrix44* GetNodeMatrices() const { return m_matrices; }
    const float* GetMotionWeights() const { return m_motionWeights; }
    uint32_t GetRangeCount() const { return m_rangeCount; }
    const uint32_t* GetRanges() const { return m_ranges; }

private:
    CClothNunsPart() = default;
    ~CClothNunsPart() override = default;
    static CClothSheetPart* Make(void* block);

    bool Build(CClothSet* set, const uint8_t* entry, bool doubleBuffering) override;
    void Advance(Math::Vector4* normals, const ClothPartSnapshot* snapshot, float dt) override;
    // dt is not used: the last step of a reset is one step at the rate.
    void Reset(Math::Vector4* normals, const ClothPartSnapshot* snapshot, bool scaled, float dt) override;
    void ClearMotion() override;
    void Simulate(Math::Vector4* normals, const ClothPartSnapshot* snapshot, float dt);
    void PlaceFixedNodes(Math::Vector4* positions, Math::Vector4* normals, const ClothPartSnapshot* snapshot);
    bool JointMatrix(int32_t id, const ClothPartSnapshot* snapshot, Math::Matrix44* out) const;
    void UpdateNodeMatrices();
    ClothSheetView View();
    bool IsFixed(uint32_t i) const { return (m_links[i].flags & 1u) != 0; }

    ClothParameters m_parameters{};
    ClothDerivedParameters m_derived{};
    Math::Matrix44 m_restBasis{};
    Math::Matrix44 m_restInverse{};
    Math::Vector4* m_previous = nullptr;
    Math::Matrix44* m_matrices = nullptr;
    const float* m_motionWeights = nullptr;
    uint32_t m_profileCount = 0;
    const float* m_profile = nullptr;
    uint32_t m_fixedRecordCount = 0;
    uint32_t m_rangeCount = 0;
    const uint32_t* m_ranges = nullptr;  // pairs {first, last}
    const NunsNodeLinks* m_links = nullptr;
    const uint32_t* m_jointIds = nullptr;
    const NunsFixedNode* m_fixed = nullptr;
};

}  // namespace qmgl
