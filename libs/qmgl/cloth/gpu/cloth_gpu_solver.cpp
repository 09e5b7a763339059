#include "qmgl/cloth/gpu/cloth_gpu_solver.h"

#include <new>

#include "qmgl/cloth/gpu/cloth_gpu_buffers.h"
#include "qmgl/cloth/gpu/cloth_gpu_programs.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"

namespace qmgl {
namespace {

// Each kernel's constant names in handle order, and where its first
// handle lies.
struct ClothGpuKernelNames {
    uint32_t firstHandle;
    uint32_t count;
    const char* names[8];
};

const ClothGpuKernelNames kClothGpuKernelNames[kClothGpuKernelCount] = {
    {kClothGpuHandleGravity, 8, {"gravity", "exforce", "dt", "drag", "vertexNum", "fixNum", "l2lMatrix", "angularVel"}},
    {kClothGpuHandleVelocityDt, 2, {"dt", "vertexNum"}},
    {kClothGpuHandleDistanceNum, 2, {"constraintNum", "constraintWeight"}},
    {kClothGpuHandleDistanceApplyVertexNum, 1, {"vertexNum"}},
    {kClothGpuHandleBendNum, 2, {"constraintNum", "constraintWeight"}},
    {kClothGpuHandleBendApplyVertexNum, 1, {"vertexNum"}},
    {kClothGpuHandleTetherNum, 1, {"constraintNum"}},
    {kClothGpuHandleSphereW2l, 4, {"w2l", "l2w", "size", "vertexNum"}},
    {kClothGpuHandleCapsuleW2l, 4, {"w2l", "l2w", "size", "vertexNum"}},
    {kClothGpuHandleBoxW2l, 4, {"w2l", "l2w", "size", "vertexNum"}},
    {kClothGpuHandleSurfaceDt, 2, {"dt", "vertexNum"}},
};

}  // namespace

CClothGpuSolver* CClothGpuSolver::Create(CGraphicsDevice* device, IMemoryAllocator* allocator)
{
    if (device == nullptr || allocator == nullptr)
        return nullptr;
    const S_ALLOCATION_TAG tag{kClothGpuAllocationCategory, 0};
    void* block = allocator->AllocateAligned(sizeof(CClothGpuSolver), alignof(CClothGpuSolver), &tag);
    if (block == nullptr)
        return nullptr;
    auto* solver = new (block) CClothGpuSolver(allocator);
    solver->SetReferenceCount(1);
    CSafeResource::AddRef(device);
    solver->m_device = device;
    if (!solver->Initialize()) {
        solver->Destroy();
        return nullptr;
    }
    RegisterClothGpuPrograms(device->GetHostDevice(), true);
    return solver;
}

bool CClothGpuSolver::Initialize()
{
    if (m_device == nullptr)
        return false;
    for (uint32_t k = 0; k < kClothGpuKernelCount; ++k) {
        if (m_kernels[k] == nullptr) {
            const S_SHADER_BYTECODE code = GetClothGpuShaderBytecode(k);
            m_kernels[k] = m_device->CreateComputeShader(code.bytes, code.size);
            if (m_kernels[k] == nullptr)
                return false;
        }
        const ClothGpuKernelNames& names = kClothGpuKernelNames[k];
        for (uint32_t n = 0; n < names.count; ++n)
            m_handles[names.firstHandle + n] = m_kernels[k]->FindConstant(names.names[n]);
    }
    return true;
}

bool CClothGpuSolver::InitializeOrRelease()
{
    if (Initialize())
        return true;
    Release();
    return false;
}

void CClothGpuSolver::Release()
{
    for (CComputeProgram*& kernel : m_kernels) {
        if (kernel != nullptr)
            kernel->ReleaseReference();
        kernel = nullptr;
    }
}

void CClothGpuSolver::Destroy()
{
    Release();
    if (m_device != nullptr)
        CSafeResource::Release(m_device);
    m_device = nullptr;
    IMemoryAllocator* allocator = m_allocator;
    this->~CClothGpuSolver();
    allocator->Free(this);
}

}  // namespace qmgl
