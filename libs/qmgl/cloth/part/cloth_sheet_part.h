// The base of the sheet kinds (vertex sheet, joint sheet, spring sheet):
// what they do alike with their node buffers and their block.
//
// A sheet is one block from the set's allocator: the kind's object, its
// node arrays (current positions, a second array of previous positions or
// velocities, and the published positions when double buffered; without
// double buffering the published array is the current one), whatever else
// the kind keeps, then the base part's shape block. CreateSheet allocates
// and builds it; an update swaps the published and the current buffer and
// either resets the sheet or hands the step to the kind (Advance).
//
// The free nodes, those a step moves, are the kind's spans of nodes
// {first, last}: the entry's ranges of a joint sheet, nodes c .. n - 1 of
// the skinned kinds. The base copies, collides and pushes out exactly
// those. Nothing here allocates but CreateSheet.
//
// Threads: as CClothPart.
#pragma once
#include <cstdint>

#include "qmgl/cloth/cloth_part.h"
#include "qmgl/model/g1m/g1m_records.h"

namespace qmgl {

struct ClothContact;
struct ClothSheetStep;
struct ClothSheetView;
class ClothScratchStack;

// The collision blocks of one step: both or neither (shapes null then).
struct ClothSheetCollision {
    ClothShapeStep* shapes = nullptr;
    ClothContact* records = nullptr;
    uint32_t shapeCount = 0;
    uint32_t pushed = 0;  // blocks the step pops when it ends
};

class CClothSheetPart : public CClothPart {
public:
    void Update(float dt) override;
    void UpdateFromSnapshot(float dt, const ClothPartSnapshot* snapshot) override;
    // Reads the root joint again and clears the node motion.
    void ResetMotion() override;
    void SwapBuffers(int32_t value) override;

    uint32_t GetNodeCount() const { return m_nodeCount; }
    const Math::Vector4* GetPositions() const { return m_current; }
    const Math::Vector4* GetPublishedPositions() const { return m_published; }
    float GetAccumulator() const { return m_accumulator; }
    float GetElapsedTime() const { return m_elapsed; }
    void SetNoiseFunction(float (*noise)(float, float, float)) { m_noise = noise; }

protected:
    // Blocks and the arrays in them are aligned to this.
    static constexpr uint64_t kBlockAlign = 16;

    CClothSheetPart() = default;
    ~CClothSheetPart() override = default;

    // `bytes` rounded up to the block alignment.
    static uint64_t AlignBlock(uint64_t bytes) { return (bytes + kBlockAlign - 1) / kBlockAlign * kBlockAlign; }
    // The node arrays of n nodes.
    static uint64_t NodeArrayBytes(uint32_t n, bool doubleBuffering);
    // One block of `ownBytes` (the kind's object, its arrays) and the shape
    // block of the entry's listed groups and the set's extra slots; `make`
    // builds the kind's object in it, which the base constructs (root joint
    // at entry offset 0) and the kind builds. Null, with nothing kept, when
    // the block does not fit 32 bits, cannot be had or the build fails.
    static CClothPart* CreateSheet(CClothSet* set, const uint8_t* entry, CG1MModel* modelData,
                                   IModelAttachment* attachment, CG1MModel* parentModelData, int32_t extraShapeSlots,
                                   bool doubleBuffering, uint64_t ownBytes, uint32_t groupCount,
                                   const int32_t* groups, CClothSheetPart* (*make)(void* block));

    // The construction and build of CreateSheet in a block the caller
    // holds (`totalSize` bytes, the shape block from `ownSize` on), without
    // the variant mask; null, the block left as it was, when the build
    // fails.
    static CClothSheetPart* BuildSheetIn(void* block, uint32_t totalSize, uint32_t ownSize, CClothSet* set,
                                         const uint8_t* entry, CG1MModel* modelData, IModelAttachment* attachment,
                                         CG1MModel* parentModelData, bool doubleBuffering,
                                         CClothSheetPart* (*make)(void* block));

    // Places the node arrays right after the kind's object of `objectBytes`
    // bytes with every node at rest (w 1) in the current and published
    // arrays; answers the second array (the kind fills it). The rest
    // positions stay the entry's.
    Math::Vector4* LayOutNodes(uint64_t objectBytes, uint32_t n, const Math::Vector4* rest, bool doubleBuffering);
    // The free nodes: `count` spans {first, last} (kept, not copied), or
    // the nodes from `first` to the last node.
    void SetFreeSpans(const uint32_t* spans, uint32_t count);
    void SetFreeNodesFrom(uint32_t first);

    // The kind's build of its object from the entry (m_entry set).
    virtual bool Build(CClothSet* set, const uint8_t* entry, bool doubleBuffering) = 0;
    // A reset of the nodes (scaled: the warm-up times the warm-up factor);
    // dt is the update's.
    virtual void Reset(Math::Vector4* normals, const ClothPartSnapshot* snapshot, bool scaled, float dt) = 0;
    // The update that does not reset, on the fresh current buffer.
    virtual void Advance(Math::Vector4* normals, const ClothPartSnapshot* snapshot, float dt) = 0;
    // The node motion cleared (previous = current, or no velocity).
    virtual void ClearMotion() = 0;

    // The free nodes of the current buffer from the published one, when
    // they are two buffers.
    void CopyPublishedFreeNodes();
    // The normals of the free nodes (link records of `stride` bytes).
    void FreeNodeNormals(Math::Vector4* normals, const void* links, uint32_t stride) const;
    // Sweeps the free nodes from `from` to `to` against the step's shapes.
    void CollideFreeNodes(const ClothSheetCollision& collision, const Math::Vector4* from, Math::Vector4* to,
                          float margin) const;
    // Under the part lock: while collision is active, the shape and contact
    // blocks of a step of `span` seconds in `steps` sub-steps pushed on
    // `stack` and the shapes gathered into them.
    ClothSheetCollision PushCollision(ClothScratchStack& stack, float span, uint32_t steps,
                                      const ClothPartSnapshot* snapshot);

    // One step of the Verlet kinds (vertex and joint sheets) at the view's
    // rate, at most one per update (the rest of the time stays in the
    // accumulator): the free nodes integrated with `settings` (its force
    // callback and profile; the rest the step fills), then the constraint
    // passes, each followed by collision. A root that moved too violently
    // resets the sheet instead. True when a step ran.
    bool VerletStep(Math::Vector4* normals, const ClothPartSnapshot* snapshot, float dt, const ClothSheetView& view,
                    const ClothSheetStep& settings);

    // The start of a reset: false while one runs; else the flag raised, the
    // root read again and, for a requested reset, the shapes relocalised.
    bool BeginReset(const ClothPartSnapshot* snapshot);
    // While collision is active, every free node inside a shape pushed out
    // along its normal.
    void PushOutFreeNodes(const Math::Vector4* normals, const ClothPartSnapshot* snapshot);
    // Calls of a warm-up of `time` seconds (times the warm-up factor when
    // scaled and the factor is not negative) in steps of `step`: none for a
    // step that is not positive, which would never reach the time.
    uint32_t WarmUpCalls(float time, float step, bool scaled, uint32_t maximumCalls) const;
    // The end of a reset: the flag lowered, the root read again, the motion
    // cleared.
    void EndReset(const ClothPartSnapshot* snapshot);

    // The node bounds as GetBounds answers them, kept up to date by
    // UpdateBounds while the part asks for it.
    bool ReportBounds(Math::Vector4* maximum, Math::Vector4* minimum, bool transformed) const;
    void UpdateBounds();
    // Every variant lacking a joint of the list's records (null: none).
    void MarkLinkListJoints(const S_G1M_JOINT_MAP* list);

    const uint8_t* m_entry = nullptr;
    Math::Vector4* m_current = nullptr;
    Math::Vector4* m_published = nullptr;
    const Math::Vector4* m_rest = nullptr;
    uint32_t m_nodeCount = 0;
    float m_accumulator = 0.0f;
    float m_elapsed = 0.0f;
    float (*m_noise)(float, float, float) = nullptr;

private:
    void Step(float dt, const ClothPartSnapshot* snapshot);

    Math::Vector4* m_pair[2] = {};
    uint32_t m_publishedWord = 0;
    const uint32_t* m_spans = nullptr;
    uint32_t m_spanCount = 0;
    uint32_t m_ownSpan[2] = {};
    Math::Vector4 m_boundsMinimum{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector4 m_boundsMaximum{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace qmgl
