// What a layout makes after loading: panes, groups, animation resources and
// instances, and its off-screen targets.
#include <vector>

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/animation/animation.h"
#include "qmgl/scl/animation/animation_bindings.h"
#include "qmgl/scl/animation/animation_data.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_factory.h"
#include "qmgl/scl/pane/pane_group.h"
#include "qmgl/scl/animation/pane_set_animation.h"

namespace qmgl::scl {
namespace {

// The colour format of layout render targets, and the view they are drawn through.
constexpr int32_t kTargetFormat = 1;
constexpr uint32_t kTargetSrgbView = 1;
// The format of the plain screen-size texture.
constexpr int32_t kScreenTextureFormat = 108;

}  // namespace

void CLayout::InitPaneFactory(CPaneFactory* factory)
{
    factory->Init(nullptr, &m_objectAllocator, nullptr, m_packageMode);
    // The kinds that own render targets make them on the layout's device.
    factory->SetDevice(m_device);
}

CPane* CLayout::CreatePane(const char* name, int32_t kind, const S_PANE_CREATE_PARAMS& params,
                           uint32_t childCapacity)
{
    if (m_panes.GetCount() >= m_panes.GetCapacity())
        return nullptr;
    CPaneFactory factory;
    InitPaneFactory(&factory);
    CPane* pane = CreatePaneByKind(&factory, kind, name, nullptr, params,
                                   (m_layoutFlags & kFlagDynamicStorage) != 0);
    if (pane == nullptr)
        return nullptr;
    pane->PrepareStorage(childCapacity, 0, m_storageHolder);
    const bool added = AddPane(pane);
    pane->ReleaseReference();
    return added ? pane : nullptr;
}

CPane* CLayout::CreatePaneSized(const char* name, int32_t kind, uint16_t width, uint16_t height,
                                uint32_t childCapacity)
{
    return CreatePane(name, kind, S_PANE_CREATE_PARAMS::FromSize(width, height), childCapacity);
}

CPane* CLayout::ClonePane(const char* name, const CPane* source)
{
    if (source == nullptr || source->GetLayout() != this || m_panes.GetCount() >= m_panes.GetCapacity())
        return nullptr;
    CPaneFactory factory;
    InitPaneFactory(&factory);
    CPane* copy = factory.DuplicatePane(m_storageHolder, source, this, name, true);
    if (copy == nullptr)
        return nullptr;
    const bool added = InsertPane(const_cast<CPane*>(source), copy, true);
    copy->ReleaseReference();
    return added ? copy : nullptr;
}

CPaneGroup* CLayout::CreateGroup(const char* name, uint32_t paneCount)
{
    if (m_groups.GetCount() >= m_groups.GetCapacity())
        return nullptr;
    CPaneGroup* group = CPaneGroup::Create(&m_objectAllocator, this, (m_layoutFlags & kFlagDynamicStorage) != 0);
    if (group == nullptr)
        return nullptr;
    group->Reserve(m_storageHolder, paneCount);
    group->SetName(name);
    const bool added = AddGroup(group);
    group->ReleaseReference();
    return added ? group : nullptr;
}

CAnimationData* CLayout::CreateAnimationResource(const char* name, int32_t index, int32_t argument)
{
    if (m_animationResources.GetCount() >= m_animationResources.GetCapacity())
        return nullptr;
    CAnimationData* resource =
        CAnimationData::Create(&m_objectAllocator, m_storageHolder, name, index, argument);
    if (resource == nullptr)
        return nullptr;
    const bool added = AddAnimationResource(resource);
    resource->ReleaseReference();
    return added ? resource : nullptr;
}

CAnimationData* CLayout::FindAnimationResource(const char* name) const
{
    for (uint32_t i = 0; i < m_animationResources.GetCount(); ++i) {
        CAnimationData* resource = *m_animationResources.At(i);
        if (resource != nullptr && resource->HasName(name))
            return resource;
    }
    return nullptr;
}

CPaneGroup* CLayout::FindGroup(const char* name) const
{
    for (uint32_t i = 0; i < m_groups.GetCount(); ++i) {
        CPaneGroup* group = *m_groups.At(i);
        if (group != nullptr && group->HasName(name))
            return group;
    }
    return nullptr;
}

CAnimation* CLayout::AddAnimationFor(const char* resourceName, CPane* const* panes, uint32_t count)
{
    CAnimationData* resource = FindAnimationResource(resourceName);
    if (resource == nullptr)
        return nullptr;
    CAnimation* animation = CreateAnimationFor(&m_objectAllocator, m_storageHolder, resource, panes, count);
    if (animation == nullptr)
        return nullptr;
    const bool added = AddAnimation(animation);
    animation->ReleaseReference();
    return added ? animation : nullptr;
}

CAnimation* CLayout::AddBinding(CAnimation* binding)
{
    if (binding == nullptr)
        return nullptr;
    const bool added = AddAnimation(binding);
    binding->ReleaseReference();
    return added ? binding : nullptr;
}

CAnimation* CLayout::CreatePaneAnimation(const char* resourceName, const char* paneName)
{
    CAnimationData* record = FindAnimationResource(resourceName);
    CPane* pane = FindPane(paneName);
    if (record == nullptr || pane == nullptr)
        return nullptr;
    return AddBinding(CPaneAnimation::Create(&m_objectAllocator, m_storageHolder, record, pane));
}

CAnimation* CLayout::CreateGroupAnimation(const char* resourceName, const char* groupName)
{
    CAnimationData* record = FindAnimationResource(resourceName);
    CPaneGroup* group = FindGroup(groupName);
    if (record == nullptr || group == nullptr)
        return nullptr;
    return AddBinding(CGroupAnimation::Create(&m_objectAllocator, m_storageHolder, record, group));
}

CAnimation* CLayout::CreateAnimation(const char* resourceName)
{
    CAnimationData* record = FindAnimationResource(resourceName);
    if (record == nullptr)
        return nullptr;
    return AddBinding(CMultiGroupAnimation::CreateFromRecord(&m_objectAllocator, m_storageHolder, record));
}

CAnimation* CLayout::CreateGroupsAnimation(const char* resourceName, const char* const* groupNames, int32_t count)
{
    CAnimationData* record = FindAnimationResource(resourceName);
    if (record == nullptr)
        return nullptr;
    return AddBinding(
        CMultiGroupAnimation::CreateFromNames(&m_objectAllocator, m_storageHolder, record, this, groupNames, count));
}

CAnimation* CLayout::CreateLayoutAnimation(const char* resourceName)
{
    std::vector<CPane*> panes;
    for (CPane* pane = GetRootPane(); pane != nullptr; pane = pane->GetNextPane())
        panes.push_back(pane);
    return AddAnimationFor(resourceName, panes.data(), static_cast<uint32_t>(panes.size()));
}

CAnimation* CLayout::CreateNamedPanesAnimation(const char* resourceName, const char* const* paneNames,
                                               uint32_t count)
{
    std::vector<CPane*> panes;
    for (uint32_t i = 0; i < count; ++i) {
        if (CPane* pane = FindPane(paneNames[i]))
            panes.push_back(pane);
    }
    return AddAnimationFor(resourceName, panes.data(), static_cast<uint32_t>(panes.size()));
}

CTexture* CLayout::GetRenderTarget(int32_t width, int32_t height, int32_t mipLevels)
{
    for (uint32_t i = 0; i < m_renderTargets.GetCount(); ++i) {
        CTexture* texture = *m_renderTargets.At(i);
        const S_TEXTURE& record = texture->Record();
        if (record.width == static_cast<uint16_t>(width) && record.height == static_cast<uint16_t>(height) &&
            static_cast<int32_t>(record.MipCount()) == mipLevels) {
            texture->AddReference();
            return texture;
        }
    }
    return CreateKeptTarget(width, height, mipLevels);
}

CTexture* CLayout::CreateKeptTarget(int32_t width, int32_t height, int32_t mipLevels)
{
    if (m_device == nullptr || m_renderTargets.GetCount() >= m_renderTargets.GetCapacity())
        return nullptr;
    CTexture* texture = m_device->CreateRenderTarget(width, height, mipLevels, kTargetFormat, 0, true);
    if (texture == nullptr)
        return nullptr;
    texture->SelectShaderView(kTargetSrgbView);
    if (!m_renderTargets.Add(texture)) {
        texture->ReleaseReference();
        return nullptr;
    }
    // One count stays with the list; the one made with the texture goes to the caller.
    texture->AddReference();
    return texture;
}

CTexture* CLayout::CreateScreenTexture()
{
    if (m_device == nullptr)
        return nullptr;
    return m_device->CreateRenderTarget(m_screenWidth, m_screenHeight, 1, kScreenTextureFormat, 0, false);
}

CTexture* CLayout::CreateHalfScreenTarget()
{
    if (m_device == nullptr)
        return nullptr;
    CTexture* texture = m_device->CreateRenderTarget(m_screenWidth / 2, m_screenHeight / 2, 1, kTargetFormat, 0, true);
    if (texture != nullptr)
        texture->SelectShaderView(kTargetSrgbView);
    return texture;
}

CTexture* CLayout::CreateScreenTarget(int32_t mipLevels)
{
    return CreateKeptTarget(m_screenWidth, m_screenHeight, mipLevels);
}

void CLayout::RemoveRenderTarget(CTexture* texture)
{
    const uint32_t count = m_renderTargets.GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        if (*m_renderTargets.At(i) != texture)
            continue;
        *m_renderTargets.At(i) = *m_renderTargets.At(count - 1);
        m_renderTargets.SetCount(count - 1);
        texture->ReleaseReference();
        return;
    }
}

void CLayout::AdvanceAnimations(float step)
{
    for (uint32_t i = 0; i < m_animations.GetCount(); ++i) {
        CAnimation* animation = *m_animations.At(i);
        animation->Apply();
        animation->Advance(step);
    }
}

void CLayout::ApplyAnimations()
{
    for (uint32_t i = 0; i < m_animations.GetCount(); ++i)
        (*m_animations.At(i))->Apply();
}

void CLayout::ApplyAnimationToAll(float frame)
{
    const S_ANIMATION_ENABLES all = S_ANIMATION_ENABLES::All();
    for (CPane* pane = GetRootPane(); pane != nullptr; pane = pane->GetNextPane())
        pane->ApplyAnimation(frame, all);
}

}  // namespace qmgl::scl
