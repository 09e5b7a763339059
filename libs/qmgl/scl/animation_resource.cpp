#include "qmgl/scl/animation_resource.h"

#include <cstring>
#include <new>

#include "qmgl/scl/allocator_holder.h"
#include "qmgl/scl/pane_group.h"

namespace qmgl::scl {

CAnimationResource* CAnimationResource::Create(LayoutArena* owner, CAllocatorHolder* holder, const char* name,
                                               int32_t index, int32_t argument)
{
    if (owner == nullptr)
        return nullptr;
    void* memory = owner->AllocateAligned(sizeof(CAnimationResource), 16, &kLayoutTag);
    if (memory == nullptr)
        return nullptr;
    auto* resource = new (memory) CAnimationResource();
    resource->m_owner = *owner;
    resource->m_ownerMode = owner->mode;
    resource->m_index = index;
    resource->m_argument = argument;
    if (name != nullptr) {
        std::strncpy(resource->m_name, name, kNameSize - 1);
        resource->m_name[kNameSize - 1] = '\0';
    }
    resource->m_groups.SetAllocator(holder);
    resource->m_tracks.SetAllocator(holder);
    resource->m_groups.Reserve(0);
    resource->m_tracks.Reserve(0);
    resource->SetReferenceCount(1);
    return resource;
}

CAnimationResource::~CAnimationResource()
{
    ReleaseGroups();
    m_groups.Release();
    m_tracks.Release();
}

void CAnimationResource::Destroy()
{
    LayoutArena owner = m_owner;
    const int32_t mode = m_ownerMode;
    this->~CAnimationResource();
    owner.Free(this, mode);
}

bool CAnimationResource::HasName(const char* name) const
{
    return name != nullptr && std::strcmp(m_name, name) == 0;
}

bool CAnimationResource::AddGroup(CPaneGroup* group)
{
    if (group == nullptr || !m_groups.Add(group))
        return false;
    group->AddReference();
    return true;
}

void CAnimationResource::ReleaseGroups()
{
    CPaneGroup* group = nullptr;
    while (m_groups.RemoveLast(&group)) {
        if (group != nullptr)
            group->ReleaseReference();
    }
}

}  // namespace qmgl::scl
