// The vertex sheet part (NUNV kind 1): a sheet of mesh vertices whose first
// c nodes are skinned to the body (fixed) and whose other nodes move by
// Verlet integration under gravity, the root's inertia, drag against noisy
// wind and an optional force callback, then are held by row, column and
// shear distances, a pull toward the rest direction below fixed nodes, angle
// limits and collision with the part's shapes. At most one fixed step runs
// per update; positions are in the root joint's space.
//
// Entry (152 bytes): 0 root joint, 4 node count n, 8 fixed node count c, 12
// collision group count, 16 joint-link list number, 20 the 96-byte
// parameter record (ClothParameters), 120 rest positions, 128 link records
// (NunvNodeLinks), 136 skin records (NunvSkinRecord), 144 group indices.
//
// The build refuses (null, nothing kept) an entry whose counts, links, skin
// influences or joint-link records point outside their arrays, whose `up`
// links form a cycle, or whose step rate is not positive and finite. Updates
// allocate nothing: their blocks come from the process's scratch buffer.
#pragma once
#include <cstdint>

#include "qmgl/cloth/part/cloth_parameters.h"
#include "qmgl/cloth/part/cloth_sheet_nodes.h"
#include "qmgl/cloth/part/cloth_sheet_part.h"
#include "qmgl/cloth/part/cloth_sheet_solver.h"

namespace qmgl {

class CClothNunvPart final : public CClothSheetPart {
public:
    static constexpr uint32_t kMaximumInfluences = kClothSheetMaximumInfluences;
    static constexpr uint32_t kMaximumNodes = 65535;
    // A reset runs at most this many warm-up calls.
    static constexpr uint32_t kMaximumWarmUpCalls = 600;

    static CClothPart* Create(CClothSet* set, const uint8_t* entry, CG1MModel* modelData,
                              IModelAttachment* attachment, CG1MModel* parentModelData, int32_t extraShapeSlots,
                              bool doubleBuffering);

    // The same part built in `memory` that the caller holds (16-byte
    // aligned, `totalSize` bytes, the part's own `ownSize` bytes first and
    // the shape block of the entry's groups after them), without the
    // variant mask. Null, nothing built, for a block too small for the
    // entry or an entry Create refuses. Destroy then leaves the memory to
    // the caller.
    static CClothPart* ConstructAt(void* memory, uint32_t totalSize, uint32_t ownSize, CClothSet* set,
                                   CG1MModel* modelData, const uint8_t* entry, IModelAttachment* attachment,
                                   CG1MModel* parentModelData, bool doubleBuffering);
    // The bytes Create takes for the part of `entry` before its shape block.
    static uint64_t OwnBytes(const uint8_t* entry, bool doubleBuffering);
    void Destroy() override;

    bool GetBounds(Math::Vector4* maximum, Math::Vector4* minimum, bool transformed) override;
    // The base's mask, then the joints of every joint-link record.
    void UpdateVariantMask() override;

    // Replaces the parameters (steps per second included); false, with
    // nothing changed, for a rate that is not positive and finite.
    bool SetParameters(const ClothParameters& parameters);
    // The depth profile of the acceleration scale (used while the base's
    // acceleration scale is above 0); `values` stays the caller's.
    void SetAccelerationProfile(uint32_t count, const float* values);

    uint32_t GetFixedCount() const { return m_fixedCount; }
    const Math::Vector4* GetPreviousPositions() const { return m_previous; }
    // Calls of the step routine so far (warm-up calls included).
    uint32_t GetSimulateCalls() const { return m_simulateCalls; }
    const Math::Matrix44& GetRestBasis() const { return m_restBasis; }

private:
    CClothNunvPart() = default;
    ~CClothNunvPart() override = default;
    static CClothSheetPart* Make(void* block);

    bool Build(CClothSet* set, const uint8_t* entry, bool doubleBuffering) override;
    void Advance(Math::Vector4* normals, const ClothPartSnapshot* snapshot, float dt) override;
    void Reset(Math::Vector4* normals, const ClothPartSnapshot* snapshot, bool scaled, float dt) override;
    void ClearMotion() override;
    void Simulate(Math::Vector4* normals, const ClothPartSnapshot* snapshot, float dt);
    void SkinFixedNodes(Math::Vector4* positions, Math::Vector4* normals, const ClothPartSnapshot* snapshot);
    const S_G1M_JOINT_MAP* LinkList() const;
    ClothSheetView View();

    Math::Vector4* m_previous = nullptr;
    Math::Matrix44 m_restBasis{};
    Math::Matrix44 m_restInverse{};
    ClothParameters m_parameters{};
    ClothDerivedParameters m_derived{};
    uint32_t m_profileCount = 0;
    const float* m_profile = nullptr;
    uint32_t m_fixedCount = 0;
    const NunvNodeLinks* m_links = nullptr;
    const NunvSkinRecord* m_skin = nullptr;
    uint32_t m_simulateCalls = 0;
    bool m_callerBlock = false;  // built by ConstructAt: the memory is not the set's
};

}  // namespace qmgl
