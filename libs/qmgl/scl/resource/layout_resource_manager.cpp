#include "qmgl/scl/resource/layout_resource_manager.h"

#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"

namespace qmgl::scl {

namespace {

template <class T>
void SwapManagerMember(T** slot, T* object)
{
    if (object != nullptr)
        object->AddReference();
    T* old = *slot;
    *slot = object;
    if (old != nullptr)
        old->ReleaseReference();
}

template <class T>
T* ShareManagerMember(T* object)
{
    if (object != nullptr)
        object->AddReference();
    return object;
}

}  // namespace

CLayoutResourceManager* CLayoutResourceManager::Create(IMemoryAllocator* allocator)
{
    if (allocator == nullptr)
        return nullptr;
    void* memory = allocator->AllocateAlignedCleared(sizeof(CLayoutResourceManager), 16, &kLayoutTag);
    if (memory == nullptr)
        return nullptr;
    auto* manager = new (memory) CLayoutResourceManager(allocator);
    manager->SetReferenceCount(1);
    return manager;
}

void CLayoutResourceManager::SetAnimationObject(CSharedLayoutObject* object)
{
    SwapManagerMember(&m_animationObject, object);
}

void CLayoutResourceManager::SetSecondObject(CSharedLayoutObject* object)
{
    SwapManagerMember(&m_secondObject, object);
}

void CLayoutResourceManager::SetDrawable(CSharedLayoutDrawable* drawable)
{
    SwapManagerMember(&m_drawable, drawable);
}

void CLayoutResourceManager::Clear()
{
    SetAnimationObject(nullptr);
    SetSecondObject(nullptr);
    SetDrawable(nullptr);
}

void CLayoutResourceManager::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CLayoutResourceManager();
    allocator->Free(this);
}

CSharedLayoutObject* GetLayoutResourceRef1(const CLayoutResourceManager* manager)
{
    return manager != nullptr ? ShareManagerMember(manager->GetAnimationObject()) : nullptr;
}

CSharedLayoutObject* GetLayoutResourceRef2(const CLayoutResourceManager* manager)
{
    return manager != nullptr ? ShareManagerMember(manager->GetSecondObject()) : nullptr;
}

CSharedLayoutDrawable* GetLayoutResourceRef3(const CLayoutResourceManager* manager)
{
    return manager != nullptr ? ShareManagerMember(manager->GetDrawable()) : nullptr;
}

}  // namespace qmgl::scl
