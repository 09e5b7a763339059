#include "qmgl/scl/resource/layout_resource_handles.h"

#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"

namespace qmgl::scl {

namespace {

// Allocation (cleared, 16-byte aligned, layout tag) and construction shared
// by the three handles; the object's reference goes back on failure.
template <class Handle, class Object>
Handle* MakeHandle(IMemoryAllocator* allocator, Object* object)
{
    if (object == nullptr)
        return nullptr;
    void* memory = allocator != nullptr
                       ? allocator->AllocateAlignedCleared(sizeof(Handle), 16, &kLayoutTag)
                       : nullptr;
    if (memory == nullptr) {
        object->ReleaseReference();
        return nullptr;
    }
    return static_cast<Handle*>(memory);
}

}  // namespace

CLayoutResourceHandle1* CLayoutResourceHandle1::Create(IMemoryAllocator* allocator,
                                                       const CLayoutResourceManager* source)
{
    CSharedLayoutObject* object = GetLayoutResourceRef1(source);
    auto* memory = MakeHandle<CLayoutResourceHandle1>(allocator, object);
    if (memory == nullptr)
        return nullptr;
    auto* handle = new (memory) CLayoutResourceHandle1(allocator, object);
    handle->AddReference();
    return handle;
}

bool CLayoutResourceHandle1::Visit(ILayoutObjectVisitor* visitor) const
{
    return m_object == nullptr || m_object->Accept(visitor);
}

void CLayoutResourceHandle1::Free()
{
    IMemoryAllocator* allocator = m_handleAllocator;
    this->~CLayoutResourceHandle1();
    allocator->Free(this);
}

CLayoutResourceHandle2* CLayoutResourceHandle2::Create(IMemoryAllocator* allocator,
                                                       const CLayoutResourceManager* source)
{
    CSharedLayoutObject* object = GetLayoutResourceRef2(source);
    auto* memory = MakeHandle<CLayoutResourceHandle2>(allocator, object);
    if (memory == nullptr)
        return nullptr;
    auto* handle = new (memory) CLayoutResourceHandle2(allocator, object);
    handle->AddReference();
    return handle;
}

bool CLayoutResourceHandle2::Visit(ILayoutObjectVisitor* visitor) const
{
    return m_object == nullptr || m_object->Accept(visitor);
}

void CLayoutResourceHandle2::Free()
{
    IMemoryAllocator* allocator = m_handleAllocator;
    this->~CLayoutResourceHandle2();
    allocator->Free(this);
}

CLayoutResourceHandle3* CLayoutResourceHandle3::Create(IMemoryAllocator* allocator,
                                                       const CLayoutResourceManager* source)
{
    CSharedLayoutDrawable* object = GetLayoutResourceRef3(source);
    auto* memory = MakeHandle<CLayoutResourceHandle3>(allocator, object);
    if (memory == nullptr)
        return nullptr;
    auto* handle = new (memory) CLayoutResourceHandle3(allocator, object);
    handle->AddReference();
    return handle;
}

bool CLayoutResourceHandle3::Visit(ILayoutObjectVisitor* visitor) const
{
    return m_object == nullptr || m_object->VisitDrawable(visitor);
}

void CLayoutResourceHandle3::Free()
{
    IMemoryAllocator* allocator = m_handleAllocator;
    this->~CLayoutResourceHandle3();
    allocator->Free(this);
}

}  // namespace qmgl::scl
