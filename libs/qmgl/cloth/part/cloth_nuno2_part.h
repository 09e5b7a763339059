// The rod chain part (NUNO kind 2): a chain of rigid segments hanging from a
// root joint, each with a frame, a rest length and an elliptical
// cross-section, driven by gravity, the root's inertia, noisy wind, anchor
// springs about the first segment, bending and twisting springs toward the
// rest shape, an optional tip joint that holds the chain's end, collision
// with the part's shapes and a length constraint, at a fixed step rate.
// After every update the set writes each node's frame into the model's
// joint of the node (frame x root matrix).
//
// Entry (112 bytes): 0 root joint, 4 tip joint (-1: free end), 8 node count
// n, 12 collision group count, 16 gravity scale, 20 drag (x 30), 24 anchor
// stiffness, 28/32/36 stiffness twist/bend y/bend z, 40 stretch limit, 44
// collision friction, 48 rate factor, 52 rate multiplier (u8; steps per
// second = multiplier x factor), 53 keep rest relations (u8), 55 anchor
// bits 0-3 (u8: +y, -y, -z, +z), 56 warm-up time, 60 warm-up step, 64 wind
// noise amplitude, 68 wind noise scale (x 0.01), 72 wind attenuation per
// sub-step, 80/84/88 stiffness at the root, 96 the node descriptors, 104 the
// collision group indices.
//
// The build refuses (null, nothing kept) an entry without nodes, with more
// than kMaximumNodes, with a rate that is not positive and finite, or whose
// descriptor joints the model's first skeleton lacks. Steps allocate
// nothing: their blocks come from the process's scratch buffer.
#pragma once
#include <cstdint>

#include "qmgl/cloth/cloth_part.h"
#include "qmgl/cloth/part/rod_chain.h"

namespace qmgl {

struct ClothRootMotion;

class CClothNuno2Part final : public CClothPart {
public:
    static constexpr uint32_t kMaximumNodes = 4096;
    static constexpr uint32_t kAnchorBits = 4;

    // The set's creator for NUNO kind 2 entries.
    static CClothPart* Create(CClothSet* set, const uint8_t* entry, CG1MModel* modelData,
                              IModelAttachment* attachment, CG1MModel* parentModelData, int32_t extraShapeSlots,
                              bool doubleBuffering);
    // The object and its node, relation, tip and anchor arrays; false for
    // an entry the build refuses.
    static bool ComputeOwnSize(const uint8_t* entry, uint64_t* bytes);
    // The scratch a step pushes for n nodes and `shapes` shape slots.
    static uint64_t StepScratchBytes(uint32_t nodes, uint32_t shapes);

    void Update(float dt) override;
    void UpdateFromSnapshot(float dt, const ClothPartSnapshot* snapshot) override;
    uint32_t GetOutputNodeCount() const override { return m_nodeCount; }
    bool GetOutputNode(uint32_t index, int32_t* joint, Math::Matrix44* matrix) const override;
    // The base's mask, then every variant lacking the tip or a node joint.
    void UpdateVariantMask() override;

    uint32_t GetNodeCount() const { return m_nodeCount; }
    const ChainNode* GetNodes() const { return m_nodes; }
    ChainNode* GetNodes() { return m_nodes; }
    uint32_t GetAnchorCount() const { return m_anchorCount; }
    const ChainAnchor* GetAnchors() const { return m_anchors; }
    const Math::Matrix44* GetRestRelations() const { return m_restRelations; }
    const Math::Matrix44* GetTipMatrix() const { return m_tipMatrix; }
    float GetAccumulator() const { return m_accumulator; }
    float GetRate() const { return m_rate; }
    // Time advanced by the normal sub-steps so far.
    float GetSimulatedTime() const { return m_simulatedTime; }
    const Math::Vector4& GetEndPoint() const { return m_endPoint; }
    // Calls of FollowTip so far.
    uint32_t GetTipFollowCount() const { return m_tipFollows; }
    // Replaces the wind noise (default: the engine's gradient noise).
    void SetNoiseFunction(float (*noise)(float, float, float)) { m_noise = noise; }

private:
    CClothNuno2Part() = default;
    ~CClothNuno2Part() override = default;

    bool Build(uint32_t totalSize, uint32_t ownSize, CClothSet* set, CG1MModel* modelData, const uint8_t* entry,
               IModelAttachment* attachment, CG1MModel* parentModelData, bool doubleBuffering);
    void Step(float dt, const ClothPartSnapshot* snapshot);
    void Simulate(float dt, const ClothPartSnapshot* snapshot);
    void Reset(const ClothPartSnapshot* snapshot, bool scaleWarmUp);
    void FollowTip(float t, const ClothPartSnapshot* snapshot);
    void ComputeForces(ChainForce* forces, const ClothRootMotion& motion, const Math::Vector4& wind);
    void AnchorForces(ChainForce* forces) const;
    void SubStep(const ClothRootMotion& motion, Math::Vector4* wind, Math::Vector4* angular,
                 const Math::Matrix44& tipTarget, ChainForce* forces, Math::Vector4* vectors, void* solve,
                 ClothContact* contacts, ClothShapeStep* shapes, uint32_t shapeCount, float h);
    bool JointMatrix(int32_t joint, const ClothPartSnapshot* snapshot, Math::Matrix44* out) const;
    Math::Vector4 TipTargetPoint(const ClothPartSnapshot* snapshot) const;
    bool HasTip() const { return m_tipMatrix != nullptr; }
    bool FollowsTip() const { return m_tipMatrix != nullptr && m_tipJoint != GetRootJoint(); }

    float m_rate = 0.0f;
    float m_accumulator = 0.0f;
    float m_warmUpTime = 0.0f;
    float m_warmUpStep = 0.0f;
    float m_drag = 0.0f;
    float m_friction = 0.0f;
    uint32_t m_anchorCount = 0;
    const uint8_t* m_entry = nullptr;
    ChainNode* m_nodes = nullptr;
    ChainAnchor* m_anchors = nullptr;
    Math::Matrix44* m_restRelations = nullptr;
    Math::Matrix44* m_tipMatrix = nullptr;
    float m_stretchLimit = 0.0f;
    Math::Matrix44 m_firstRestInverse{};
    float m_simulatedTime = 0.0f;
    float m_noiseAmplitude = 0.0f;
    float m_noiseScale = 0.0f;
    float m_windAttenuation = 0.0f;
    uint32_t m_nodeCount = 0;
    int32_t m_tipJoint = -1;
    uint32_t m_tipFollows = 0;
    Math::Vector4 m_endPoint{};
    float (*m_noise)(float, float, float) = nullptr;
};

}  // namespace qmgl
