// The spring sheet part (NUNO kind 1): a sheet of mesh vertices in rows and
// columns whose first c nodes are skinned to the body (fixed) and whose
// other nodes move as a mass-spring system: gravity, the root's inertia,
// noisy wind, an optional force callback and drag; bend springs along rows
// and columns, shear springs over each quad and, when asked, springs that
// keep the sheet's normal at the fixed nodes. The rows and columns are also
// lines whose edge lengths and edge velocities are solved, with a hard
// stretch limit. Semi-implicit Euler at a fixed rate, every due step run;
// `SimulateLines` (step mode 1) runs one cheaper step per update without
// springs. Positions are in the root joint's space.
//
// Entry (160 bytes): 0 root joint, 4 node count n, 8 fixed count c, 12
// column lines, 16 row lines, 20 collision groups, 32 joint-link list,
// 36-96 parameters (see the .cpp), 120 rest positions, 128 link records
// (NunvNodeLinks), 136 skin records, 144 line starts, 152 group indices.
//
// The build refuses (null, nothing kept) an entry with more than 65,535
// nodes, links, line starts, skin influences or joint-link records outside
// their arrays, `up` cycles, or a step rate that is not positive and
// finite. Updates allocate nothing.
#pragma once
#include <cstdint>

#include "qmgl/cloth/part/cloth_sheet_nodes.h"
#include "qmgl/cloth/part/cloth_sheet_part.h"

namespace qmgl {

struct ClothLine;
struct ClothRootMotion;

struct Nuno1BendSpring {
    uint16_t a, b, centre, unused;
    float k;
    float damping;
};
static_assert(sizeof(Nuno1BendSpring) == 16, "a bend spring is 16 bytes");

// a-b and a-c are sides, a-d and b-c the diagonals.
struct Nuno1ShearSpring {
    uint16_t a, b, c, d;
    float r[4];
    float k;
    float damping;
};
static_assert(sizeof(Nuno1ShearSpring) == 32, "a shear spring is 32 bytes");

struct Nuno1NormalSpring {
    uint16_t a, b, c, d;
    float k;
    float damping;
};
static_assert(sizeof(Nuno1NormalSpring) == 16, "a normal spring is 16 bytes");

struct Nuno1SpringCounts {
    uint32_t bends = 0;
    uint32_t shears = 0;
    uint32_t normals = 0;
};

class CClothNuno1Part final : public CClothSheetPart {
public:
    // Spring node indices are 16 bits.
    static constexpr uint32_t kMaximumNodes = 65535;
    // A reset runs at most this many warm-up calls.
    static constexpr uint32_t kMaximumWarmUpCalls = 600;
    static constexpr uint32_t kEntryBytes = 160;

    static CClothPart* Create(CClothSet* set, const uint8_t* entry, CG1MModel* modelData,
                              IModelAttachment* attachment, CG1MModel* parentModelData, int32_t extraShapeSlots,
                              bool doubleBuffering);
    // The springs Build creates for an entry the build accepts.
    static Nuno1SpringCounts CountRecords(const uint8_t* entry);

    bool GetBounds(Math::Vector4* maximum, Math::Vector4* minimum, bool transformed) override;
    void UpdateVariantMask() override;

    // The depth profile of the acceleration scale (count 0 or null values:
    // the build's 0, 1); `values` stays the caller's.
    void SetAccelerationProfile(const float* values, uint32_t count);

    const Math::Vector4* GetVelocities() const { return m_velocity; }
    Nuno1SpringCounts GetSpringCounts() const { return m_counts; }
    const Nuno1BendSpring* GetBends() const { return m_bends; }
    const Nuno1ShearSpring* GetShears() const { return m_shears; }
    const Nuno1NormalSpring* GetNormalSprings() const { return m_normalSprings; }
    // Steps of the spring integrator and calls of the line integrator so far.
    uint32_t GetSteps() const { return m_steps; }
    uint32_t GetLineCalls() const { return m_lineCalls; }
    float GetAccelerationScaleOf(uint32_t node) const;

private:
    // The scratch blocks of one step: forces, the collision blocks, the
    // lines and their solver rows; `rows` null when a block is missing.
    struct StepBlocks {
        Math::Vector4* forces = nullptr;
        ClothSheetCollision collision;
        void* lines = nullptr;
        void* rows = nullptr;
        uint32_t pushed = 0;
    };

    CClothNuno1Part() = default;
    ~CClothNuno1Part() override = default;
    static CClothSheetPart* Make(void* block);

    bool Build(CClothSet* set, const uint8_t* entry, bool doubleBuffering) override;
    void Advance(Math::Vector4* normals, const ClothPartSnapshot* snapshot, float dt) override;
    void Reset(Math::Vector4* normals, const ClothPartSnapshot* snapshot, bool scaled, float dt) override;
    void ClearMotion() override;
    StepBlocks PushStepBlocks(ClothScratchStack& stack, float span, uint32_t steps, const ClothPartSnapshot* snapshot);
    void Simulate(Math::Vector4* normals, const ClothPartSnapshot* snapshot, float dt);
    void SimulateLines(Math::Vector4* normals, const ClothPartSnapshot* snapshot, float dt);
    void SkinFixedNodes(Math::Vector4* positions, Math::Vector4* normals, const ClothPartSnapshot* snapshot);
    const S_G1M_JOINT_MAP* LinkList() const;
    void ComputeForces(Math::Vector4* forces, const Math::Vector4* normals, const ClothRootMotion& m, bool callback,
                       bool profiled);
    void ApplySprings(Math::Vector4* forces, const Math::Vector4* normals);
    ClothLine* BuildLines(void* block) const;
    void SolveLinePositions(ClothLine* lines, Math::Vector4* predicted, void* rows);
    void SolveLineVelocities(ClothLine* lines, void* rows);
    void HoldFixedNodes(Math::Vector4* predicted) const;
    void LimitVelocities();
    bool IsFixed(uint32_t i) const { return i < m_fixedCount; }

    Nuno1SpringCounts m_counts;
    uint64_t m_lineBytes = 0;
    uint64_t m_longestLine = 0;
    Math::Vector4* m_velocity = nullptr;
    Nuno1BendSpring* m_bends = nullptr;
    Nuno1ShearSpring* m_shears = nullptr;
    Nuno1NormalSpring* m_normalSprings = nullptr;
    float m_rate = 0.0f;
    float m_normalDrag = 0.0f;
    float m_tangentialDrag = 0.0f;
    float m_margin = 0.0f;
    float m_stretchLimitMinus1 = 0.0f;
    float m_lineFactor = 0.0f;
    float m_noiseAmplitude = 0.0f;
    float m_noiseScale = 0.0f;
    float m_warmUpTime = 0.0f;
    float m_warmUpStep = 0.0f;
    float m_windAttenuation = 0.0f;
    uint32_t m_profileCount = 0;
    const float* m_profile = nullptr;
    float m_defaultProfile[2] = {0.0f, 1.0f};
    uint32_t m_fixedCount = 0;
    uint32_t m_columnLines = 0;
    uint32_t m_rowLines = 0;
    const NunvNodeLinks* m_links = nullptr;
    const NunvSkinRecord* m_skin = nullptr;
    const uint32_t* m_starts = nullptr;
    uint32_t m_steps = 0;
    uint32_t m_lineCalls = 0;
};

}  // namespace qmgl
