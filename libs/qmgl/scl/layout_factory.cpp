#include "qmgl/scl/layout_factory.h"

#include <vector>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/animation/animation_data.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_factory.h"
#include "qmgl/scl/pane/pane_group.h"

namespace qmgl::scl {
namespace {

// The option bits a cloned animation resource takes from each flag word.
constexpr uint32_t kResourceOptionBits = 0x7F;
// The update step a fresh clone is brought up to date with.
constexpr float kCloneUpdateStep = 0.0166f;

// The holder the clone's containers live in: a private pool as large as the
// source's when the source has a pool, else the source's own holder.
CAllocatorHolder* MakeCloneHolder(IMemoryAllocator* allocator, CAllocatorHolder* sourceHolder)
{
    if (sourceHolder == nullptr)
        return nullptr;
    IMemoryAllocator* sourceAllocator = sourceHolder->GetAllocator();
    if (sourceAllocator != nullptr && sourceHolder->GetOwnerAllocator() != sourceAllocator) {
        const int64_t total = sourceAllocator->GetTotalSize();
        return total > 0 ? CAllocatorHolder::CreatePool(allocator, static_cast<uint64_t>(total)) : nullptr;
    }
    CAllocatorHolder::Retain(sourceHolder);
    return sourceHolder;
}

}  // namespace

void S_LAYOUT_FACTORY::Init(IMemoryAllocator* newAllocator, CGraphicsDevice* newDevice, int32_t value)
{
    allocator = newAllocator;
    device = newDevice;
    paneValue = value;
    filled = 1;
}

void S_LAYOUT_FACTORY::Clear()
{
    *this = S_LAYOUT_FACTORY{};
}

CLayout* CLayoutFactory::CreateLayout(const S_LAYOUT_FACTORY* factory, CResource* package, uint64_t extra,
                                      bool dynamic)
{
    return CLayout::Create(factory->allocator, factory->device, package, factory->paneValue, extra, dynamic);
}

CLayout* CLayoutFactory::CreatePooledLayout(const S_LAYOUT_FACTORY* factory, CResource* package, uint32_t entries,
                                            uint32_t panes, uint32_t groups, uint32_t animationResources)
{
    CLayout* layout = CreateLayout(factory, package, kPooledExtraBytes, true);
    if (layout == nullptr)
        return nullptr;
    CAllocatorHolder* pool = CAllocatorHolder::CreatePool(factory->allocator, kPooledPoolBytes);
    const bool reserved = pool != nullptr && layout->ReserveStorage(pool, entries, panes, groups, animationResources);
    CAllocatorHolder::Drop(pool);
    if (!reserved) {
        layout->ReleaseReference();
        return nullptr;
    }
    return layout;
}

CLayout* CLayoutFactory::Clone(const S_LAYOUT_FACTORY* factory, const CLayout* source)
{
    if (factory == nullptr || source == nullptr || source->m_arenaBlock == nullptr)
        return nullptr;
    const bool dynamic = (source->m_layoutFlags & CLayout::kFlagDynamicStorage) != 0;
    CLayout* clone = CreateLayout(factory, source->m_package, source->m_arenaBlock->GetDataSize(), dynamic);
    if (clone == nullptr)
        return nullptr;
    CAllocatorHolder* holder = MakeCloneHolder(factory->allocator, source->m_storageHolder);
    bool ok = holder != nullptr &&
              clone->ReserveStorage(holder, source->m_dictionary.GetCapacity(), source->m_panes.GetCapacity(),
                                    source->m_groups.GetCapacity(), source->m_animationResources.GetCapacity());
    if (ok) {
        clone->m_paneOption = source->m_paneOption;
        clone->SetDepthSort((source->m_layoutFlags & CLayout::kFlagDepthSort) != 0);
        clone->m_settingWords[0] = source->m_settingWords[0];
        clone->m_settingWords[1] = source->m_settingWords[1];
        clone->m_initialScreenOffset[0] = source->m_initialScreenOffset[0];
        clone->m_initialScreenOffset[1] = source->m_initialScreenOffset[1];
        clone->m_settingsSwitch = source->m_settingsSwitch;
        clone->m_screenWidth = source->m_screenWidth;
        clone->m_screenHeight = source->m_screenHeight;
    }
    // The dictionary, entry by entry: the same names, values and descriptors.
    for (uint32_t i = 0; ok && i < source->m_dictionary.GetCount(); ++i) {
        const S_RESOURCE_ENTRY* entry = source->m_dictionary.At(i);
        S_RESOURCE_SOURCE value;
        value.FromValue(*entry->value);
        ok = clone->BindResource(entry->name, value, entry->descriptor, false) != nullptr;
        value.Release();
    }
    // The panes, in list order; copies[k] answers the source pane of listIndex k.
    std::vector<CPane*> sources;
    std::vector<CPane*> copies;
    if (ok) {
        CPaneFactory panes;
        clone->InitPaneFactory(&panes);
        for (CPane* pane = source->GetRootPane(); ok && pane != nullptr; pane = pane->GetNextPane()) {
            CPane* copy = panes.DuplicatePane(holder, pane, clone, pane->GetName(), true);
            ok = copy != nullptr && clone->AddPane(copy);
            if (copy != nullptr)
                copy->ReleaseReference();
            // AddPane numbers panes by arrival; keep the source's numbers.
            if (ok) {
                copy->SetListIndex(pane->GetListIndex());
                sources.push_back(pane);
                copies.push_back(copy);
            }
        }
    }
    auto copyOf = [&](const CPane* pane) -> CPane* {
        for (size_t k = 0; k < sources.size(); ++k) {
            if (sources[k] == pane)
                return copies[k];
        }
        return nullptr;
    };
    for (uint32_t i = 0; ok && i < source->m_groups.GetCount(); ++i) {
        const CPaneGroup* group = *source->m_groups.At(i);
        CPaneGroup* copy = clone->CreateGroup(group->GetName(), group->GetPaneCount());
        ok = copy != nullptr;
        for (uint32_t j = 0; ok && j < group->GetPaneCount(); ++j)
            ok = copy->AddPane(copyOf(group->GetPane(j)));
    }
    for (uint32_t i = 0; ok && i < source->m_animationResources.GetCount(); ++i) {
        const CAnimationData* resource = *source->m_animationResources.At(i);
        CAnimationData* copy =
            clone->CreateAnimationResource(resource->GetName(), resource->GetIndex(), resource->GetArgument());
        ok = copy != nullptr;
        if (!ok)
            break;
        copy->SetFrameRange(resource->GetFirstFrame(), resource->GetLastFrame());
        copy->SetDefaultPlayMode(resource->GetDefaultPlayMode());
        for (int32_t word = 0; word < 2; ++word)
            copy->SetFlagWord(word, resource->GetFlagWord(word) & kResourceOptionBits);
        for (uint32_t j = 0; ok && j < resource->GetGroupCount(); ++j) {
            const int16_t index = resource->GetGroup(j)->GetIndex();
            ok = index >= 0 && static_cast<uint32_t>(index) < clone->m_groups.GetCount() &&
                 copy->AddGroup(*clone->m_groups.At(static_cast<uint32_t>(index)));
        }
        for (uint32_t j = 0; ok && j < resource->GetTrackCount(); ++j)
            ok = copy->AddTrack(*resource->GetTrack(j));
    }
    // The tree, after every pane exists.
    for (size_t k = 0; ok && k < sources.size(); ++k) {
        for (uint32_t c = 0; ok && c < sources[k]->GetChildCount(); ++c)
            ok = copies[k]->AddChild(copyOf(sources[k]->GetChild(c)), false);
    }
    if (ok) {
        for (int i = 0; i < 16; ++i)
            clone->m_settings[i] = source->m_settings[i];
        clone->ApplyAnimationToAll(0.0f);
        clone->UpdatePanes(nullptr, kCloneUpdateStep);
    }
    CAllocatorHolder::Drop(holder);
    if (!ok) {
        clone->ReleaseReference();
        return nullptr;
    }
    return clone;
}

}  // namespace qmgl::scl
