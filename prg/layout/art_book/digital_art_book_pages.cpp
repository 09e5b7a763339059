// The art book's three page slots: requesting a page's texture lists,
// turning the slots, readiness and the names the layouts bind them under.
#include <cstdio>
#include <new>
#include <utility>

#include "layout/art_book/digital_art_book_manager.h"
#include "layout/layout_system.h"
#include "layout/resource/texture_data_resource.h"
#include "system/resource/file/file_load_job.h"
#include "system/resource/resource_loader.h"

namespace Layout {
namespace {

using ArtBookTextureList = ExternalTextureDataResource;

// "register_texture_name_" and any int32_t.
constexpr size_t kArtBookRegisteredNameSize = 40;

// The list whose start the loader has refused in a row, and how often. Only
// the head of the queue is tried, so one pair is enough.
struct RefusedStart {
    const void* resource = nullptr;
    int32_t count = 0;
};
RefusedStart g_artBookRefused;  // update thread

// A texture list too large for what its arena can ever give would stay at
// the head of the loader and hold back every later file; after the limit its
// job is dropped and the list stays not ready.
bool StartArtBookLoad(void* resource, System::ResourceLoader* loader, bool smallBuffer)
{
    if (System::ResourceLoader::StartLoad<ArtBookTextureList>(resource, loader, smallBuffer)) {
        g_artBookRefused = {};
        return true;
    }
    if (g_artBookRefused.resource != resource)
        g_artBookRefused = {resource, 0};
    if (++g_artBookRefused.count < kArtBookRefusedStartLimit)
        return false;
    g_artBookRefused = {};
    static_cast<ArtBookTextureList*>(resource)->SetCancelled();
    return true;
}

const System::FileJobOperations* ArtBookJobOperations()
{
    static const System::FileJobOperations operations = [] {
        System::FileJobOperations made = *System::ResourceLoader::OperationsOf<ArtBookTextureList>();
        made.start = &StartArtBookLoad;
        return made;
    }();
    return &operations;
}

void FormatArtBookRegisteredName(char (&name)[kArtBookRegisteredNameSize], int32_t position)
{
    std::snprintf(name, sizeof(name), "register_texture_name_%02d", position);
}

// Drops one reference. A job that has not started holds none, so it leaves
// the queue first; a started one holds its own and finishes normally.
void DropTexture(ArtBookTextureList*& texture)
{
    ArtBookTextureList* resource = texture;
    if (resource == nullptr)
        return;
    texture = nullptr;
    const bool waiting = !resource->IsSetUp() && !resource->inFlight.load(std::memory_order_acquire) &&
                         resource->GetReadResult() == System::kFileReadNone;
    System::ResourceLoader* loader = System::ResourceLoader::Get(0);
    if (waiting && loader != nullptr)
        loader->CancelJobs(resource, ArtBookJobOperations());
    if (g_artBookRefused.resource == resource)
        g_artBookRefused = {};
    qmgl::CSafeResource::Release(resource);
}

}  // namespace

DigitalArtBookManager::NameMap* DigitalArtBookManager::FindNameMap(int32_t slot)
{
    if (slot < 0 || slot >= kArtBookPageSlotCount || static_cast<size_t>(slot) >= textureNames.size())
        return nullptr;
    return &textureNames[static_cast<size_t>(slot)];
}

void DigitalArtBookManager::ReleaseSlot(int32_t slot)
{
    for (ArtBookTextureList*& texture : pageTextures[slot])
        DropTexture(texture);
}

void DigitalArtBookManager::ExchangeSlots(int32_t a, int32_t b)
{
    std::swap(pageTextures[a], pageTextures[b]);
    std::swap(textureNames[static_cast<size_t>(a)], textureNames[static_cast<size_t>(b)]);
}

void DigitalArtBookManager::RequestTexture(int32_t slot, int32_t position, const char* imageName, NameMap& names)
{
    char path[256];
    const int written = std::snprintf(path, sizeof(path), "RES:/layout/ex_texture/dab/%s.qslt", imageName);
    ArtBookTextureList* resource = nullptr;
    if (written > 0 && static_cast<size_t>(written) < sizeof(path))
        resource = System::NewResource<ArtBookTextureList>(path, true);
    if (resource != nullptr) {
        System::ResourceLoader* loader = System::ResourceLoader::Get(0);
        if (loader == nullptr || !loader->PushJob(resource, ArtBookJobOperations(), false)) {
            qmgl::CSafeResource::Release(resource);
            resource = nullptr;
        }
    }
    DropTexture(pageTextures[slot][position]);
    pageTextures[slot][position] = resource;
    if (names.find(imageName) != names.end())
        return;
    char registered[kArtBookRegisteredNameSize];
    FormatArtBookRegisteredName(registered, position);
    names.emplace(ArtBookString(imageName), ArtBookString(registered));
}

void DigitalArtBookManager::LoadPageTextures(int32_t which, int32_t page, int32_t slot, bool edge)
{
    NameMap* target = FindNameMap(slot);
    if (target == nullptr)
        return;
    int32_t loadChapter = which;
    int32_t loadPage = page;
    if (slot == kArtBookNextSlot) {
        if (edge) {
            loadPage = 1;
        } else {
            if (IsLastPage(which, page))
                return;
            loadPage = page + 1;
        }
    } else if (slot == kArtBookPreviousSlot) {
        if (edge) {
            if (which == 0)
                return;
            loadChapter = which - 1;
            loadPage = GetLastPage(loadChapter);
            if (loadPage < 0)
                return;
        } else {
            if (page == 1)
                return;
            loadPage = page - 1;
        }
    }
    NameMap names;
    try {
        ArtBookEntryList entries;
        if (!GetPageEntries(loadChapter, loadPage, entries))
            return;
        int32_t position = 0;
        // Past the slot's positions the rest of the page is dropped.
        auto request = [&](const char* imageName) {
            if (position < kArtBookTexturesPerPage)
                RequestTexture(slot, position++, imageName, names);
        };
        for (const DigitalArtBookEntry& entry : entries) {
            request(entry.imageName);
            if (entry.hasZoomImage != 0)
                request(entry.zoomImageName);
            if (entry.characterKind == 1)
                request(entry.highlightImageName);
        }
    } catch (const std::bad_alloc&) {
        // The lists requested so far stay; names that did not fit are not registered.
    }
    *target = std::move(names);
}

void DigitalArtBookManager::PrepareChapterCover(int32_t which)
{
    LoadPageTextures(which, 0, kArtBookNextSlot, true);
    LoadPageTextures(which, 0, kArtBookPreviousSlot, true);
}

void DigitalArtBookManager::ShiftPageSlots(int32_t slot)
{
    NameMap* names = FindNameMap(slot);
    if (names == nullptr || textureNames.size() < static_cast<size_t>(kArtBookPageSlotCount))
        return;
    ReleaseSlot(slot);
    names->clear();
    if (slot == kArtBookPreviousSlot) {
        ExchangeSlots(0, 1);
        ExchangeSlots(1, 2);
    } else if (slot == kArtBookNextSlot) {
        ExchangeSlots(2, 1);
        ExchangeSlots(1, 0);
    }
}

void DigitalArtBookManager::ReleaseAllTextures()
{
    for (int32_t slot = 0; slot < kArtBookPageSlotCount; ++slot)
        ReleaseSlot(slot);
}

void DigitalArtBookManager::ReleaseAllTexturesFromTheLast()
{
    for (int32_t slot = kArtBookPageSlotCount; slot-- > 0;) {
        for (int32_t position = kArtBookTexturesPerPage; position-- > 0;)
            DropTexture(pageTextures[slot][position]);
    }
}

bool DigitalArtBookManager::IsPageSlotReady(int32_t slot) const
{
    if (slot < 0 || slot >= kArtBookPageSlotCount)
        return false;
    for (const ArtBookTextureList* texture : pageTextures[slot]) {
        if (texture != nullptr && !texture->IsSetUp())
            return false;
    }
    return true;
}

void DigitalArtBookManager::RegisterCurrentPageTextures(qmgl::scl::CLayout* layout) const
{
    LayoutSystem* system = LayoutSystem::GetInstance();
    if (system == nullptr)
        return;
    for (int32_t position = 0; position < kArtBookTexturesPerPage; ++position) {
        ArtBookTextureList* texture = pageTextures[kArtBookCurrentSlot][position];
        if (texture == nullptr)
            continue;
        char registered[kArtBookRegisteredNameSize];
        FormatArtBookRegisteredName(registered, position);
        qmgl::CSafeResource::AddRef(texture);
        system->BindExternalTexture(layout, texture, registered);
    }
}

const char* DigitalArtBookManager::GetRegisteredTextureName(const char* imageName) const
{
    if (imageName == nullptr || textureNames.size() <= static_cast<size_t>(kArtBookCurrentSlot))
        return "";
    const NameMap& names = textureNames[kArtBookCurrentSlot];
    const auto found = names.find(imageName);
    return found != names.end() ? found->second.c_str() : "";
}

ArtBookTextureList* DigitalArtBookManager::GetPageTexture(int32_t slot, int32_t position) const
{
    if (slot < 0 || slot >= kArtBookPageSlotCount || position < 0 || position >= kArtBookTexturesPerPage)
        return nullptr;
    return pageTextures[slot][position];
}

}  // namespace Layout
