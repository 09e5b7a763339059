// CMorphInstance: the morph sets of one G1H resource driven for one model.
// Each frame the animation supplies weights (directly, per G1H part, or from
// a morph-weight G2A); the instance deforms its private copy of the set's
// buffer on the CPU and swaps it with the model's, so the model draws the
// deformed buffer and the instance keeps the previous one for the next
// frame.
//
// Sets flagged no-copy are morphed on the GPU instead: ApplyWeights only
// keeps their weights in a history of frame-count rows, and DispatchGpu
// records one dispatch of the shared morph kernel (CMorphCompute) per set
// into the device's display list, writing one of copy-count output buffers
// in turn, which it puts into the model's table.
//
// One thread (the game's update thread).
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/model/g1m/g1m_records.h"

namespace qmgl {

class CG1AAnimation;
class CG1HResource;
class CG1MModel;
class CG2AAnimation;
class CGpuBuffer;
class CGraphicsDevice;
class CMorphCompute;
class CMorphSet;
class IMemoryAllocator;

// The most weights one set or part is given at once.
constexpr int32_t kMorphMaxWeights = 3 * 4096;

class CMorphInstance final : public CResource {
public:
    // Null when an allocation fails or the buffer copy fails. A resource
    // whose first set is flagged no-copy takes the GPU path, which also needs
    // a device, at least one frame and one copy, its buffers and the shared
    // morph kernel.
    static CMorphInstance* Create(CG1MModel* model, CG1HResource* resource, CGraphicsDevice* device,
                                  IMemoryAllocator* allocator, int32_t frameCount, int32_t copyCount);
    void Destroy() override;

    int32_t GetFrameCount() const { return m_frameCount; }
    CG1HResource* GetResource() const { return m_resource; }
    S_G1M_BUFFER_TABLE* GetBufferTable() const { return m_table; }
    // The current history frame, then advanced modulo the frame count.
    int32_t NextFrame();
    int32_t FindSet(const CMorphSet* set) const;

    // Deforms set `setIndex` into the instance's copy and swaps it into
    // `modelTable` (the table the model draws from).
    void ApplyWeights(S_G1M_BUFFER_TABLE* modelTable, int32_t setIndex, const float* weights, int32_t weightCount);
    // Every set of one G1H part with the same weights.
    void ApplyPartWeights(S_G1M_BUFFER_TABLE* modelTable, const float* weights, int32_t weightCount, int32_t part);
    // A kind-2 G2A at the time: three weights per entry, into the part of
    // the animation's target index. Other kinds and parts outside the
    // resource change nothing.
    void ApplyG2AWeights(S_G1M_BUFFER_TABLE* modelTable, const CG2AAnimation* animation, float seconds);
    // The same for a kind-4 G1A: its weight channels at the time clamped to
    // [0, duration] (NaN as 0), into the part of its target index.
    void ApplyG1AWeights(S_G1M_BUFFER_TABLE* modelTable, const CG1AAnimation* animation, float seconds);

    // Records the GPU morphing of every no-copy set with the weights of
    // history row `frame` (the instance's own row, then advanced, when
    // `frame` lies outside the history), puts each set's output buffer into
    // `modelTable` (releasing what was there) and moves to the next copy.
    void DispatchGpu(S_G1M_BUFFER_TABLE* modelTable, int32_t frame);
    bool IsGpu() const { return m_gpuSets != nullptr; }
    int32_t GetCurrentCopy() const { return m_copy; }
    // The weights row `frame` of set `setIndex` holds; null outside.
    const float* GetWeightHistory(int32_t setIndex, int32_t frame) const;

    // A clone of the model drawing from a table of private copies; null
    // without a resource, for a model that is a clone itself, or on failure.
    CG1MModel* AttachToModel(CG1MModel* model);
    // Swaps back what the instance holds, drops the clone's table and the
    // clone, and answers the source (a model that is no clone as it came).
    CG1MModel* DetachFromModel(CG1MModel* clone);

private:
    // Per morph set on the GPU path; all of it in one block.
    struct S_GPU_SET {
        float* history;        // frame count x target count weights, or null
        CGpuBuffer** outputs;  // copy count raw vertex buffers (one reference each)
        CGpuBuffer** weights;  // copy count weight buffers (one reference each)
    };

    CMorphInstance() = default;
    ~CMorphInstance() override = default;
    bool CreateGpuState(CGraphicsDevice* device);
    void ReleaseGpuState();

    IMemoryAllocator* m_allocator = nullptr;
    CG1HResource* m_resource = nullptr;
    S_G1M_BUFFER_TABLE* m_table = nullptr;
    int32_t m_historyFrame = 0;
    int32_t m_copy = 0;
    int32_t m_frameCount = 0;
    int32_t m_copyCount = 0;
    CGraphicsDevice* m_device = nullptr;  // GPU path: the device recorded into
    S_GPU_SET* m_gpuSets = nullptr;       // GPU path: one per morph set
    CMorphCompute* m_compute = nullptr;   // GPU path: a reference to the shared kernel
};

}  // namespace qmgl
