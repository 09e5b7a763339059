#include "qmgl/cloth/gpu/cloth_gpu_handles.h"

#include "qmgl/cloth/cloth_part.h"
#include "qmgl/cloth/gpu/cloth_gpu_buffers.h"

namespace qmgl {

CResource* CreateClothGpuHandle(CClothSet* set, CClothPart* part, CGraphicsDevice* device)
{
    CClothNuno3Part* solverPart = part != nullptr ? part->AsSolverPart() : nullptr;
    if (set == nullptr || solverPart == nullptr || device == nullptr)
        return nullptr;
    return CClothGpuBuffers::Create(device, solverPart, set->GetAllocator());
}

ClothPartCreators WithClothGpuHandles(const ClothPartCreators& creators, CGraphicsDevice* device)
{
    ClothPartCreators out = creators;
    out.gpuHandle = &CreateClothGpuHandle;
    out.gpuDevice = device;
    return out;
}

}  // namespace qmgl
