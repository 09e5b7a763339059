#include "qmgl/scl/animation/pane_set_animation.h"

#include <new>

#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/animation/animation_data.h"
#include "qmgl/scl/pane/pane.h"

namespace qmgl::scl {

CPaneSetAnimation::CPaneSetAnimation(const LayoutArena* owner, int32_t ownerMode, CAllocatorHolder* holder,
                                     CAnimationData* resource)
    : CAnimation(owner, ownerMode, holder, resource != nullptr ? resource->GetIndex() : -1, resource,
                 resource != nullptr ? resource->GetFirstFrame() : 0.0f,
                 resource != nullptr ? resource->GetLastFrame() : 0.0f)
{
    m_panes.SetAllocator(holder);
}

CPaneSetAnimation::~CPaneSetAnimation()
{
    CPane* pane = nullptr;
    while (m_panes.RemoveLast(&pane)) {
        if (pane != nullptr)
            pane->ReleaseReference();
    }
    m_panes.Release();
}

void CPaneSetAnimation::Apply()
{
    const S_ANIMATION_ENABLES all = S_ANIMATION_ENABLES::All();
    for (uint32_t i = 0; i < m_panes.GetCount(); ++i)
        (*m_panes.At(i))->ApplyAnimation(GetFrame(), all);
}

bool CPaneSetAnimation::AddPane(CPane* pane)
{
    if (pane == nullptr)
        return false;
    if (m_panes.GetCount() >= m_panes.GetCapacity())
        m_panes.Grow(m_panes.GetCapacity() < 4 ? 4 : m_panes.GetCapacity());
    if (!m_panes.Add(pane))
        return false;
    pane->AddReference();
    return true;
}

CAnimation* CreateAnimationFor(LayoutArena* owner, CAllocatorHolder* holder, CAnimationData* resource,
                               CPane* const* panes, uint32_t count)
{
    if (owner == nullptr || resource == nullptr)
        return nullptr;
    void* memory = owner->AllocateAligned(sizeof(CPaneSetAnimation), 16, &kLayoutTag);
    if (memory == nullptr)
        return nullptr;
    const int32_t mode = owner->mode;
    auto* animation = new (memory) CPaneSetAnimation(owner, mode, holder, resource);
    animation->SetReferenceCount(1);
    for (uint32_t i = 0; i < count; ++i) {
        if (panes[i] != nullptr && !animation->AddPane(panes[i])) {
            animation->ReleaseReference();
            return nullptr;
        }
    }
    return animation;
}

}  // namespace qmgl::scl
