#include "qmgl/scl/animation/animation_bindings.h"

#include <new>

#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/animation/animation_data.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_group.h"

namespace qmgl::scl {

namespace {

constexpr uint32_t kBindingAlignment = 16;
constexpr uint32_t kOptionTextureTransforms = 1u << 4;
constexpr uint32_t kOptionTexturePatterns = 1u << 5;

template <class T, class... Args>
T* AllocateBinding(LayoutArena* allocator, Args... args)
{
    if (allocator == nullptr)
        return nullptr;
    void* memory = allocator->AllocateAligned(sizeof(T), kBindingAlignment, &kLayoutTag);
    if (memory == nullptr)
        return nullptr;
    return new (memory) T(allocator, allocator->mode, args...);
}

void ApplyToGroup(const CPaneGroup* group, float frame, const S_ANIMATION_ENABLES& enables)
{
    if (group == nullptr)
        return;
    for (uint32_t i = 0; i < group->GetPaneCount(); ++i) {
        if (CPane* pane = group->GetPane(i))
            pane->ApplyAnimation(frame, enables);
    }
}

}  // namespace

uint32_t CAnimationBinding::ComputeTrackEnableBits(uint32_t optionBits, uint32_t subTrackBits)
{
    uint32_t bits = 0;
    // Groups 0-3 straight from option bits 0-3.
    for (uint32_t i = 0; i < 4; ++i)
        bits |= ((optionBits >> i) & 1) << (7 + i);
    // Texture transforms and patterns: the option bit gates its sub-tracks.
    if ((optionBits & kOptionTextureTransforms) != 0)
        bits |= (subTrackBits & 0xF) << 11;
    if ((optionBits & kOptionTexturePatterns) != 0)
        bits |= ((subTrackBits >> 4) & 0x7) << 15;
    // Visibility, items and groups 7-10 from option bits 6-11.
    for (uint32_t i = 6; i < 12; ++i)
        bits |= ((optionBits >> i) & 1) << (12 + i);
    return bits;
}

CAnimationBinding::CAnimationBinding(const LayoutArena* owner, int32_t ownerMode, CAllocatorHolder* holder,
                                     int32_t kind, CAnimationData* record)
    : CAnimation(owner, ownerMode, holder, kind, record, record != nullptr ? record->GetFirstFrame() : 0.0f,
                 record != nullptr ? record->GetLastFrame() : 0.0f)
{
    if (record == nullptr)
        return;
    SetKindBits(ComputeTrackEnableBits(record->GetOptionBits(), record->GetSubTrackBits()));
    m_firstItem = record->GetFirstItem() < 0 ? 0 : record->GetFirstItem();
    m_lastItem = record->GetLastItem() < 0 ? 0 : record->GetLastItem();
}

void CAnimationBinding::ResetItems()
{
    m_firstItem = 0;
    m_lastItem = CAnimationData::kDefaultLastItem;
}

S_ANIMATION_ENABLES CAnimationBinding::GetEnables() const
{
    const uint32_t flags = GetFlags();
    const auto on = [flags](uint32_t bit) { return (flags & bit) != 0; };
    S_ANIMATION_ENABLES enables{};
    for (uint32_t i = 0; i < 4; ++i) {
        enables.categories[i] = on(kEnableTransform << i);
        enables.textureTransforms[i] = on(0x800u << i);
        enables.laterCategories[i] = on(0x100000u << i);
    }
    for (uint32_t i = 0; i < 3; ++i)
        enables.texturePatterns[i] = on(0x8000u << i);
    enables.visibility = on(0x40000);
    enables.subAnimations = on(kEnableItems);
    enables.firstItem = m_firstItem;
    enables.lastItem = m_lastItem;
    return enables;
}

void CAnimationBinding::Apply()
{
    const uint32_t flags = GetFlags();
    if ((flags & kFrameChanged) == 0)
        return;
    float frame = GetFrame();
    if ((flags & kFrameSetFree) == 0) {
        // The last frame is tested first.
        if (frame >= GetLastFrame())
            frame = GetLastFrame();
        else if (GetFirstFrame() > frame)
            frame = GetFirstFrame();
    }
    ApplyToTargets(frame, GetEnables());
    ClearFlags(kFrameChanged | kFrameSetFree);
}

// ---- one pane ----

CPaneAnimation::CPaneAnimation(const LayoutArena* owner, int32_t ownerMode, CAllocatorHolder* holder,
                               CAnimationData* record, CPane* pane)
    : CAnimationBinding(owner, ownerMode, holder, kBindingPane, record), m_pane(pane)
{
    if (pane != nullptr)
        pane->AddReference();
}

CPaneAnimation* CPaneAnimation::Create(LayoutArena* allocator, CAllocatorHolder* holder, CAnimationData* record,
                                       CPane* pane)
{
    CPaneAnimation* binding = AllocateBinding<CPaneAnimation>(allocator, holder, record, pane);
    if (binding != nullptr)
        binding->SetReferenceCount(1);
    return binding;
}

CPaneAnimation::~CPaneAnimation()
{
    CPaneAnimation::ReleaseTargets();
}

void CPaneAnimation::ReleaseTargets()
{
    CPane* pane = m_pane;
    m_pane = nullptr;
    if (pane != nullptr)
        pane->ReleaseReference();
    ResetItems();
}

void CPaneAnimation::ApplyToTargets(float frame, const S_ANIMATION_ENABLES& enables)
{
    if (m_pane != nullptr)
        m_pane->ApplyAnimation(frame, enables);
}

// ---- one group ----

CGroupAnimation::CGroupAnimation(const LayoutArena* owner, int32_t ownerMode, CAllocatorHolder* holder,
                                 CAnimationData* record, CPaneGroup* group)
    : CAnimationBinding(owner, ownerMode, holder, kBindingGroup, record), m_group(group)
{
    if (group != nullptr)
        group->AddReference();
}

CGroupAnimation* CGroupAnimation::Create(LayoutArena* allocator, CAllocatorHolder* holder, CAnimationData* record,
                                         CPaneGroup* group)
{
    CGroupAnimation* binding = AllocateBinding<CGroupAnimation>(allocator, holder, record, group);
    if (binding != nullptr)
        binding->SetReferenceCount(1);
    return binding;
}

CGroupAnimation::~CGroupAnimation()
{
    CGroupAnimation::ReleaseTargets();
}

void CGroupAnimation::ReleaseTargets()
{
    CPaneGroup* group = m_group;
    m_group = nullptr;
    if (group != nullptr)
        group->ReleaseReference();
    ResetItems();
}

void CGroupAnimation::ApplyToTargets(float frame, const S_ANIMATION_ENABLES& enables)
{
    ApplyToGroup(m_group, frame, enables);
}

// ---- a list of groups ----

CMultiGroupAnimation::CMultiGroupAnimation(const LayoutArena* owner, int32_t ownerMode, CAllocatorHolder* holder,
                                           CAnimationData* record)
    : CAnimationBinding(owner, ownerMode, holder, kBindingMultiGroup, record)
{
    m_groups.SetAllocator(holder);
    m_groups.Reserve(record != nullptr ? record->GetGroupCount() : 0);
}

CMultiGroupAnimation* CMultiGroupAnimation::Allocate(LayoutArena* allocator, CAllocatorHolder* holder,
                                                     CAnimationData* record)
{
    CMultiGroupAnimation* binding = AllocateBinding<CMultiGroupAnimation>(allocator, holder, record);
    if (binding != nullptr)
        binding->SetReferenceCount(1);
    return binding;
}

bool CMultiGroupAnimation::AddGroup(CPaneGroup* group)
{
    if (m_groups.GetCount() >= m_groups.GetCapacity())
        m_groups.Grow(m_groups.GetCapacity() < 4 ? 4 : m_groups.GetCapacity());
    if (!m_groups.Add(group))
        return false;
    group->AddReference();
    return true;
}

CMultiGroupAnimation* CMultiGroupAnimation::CreateFromRecord(LayoutArena* allocator, CAllocatorHolder* holder,
                                                             CAnimationData* record)
{
    CMultiGroupAnimation* binding = Allocate(allocator, holder, record);
    if (binding == nullptr || record == nullptr)
        return binding;
    for (uint32_t i = 0; i < record->GetGroupCount(); ++i) {
        CPaneGroup* group = record->GetGroup(i);
        // A binding missing one of its groups would play differently, silently.
        if (group != nullptr && !binding->AddGroup(group)) {
            binding->ReleaseReference();
            return nullptr;
        }
    }
    return binding;
}

CMultiGroupAnimation* CMultiGroupAnimation::CreateFromNames(LayoutArena* allocator, CAllocatorHolder* holder,
                                                            CAnimationData* record, const CLayout* layout,
                                                            const char* const* names, int32_t count)
{
    CMultiGroupAnimation* binding = Allocate(allocator, holder, record);
    if (binding == nullptr || layout == nullptr || names == nullptr)
        return binding;
    for (int32_t i = 0; i < count; ++i) {
        CPaneGroup* group = layout->FindGroup(names[i]);
        if (group != nullptr && !binding->AddGroup(group)) {
            binding->ReleaseReference();
            return nullptr;
        }
    }
    return binding;
}

CMultiGroupAnimation::~CMultiGroupAnimation()
{
    CMultiGroupAnimation::ReleaseTargets();
    m_groups.Release();
}

void CMultiGroupAnimation::ReleaseTargets()
{
    CPaneGroup* group = nullptr;
    while (m_groups.RemoveLast(&group)) {
        if (group != nullptr)
            group->ReleaseReference();
    }
    ResetItems();
}

void CMultiGroupAnimation::ApplyToTargets(float frame, const S_ANIMATION_ENABLES& enables)
{
    for (uint32_t i = 0; i < m_groups.GetCount(); ++i)
        ApplyToGroup(*m_groups.At(i), frame, enables);
}

// ---- the factory record ----

void S_ANIMATION_BINDING_FACTORY::Init(LayoutArena* newArena, CAllocatorHolder* newHolder)
{
    CAllocatorHolder::Retain(newHolder);
    CAllocatorHolder::Drop(holder);
    arena = newArena;
    holder = newHolder;
}

void S_ANIMATION_BINDING_FACTORY::Release()
{
    CAllocatorHolder::Drop(holder);
    holder = nullptr;
    arena = nullptr;
}

CAnimation* S_ANIMATION_BINDING_FACTORY::CreatePaneBinding(CAnimationData* record, CPane* pane) const
{
    return CPaneAnimation::Create(arena, holder, record, pane);
}

CAnimation* S_ANIMATION_BINDING_FACTORY::CreateGroupBinding(CAnimationData* record, CPaneGroup* group) const
{
    return CGroupAnimation::Create(arena, holder, record, group);
}

CAnimation* S_ANIMATION_BINDING_FACTORY::CreateMultiGroupBindingFromRecord(CAnimationData* record) const
{
    return CMultiGroupAnimation::CreateFromRecord(arena, holder, record);
}

CAnimation* S_ANIMATION_BINDING_FACTORY::CreateMultiGroupBindingFromNames(CAnimationData* record,
                                                                        const CLayout* layout,
                                                                        const char* const* names,
                                                                        int32_t count) const
{
    return CMultiGroupAnimation::CreateFromNames(arena, holder, record, layout, names, count);
}

}  // namespace qmgl::scl
