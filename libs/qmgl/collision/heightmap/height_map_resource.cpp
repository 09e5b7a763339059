#include "qmgl/collision/heightmap/height_map_resource.h"

#include <new>

#include "qmgl/core/memory_allocator.h"

namespace qmgl {

CHeightMapResource* CHeightMapResource::Construct(void* block, IMemoryAllocator* allocator)
{
    auto* resource = ::new (block) CHeightMapResource();
    resource->SetReferenceCount(1);
    resource->m_allocator = allocator;
    resource->UpdateDerived();
    return resource;
}

void CHeightMapResource::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CHeightMapResource();
    allocator->Free(this);
}

void CHeightMapResource::UpdateDerived()
{
    const S_QHM_HEADER& header = Header();
    heightRange = header.maxHeight - header.minHeight;
    heightStep = heightRange * kHeightQuantumScale;
    extentX = static_cast<float>(header.cellsX) * header.cellSize;
    extentZ = static_cast<float>(header.cellsZ) * header.cellSize;
}

void CHeightMapResource::Scale(const Math::Vector4& s)
{
    S_QHM_HEADER& header = Header();
    header.cellSize *= s.x;
    header.minHeight *= s.y;
    header.maxHeight *= s.y;
    UpdateDerived();
    offsetX *= s.x;
    offsetZ *= s.z;
}

}  // namespace qmgl
