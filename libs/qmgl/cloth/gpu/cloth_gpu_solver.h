// The compute kernels of the GPU cloth path for one graphics device, and the
// constant handles through which their constants are set. One solver
// serves every buffer set stepped with it.
#pragma once
#include <cstdint>

#include "qmgl/cloth/gpu/cloth_gpu_shaders.h"
#include "qmgl/core/resource.h"

namespace qmgl {

class CClothGpuBuffers;
class CComputeProgram;
class CGraphicsDevice;
class IMemoryAllocator;

// Indices into the handle table, kernel by kernel in lookup order; the two
// after the integration kernel's eight are spare.
enum ClothGpuHandle : uint32_t {
    kClothGpuHandleGravity = 0,
    kClothGpuHandleExforce,
    kClothGpuHandleIntegrateDt,
    kClothGpuHandleDrag,
    kClothGpuHandleIntegrateVertexNum,
    kClothGpuHandleFixNum,
    kClothGpuHandleL2lMatrix,
    kClothGpuHandleAngularVel,
    kClothGpuHandleSpare0,
    kClothGpuHandleSpare1,
    kClothGpuHandleVelocityDt,
    kClothGpuHandleVelocityVertexNum,
    kClothGpuHandleDistanceNum,
    kClothGpuHandleDistanceWeight,
    kClothGpuHandleDistanceApplyVertexNum,
    kClothGpuHandleBendNum,
    kClothGpuHandleBendWeight,
    kClothGpuHandleBendApplyVertexNum,
    kClothGpuHandleTetherNum,
    kClothGpuHandleSphereW2l,
    kClothGpuHandleSphereL2w,
    kClothGpuHandleSphereSize,
    kClothGpuHandleSphereVertexNum,
    kClothGpuHandleCapsuleW2l,
    kClothGpuHandleCapsuleL2w,
    kClothGpuHandleCapsuleSize,
    kClothGpuHandleCapsuleVertexNum,
    kClothGpuHandleBoxW2l,
    kClothGpuHandleBoxL2w,
    kClothGpuHandleBoxSize,
    kClothGpuHandleBoxVertexNum,
    kClothGpuHandleSurfaceDt,
    kClothGpuHandleSurfaceVertexNum,
    kClothGpuHandleCount,
};

class CClothGpuSolver final : public CResource {
public:
    // Null for a null device or allocator, when memory runs out or any
    // kernel cannot be made (nothing then stays alive). On the GPU stand-in
    // the kernels' CPU programs are installed on the device.
    static CClothGpuSolver* Create(CGraphicsDevice* device, IMemoryAllocator* allocator);

    // Makes the eleven kernels in order and looks up their constants; the
    // first kernel that cannot be made ends it with false.
    bool Initialize();
    bool InitializeOrRelease();
    // Drops the kernels.
    void Release();
    void Destroy() override;

    // One step of the buffer set's part. With prepareOnly (on the thread
    // that owns the part): PrepareStep. Otherwise (on the recording side):
    // RecordStep on the solver's device. Returns the prepared or recorded
    // step's constraint iteration count (0 when there was none).
    uint32_t Step(float dt, CClothGpuBuffers* buffers, bool prepareOnly);
    // Under the part's lock: the matrix set, the root tracking and the
    // shape refresh; then the step record (gravity in part space, wind,
    // angular velocity, delta matrix, a copy of the parameters) is stored
    // in the buffer set. Returns the iteration count; 0 without a part.
    uint32_t PrepareStep(CClothGpuBuffers* buffers, float dt);
    // Records the compute passes of the last prepared step into the
    // device's display list, reading only the step record and the buffers;
    // nothing before a step was prepared.
    void RecordStep(CGraphicsDevice* device, CClothGpuBuffers* buffers, float dt);

    bool IsFixDistanceEnabled() const { return m_fixDistanceEnabled; }
    void SetFixDistanceEnabled(bool enabled) { m_fixDistanceEnabled = enabled; }
    CComputeProgram* GetKernel(uint32_t kernel) const
    {
        return kernel < kClothGpuKernelCount ? m_kernels[kernel] : nullptr;
    }
    uint32_t GetHandle(uint32_t index) const { return index < kClothGpuHandleCount ? m_handles[index] : 0; }
    CGraphicsDevice* GetDevice() const { return m_device; }

private:
    explicit CClothGpuSolver(IMemoryAllocator* allocator) : m_allocator(allocator) {}
    ~CClothGpuSolver() override = default;

    IMemoryAllocator* m_allocator;
    CGraphicsDevice* m_device = nullptr;
    bool m_fixDistanceEnabled = true;
    CComputeProgram* m_kernels[kClothGpuKernelCount] = {};
    uint32_t m_handles[kClothGpuHandleCount] = {};
};

}  // namespace qmgl
