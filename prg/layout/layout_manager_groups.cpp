// The layout manager's groups: loading a kind's file (and its parts),
// building objects on demand, destroying them and releasing files.
#include <algorithm>

#include "layout/resource/layout_data_resource.h"
#include "layout/layout_kinds.h"
#include "layout/layout_manager.h"
#include "layout/resource/layout_paths.h"
#include "layout/resource/texture_data_resource.h"
#include "layout/layout_system.h"
#include "character/option/option_manager.h"
#include "system/memory/arenas.h"
#include "system/platform/platform_services.h"
#include "system/resource/file/file_load_job.h"
#include "system/resource/resource_loader.h"

namespace Layout {
namespace {

constexpr char kCommonTexturePath[] = "RES:/layout/common_texture/SLECommonTextures.qslt";
constexpr size_t kLayoutPathCapacity = 1024;

}  // namespace

const LayoutManager::LayoutGroup* LayoutManager::GetGroup(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_groups.size() ? &m_groups[index] : nullptr;
}

const LayoutManager::LayoutGroup* LayoutManager::FindGroup(int32_t kind) const
{
    for (const LayoutGroup& group : m_groups)
        if (group.kind == kind)
            return &group;
    return nullptr;
}

LayoutManager::LayoutGroup* LayoutManager::FindMutableGroup(int32_t kind)
{
    return const_cast<LayoutGroup*>(static_cast<const LayoutManager*>(this)->FindGroup(kind));
}

LayoutBase* LayoutManager::FindLayout(int32_t kind, int32_t key) const
{
    const LayoutGroup* group = FindGroup(kind);
    if (group == nullptr)
        return nullptr;
    auto found = group->instances.find(key);
    return found != group->instances.end() ? found->second : nullptr;
}

bool LayoutManager::IsLayoutLoaded(int32_t kind) const
{
    const LayoutGroup* group = IsValidLayoutKind(kind) ? FindGroup(kind) : nullptr;
    if (group == nullptr || group->resource == nullptr || !group->resource->IsSetUp())
        return false;
    // Part kinds carry no part lists of their own, so this goes one level.
    if (const LayoutPartList* parts = FindLayoutPartList(kind))
        for (int32_t i = 0; i < parts->count; ++i)
            if (!IsLayoutLoaded(parts->parts[i]))
                return false;
    return true;
}

bool LayoutManager::IsLoading() const
{
    if (!m_loadList.empty())
        return true;
    for (const LayoutGroup& group : m_groups)
        if (group.resource != nullptr && !group.resource->IsSetUp())
            return true;
    return false;
}

void LayoutManager::RequestCommonTextures()
{
    System::ResourceLoader* loader = System::ResourceLoader::Get(0);
    if (loader == nullptr)
        return;
    m_commonTextures = System::NewResource<CommonTextureDataResource>(kCommonTexturePath);
    if (m_commonTextures == nullptr)
        return;
    loader->Queue(m_commonTextures);
    if (LayoutSystem* system = LayoutSystem::GetInstance())
        system->SetCommonTextures(m_commonTextures);
}

void LayoutManager::LoadKind(int32_t kind, bool counted)
{
    if (FindGroup(kind) != nullptr)
        return;
    // The language is read now: a change affects only kinds loaded later.
    char path[kLayoutPathCapacity];
    const int32_t language = Menu::OptionManager::GetInstance()->GetTextLanguage();
    if (!BuildLayoutPath(kind, language, System::IsPlatformRegionalTitleVariant(), path, sizeof(path)))
        return;
    auto* resource =
        System::NewResource<LayoutDataResource>(path, IsImageLayoutKind(kind), IsFinderLayoutKind(kind), kind);
    if (resource == nullptr)
        return;
    if (System::ResourceLoader* loader = System::ResourceLoader::Get(0))
        loader->Queue(resource);
    if (counted) {
        resource->SetCounted(true);
        OnCountedResourceLoaded();
    }
    m_groups.push_back(LayoutGroup{kind, resource, {}});
    if (const LayoutPartList* parts = FindLayoutPartList(kind)) {
        resource->SetHasParts(true);
        for (int32_t i = 0; i < parts->count; ++i)
            LoadKind(parts->parts[i], counted);
    }
}

LayoutBase* LayoutManager::GetOrCreate(int32_t kind, int32_t key, size_t size, size_t alignment, LayoutFactory factory)
{
    if (!IsLayoutLoaded(kind))
        return nullptr;
    LayoutGroup* group = FindMutableGroup(kind);
    auto found = group->instances.find(key);
    if (found != group->instances.end() && found->second != nullptr)
        return found->second;
    qmgl::IMemoryAllocator* arena = System::get_layout_allocator();
    if (arena == nullptr)
        return nullptr;
    LayoutInstance* instance = group->resource->CreateLayoutInstance();
    if (instance == nullptr)
        return nullptr;
    void* memory = arena->AllocateAligned(size, alignment, &qmgl::kDefaultTag);
    if (memory == nullptr) {
        group->resource->ReleaseLayoutInstance(instance);
        return nullptr;
    }
    LayoutBase* object = factory(memory, instance);
    group->instances[key] = object;
    if (const LayoutPartList* parts = FindLayoutPartList(kind)) {
        for (int32_t i = 0; i < parts->count; ++i) {
            const int32_t part = parts->parts[i];
            if (!IsLayoutLoaded(part))
                continue;
            if (LayoutBase* partLayout = GetLayout<LayoutBase>(part, kind))
                object->SetPartSlot(i, partLayout->GetLayoutInstance());
        }
    }
    object->Setup();
    return object;
}

bool LayoutManager::DestroyObject(LayoutGroup& group, int32_t key)
{
    auto found = group.instances.find(key);
    if (found == group.instances.end() || found->second == nullptr)
        return false;
    LayoutBase* object = found->second;
    found->second = nullptr;
    object->Cleanup();
    LayoutInstance* instance = object->GetLayoutInstance();
    object->~LayoutBase();
    System::get_layout_allocator()->Free(object);
    if (group.resource != nullptr)
        group.resource->ReleaseLayoutInstance(instance);
    return true;
}

void LayoutManager::DestroyInstance(int32_t kind, int32_t key)
{
    if (const LayoutPartList* parts = FindLayoutPartList(kind))
        for (int32_t i = 0; i < parts->count; ++i)
            DestroyInstance(parts->parts[i], kind);
    if (LayoutGroup* group = FindMutableGroup(kind))
        DestroyObject(*group, key);
}

void LayoutManager::ReleaseKind(int32_t kind, int32_t key)
{
    if (const LayoutPartList* parts = FindLayoutPartList(kind))
        for (int32_t i = 0; i < parts->count; ++i)
            ReleaseKind(parts->parts[i], kind);
    for (size_t i = 0; i < m_groups.size();) {
        LayoutGroup& group = m_groups[i];
        if (group.kind != kind) {
            ++i;
            continue;
        }
        if (group.resource != nullptr && !group.resource->IsSetUp()) {
            // The loader's queue holds the resource without a reference:
            // take the job out before the last reference goes.
            if (System::ResourceLoader* loader = System::ResourceLoader::Get(0))
                loader->CancelJobs(group.resource);
            qmgl::CSafeResource::Release(group.resource);
            group.resource = nullptr;
        }
        DestroyObject(group, key);
        const bool empty = std::all_of(group.instances.begin(), group.instances.end(),
                                       [](const auto& entry) { return entry.second == nullptr; });
        if (!empty) {
            ++i;
            continue;
        }
        if (group.resource != nullptr)
            qmgl::CSafeResource::Release(group.resource);
        m_groups.erase(m_groups.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void LayoutManager::Clear()
{
    for (LayoutGroup& group : m_groups) {
        for (auto& entry : group.instances)
            if (entry.second != nullptr)
                DestroyObject(group, entry.first);
        if (group.resource != nullptr) {
            if (!group.resource->IsSetUp())
                if (System::ResourceLoader* loader = System::ResourceLoader::Get(0))
                    loader->CancelJobs(group.resource);
            qmgl::CSafeResource::Release(group.resource);
            group.resource = nullptr;
        }
    }
    m_groups.clear();
    std::fill(std::begin(m_pendingLoads), std::end(m_pendingLoads), -1);
    std::fill(std::begin(m_pendingUnloads), std::end(m_pendingUnloads), -1);
    m_countedLayoutCount = 0;
    m_loadList.clear();
    m_destroyList.clear();
    m_unloadList.clear();
    if (m_commonTextures != nullptr) {
        LayoutSystem* system = LayoutSystem::GetInstance();
        if (system != nullptr && system->GetCommonTextures() == m_commonTextures)
            system->SetCommonTextures(nullptr);
        if (!m_commonTextures->IsSetUp())
            if (System::ResourceLoader* loader = System::ResourceLoader::Get(0))
                loader->CancelJobs(m_commonTextures);
        qmgl::CSafeResource::Release(m_commonTextures);
        m_commonTextures = nullptr;
    }
}

}  // namespace Layout
