// The buffers one solver part's compute path reads and writes: node
// vectors, packed constraints with their result slots, tethers,
// neighbours, the matrix set and the control points. Built once from the
// part (the topology never changes afterwards); the positions come back
// into the part after each step.
//
// Threads: built and released on the thread that owns the part. The step
// record is written by the thread that prepares a step and read by the one
// that records it, under the set's own lock; the read-back holds the part's
// lock, so it may run on the recording side while the owner prepares. The
// matrix set is rewritten while preparing, and may be while an earlier step
// replays: its bytes reach the device buffer only through a staging copy on
// the immediate context, whose calls the device serialises with the replay
// of recorded work, so a replay sees either the old set or the new one whole.
#pragma once
#include <cstdint>
#include <mutex>

#include "qmgl/cloth/solver/cloth_solver_parameters.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"

namespace qmgl {

class CClothNuno3Part;
class CGpuBuffer;
class CGraphicsDevice;
class IMemoryAllocator;

constexpr int32_t kClothGpuAllocationCategory = 44;

// What the preparation of one step hands to its recording: everything the
// compute passes need from the part, so that recording never reads the
// part itself.
struct ClothGpuStepRecord {
    Math::Vector4 gravity;          // in the part's root space
    Math::Vector4 wind;
    Math::Vector4 angularVelocity;  // w: from the compressed rotation
    Math::Matrix44 delta;           // old to new part space
    ClothSolverParameters parameters;
    uint32_t nodeCount;
    uint32_t partFlags;
};

// A joint matrix array and its length.
struct ClothGpuJointArray {
    Math::Matrix44* data;
    uint32_t count;
};

class CClothGpuBuffers final : public CResource {
public:
    enum BufferIndex : uint32_t {
        kPosition,
        kPosition0,
        kPrevPosition,
        kFixPosition,
        kVelocity,
        kNormal,
        kNormal0,
        kSpare,  // never created here; released like the others
        kDistance,
        kDistanceRanges,
        kResults,
        kBend,
        kBendRanges,
        kTethers,
        kNeighbours,
        kMatrixSet,
        kControlPoints,
        kBufferCount
    };

    // Null for a null device or part, when memory runs out or a buffer
    // cannot be made; the block comes from `allocator`.
    static CClothGpuBuffers* Create(CGraphicsDevice* device, CClothNuno3Part* part, IMemoryAllocator* allocator);

    // Takes a reference on the part (dropping an earlier one) and makes
    // every buffer; the first failure releases everything and returns false.
    bool Build(CGraphicsDevice* device, CClothNuno3Part* part);
    // Copies the simulated positions into the part; false, leaving them
    // as they were, without a part or when the map fails.
    bool ReadBackPositions();
    // After the device ran a step: the positions back, the part's joint
    // outputs into `joints` (indices at or past `count` skipped) and the
    // end of the part's step over dt. False, writing nothing, without a
    // part or when the read-back fails.
    bool FinishStepInto(Math::Matrix44* joints, uint32_t count, float dt);
    // FinishStepInto over a joint array that carries its length.
    bool FinishStep(ClothGpuJointArray joints, float dt) { return FinishStepInto(joints.data, joints.count, dt); }
    // Before every step: the skinning matrix of each record of the part's
    // joint-link list (joint x inverse bind x the root's inverse) into the
    // matrix set. True when there is nothing to skin; false, leaving the
    // set as it was, without a part or matrix set, when the list is longer
    // than the set or when the map fails.
    bool UpdateMatrixSet();
    // The record of the last prepared step; GetStepRecord is false (leaving
    // `out` alone) until one was stored, and again after Release.
    void SetStepRecord(const ClothGpuStepRecord& record);
    bool GetStepRecord(ClothGpuStepRecord* out) const;
    void Release();
    void Destroy() override;

    CGpuBuffer* GetBuffer(BufferIndex index) const { return m_buffers[index]; }
    CGpuBuffer* GetPositionBuffer() const { return m_buffers[kPosition]; }
    CGpuBuffer* GetNormalBuffer() const { return m_buffers[kNormal]; }
    CGpuBuffer* GetSpareBuffer() const { return m_buffers[kSpare]; }
    CClothNuno3Part* GetPart() const { return m_part; }
    uint32_t GetDistanceCount() const { return m_distanceCount; }
    uint32_t GetBendCount() const { return m_bendCount; }
    uint32_t GetTetherCount() const { return m_tetherCount; }
    uint32_t GetFixNum() const { return m_fixNum; }

private:
    explicit CClothGpuBuffers(IMemoryAllocator* allocator) : m_allocator(allocator) {}
    ~CClothGpuBuffers() override = default;
    bool MakeBuffers(CGraphicsDevice* device, uint8_t* scratch);

    IMemoryAllocator* m_allocator;
    CClothNuno3Part* m_part = nullptr;
    uint32_t m_distanceCount = 0;
    uint32_t m_bendCount = 0;
    uint32_t m_tetherCount = 0;
    uint32_t m_fixNum = 0;
    uint64_t m_rangeOffset = 0;  // build scratch: where the slot ranges start
    CGpuBuffer* m_buffers[kBufferCount] = {};
    mutable std::mutex m_stepLock;
    bool m_stepPrepared = false;
    ClothGpuStepRecord m_step{};
};

}  // namespace qmgl
