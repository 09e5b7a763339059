// CMorphCompute: the morph kernel (morph_compute_shader.h) as a compute
// program of the device, with the handles of its five constants, shared by
// every GPU morph instance through one process-wide reference. On the GPU
// stand-in the device runs a CPU implementation of the kernel, registered
// for the kernel's bytes when the object is made.
//
// RecordDispatch writes the whole dispatch into the device's display list:
// program, constants, the five resources and the output view, the dispatch
// of ceil(vertices / 64) groups, then the bindings cleared again, so that
// nothing of it stays bound for the draws that follow.
//
// One thread: the one that records into the device.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class CComputeProgram;
class CGpuBuffer;
class CGraphicsDevice;
class IMemoryAllocator;

// The kernel's constants, in their order.
enum MorphConstant : uint32_t {
    kMorphNumVertex,
    kMorphNumTarget,
    kMorphVertexStride,
    kMorphPositionOffset,
    kMorphNormalOffset,
    kMorphConstantCount,
};

class CMorphCompute final : public CResource {
public:
    // Null (nothing left behind) when the program cannot be made or lacks
    // one of the five constants. Count 1.
    static CMorphCompute* Create(CGraphicsDevice* device, IMemoryAllocator* allocator);
    void Destroy() override;

    // The shared object, made on first use; the caller gets a reference of
    // its own. Null when it cannot be made.
    static CMorphCompute* AcquireShared(CGraphicsDevice* device, IMemoryAllocator* allocator);
    // Gives back a reference from AcquireShared; the shared object goes when
    // only the process-wide reference is left.
    static void ReleaseShared(CMorphCompute* compute);
    static CMorphCompute* GetShared();

    // Records one dispatch; nothing without an output view or vertices.
    void RecordDispatch(CGraphicsDevice* device, CGpuBuffer* output, CGpuBuffer* basePositions,
                        CGpuBuffer* baseNormals, CGpuBuffer* targetPositions, CGpuBuffer* targetNormals,
                        CGpuBuffer* weights, uint32_t vertexCount, uint32_t stride, int32_t positionOffset,
                        int32_t normalOffset, uint32_t targetCount);

    CComputeProgram* GetProgram() const { return m_program; }
    uint32_t GetConstantHandle(MorphConstant constant) const { return m_handles[constant]; }

private:
    CMorphCompute() = default;
    ~CMorphCompute() override;

    IMemoryAllocator* m_allocator = nullptr;
    CGraphicsDevice* m_device = nullptr;
    CComputeProgram* m_program = nullptr;  // one reference
    uint32_t m_handles[kMorphConstantCount] = {};
    uint64_t m_kernelHash = 0;
};

}  // namespace qmgl
